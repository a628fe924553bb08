#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db {
class Connection;
class Query;
} // namespace db

namespace ward {

// Roles every grid model of the program answers in its horizontal header, so
// that the grid tools (sorting, find/filter, column chooser, listings) can
// find a column by its data-set field and know how to compare its values.
enum GridHeaderRole {
    FieldNameRole = Qt::UserRole + 101, // QString: the field name (as the query names it)
    FieldKindRole = Qt::UserRole + 102, // int: a FieldKind
};

// The field types the filter distinguishes, with the names the filter dialog
// shows for them.
enum class FieldKind { String, Date, Float, Int, SmallInt, Word, Currency, WideString, LargeInt, Other };
QString fieldKindName(FieldKind kind);
bool isNumericKind(FieldKind kind);
// The kind of a column of any grid model: its FieldKindRole header where the
// model answers one, else the kind of `value` (a value of the column):
// integers, floats and dates by their type, anything else compared as text.
FieldKind columnKind(const QAbstractItemModel &model, int column, const QVariant &value);
// True when the value itself is a number (any integer or floating type), as
// opposed to a text that reads as one.
bool isNumberValue(const QVariant &value);
// A value as the grids show it: numbers without exponent or trailing zeros,
// dates as yyyy-MM-dd (HH:mm:ss), NULL as an empty text.
QString gridText(const QVariant &value);

// A read-only table of the rows of one query: a vector of rows of values,
// read once. Column names compare case-insensitively (PostgreSQL folds them
// to lower case); titles are kept by field name across reloads.
class TQueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TQueryTableModel(QObject *parent = nullptr);

    // Reads every row of an executed query. The column kinds come from the
    // driver's field types, else from the first non-null value.
    void load(db::Query &query);
    // Runs `sql` with the bound values on the connection and reads the rows.
    void loadSql(db::Connection &c, const QString &sql, const QVariantMap &binds = {});
    // Rows given by hand (tests, computed lists).
    void setRows(const QStringList &fields, std::vector<std::vector<QVariant>> rows);
    void clear();
    bool isOpen() const { return m_open; }

    int fieldCount() const { return int(m_fields.size()); }
    QString fieldName(int column) const;
    int fieldIndex(const QString &field) const; // -1 when the query has no such column
    FieldKind fieldKind(int column) const;
    void setFieldKind(int column, FieldKind kind);

    void setColumnTitle(int column, const QString &title);
    void setColumnTitle(const QString &field, const QString &title);
    QString columnTitle(int column) const;

    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &field) const;
    QString text(int row, int column) const;
    const std::vector<QVariant> &rowValues(int row) const { return m_rows.at(size_t(row)); }

    // Row headers numbered from this base (0 for the look-up lists that
    // choose by Ctrl and a digit); -1 shows no numbers.
    void setRowNumberBase(int base) { m_rowNumberBase = base; }
    // A column whose values are colours (Windows colour numbers, 0x00BBGGRR)
    // for the text of their row; -1 for none.
    void setColorColumn(int column) { m_colorColumn = column; }
    // A column shown in bold; -1 for none.
    void setBoldColumn(int column) { m_boldColumn = column; }
    // A column shown as a check box without text, ticked where the value
    // (trimmed) is `checkedValue` ('1' over '0' and '1', say); kept by field
    // name across reloads.
    void setCheckField(const QString &field, const QString &checkedValue);
    // A column shown through a key list: a value (trimmed) found among
    // `keys` shows the text at the same place ('0', '1' as "长期", "零星");
    // value() and sorting keep the stored value. Kept by field name.
    void setKeyTexts(const QString &field, const QStringList &keys, const QStringList &texts);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

private:
    QStringList m_fields;
    std::vector<FieldKind> m_kinds;
    std::vector<std::vector<QVariant>> m_rows;
    QHash<QString, QString> m_titles; // upper-cased field name -> title
    QHash<QString, QString> m_checks; // upper-cased field name -> the ticked value
    QHash<QString, QHash<QString, QString>> m_keyTexts; // upper-cased field name -> key -> text
    bool m_open = false;
    int m_rowNumberBase = 1;
    int m_colorColumn = -1;
    int m_boldColumn = -1;
};

} // namespace ward
