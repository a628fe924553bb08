#pragma once
// "病区记账项目模板引用": picks one of the ward's charge templates for the
// regular charge item screen. The left grid lists the ward's templates in
// use, the right one the lines of the current template with the item's
// name, unit and price as the charge items have them now. The lines may be
// changed in the grid for this import; the template itself is never
// written.
#include "app/BaseForms.h"

#include <QVariant>
#include <memory>

class QPushButton;

namespace ward {

class EditRowSet;
class TQueryTableModel;
class TWardGrid;

// A template line's quantity as an imported row being edited takes it: the
// nearest whole number, halves to the even one (2.5 -> 2, 3.5 -> 4).
qint64 TemplateQuantityWhole(const QVariant &quantity);

class TfrmBQ_Jzxmmbyy : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Jzxmmbyy(QWidget *parent = nullptr);
    ~TfrmBQ_Jzxmmbyy() override;

    TWardGrid *DBGridEh1 = nullptr, *DBGridEh2 = nullptr;
    QPushButton *BtnImport = nullptr, *BtnExit = nullptr;

    void FormShow() override;
    // The lines of the current template, read again.
    void LoadLines();
    // The chosen template's id; 0 when none is listed.
    qint64 TemplateId() const;
    TQueryTableModel *Templates() const { return m_templates.get(); }
    // The lines as the right grid holds them (CLBZ00, SFXMID, XMMC00,
    // CS0000, DW0000, SFJE00).
    EditRowSet *Lines() const { return m_lines.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<TQueryTableModel> m_templates;
    std::unique_ptr<EditRowSet> m_lines;
};

} // namespace ward
