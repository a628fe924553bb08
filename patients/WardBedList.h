#pragma once
// The ward's beds a patient may be put in, as the admission and the bed
// change screens list them: bed, room, bed class, bed fee, establishment
// (ticked for an established bed), the nurse and doctors in charge. The
// staff codes behind those names are read, for the screens that preset a
// patient's doctors from the bed, and kept out of sight.
#include "components/TitledGridPane.h"

namespace ward {

// Hides the columns of those fields that the grid has.
void HideGridFields(TWardGrid *grid, const QStringList &fields);

class WardBedList : public TitledGridPane {
public:
    WardBedList(db::Connection &connection, TWardGrid *grid);

    // Reads the beds of `sql` with its values bound; a failure throws
    // db::DbError.
    void open(const QString &sql, const QVariantMap &binds);
    // The row of a bed by its number (as typed, blanks ignored); -1 when the
    // list does not hold it.
    int rowOfBed(const QString &bed) const;
};

} // namespace ward
