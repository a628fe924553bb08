#pragma once
// The contraindication check of a set of drugs (SP_BM_YPJJPD), shared by the
// order entry's drug groups and the loose prescriptions.
#include <QString>

namespace db {

class Connection;

struct ContraindicationResult {
    qint64 group = 0; // the violated group's number; 0 when none
    QString names;    // the names of the drugs concerned
    bool violated() const { return group != 0; }
};

// Checks the drugs whose ids `codes` lists (each followed by ","). The check
// writes nothing: a transaction its call opened is ended here, so that none
// stays open while the user goes on typing. Raises db::DbError (after
// ending a transaction it opened).
ContraindicationResult CheckDrugContraindication(Connection &c, const QString &codes);

} // namespace db
