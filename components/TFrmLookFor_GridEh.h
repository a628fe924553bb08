#pragma once
#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace ward {

// "查询条件": asks a keyword for a text column or a from-to range for a
// number or date column. The caller fills the exchange values before it is
// shown and reads them afterwards; the from value "giveupFlag" means that
// the user gave no condition.
class TFrmLookFor_GridEh : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLookFor_GridEh(QWidget *parent = nullptr);

    // Exchange values
    QString FromText;
    QString ToText;
    QString TypeName;  // "string", "date", "float", "int", "smallint", ...
    QString FieldName;
    QString Caption;

    // Sets the panels from the exchange values (done when shown).
    void FormShow();
    void BtnOkClick();
    void BtnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStackedWidget *m_pages;
    QWidget *PnlString;
    QLabel *Lblstring;
    QLineEdit *EdtString;
    QWidget *PnlNotString;
    QLabel *LblNotString;
    QLineEdit *EdtNotString1;
    QLineEdit *EdtNotString2;
    QDateEdit *DtPck1;
    QDateEdit *DtPck2;
    QPushButton *BtnOK;
    QPushButton *BtnCancel;
};

} // namespace ward
