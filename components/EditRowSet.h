#pragma once
// The cached row set of the editing screens: the rows of one select, read
// once, changed in memory (typed into, appended, deleted) and written back
// later in one go by the screen's own insert, modify and delete statements.
//
// Each row keeps the values it was read with. The modify and delete
// statements find a row by those original values (":OLD_<FIELD>"), so a
// screen whose key itself is edited (a duty rule keyed on nurse, weekday and
// period) still updates the row it read; every other ":<FIELD>" is bound to
// the row's current value. Every value is a bound parameter.
//
// Typical use, with EditScreenController driving the states and the save:
//   rows.setStatements(insertSql, modifySql, deleteSql);
//   rows.open(conn, "SELECT ... WHERE ZYID00 = :ZYID00", {{"ZYID00", stay}});
//   rows.setColumns({{"XMMC00", "收费项目名称"}, ...});
#include "components/TQueryTableModel.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QHash>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace db {
class Connection;
}

namespace ward {

// The grid's editor for an EditRowSet: a drop-down of the texts for a field
// with a key list, the usual editor otherwise.
class EditRowSetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

class EditRowSet : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class RowStatus { Unchanged, Inserted, Modified };

    explicit EditRowSet(QObject *parent = nullptr);

    // ---- Reading --------------------------------------------------------------
    // Runs the select with its values and reads every row; the cache of
    // changes is emptied. A failure throws db::DbError and leaves it closed.
    void open(db::Connection &c, const QString &sql, const QVariantMap &binds = {});
    // The same select again with the values it had (after a save).
    void reload();
    void close();
    bool isOpen() const { return m_open; }

    // ---- Columns shown ---------------------------------------------------------
    // The grid's columns: (field, title) in order; the other fields of the
    // select stay in the rows without a column. Empty: every field, titled
    // by its name.
    void setColumns(const QList<std::pair<QString, QString>> &columns);
    int columnOfField(const QString &field) const; // -1 when not shown
    QString fieldOfColumn(int column) const;
    // A column the user may not type into (in any state).
    void setFieldReadOnly(const QString &field, bool readOnly);
    bool isFieldReadOnly(const QString &field) const;
    // Whether any cell may be edited at all (the screen's editing state).
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    // A field shown through a key list: the stored key and the text shown
    // ("0" -> "长期"). Typing the text (or the key) stores the key.
    void setPickList(const QString &field, const QStringList &keys, const QStringList &texts);
    QStringList pickTexts(const QString &field) const;

    // ---- Rows ------------------------------------------------------------------
    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &field) const;
    QVariant value(int row, const QString &field) const;
    QString text(int row, const QString &field) const; // trimmed, NULL as empty
    QVariant originalValue(int row, const QString &field) const;
    // Sets a value of a row: the row counts as changed (Modified unless it
    // is a new row).
    void setValue(int row, const QString &field, const QVariant &value);
    RowStatus status(int row) const;
    // Called with each appended row, to fill the screen's defaults.
    void setNewRowHandler(std::function<void(EditRowSet &, int row)> handler) { m_onNewRow = std::move(handler); }
    // Appends a new row (the defaults filled) and returns its index.
    int appendRow();
    // A new row placed before `before` (at the end when out of range).
    int insertRow(int before);
    // A value the screen derives for showing (a mark drawn from the rows
    // around): stored as if read, so the row does not count as changed.
    void setDisplayValue(int row, const QString &field, const QVariant &value);
    // Removes a row from the pending changes: a new row goes away, a row
    // read from the database is deleted at the next apply.
    void deleteRow(int row);
    // A changed row back as read (a new row goes away).
    void revertRow(int row);

    // ---- Pending changes -----------------------------------------------------------
    bool hasChanges() const;
    int pendingDeletes() const { return int(m_deleted.size()); }
    // Every change dropped: the rows as last read.
    void cancelChanges();
    // The statements that write the changes: an insert (current values), a
    // modify and a delete (":OLD_<FIELD>" for the values as read). An empty
    // statement leaves that kind of change unwritten.
    void setStatements(const QString &insertSql, const QString &modifySql, const QString &deleteSql);
    // Values every statement binds by name besides the row's (the server's
    // date of a closing written as the delete), until set again.
    void setStatementBinds(const QVariantMap &binds) { m_statementBinds = binds; }
    // Writes every pending change on the connection, deletions first, then
    // the rows in grid order. Opens no transaction and commits nothing: the
    // caller owns both. A failure throws db::DbError; the cache is kept.
    // A modify or delete that finds no row (another workstation changed or
    // deleted it meanwhile) fails with "ORA-20001: ..." instead of passing
    // for done.
    void applyUpdates(db::Connection &c) const;

    // ---- The model -------------------------------------------------------------------
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        std::vector<QVariant> values;
        std::vector<QVariant> original;
        RowStatus status = RowStatus::Unchanged;
        int readAt = -1; // its place among the rows as read; -1 for a new row
    };
    void bindRow(db::Query &q, const QString &sql, const std::vector<QVariant> &current,
                 const std::vector<QVariant> &original) const;
    int fieldForColumn(int column) const;

    db::Connection *m_conn = nullptr;
    QString m_sql;
    QVariantMap m_binds;
    bool m_open = false;
    bool m_editable = false;
    QStringList m_fields;
    std::vector<FieldKind> m_kinds;
    std::vector<Row> m_rows;
    std::vector<std::vector<QVariant>> m_deleted; // original values of rows read and deleted
    std::vector<int> m_deletedAt;                  // their places among the rows as read
    QList<std::pair<QString, QString>> m_columns;
    QHash<QString, bool> m_readOnly;                         // upper-cased field
    QHash<QString, std::pair<QStringList, QStringList>> m_pick; // upper-cased field -> keys, texts
    QString m_insertSql, m_modifySql, m_deleteSql;
    QVariantMap m_statementBinds;
    std::function<void(EditRowSet &, int)> m_onNewRow;
};

} // namespace ward
