/*
 * A code-entry line edit that looks up a dictionary. Key presses are filtered to code characters,
 * and Enter or leaving the edit tries an exact look-up that fills ResultValues when exactly one
 * row matches. Otherwise a key release opens a pop-up, created on first use, which takes over the
 * typed code. All edits share one TLookupState across calls: a press records LookupLastChar and
 * the following release reads and resets it. LookupChosen marks that a row was taken or the pop-up
 * opened, which stops a second look-up until the next release clears it.
 */
#include "components/TInputEditBDE.h"

#include "app/TfrmDB.h"
#include "components/TQueryTableModel.h"
#include "components/TfrmdisplayinputBDE.h"
#include "components/WidgetHelpers.h"
#include "database/Query.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace ward {

// A function-local static: one state for all edits, created on first use.
TLookupState &lookupState()
{
    static TLookupState s;
    return s;
}

namespace {

bool isDigitKey(int key) { return key >= Qt::Key_0 && key <= Qt::Key_9; }
bool isLetterKey(int key) { return key >= Qt::Key_A && key <= Qt::Key_Z; }

bool isAcceptedChar(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char(' ') || c == QLatin1Char('%') || c == QLatin1Char('.')
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool opensPopup(QChar c)
{
    return c == QLatin1Char('%') || c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

} // namespace

// For example, Shift+a gives "A" and is returned. Shift+5 gives "%", which is neither a letter nor
// a digit, so no look-up starts. Any Ctrl, Alt or Meta combination and any non-ASCII text also
// give nothing.
std::optional<QChar> LookupStartChar(Qt::KeyboardModifiers modifiers, const QString &t)
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    if (t.size() != 1 || t.at(0).unicode() >= 128)
        return std::nullopt;
    const QChar c = t.at(0);
    if (c.isLetter())
        return c;
    if ((c.isDigit() || c == QLatin1Char(' ')) && !(modifiers & Qt::ShiftModifier))
        return c;
    return std::nullopt;
}

std::optional<QChar> LookupStartChar(const QKeyEvent *e)
{
    if (!e || e->type() != QEvent::KeyPress)
        return std::nullopt;
    return LookupStartChar(e->modifiers(), e->text());
}

// For example, 'b' gives Qt::Key_B and '7' gives Qt::Key_7. Anything else, '%' included, maps to
// Qt::Key_Space.
int LookupKeyOfChar(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    if (u >= u'A' && u <= u'Z')
        return Qt::Key_A + (u - u'A');
    if (u >= u'0' && u <= u'9')
        return Qt::Key_0 + (u - u'0');
    return Qt::Key_Space;
}

TInputEditBDE::TInputEditBDE(QWidget *parent) : QLineEdit(parent)
{
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(14);
    setFont(f);
}

TInputEditBDE::~TInputEditBDE()
{
    delete m_popup;
}

// The pop-up takes the database name and order field current at creation. The setters below
// forward later changes only once it exists. The destructor deletes it.
TfrmdisplayinputBDE *TInputEditBDE::popup() const
{
    if (!m_popup) {
        m_popup = new TfrmdisplayinputBDE(const_cast<TInputEditBDE *>(this));
        m_popup->SetQueriesDatabase(m_dataBaseName);
        m_popup->setOrderField(m_orderField);
    }
    return m_popup;
}

db::Connection *TInputEditBDE::connection() const
{
    if (m_connection)
        return m_connection;
    // Without an own connection, the DBHis connection of frmDB is used. The result is null when
    // neither exists.
    return frmDB() ? &frmDB()->DBHis() : nullptr;
}

void TInputEditBDE::setDataBaseName(const QString &name)
{
    // An empty name is ignored and the previous database kept.
    if (name.isEmpty())
        return;
    m_dataBaseName = name;
    if (m_popup)
        m_popup->SetQueriesDatabase(name);
}

void TInputEditBDE::setOrderField(const QString &order)
{
    m_orderField = order;
    if (m_popup)
        m_popup->setOrderField(order);
}

QString TInputEditBDE::BuildLookupSQL(const QString &typedText, const QString &paramName) const
{
    db::Connection *c = connection();
    // Without a connection the SQL is built for the SQLite dialect.
    const db::Dialect dialect = c ? c->dialect() : db::Dialect(db::Backend::SQLite);
    return ward::BuildLookupSQL(m_option, m_inputField, m_ppfx, m_dbType, m_orderField, typedText, dialect,
                                paramName);
}

bool TInputEditBDE::LookupExact(const QString &text)
{
    if (!m_enterBh)
        return false;
    try {
        db::Connection *c = connection();
        if (!c)
            return false;
        const QString sql = BuildLookupSQL(text);
        lookupState().LookupSQL = sql;
        db::Query q(*c, sql);
        q.bind(QStringLiteral("PInputStr"), LookupPattern(m_ppfx, text));
        for (auto it = m_option.FilterParams.cbegin(); it != m_option.FilterParams.cend(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        QStringList first;
        int rows = 0;
        // At most two rows are read, which is enough to tell none, one and many apart. No row
        // clears ResultValues, two or more leave them unchanged, and exactly one stores them
        // trimmed while the edit shows the first column.
        while (rows < 2 && q.next()) {
            if (rows == 0) {
                const int n = q.record().count();
                for (int i = 0; i < n; ++i)
                    first << gridText(q.value(i));
            }
            ++rows;
        }
        q.finish();
        if (rows == 0) {
            ResultValues.clear();
            return false;
        }
        if (rows > 1)
            return false;
        ResultValues.clear();
        for (const QString &v : first)
            ResultValues << v.trimmed();
        setText(first.value(0));
        lookupState().LookupChosen = true;
        return true;
    } catch (const std::exception &) {
        // A failing look-up leaves the values as they were.
        return false;
    }
}

void TInputEditBDE::keyPressEvent(QKeyEvent *e)
{
    if (m_actAsEdit) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    TLookupState &st = lookupState();
    const int key = e->key();
    // A form that previews its keys moves on with Enter before the edit sees
    // it; the look-up of the edit's focus-out then already took the row.
    if (!(isEnterKey(key) && !hasFocus() && st.LookupChosen))
        st.LookupUniqueHit = false;
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        // Either key empties the whole code and the previous choice.
        ResultValues.clear();
        clear();
        e->accept();
        return;
    }
    const bool keypad = e->modifiers().testFlag(Qt::KeypadModifier);
    // Only these keys reach the edit; any keypad key is let through. All others are swallowed.
    const bool allowed = isEnterKey(key) || key == Qt::Key_Space || key == Qt::Key_Left || key == Qt::Key_Down
                         || isDigitKey(key) || isLetterKey(key) || keypad || (key >= Qt::Key_F1 && key <= Qt::Key_F12)
                         || key == Qt::Key_Percent || key == Qt::Key_Period;
    if (!allowed) {
        e->accept();
        return;
    }
    if (isEnterKey(key)) {
        st.LookupLastChar = QLatin1Char('\r');
        // On a miss the press never reaches QLineEdit. The Enter release then opens the pop-up,
        // because LookupUniqueHit is false and m_enterBh is set. On a hit, Enter passes on as
        // usual.
        if (m_enterBh && !text().trimmed().isEmpty() && !st.LookupChosen) {
            st.LookupUniqueHit = LookupExact(text().trimmed());
            if (!st.LookupUniqueHit) {
                // Held back: its release opens the pop-up with the code.
                e->accept();
                return;
            }
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QString t = e->text();
    // Printable text must be a single accepted character; "#" is dropped, for example. The
    // character kept in LookupLastChar is what the release looks at.
    if (!t.isEmpty() && t.at(0).isPrint()) {
        if (t.size() != 1 || !isAcceptedChar(t.at(0))) {
            e->accept();
            return;
        }
        st.LookupLastChar = t.at(0);
    } else if (!t.isEmpty()) {
        // Control characters (copy, paste, cut) are dropped.
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TInputEditBDE::keyReleaseEvent(QKeyEvent *e)
{
    if (m_actAsEdit || e->isAutoRepeat()) {
        QLineEdit::keyReleaseEvent(e);
        return;
    }
    const int key = e->key();
    // Releasing a modifier opens nothing: the key it went with did, or will.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta) {
        QLineEdit::keyReleaseEvent(e);
        return;
    }
    TLookupState &st = lookupState();
    // Every non-modifier release clears LookupChosen, shortcuts included, so the next Enter or
    // focus-out looks up again.
    st.LookupChosen = false;
    const Qt::KeyboardModifiers held = e->modifiers();
    if (held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return; // a shortcut
    const bool keypad = e->modifiers().testFlag(Qt::KeypadModifier);
    const bool codeKey = isDigitKey(key) || isLetterKey(key);
    // Shift only shapes the character typed (a capital, "%"): such a key
    // opens as its plain one does. With another key it opens nothing.
    if ((held & Qt::ShiftModifier) && !isLetterKey(key) && !opensPopup(st.LookupLastChar))
        return;
    // With exact look-up on, letters, digits and the keypad period just type into the edit. The
    // pop-up then opens only for space, '%', '.' or an Enter that found no single row.
    if (m_enterBh && (codeKey || (keypad && key == Qt::Key_Period)))
        return;
    const bool open = opensPopup(st.LookupLastChar) || codeKey || key == Qt::Key_Space
                      || (isEnterKey(key) && !st.LookupUniqueHit && m_enterBh);
    if (open)
        openPopup();
    st.LookupLastChar = QChar();
    QLineEdit::keyReleaseEvent(e);
}

void TInputEditBDE::openPopup()
{
    QString code = text().trimmed();
    // Keys typed before the pop-up came up (a key handed on by a screen and
    // then its own release, or fast typing) add to the code it was given.
    TfrmdisplayinputBDE *p = popup();
    // While an earlier opening is still pending, the pop-up's text comes first. For example, "AB"
    // already in the pop-up and "C" in the edit give "ABC".
    if (m_popupPending)
        code = p->EditInput->text() + code;
    if (code.isEmpty())
        ResultValues.clear();
    p->setInputTextSilently(code);
    clear();
    update();
    p->tag = 1;
    // Queued, so the current key event finishes before the pop-up shows.
    QMetaObject::invokeMethod(p, "showOrHide", Qt::QueuedConnection);
    m_popupPending = true;
    // The flag stays set until the event loop runs this queued reset, so releases handled before
    // then add to the same code.
    QMetaObject::invokeMethod(this, [this] { m_popupPending = false; }, Qt::QueuedConnection);
    // This stops an Enter or focus-out right after from running the exact look-up over the now
    // empty edit.
    lookupState().LookupChosen = true;
}

void TInputEditBDE::focusOutEvent(QFocusEvent *e)
{
    // Opening the pop-up or switching windows is not leaving the edit.
    const bool leaving = e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason;
    // Only a real leave runs the exact look-up, and only when nothing was chosen. exited follows
    // the base handling.
    if (leaving && !m_actAsEdit && !lookupState().LookupChosen)
        lookupState().LookupUniqueHit = LookupExact(text().trimmed());
    QLineEdit::focusOutEvent(e);
    if (leaving)
        emit exited();
}

// The first entry of fields names the InputFieldMC column, so fields must not be empty. The edit
// searches all input fields (svALL).
TInputEditBDE *CreateLookupEdit(QWidget *parent, const char *name, const QString &table,
                                const QList<std::tuple<QString, QString, int, bool>> &fields, const QString &pinyin,
                                const QString &wubi, const QString &code)
{
    auto *e = new TInputEditBDE(parent);
    e->setObjectName(QLatin1String(name));
    TQueryOption &o = e->QueryOption();
    o.TableName = table;
    o.setFields(fields);
    o.InputFieldMC = std::get<0>(fields.first());
    o.InputFieldPYM = pinyin;
    o.InputFieldWBM = wubi;
    o.InputFieldBM = code;
    e->setInputFieldIndex(svALL);
    return e;
}

} // namespace ward
