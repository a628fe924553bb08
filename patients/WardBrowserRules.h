#pragma once
// The rules of the ward patient browser, as functions over plain values so
// that the browser, its benchmark and its tests share them: the bed list
// and day-figure queries, the item captions in the ward's GBK widths, the
// bed pictures, the status texts and when a drop moves a patient.
#include <QString>
#include <QVariantMap>

#include <array>

class QDate;

namespace ward {

// The ward's beds, occupied ones (own and extra beds, a patient holding
// an extra bed listed once per bed) and free ones ('0' empty, '3' free),
// by bed number; disabled beds ('4') are left out. Twenty columns, from
// CH0000 to BJJE00; bind BrowserBedListBinds.
QString BrowserBedListSql();
QVariantMap BrowserBedListBinds(qint64 ward);
// The titles of the twenty bed-list columns, in order.
const std::array<const char *, 20> &BrowserColumnTitles();

// The six day figures in order (in hospital, admitted today, discharged
// today, of these not settled, transferred in today, transferred out
// today): rows (K, N) ordered by K; bind BrowserDayFigureBinds.
QString BrowserDayFiguresSql();
QVariantMap BrowserDayFigureBinds(qint64 ward, const QDate &today);
// The main window's hint panel: "在院:30人;入院:2人;出院:1人;转入:0人;转出:1人",
// with "(含未结帐n人)" after the discharges only when n is above 0.
QString DayFiguresText(const std::array<qint64, 6> &figures);

// The caption of a bed item. A free bed (blank admission number) shows its
// bed number. An occupied bed: the bed number, with "#" in front when the
// insurance kind is not "0", followed by the name, centred in 14 GBK
// columns (the odd blank to the right; 14 or more left as they are), then
// the first 11 GBK bytes of the diagnosis as it is stored; a double-byte
// character the cut would split is left out.
QString BedItemCaption(const QString &bed, const QString &admissionNumber, const QString &name,
                       const QString &insuranceKind, const QString &diagnosis);
// The first `bytes` GBK bytes of a text, never half a character.
QString GbkLeft(const QString &text, int bytes);

// The picture of a bed item from its hljbid column: 0 an empty bed, 1 to 12
// a nursing level, 13 (a stay without level, -1, or an unknown level) an
// occupied bed without mark.
int BedPicture(int hljbid);

// The patient part of the browser's own status bar for the selected item.
struct BrowserPatient {
    QString name, sex, age, admissionNumber, insurance, feeClass, admissionDate, attending;
    double available = 0;
};
QString BrowserPatientText(const BrowserPatient &p);
// An amount as a plain decimal: no thousands separators, no fixed decimals.
QString PlainAmount(double amount);

// A drop moves the patient only when both a moved item and a target item
// exist and their captions differ.
bool DropMovesPatient(bool haveSource, bool haveTarget, const QString &sourceCaption, const QString &targetCaption);

} // namespace ward
