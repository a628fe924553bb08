#pragma once
// A ward's common items picked from a coded dictionary of the hospital: the
// hospital's entries as a tree on the left, the ward's list as a tree on the
// right, items moved across by a stored procedure ("A", "D", "AA", "DA")
// that keeps the list. The charge-item and the treatment-item screens are
// this frame, configured.
#include "app/BaseForms.h"
#include "components/CodeTree.h"

#include <functional>

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace db {
class Connection;
}

namespace ward {

struct CommonItemsConfig {
    QString caption, formName, action, helpTopic;
    QString leftTreeName, rightTreeName;
    QString checkCaption; // ChkBoxAll
    // The hospital's entries: binds :flag ("0" for categories only, null
    // with ChkBoxAll checked for every entry).
    QString hospitalSql;
    // The ward's list: binds :ward.
    QString wardSql;
    QString nameField, codeField, flagField;
    CodeTreeImages images;
    // The pictures of the images, in the order of their numbers.
    QVariantList pictures;
    QString procedure;
    QString duplicateText, missingText, deleteQuestion, deleteAllQuestion;
    // 刷新(&R) reads both lists again (else it does nothing).
    bool refreshReloads = false;
    // The entries one level below a category of the left tree.
    std::function<QList<CodeTreeRow>(db::Connection &, const QString &code)> children;
};

class CommonItemsForm : public TfrmOperateModel {
    Q_OBJECT
public:
    CommonItemsForm(CommonItemsConfig config, QWidget *parent = nullptr);

    QTreeWidget *LeftTree = nullptr, *RightTree = nullptr;
    QPushButton *BtnAddAll = nullptr, *BtnAdd = nullptr, *BtnDelete = nullptr, *BtnDeleteAll = nullptr;
    QPushButton *BitBtn1 = nullptr;   // 刷新(&R)
    QPushButton *BtnSearch = nullptr; // hidden, without action
    QCheckBox *ChkBoxAll = nullptr;

    void FormShow() override;

    // Both lists read again and both trees made anew.
    void FormShowLists();
    void OpenHospital();
    void OpenWard();
    void Add();
    void Delete();
    void AddAll();
    void DeleteAll();
    // The current node of the left tree has its children fetched (once).
    void ExpandCurrent();

    const CommonItemsConfig &config() const { return m_config; }

private:
    bool allowed() const;
    void call(const QString &code, const QString &operation);
    CommonItemsConfig m_config;
};

} // namespace ward
