#pragma once
// The order print options dialog "选择打印内容": which execution document
// of the ward's orders to print (fourteen kinds), for the whole ward or the
// patients selected in the order screen, for today, tomorrow or today's new
// orders; and the print of the sheets of the orders just checked.
#include "app/BaseForms.h"
#include "orders/OrderCardText.h"

#include <QDateTime>
#include <QVariant>
#include <memory>
#include <vector>

class QDateEdit;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace ward {

class TExpandComboBox;
class TfrmBQ_ZSDDY;
class TplDataSet;

class TfrmBQ_DyYzDyOption : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_DyYzDyOption(QWidget *parent = nullptr);

    TExpandComboBox *ECmbDydj = nullptr;
    QRadioButton *RBtnBq = nullptr;
    QRadioButton *RBtnBr = nullptr;
    QGroupBox *GroupBoxTimeOption = nullptr;
    QRadioButton *RBtnTodayAll = nullptr;
    QRadioButton *RBtnNextDayAll = nullptr;
    QRadioButton *RBtnTodayNew = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label7 = nullptr;
    QTimeEdit *DateTimeBeginPrint = nullptr;
    QTimeEdit *DateTimeEndPrint = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;
    QDateEdit *dtpStart = nullptr;
    QDateEdit *dtpEnd = nullptr;
    QDateTimeEdit *DTPckJzrq = nullptr;
    QPushButton *BtnSure = nullptr;
    QPushButton *BtnCancel = nullptr;

    // Infusion cards side by side in one text block (BQ_SYDDYL, default 3).
    int CardsPerBlock = 3;

    void FormShow() override;
    void ECmbDydjChange();
    void DayOptionClick();
    void BtnSureClick();

    // The execution sheets of the orders just checked: comma-separated ids
    // that begin with "0" ("0" alone = none), drug orders and non-drug
    // orders. Says so when nothing is to be printed.
    void PrintNewOrderSheets(const QString &drugIds, const QString &nonDrugIds);

    // The title of a kind for a day option (0 today, 1 tomorrow, 2 today's new).
    static QString KindTitle(int kind, int day);

private:
    enum Day { Today = 0, Tomorrow = 1, TodayNew = 2 };

    struct Scope {
        QString condition; // " AND ZYID00 IN (...)" or empty (ward only)
        std::vector<std::pair<QString, QVariant>> binds;
    };

    int kind() const;
    Day day() const;
    QString title() const;
    bool kindShowsDayOption(int kind) const;
    // The patient scope; false (after saying why) when it is empty.
    bool buildScope(Scope &scope);
    // The day and entry-time conditions and their values.
    QString dayCondition(std::vector<std::pair<QString, QVariant>> &binds) const;

    std::shared_ptr<TplDataSet> openRows(const QString &sql, const std::vector<std::pair<QString, QVariant>> &binds,
                                         const QString &printDay) const;
    std::shared_ptr<TplDataSet> openKindRows(const QString &classes, const Scope &scope, const QString &order);
    std::shared_ptr<TplDataSet> openInfusionRows(const QString &condition,
                                                 const std::vector<std::pair<QString, QVariant>> &binds,
                                                 const QString &printDay) const;
    void showPrintForm(const QString &caption, const QStringList &lines, int cardKind = 0);
    void nothingToPrint(bool errorDialog);
    QString printDay() const;

    void printTextKind(const Scope &scope, const QString &classes, const QString &order);
    void printInfusionCards(const Scope &scope);
    void printPrescriptionInfusionCards(const Scope &scope);
    void printTemporaryOrderSheet(const Scope &scope);
    void printSpecimenSheet(const Scope &scope);
    void printSpecialDrugs(const Scope &scope);
    void openOrderPrintScreen(const Scope &scope, const QString &source, const QString &formName,
                              const QString &none);

    QDateTime m_serverNow;
    TextPrintSettings m_settings;
};

// The rows of a print query with the texts the layouts read, made from the
// order columns: YZID00 (a non-drug order's line id marked "N" so that it
// never meets a drug order's group), YZNR00/YZNR01/YZNR20 the content, the
// dose and the usage that ends it, YPXX00/YFXX00 the oral card's drug and
// usage, PCSJ00 the frequency, QYRQSJ the start, QSSJ00 the first dose on
// the print day, BRXX00/BBXX00 the specimen list's patient and specimen,
// YYRQ00 the print day.
std::shared_ptr<TplDataSet> ShapePrintRows(const QStringList &fields, std::vector<std::vector<QVariant>> rows,
                                           const QString &printDay);

// The treatment-card style (XT_XTCS00 BQ_ZLDDYGS) as last read: "1" cards,
// anything else the treatment sheet.
inline QString TreatmentCardStyle;
// Reads it again; empty when absent or unreadable.
QString ReadTreatmentCardStyle();

// The department's name by its number; empty when absent or unreadable.
QString GetDepartmentName(const QString &number);

} // namespace ward
