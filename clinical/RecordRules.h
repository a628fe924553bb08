#pragma once
// The row checks of the record screens (diagnoses, operations, newborns):
// each a function over the plain values of one row and the values carried
// from the row before, so that a row left without a date takes the date
// (and time) of the row above it. A failed check names the message and the
// field whose column becomes current; the screens hand the result to the
// edit-screen controller.
#include "components/EditScreenController.h"

#include <QString>

namespace ward::records {

// What one row hands to the next.
struct Carried {
    QString date; // 'YYYY.MM.DD' as typed
    QString time; // 'HH24:MI:SS' as typed
};

// A date the server reads as 'YYYY.MM.DD'; a stored 'YYYYMMDD' reads too.
// Returns the zero-padded 'YYYY.MM.DD', or empty when it is no date.
QString normalDate(const QString &text);
// A time is valid when "2000.01.01 " followed by it reads as a date and
// time; returns it as 'HH24:MI:SS', or empty.
QString normalTime(const QString &text);
// 'YYYY.MM.DD' (or 'YYYYMMDD') as the stored 'YYYYMMDD'; empty when no date.
QString storedDate(const QString &text);

// One diagnosis row. The row check fills an empty date and time from the
// carried ones and leaves date and time normalised in the row.
struct DiagnosisRow {
    QString date, time, code, outcome, suspected;
};
// The first row must carry a valid date and time; every row needs its code,
// a valid (own or carried) date and time, its outcome and suspicion.
RowCheck checkDiagnosisRow(DiagnosisRow &row, Carried &carried, bool first);
// After the rows: an empty grid fails as the first row's date would; a stay
// has exactly one main (discharge) diagnosis, category '3'.
RowCheck checkDiagnosisSet(int rows, int mainRows);
inline const QString kMainDiagnosis = QStringLiteral("3");

// One operation row: the date carried alone; code and method required.
struct SurgeryRow {
    QString date, code, method;
};
// Leaves the date as the stored 'YYYYMMDD'.
RowCheck checkSurgeryRow(SurgeryRow &row, QString &carriedDate, bool first);

// One newborn row. A name of blanks only removes the row; the number is
// given to the rows that stay, 1, 2, 3 ... without gaps.
struct BabyRow {
    QString name; // as typed, blanks kept
    QString date, time, fetusCount;
    int number = 0;
};
RowCheck checkBabyRow(BabyRow &row, Carried &carried, bool first, int &nextNumber);

} // namespace ward::records
