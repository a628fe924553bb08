#pragma once
// A read-only look through a coded dictionary of the hospital: a tree of its
// entries nested by code on the left, and on the right a grid of every entry
// whose code begins with the chosen node's. Moving through the grid keeps
// the tree on each row's nearest node without reading the list again. The
// treatment-item and the charge-item queries are this frame, configured.
#include "app/BaseForms.h"
#include "components/CodeTree.h"

#include <memory>

class QLabel;
class QToolButton;
class QTreeWidget;

namespace ward {

class BoundSelect;
class TDBgridEhAgent;
class TDbGridEhFilter;
class TGridNavigator;
class TQueryTableModel;
class TWardGrid;

struct CodeTreeBrowserConfig {
    QString caption, formName, action, helpTopic;
    QString treeName, gridName;
    // The tree: its select (no values) and its name and code fields.
    QString treeSql, treeNameField, treeCodeField;
    CodeTreeOptions tree;
    // The code standing for the whole dictionary (an empty prefix); it is
    // also the chosen code before any node is chosen.
    QString wholeCode;
    // The list: a select binding :prefix (null for every row), ordered.
    QString listSql;
    QString listCodeField;
    // Grid columns in order (field, title); the other fields are hidden.
    QList<std::pair<QString, QString>> columns;
    // Check-box fields and their ticked value; fields shown through texts.
    QList<std::pair<QString, QString>> checks;
    QList<std::tuple<QString, QStringList, QStringList>> keyTexts;
    QString footerTitle; // before the row count
    QString printTitle;
    // The tool bar's buttons in order, by object name (TBtnFilter,
    // TBtnSelect, TBtnRefresh, TBtnPrint, TBtnExit, TBtnHelp).
    QStringList toolOrder;
};

class CodeTreeBrowser : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit CodeTreeBrowser(CodeTreeBrowserConfig config, QWidget *parent = nullptr);
    ~CodeTreeBrowser() override;

    QToolButton *TBtnFilter = nullptr, *TBtnRefresh = nullptr, *TBtnSelect = nullptr, *TBtnPrint = nullptr,
                *TBtnExit = nullptr, *TBtnHelp = nullptr;
    TGridNavigator *DBNav = nullptr;
    QTreeWidget *Tree = nullptr;
    TWardGrid *Grid = nullptr;
    TQueryTableModel *List = nullptr;
    QLabel *LblCount = nullptr;

    void FormShow() override;
    void FormClose() override;

    // The tree built anew from the dictionary.
    void BuildTree();
    // The list of the current node's code.
    void ChooseNode();
    // The tree on the grid's current row's nearest node (the list stays).
    void FollowGrid();
    int ListReads() const { return m_reads; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool allowed() const;
    CodeTreeBrowserConfig m_config;
    std::unique_ptr<BoundSelect> m_select;
    TDbGridEhFilter *m_filter = nullptr;
    TDBgridEhAgent *m_agent = nullptr;
    bool m_following = false;
    int m_reads = 0;
};

} // namespace ward
