#pragma once
// A row whose kind changes (the dictionary its item comes from: charge or
// treatment item, drug usage or skin test) loses the item it had, which
// must be chosen again from the other dictionary. The watch keeps each
// row's kinds as last seen and, when one changes, clears that kind's
// fields of the row.
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <utility>

namespace ward {

class EditRowSet;

class RowKindWatch : public QObject {
    Q_OBJECT
public:
    // `kinds`: each kind field with the fields its change clears.
    RowKindWatch(EditRowSet *rows, QList<std::pair<QString, QStringList>> kinds);

private:
    QStringList kindsOf(int row) const;
    void snapshot();
    void changed(int first, int last);

    EditRowSet *m_rows;
    QList<std::pair<QString, QStringList>> m_kinds;
    QHash<int, QStringList> m_seen; // row -> its kinds as last seen
    bool m_clearing = false;
};

} // namespace ward
