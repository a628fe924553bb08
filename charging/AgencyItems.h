#pragma once
// What the two agency item screens share: the patient the browse screen
// hands to the entry screen, the patient's accounts an agency item may be
// charged to, and the patient header they show as the charge item screen
// does.
#include <QList>
#include <QString>

class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace db {
class Connection;
}

namespace ward {

// The stay last shown on the agency items' browse screen (0 while it is
// closed): the entry screen opens on that patient.
inline double AgencyHandoverZYID = 0;

// An account of the patient that agency items may be charged to: of a
// category that is not an outpatient one (SFMZ00 'N'), of a use above 1
// (SYBZ00 > 1) and itself in force (the category's SFYX00 'Y').
struct AgencyAccount {
    qint64 category = 0; // JFLBID
    QString name;        // JFLBMC
    double available = 0; // YKZYE0 + YXQFJE - TYJE00
    bool frozen = false;  // SFDJ00 '1'
};
// The accounts of the patient of a stay, by category. Throws db::DbError.
QList<AgencyAccount> ReadAgencyAccounts(db::Connection &c, double stayId);
// The account box's text: "预交金帐户:100.00元 √" ("元 ×" when frozen).
QString AgencyAccountText(const AgencyAccount &a);

// The patient header's edits in `row`: the bed number to type ("Edtch"),
// then the stay number, name, sex, fee class and available amount, shown
// only ("EdtZyh", "EdtXm", "EdtXb", "EdtFb", "EdtKyje").
struct ChargePatientHeader {
    QLineEdit *&bed, *&stay, *&name, *&sex, *&feeClass, *&amount;
};
void AddChargePatientHeader(QWidget *parent, QHBoxLayout *row, const ChargePatientHeader &edits);

} // namespace ward
