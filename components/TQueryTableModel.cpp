/*
 * Holds the rows of one query in memory and serves them read-only to Qt views. load takes column
 * kinds from the driver's record; for columns reported as text or unknown, it takes the kind from
 * the first non-null value, and afterwards turns numeric text into numbers through normalised.
 * Titles, check fields and key texts are keyed by upper-cased field name, so they outlive load,
 * setRows and clear. data() consults the check map first, then the key-text map, then gridText.
 * The header answers FieldNameRole and FieldKindRole, which the free function columnKind reads for
 * any model.
 */
#include "components/TQueryTableModel.h"

#include "database/Query.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QSqlField>
#include <QSqlRecord>
#include <cmath>

namespace ward {

QString fieldKindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::String: return QStringLiteral("string");
    case FieldKind::Date: return QStringLiteral("date");
    case FieldKind::Float: return QStringLiteral("float");
    case FieldKind::Int: return QStringLiteral("int");
    case FieldKind::SmallInt: return QStringLiteral("smallint");
    case FieldKind::Word: return QStringLiteral("word");
    case FieldKind::Currency: return QStringLiteral("currency");
    case FieldKind::WideString: return QStringLiteral("widestring");
    case FieldKind::LargeInt: return QStringLiteral("Largeint");
    case FieldKind::Other: break;
    }
    return QStringLiteral("other");
}

// kindOfType never yields Word, Currency or LargeInt, so a column has one of these only through
// setFieldKind or a model's FieldKindRole header.
bool isNumericKind(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Float:
    case FieldKind::Int:
    case FieldKind::SmallInt:
    case FieldKind::Word:
    case FieldKind::Currency:
    case FieldKind::LargeInt:
        return true;
    default:
        return false;
    }
}

namespace {

// All integer widths, signed and unsigned, map to Int, and byte arrays map to String; any other
// type is Other.
FieldKind kindOfType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldKind::Int;
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldKind::SmallInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldKind::Float;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return FieldKind::Date;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return FieldKind::String;
    default:
        return FieldKind::Other;
    }
}

} // namespace

FieldKind columnKind(const QAbstractItemModel &model, int column, const QVariant &value)
{
    // A kind declared in the model's header takes precedence over the value's type.
    const QVariant k = model.headerData(column, Qt::Horizontal, FieldKindRole);
    if (k.isValid())
        return FieldKind(k.toInt());
    // Without a declared kind a value is a whole number, a fraction or a
    // date by its type; anything else is taken as text.
    const FieldKind byType = kindOfType(value.typeId());
    switch (byType) {
    case FieldKind::Int:
    case FieldKind::Float:
    case FieldKind::Date:
        return byType;
    default:
        return FieldKind::String;
    }
}

namespace {

// Numbers as the driver may deliver them (PostgreSQL NUMERIC as text) turned
// into numbers, so that they sort and compare as numbers.
QVariant normalised(const QVariant &v, FieldKind kind)
{
    // Only text values in numeric columns are converted; nulls and values that already have a
    // number type pass through.
    if (v.isNull() || !isNumericKind(kind) || v.typeId() != QMetaType::QString)
        return v;
    bool ok = false;
    const QString t = v.toString().trimmed();
    // Integer parsing is tried first so "42" stays an exact integer; "3.50" becomes the double
    // 3.5, and "abc" stays text.
    const qlonglong i = t.toLongLong(&ok);
    if (ok)
        return QVariant(i);
    const double d = t.toDouble(&ok);
    return ok ? QVariant(d) : v;
}

} // namespace

bool isNumberValue(const QVariant &value)
{
    return isNumericKind(kindOfType(value.typeId()));
}

QString gridText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Whole doubles below 1e15 print as integers, e.g. 12.0 gives "12"; the bound keeps the
        // qint64 cast in range.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        // Four decimals with trailing zeros stripped: 3.14159 gives "3.1416", 2.5 gives "2.5",
        // 0.00001 gives "0".
        QString t = QString::number(d, 'f', 4);
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        return t;
    }
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return v.toString();
    }
}

