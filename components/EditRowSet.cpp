/*
 * Implements the editable row cache and its grid delegate. open stores the connection, select and
 * binds, and reload re-runs them into Row entries that carry current values, original values, a
 * status and their read position; setData and setValue mark rows Modified, insertRow adds Inserted
 * rows, and deleteRow moves a read row's originals to a separate deleted list. applyUpdates later
 * turns that state into delete, insert and modify statements bound by field name. The optional
 * column list maps grid columns to fields, so most look-ups go column, field name, field index,
 * case-insensitively.
 */
#include "components/EditRowSet.h"

#include "database/Query.h"

#include <QComboBox>
#include <algorithm>
#include <QSortFilterProxyModel>

namespace ward {

namespace {
// Walks down any chain of QSortFilterProxyModels, mapping the index at each level, so the delegate
// works whether the grid shows the row set directly or through proxies; null when the bottom model
// is not an EditRowSet.
const EditRowSet *rowSetOf(const QModelIndex &index, QModelIndex *source)
{
    *source = index;
    const QAbstractItemModel *m = index.model();
    while (auto *proxy = qobject_cast<const QSortFilterProxyModel *>(m)) {
        *source = proxy->mapToSource(*source);
        m = proxy->sourceModel();
    }
    return qobject_cast<const EditRowSet *>(m);
}
} // namespace

QWidget *EditRowSetDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    QModelIndex src;
    const EditRowSet *rows = rowSetOf(index, &src);
    // Only a field with a non-empty pick-text list gets a combo box; another model or a field
    // without a pick list falls back to the default editor.
    const QStringList texts = rows ? rows->pickTexts(rows->fieldOfColumn(src.column())) : QStringList();
    if (texts.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *combo = new QComboBox(parent);
    combo->addItems(texts);
    return combo;
}

void EditRowSetDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // The cell's EditRole value is already the pick text (data maps keys to texts), so it is
        // searched among the texts; a text not found gives -1, clamped to the first entry. The
        // popup opens at once.
        combo->setCurrentIndex(std::max(0, combo->findText(index.data(Qt::EditRole).toString())));
        combo->showPopup();
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void EditRowSetDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // The chosen text goes through setData, which turns it back into its key.
        model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

EditRowSet::EditRowSet(QObject *parent) : QAbstractTableModel(parent) {}

void EditRowSet::open(db::Connection &c, const QString &sql, const QVariantMap &binds)
{
    // Kept so reload can run the same select with the same values again.
    m_conn = &c;
    m_sql = sql;
    m_binds = binds;
    reload();
}

void EditRowSet::reload()
{
    // On failure the reset is still ended before rethrowing; the rows stay empty and m_open false,
    // since it is set only after every row is read.
    beginResetModel();
    m_rows.clear();
    m_deleted.clear();
    m_deletedAt.clear();
    m_open = false;
    try {
        db::Query q(*m_conn, m_sql);
        for (auto it = m_binds.cbegin(); it != m_binds.cend(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        // The table model reads the values as every grid of the program
        // does (numbers as numbers on either back end).
        TQueryTableModel read;
        read.load(q);
        m_fields.clear();
        m_kinds.clear();
        for (int f = 0; f < read.fieldCount(); ++f) {
            m_fields << read.fieldName(f);
            m_kinds.push_back(read.fieldKind(f));
        }
        for (int r = 0; r < read.rowCount(); ++r) {
            Row row;
            row.values = read.rowValues(r);
            // original starts equal to values; the modify and delete statements bind it as the
            // :OLD_ values, and revert and cancel restore from it.
            row.original = row.values;
            // The read order lets cancelChanges put deleted rows back at their places.
            row.readAt = r;
            m_rows.push_back(std::move(row));
        }
        m_open = true;
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

void EditRowSet::close()
{
    beginResetModel();
    m_rows.clear();
    m_deleted.clear();
    m_deletedAt.clear();
    m_open = false;
    endResetModel();
}

void EditRowSet::setColumns(const QList<std::pair<QString, QString>> &columns)
{
    // The column list changes columnCount and every column-to-field mapping, hence a full reset.
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int EditRowSet::columnOfField(const QString &field) const
{
    // Without a column list the columns are the select's fields in order, so the field index is
    // the column.
    if (m_columns.isEmpty())
        return fieldIndex(field);
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).first.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString EditRowSet::fieldOfColumn(int column) const
{
    if (m_columns.isEmpty())
        return column >= 0 && column < m_fields.size() ? m_fields.at(column) : QString();
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).first : QString();
}

int EditRowSet::fieldForColumn(int column) const
{
    return fieldIndex(fieldOfColumn(column));
}

void EditRowSet::setFieldReadOnly(const QString &field, bool readOnly)
{
    // Upper-cased here and in isFieldReadOnly, so the setting ignores case; an unknown field reads
    // as editable.
    m_readOnly.insert(field.toUpper(), readOnly);
}

bool EditRowSet::isFieldReadOnly(const QString &field) const
{
    return m_readOnly.value(field.toUpper(), false);
}

void EditRowSet::setPickList(const QString &field, const QStringList &keys, const QStringList &texts)
{
    // Keys and texts are parallel lists: the key at i is shown as the text at i. A second call for
    // the same field replaces the first.
    m_pick.insert(field.toUpper(), {keys, texts});
}

QStringList EditRowSet::pickTexts(const QString &field) const
{
    return m_pick.value(field.toUpper()).second;
}

int EditRowSet::fieldIndex(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant EditRowSet::value(int row, const QString &field) const
{
    const int f = fieldIndex(field);
    // Out-of-range rows and unknown fields give an invalid QVariant.
    if (row < 0 || row >= rowCount() || f < 0)
        return QVariant();
    return m_rows[size_t(row)].values[size_t(f)];
}

QString EditRowSet::text(int row, const QString &field) const
{
    const QVariant v = value(row, field);
    // NULL becomes an empty string; other values take gridText's display form, then are trimmed.
    return v.isNull() ? QString() : gridText(v).trimmed();
}

QVariant EditRowSet::originalValue(int row, const QString &field) const
{
    const int f = fieldIndex(field);
    if (row < 0 || row >= rowCount() || f < 0)
        return QVariant();
    return m_rows[size_t(row)].original[size_t(f)];
}

void EditRowSet::setValue(int row, const QString &field, const QVariant &value)
{
    const int f = fieldIndex(field);
    if (row < 0 || row >= rowCount() || f < 0)
        return;
    Row &r = m_rows[size_t(row)];
    r.values[size_t(f)] = value;
    // Only Unchanged rows turn Modified; an Inserted row stays Inserted so the insert statement
    // writes it, and a Modified row stays Modified even when set back to its original value.
    if (r.status == RowStatus::Unchanged)
        r.status = RowStatus::Modified;
    // A field held in the rows without a column changes with no dataChanged, since no cell shows
    // it.
    const int col = columnOfField(field);
    if (col >= 0)
        emit dataChanged(index(row, col), index(row, col));
}

void EditRowSet::setDisplayValue(int row, const QString &field, const QVariant &value)
{
    const int f = fieldIndex(field);
    if (row < 0 || row >= rowCount() || f < 0)
        return;
    Row &r = m_rows[size_t(row)];
    r.values[size_t(f)] = value;
    // For an unchanged row the original follows the value, so hasChanges stays false and a revert
    // keeps the derived value; for a changed or new row only the current value moves.
    if (r.status == RowStatus::Unchanged)
        r.original[size_t(f)] = value;
    const int col = columnOfField(field);
    if (col >= 0)
        emit dataChanged(index(row, col), index(row, col));
}

EditRowSet::RowStatus EditRowSet::status(int row) const
{
    return row >= 0 && row < rowCount() ? m_rows[size_t(row)].status : RowStatus::Unchanged;
}

int EditRowSet::appendRow() { return insertRow(rowCount()); }

int EditRowSet::insertRow(int before)
{
    // Example: with 5 rows, insertRow(-1) and insertRow(9) both insert at 5; insertRow(2) puts the
    // new row at index 2 and shifts the rest down.
    const int row = before < 0 || before > rowCount() ? rowCount() : before;
    beginInsertRows(QModelIndex(), row, row);
    Row r;
    // Both vectors get one null slot per select field, so indexing by field index stays in range.
    r.values.resize(size_t(m_fields.size()));
    r.original.resize(size_t(m_fields.size()));
    r.status = RowStatus::Inserted;
    m_rows.insert(m_rows.begin() + row, std::move(r));
    endInsertRows();
    // The handler runs after endInsertRows, so the row is already visible and its defaults set
    // through setValue emit dataChanged while the row stays Inserted.
    if (m_onNewRow)
        m_onNewRow(*this, row);
    return row;
}

void EditRowSet::deleteRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    // A new row has nothing in the database, so it is only dropped; a read row leaves its original
    // values, not its edited ones, and its read position for the delete statement and for
    // cancelChanges.
    if (m_rows[size_t(row)].status != RowStatus::Inserted) {
        m_deleted.push_back(m_rows[size_t(row)].original);
        m_deletedAt.push_back(m_rows[size_t(row)].readAt);
    }
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void EditRowSet::revertRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    Row &r = m_rows[size_t(row)];
    // A new row is removed entirely, so the indexes of the rows after it shift down by one.
    if (r.status == RowStatus::Inserted) {
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
        return;
    }
    r.values = r.original;
    r.status = RowStatus::Unchanged;
    // Every column is signalled because any field may have differed.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool EditRowSet::hasChanges() const
{
    if (!m_deleted.empty())
        return true;
    for (const Row &r : m_rows)
        if (r.status != RowStatus::Unchanged)
            return true;
    return false;
}

void EditRowSet::cancelChanges()
{
    beginResetModel();
    // Rows both vanish and reappear at arbitrary places, so the set is rebuilt in a fresh vector
    // under one reset.
    std::vector<Row> kept;
    for (Row &r : m_rows) {
        if (r.status == RowStatus::Inserted)
            continue;
        r.values = r.original;
        r.status = RowStatus::Unchanged;
        kept.push_back(std::move(r));
    }
    // Deleted rows come back at their places: the grid shows the rows as
    // last read.
    for (size_t i = 0; i < m_deleted.size(); ++i) {
        Row r;
        r.values = m_deleted[i];
        r.original = m_deleted[i];
        r.readAt = i < m_deletedAt.size() ? m_deletedAt[i] : -1;
        kept.push_back(std::move(r));
    }
    // Inserted rows were dropped, so every kept row has a read position and sorting by it restores
    // the read order. Example: rows read as 0 to 4 with 1 and 3 deleted give kept 0,2,4,1,3,
    // sorted back to 0,1,2,3,4.
    std::stable_sort(kept.begin(), kept.end(), [](const Row &a, const Row &b) { return a.readAt < b.readAt; });
    m_rows = std::move(kept);
    m_deleted.clear();
    m_deletedAt.clear();
    endResetModel();
}

void EditRowSet::setStatements(const QString &insertSql, const QString &modifySql, const QString &deleteSql)
{
    m_insertSql = insertSql;
    m_modifySql = modifySql;
    m_deleteSql = deleteSql;
}

void EditRowSet::bindRow(db::Query &q, const QString &sql, const std::vector<QVariant> &current,
                         const std::vector<QVariant> &original) const
{
    for (int f = 0; f < m_fields.size(); ++f) {
        // Parameter names are the upper-cased field names: :OLD_<FIELD> carries the value as read
        // and :<FIELD> the current one.
        const QString name = m_fields.at(f).toUpper();
        // Names the statement does not hold are skipped by the query.
        if (sql.contains(QLatin1String(":OLD_") + name, Qt::CaseInsensitive))
            q.bind(QStringLiteral("OLD_") + name, original[size_t(f)]);
        if (!current.empty())
            q.bind(name, current[size_t(f)]);
    }
    // Screen-wide values are bound after the row's, and only when the statement names them.
    for (auto it = m_statementBinds.cbegin(); it != m_statementBinds.cend(); ++it)
        if (sql.contains(QLatin1Char(':') + it.key(), Qt::CaseInsensitive))
            q.bind(it.key(), it.value());
}

void EditRowSet::applyUpdates(db::Connection &c) const
{
    // Deletions run before inserts and modifies; with an empty delete statement the deleted rows
    // stay pending and unwritten.
    if (!m_deleteSql.isEmpty()) {
        for (const auto &orig : m_deleted) {
            db::Query q(c, m_deleteSql);
            // The deleted row's original values serve both as current and original, so :<FIELD>
            // and :OLD_<FIELD> carry the same value.
            bindRow(q, m_deleteSql, orig, orig);
            q.exec();
            // Zero affected rows means no row still matched the values bound as :OLD_ names; the
            // throw stops at once, statements already run stay on the caller's connection, and the
            // cache is untouched since the method is const.
            if (q.rowsAffected() == 0)
                throw db::DbError::application(QStringLiteral("要删除的记录已被他人修改或删除，请刷新后重试！"));
        }
    }
    // Rows go in their current grid order; Unchanged rows and kinds whose statement is empty are
    // skipped.
    for (const Row &r : m_rows) {
        const QString &sql = r.status == RowStatus::Inserted ? m_insertSql
            : r.status == RowStatus::Modified                ? m_modifySql
                                                             : QString();
        if (sql.isEmpty())
            continue;
        db::Query q(c, sql);
        bindRow(q, sql, r.values, r.original);
        q.exec();
        // Only a modify is checked for zero rows; an insert's count is not looked at.
        if (r.status == RowStatus::Modified && q.rowsAffected() == 0)
            throw db::DbError::application(QStringLiteral("要修改的记录已被他人修改或删除，请刷新后重试！"));
    }
}

int EditRowSet::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EditRowSet::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_columns.isEmpty() ? int(m_fields.size()) : int(m_columns.size());
}

QVariant EditRowSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    // A column whose field is not in the select shows nothing.
    const int f = fieldForColumn(index.column());
    if (f < 0)
        return QVariant();
    const QVariant v = m_rows[size_t(index.row())].values[size_t(f)];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // A pick-list field shows the text for its stored key in both display and edit roles; a
        // key without a text, or NULL, shows an empty string. Example: keys "0","1" and texts
        // "A","B": a stored 1 shows B.
        const auto pick = m_pick.constFind(m_fields.at(f).toUpper());
        if (pick != m_pick.constEnd()) {
            const int i = pick->first.indexOf(v.toString().trimmed());
            return i >= 0 && i < pick->second.size() ? pick->second.at(i) : QString();
        }
        // Display uses gridText; edit returns the raw value so a plain editor starts from it.
        return role == Qt::DisplayRole ? QVariant(gridText(v)) : v;
    }
    if (role == Qt::TextAlignmentRole && isNumericKind(m_kinds[size_t(f)]))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

bool EditRowSet::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Refused unless the cell is editable (screen editable and field not read-only), so direct
    // calls obey the same rules as the grid.
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString field = fieldOfColumn(index.column());
    QVariant v = value;
    const auto pick = m_pick.constFind(field.toUpper());
    if (pick != m_pick.constEnd()) {
        const QString t = value.toString().trimmed();
        // Text is tried first, then key, so typing either stores the key; a value matching neither
        // is refused and the cell keeps its value. Example: typing B or 1 both store "1".
        int i = pick->second.indexOf(t);
        if (i < 0)
            i = pick->first.indexOf(t);
        if (i < 0 || i >= pick->first.size())
            return false;
        v = pick->first.at(i);
    } else if (fieldIndex(field) < 0) {
        return false;
    } else if (v.typeId() == QMetaType::QString && isNumericKind(m_kinds[size_t(fieldIndex(field))])) {
        const QString t = v.toString().trimmed();
        bool ok = false;
        const double d = t.toDouble(&ok);
        v = t.isEmpty() ? QVariant() : (ok ? QVariant(d) : v);
    }
    // setValue does the status change and the dataChanged signal for both paths.
    setValue(index.row(), field, v);
    return true;
}

Qt::ItemFlags EditRowSet::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Both the screen-wide switch and the field's read-only flag must allow typing.
    if (m_editable && index.isValid() && !isFieldReadOnly(fieldOfColumn(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant EditRowSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString field = fieldOfColumn(section);
    // These roles let views read a column's underlying field and its FieldKind as an int, invalid
    // for a field outside the select.
    if (role == FieldNameRole)
        return field;
    if (role == FieldKindRole) {
        const int f = fieldIndex(field);
        return f >= 0 ? QVariant(int(m_kinds[size_t(f)])) : QVariant();
    }
    if (role == Qt::DisplayRole) {
        // The title from setColumns when there is one, else the field name.
        if (!m_columns.isEmpty() && section < m_columns.size())
            return m_columns.at(section).second;
        return field;
    }
    return QVariant();
}

} // namespace ward
