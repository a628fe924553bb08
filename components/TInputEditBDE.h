#pragma once
#include "components/TQueryOption.h"

#include <QLineEdit>
#include <QPointer>
#include <QStringList>

#include <optional>

class QKeyEvent;

namespace db {
class Connection;
}

namespace ward {

class TfrmdisplayinputBDE;

// Look-up state shared by every look-up edit (one look-up runs at a time).
struct TLookupState {
    QString LookupSQL;              // the SQL text last built
    QPointer<QWidget> LookupForm;   // the form the pop-up serves
    bool LookupUniqueHit = false;   // the last look-up on Enter found exactly one row
    bool LookupChosen = false;      // a row was just chosen: Enter and leaving run no look-up
    QChar LookupLastChar;           // the last character an edit accepted
    int LookupRowIndex = 0;         // the row clicked in the pop-up
    bool LookupBoldFirstColumn = false;
    bool LookupBoldFirstColumnRead = false;
};
TLookupState &lookupState();

// The single-line edit with which entry screens pick a row of a dictionary:
// the user types a code; with EnterBh, Enter looks it up and takes the one
// matching row at once, otherwise (or when several rows match) the pop-up
// TfrmdisplayinputBDE opens under the edit to narrow and choose. The chosen
// row's values are left in ResultValues, the first also in the text; the
// screen reads them in its own exit or Enter handling. The edit itself only
// ever holds ASCII codes.
class TInputEditBDE : public QLineEdit {
    Q_OBJECT
public:
    explicit TInputEditBDE(QWidget *parent = nullptr);
    ~TInputEditBDE() override;

    // The connection the look-ups read (default: the data module's His_DB).
    void setConnection(db::Connection *c) { m_connection = c; }
    db::Connection *connection() const;

    QString DataBaseName() const { return m_dataBaseName; }
    void setDataBaseName(const QString &name);
    TDBTValue DataBaseType() const { return m_dbType; }
    void setDataBaseType(TDBTValue v) { m_dbType = v; }
    TPPFXValue PPFX() const { return m_ppfx; }
    void setPPFX(TPPFXValue v) { m_ppfx = v; }
    TSRMValue InputFieldIndex() const { return m_inputField; }
    void setInputFieldIndex(TSRMValue v) { m_inputField = v; }
    TQueryOption &QueryOption() { return m_option; }
    const TQueryOption &QueryOption() const { return m_option; }
    bool EnterBh() const { return m_enterBh; }
    void setEnterBh(bool v) { m_enterBh = v; }
    bool ActAsEdit() const { return m_actAsEdit; }
    void setActAsEdit(bool v) { m_actAsEdit = v; }
    int DispWinWidth() const { return m_dispWinWidth; }
    void setDispWinWidth(int v) { m_dispWinWidth = v; }
    bool DispWinAutoFitColWidth() const { return m_autoFit; }
    void setDispWinAutoFitColWidth(bool v) { m_autoFit = v; }
    QString OrderField() const { return m_orderField; }
    void setOrderField(const QString &order);

    // The values of every column of the row last taken, in query order.
    QStringList ResultValues;

    // The look-up on Enter: true when exactly one row matched (then taken).
    bool LookupExact(const QString &text);
    // The query text for a typed text with the edit's options.
    QString BuildLookupSQL(const QString &typedText, const QString &paramName = QStringLiteral("PInputStr")) const;

    // Made when first wanted: most look-up edits of a screen are never
    // typed in, and the pop-up is a window of its own.
    TfrmdisplayinputBDE *popup() const;

signals:
    // The edit was left (after its own look-up): the screen reads the values.
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void openPopup();

    db::Connection *m_connection = nullptr;
    QString m_dataBaseName;
    TDBTValue m_dbType = dvOracle;
    TPPFXValue m_ppfx = pvXHPP;
    TSRMValue m_inputField = svBM;
    TQueryOption m_option;
    bool m_enterBh = false;
    bool m_actAsEdit = false;
    int m_dispWinWidth = 0;
    bool m_autoFit = true;
    QString m_orderField;
    mutable TfrmdisplayinputBDE *m_popup = nullptr;
    bool m_popupPending = false; // opened, not yet shown
};

// The one rule by which a typed key starts a look-up, wherever a field or a
// grid cell is filled through one: a blank, a digit or a letter (a to z), a
// capital typed with Shift counting as its letter. Shift with any other key
// makes another character; Ctrl, Alt or Meta make a shortcut; neither starts
// a look-up. Returns the character typed.
std::optional<QChar> LookupStartChar(const QKeyEvent *event);
std::optional<QChar> LookupStartChar(Qt::KeyboardModifiers modifiers, const QString &text);
// The key code that carries such a character to a look-up edit, which
// judges keys by their code (the code of a letter is that of its capital).
int LookupKeyOfChar(QChar c);

// A look-up edit on `table` with its field list (field, title, width,
// shown): the typed text matches the first field's name, the pinyin, wubi
// and code fields at once.
TInputEditBDE *CreateLookupEdit(QWidget *parent, const char *name, const QString &table,
                                const QList<std::tuple<QString, QString, int, bool>> &fields, const QString &pinyin,
                                const QString &wubi, const QString &code);

} // namespace ward