TQueryTableModel::TQueryTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void TQueryTableModel::load(db::Query &query)
{
    // Resetting the model around the reload tells attached views to drop all cached rows and
    // columns.
    beginResetModel();
    m_fields.clear();
    m_kinds.clear();
    m_rows.clear();
    const QSqlRecord rec = query.record();
    const int n = rec.count();
    std::vector<bool> driverKnows(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        m_fields << rec.fieldName(i);
        const FieldKind k = kindOfType(rec.field(i).metaType().id());
        // SQLite reports a declared NUMERIC column as text; its values say better.
        driverKnows[size_t(i)] = k != FieldKind::String && k != FieldKind::Other;
        m_kinds.push_back(k);
    }
    // A column the driver typed is decided from the start. Any other column takes the kind of its
    // first non-null value, e.g. a text-reported NUMERIC column whose first value is 12.5 becomes
    // Float; an Other value leaves the driver's kind but still ends the search.
    std::vector<bool> decided = driverKnows;
    while (query.next()) {
        std::vector<QVariant> row;
        row.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            QVariant v = query.value(i);
            if (!decided[size_t(i)] && !v.isNull()) {
                const FieldKind k = kindOfType(v.typeId());
                if (k != FieldKind::Other)
                    m_kinds[size_t(i)] = k;
                decided[size_t(i)] = true;
            }
            row.push_back(std::move(v));
        }
        m_rows.push_back(std::move(row));
    }
    // Conversion runs after all rows are read, because a column's kind is known only once its
    // first non-null value has been seen.
    for (auto &row : m_rows)
        for (int i = 0; i < n; ++i)
            row[size_t(i)] = normalised(row[size_t(i)], m_kinds[size_t(i)]);
    // The model counts as open even when the query returned no rows.
    m_open = true;
    endResetModel();
}

