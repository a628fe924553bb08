#pragma once
// Saving a changed loose prescription (not yet charged): the lines removed
// on the change screen are deleted, the header is written again, the
// stored lines are updated and the new ones inserted, in one transaction
// that commits. The change screen collects what changed and calls this.
#include "pharmacy/PrescriptionRules.h"

namespace ward {

struct ScripChange {
    QString number;       // CFLSH0
    ScripHeader header;   // pharmacy, doctor, disease, counts, total, skin test, herbal texts
    QList<ScripLine> lines;
    QList<double> lineIds; // CFID00 of each line; 0 for a line added on the screen
    QList<double> removedIds;
};

// Which call failed.
enum class ScripChangeStep { Remove, Header, Line, Commit };

// Raises db::DbError after rolling the whole back; `failedStep` says
// where. A removed id that is not above 0 (a line added and removed again
// on the screen) names no stored line and is skipped.
void SavePrescriptionChange(db::Connection &c, const ScripChange &change, qint64 operatorId,
                            ScripChangeStep *failedStep);

} // namespace ward
