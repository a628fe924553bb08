#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace ward {

// One column of a short-code pop-up's grid.
struct TImeColumn {
    QString FieldName;
    QString Title;
    bool Visible = true;
    int Width = 80;
};

// One dictionary of a TShortIme: its SELECT text (normally ending in a WHERE
// clause, "WHERE 1=1" when there is no condition), its grid columns and the
// columns the typed code is matched against.
class TImeItem {
public:
    bool Active = false;
    QString BlobField;     // column shown in the memo pane; empty hides it
    QString CaptionFirst;  // column shown in brackets in the current-record panel
    QString CaptionSecond; // column that follows it
    QList<TImeColumn> Columns;
    QString FilterField;   // column compared with the pop-up's FilterValue

    // The matched columns separated by ";" (re-parsed when set).
    QString MatchField() const { return m_matchField; }
    void setMatchField(const QString &fields);
    // The non-blank pieces of MatchField, upper-cased.
    const QStringList &matchFields() const { return m_matchFields; }

    // The SELECT text; setting it takes the table name from the first word
    // after FROM (unchanged when there is none).
    QString SQL() const { return m_sql; }
    void setSQL(const QString &sql);

    // The name screens ask for this dictionary by; kept upper-cased.
    QString TableName() const { return m_tableName; }
    void setTableName(const QString &name) { m_tableName = name.trimmed().toUpper(); }

    // Upper-cased field names of the last activation.
    QStringList fieldNames;

    void addColumn(const QString &field, const QString &title, bool visible = true, int width = 80);

private:
    QString m_matchField;
    QStringList m_matchFields;
    QString m_sql;
    QString m_tableName;
};

} // namespace ward
