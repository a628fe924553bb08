#pragma once
// "医嘱执行单打印": the drug lines of the ward to be given in a range of
// execution days, on one of three sheets (by mouth, intramuscular
// injections, drips), printed through the report definitions "药物卡",
// "注射单" and "输液卡" (one infusion card per copy of every drip group).
#include "app/BaseForms.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace ward {

class TQueryTableModel;
class TWardGrid;

// The patient filter of the sheets: a condition for the bed and one for the
// admission number, each only when its text is not empty, with their values
// bound.
struct ExecutionSheetFilter {
    QString condition;
    QList<QPair<QString, QVariant>> binds;
};
ExecutionSheetFilter MakeExecutionSheetFilter(const QString &bed, const QString &admissionNo);

// The where clause of a sheet's report (" where …" after the definition's
// SQL) for a ward, the days 'yyyyMMdd' and the patient filter, its values
// bound.
ExecutionSheetFilter ExecutionSheetWhere(const QString &wardId, const QString &from, const QString &to,
                                         const ExecutionSheetFilter &patients);

// One infusion card: the drip group of a record and its copies.
struct InfusionCardRow {
    int copies = 0;
    QString orderId;   // YZID00
    QString name, bed, admissionNo, wardName;
    QString fromDay, toDay; // QSRQ00, JSRQ00
};
// The value of the card's "时间": the first day, and " 至 " the last when it
// differs.
QString InfusionCardTime(const InfusionCardRow &card);

class TfrmBQ_Yzzxddy : public TfrmQueryModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Yzzxddy(QWidget *parent = nullptr);
    ~TfrmBQ_Yzzxddy() override;
    bool StartsMaximised() const override { return true; }

    QComboBox *CmbZXD = nullptr;    // "执行单："
    QLineEdit *EdtCH = nullptr;     // "床号："
    QLineEdit *EdtZYH = nullptr;    // "住院号："
    QDateEdit *DtpQSRQ = nullptr;   // "执行日期："
    QDateEdit *DtpJZRQ = nullptr;   // "至"
    QToolButton *TBtnQuery = nullptr;
    QToolButton *TBtnPrint = nullptr;
    QToolButton *TBtnExit = nullptr;
    TWardGrid *DBGridZXD = nullptr;

    const TQueryTableModel &Rows() const { return *m_rows; }

    void FormShow() override;
    // "查询(&Q)": the chosen sheet's lines for the dates and patient typed;
    // they are kept for the print.
    void Query();
    // "打印(&P)": the chosen sheet for the kept dates and patients.
    void TBtnPrintClick();

private:
    void printCards(const ExecutionSheetFilter &where);

    TQueryTableModel *m_rows = nullptr;
    bool m_filling = false;
    // What the last query asked for; before the first, today and every
    // patient of the ward.
    QString m_from, m_to;
    ExecutionSheetFilter m_patients;
};

} // namespace ward