void TQueryTableModel::loadSql(db::Connection &c, const QString &sql, const QVariantMap &binds)
{
    // Each map entry is bound by its key before the query runs, and load then reads the executed
    // query.
    db::Query q(c, sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    load(q);
}

// Each column takes the kind of its first non-null value, with Other read as String; an all-null
// column stays String. Values are not normalised here.
void TQueryTableModel::setRows(const QStringList &fields, std::vector<std::vector<QVariant>> rows)
{
    beginResetModel();
    m_fields = fields;
    m_kinds.assign(size_t(fields.size()), FieldKind::String);
    for (int i = 0; i < fields.size(); ++i) {
        for (const auto &row : rows) {
            if (size_t(i) < row.size() && !row[size_t(i)].isNull()) {
                const FieldKind k = kindOfType(row[size_t(i)].typeId());
                m_kinds[size_t(i)] = k == FieldKind::Other ? FieldKind::String : k;
                break;
            }
        }
    }
    // Rows are padded or cut to the field count, so value() can index any column in range.
    for (auto &row : rows)
        row.resize(size_t(fields.size()));
    m_rows = std::move(rows);
    m_open = true;
    endResetModel();
}

// Titles, check fields, key texts and the row-base, colour and bold settings are kept.
void TQueryTableModel::clear()
{
    beginResetModel();
    m_fields.clear();
    m_kinds.clear();
    m_rows.clear();
    m_open = false;
    endResetModel();
}

QString TQueryTableModel::fieldName(int column) const
{
    return m_fields.value(column);
}

// A linear, case-insensitive search over the trimmed name; with duplicate names, the first column
// wins.
int TQueryTableModel::fieldIndex(const QString &field) const
{
    const QString f = field.trimmed();
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(f, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

FieldKind TQueryTableModel::fieldKind(int column) const
{
    return column >= 0 && size_t(column) < m_kinds.size() ? m_kinds[size_t(column)] : FieldKind::Other;
}

// Out-of-range columns are ignored. Stored values are re-normalised for the new kind, so setting
// Float on a column of text "1.5" turns them into doubles.
void TQueryTableModel::setFieldKind(int column, FieldKind kind)
{
    if (column < 0 || size_t(column) >= m_kinds.size())
        return;
    m_kinds[size_t(column)] = kind;
    for (auto &row : m_rows)
        row[size_t(column)] = normalised(row[size_t(column)], kind);
    if (!m_rows.empty())
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void TQueryTableModel::setColumnTitle(int column, const QString &title)
{
    if (column < 0 || column >= m_fields.size())
        return;
    setColumnTitle(m_fields.at(column), title);
}

void TQueryTableModel::setColumnTitle(const QString &field, const QString &title)
{
    // The title is stored even when no such column is loaded yet, and applies once a later load
    // brings the field.
    m_titles.insert(field.trimmed().toUpper(), title);
    const int col = fieldIndex(field);
    if (col >= 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
}

QString TQueryTableModel::columnTitle(int column) const
{
    const QString field = m_fields.value(column);
    // Without a stored title, the header shows the field name.
    return m_titles.value(field.toUpper(), field);
}

QVariant TQueryTableModel::value(int row, int column) const
{
    // Out of range, including the -1 from fieldIndex for an unknown field, gives an invalid
    // QVariant.
    if (row < 0 || size_t(row) >= m_rows.size() || column < 0 || column >= m_fields.size())
        return QVariant();
    return m_rows[size_t(row)][size_t(column)];
}

QVariant TQueryTableModel::value(int row, const QString &field) const
{
    return value(row, fieldIndex(field));
}

QString TQueryTableModel::text(int row, int column) const
{
    return gridText(value(row, column));
}

int TQueryTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TQueryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

void TQueryTableModel::setCheckField(const QString &field, const QString &checkedValue)
{
    m_checks.insert(field.toUpper(), checkedValue);
    // The whole table is reported changed, since a check field alters both the check-state and
    // display roles of its column.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TQueryTableModel::setKeyTexts(const QString &field, const QStringList &keys, const QStringList &texts)
{
    QHash<QString, QString> map;
    // Keys and texts are paired up to the shorter list.
    for (int i = 0; i < keys.size() && i < texts.size(); ++i)
        map.insert(keys.at(i), texts.at(i));
    m_keyTexts.insert(field.toUpper(), map);
}

QVariant TQueryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // A check column shows only its box: the display text is suppressed.
    const auto check = m_checks.constFind(fieldName(index.column()).toUpper());
    if (check != m_checks.constEnd()) {
        if (role == Qt::CheckStateRole)
            return value(index.row(), index.column()).toString().trimmed() == *check ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole: {
        // Values are looked up trimmed; a value with no key text falls back to gridText.
        const auto keys = m_keyTexts.constFind(fieldName(index.column()).toUpper());
        if (keys != m_keyTexts.constEnd()) {
            const QString key = value(index.row(), index.column()).toString().trimmed();
            const auto text = keys->constFind(key);
            if (text != keys->constEnd())
                return *text;
        }
        return gridText(value(index.row(), index.column()));
    }
    case Qt::EditRole:
        return value(index.row(), index.column());
    case Qt::ForegroundRole: {
        if (m_colorColumn < 0)
            return QVariant();
        const QString t = value(index.row(), m_colorColumn).toString().trimmed();
        // Empty, "0" or non-numeric values leave the view's default colour; 255 gives red.
        if (t.isEmpty() || t == QLatin1String("0"))
            return QVariant();
        bool ok = false;
        const qlonglong c = t.toLongLong(&ok);
        if (!ok)
            return QVariant();
        // Windows colour numbers keep red in the low byte.
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    }
    case Qt::FontRole:
        // The default -1 never matches a column, so nothing is bold.
        if (index.column() == m_boldColumn) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TQueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Base 1 numbers rows 1 to n, base 0 numbers them 0 to n-1.
        if (role == Qt::DisplayRole && m_rowNumberBase >= 0)
            return section + m_rowNumberBase;
        return QVariant();
    }
    if (section < 0 || section >= m_fields.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return columnTitle(section);
    case FieldNameRole:
        return m_fields.at(section);
    case FieldKindRole:
        return int(fieldKind(section));
    default:
        return QVariant();
    }
}

// Only horizontal display or edit titles are accepted, and they are stored by field name through
// setColumnTitle.
bool TQueryTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    if (section < 0 || section >= m_fields.size())
        return false;
    setColumnTitle(section, value.toString());
    return true;
}

} // namespace ward
