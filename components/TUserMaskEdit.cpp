/*
 * Filters what can be typed into a line edit using a set of input-kind flags, and gives the date
 * kind a year-month-day input mask and a pop-up calendar. setUserMaskType settles conflicts
 * between newly added flags and those already set, then applies the input mask. keyPressEvent
 * checks admits and the length limit before passing a key on, and turns letters to one case when
 * only one case flag is set. A double click opens the calendar below the edit, and a picked date
 * is written back as yyyy-MM-dd with focus returned to the edit.
 */
#include "components/TUserMaskEdit.h"

#include <QCalendarWidget>
#include <QKeyEvent>

namespace ward {

namespace {
const QString kDateMask = QStringLiteral("0000-00-00;_");
}

TUserMaskEdit::TUserMaskEdit(QWidget *parent) : QLineEdit(parent)
{
    // The calendar has no parent so it can be a top-level popup window, which is why the
    // destructor deletes it itself.
    m_calendar = new QCalendarWidget(nullptr);
    m_calendar->setWindowFlags(Qt::Popup);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->hide();
    // Both activation (Enter or a double click) and a single click pick the date.
    connect(m_calendar, &QCalendarWidget::activated, this, &TUserMaskEdit::datePicked);
    connect(m_calendar, &QCalendarWidget::clicked, this, &TUserMaskEdit::datePicked);
}

TUserMaskEdit::~TUserMaskEdit()
{
    delete m_calendar;
}

void TUserMaskEdit::setUserMaskType(TUserMaskValues mask)
{
    if (mask != m_mask) {
        // Only the newly added flags drive the conflict rules. Going from uvInt to uvInt|uvDate
        // leaves uvDate alone, while going from uvDate to uvDate|uvInt clears uvDate and leaves
        // uvInt.
        const TUserMaskValues added = mask & ~m_mask;
        TUserMaskValues m = mask;
        if (added & (uvInt | uvMinusInt | uvFloat | uvMinusFloat))
            m &= ~TUserMaskValues(uvDate);
        if (added & uvDate)
            m = uvDate;
        if (added & uvLetter)
            m &= ~(TUserMaskValues(uvUperLetter) | uvLowerLetter | uvDate);
        if (added & uvLowerLetter)
            m &= ~(TUserMaskValues(uvUperLetter) | uvLetter | uvDate);
        if (added & uvUperLetter)
            m &= ~(TUserMaskValues(uvLowerLetter) | uvLetter | uvDate);
        m_mask = m;
    }
    // This runs even when the mask is unchanged, and an empty string removes any input mask
    // outside the date kind.
    setInputMask(m_mask.testFlag(uvDate) ? kDateMask : QString());
}

bool TUserMaskEdit::admits(QChar c) const
{
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    if (digit && (m_mask & (uvInt | uvMinusInt | uvFloat | uvMinusFloat | uvDate)))
        return true;
    if (c == QLatin1Char('-') && (m_mask & (uvMinusInt | uvMinusFloat)))
        return true;
    if (c == QLatin1Char('.') && (m_mask & (uvFloat | uvMinusFloat)))
        return true;
    if (letter && (m_mask & (uvLetter | uvLowerLetter | uvUperLetter)))
        return true;
    return false;
}

void TUserMaskEdit::keyPressEvent(QKeyEvent *event)
{
    const QString t = event->text();
    // With no flags, keys that type no text (arrows, Delete) and Backspace all get plain QLineEdit
    // behaviour.
    if (m_mask == TUserMaskValues() || t.isEmpty() || event->key() == Qt::Key_Backspace) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Enter and Escape type no admitted character: the edit does nothing with
    // them (no return signal), while the key still goes on to the form's own
    // handling (its default and cancel buttons, a key mover).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Tab) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar c = t.at(0);
    if (!c.isPrint()) {
        // Clipboard keys and other control characters are dropped.
        event->accept();
        return;
    }
    // A full edit takes nothing but Backspace, a selection to type over included.
    if (!m_mask.testFlag(uvDate) && m_maxLength > 0 && text().size() >= m_maxLength) {
        event->accept();
        return;
    }
    if (t.size() != 1 || !admits(c)) {
        event->accept();
        return;
    }
    QChar out = c;
    // Letters are rewritten only when one case flag is set without the other.
    if (m_mask.testFlag(uvLowerLetter) && !m_mask.testFlag(uvUperLetter))
        out = c.toLower();
    else if (m_mask.testFlag(uvUperLetter) && !m_mask.testFlag(uvLowerLetter))
        out = c.toUpper();
    if (out != c) {
        // A copy carrying the converted character goes to QLineEdit, and its accepted state is
        // copied back onto the original event.
        QKeyEvent changed(event->type(), event->key(), event->modifiers(), QString(out));
        QLineEdit::keyPressEvent(&changed);
        event->setAccepted(changed.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TUserMaskEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (m_mask.testFlag(uvDate))
        openCalendar();
}

void TUserMaskEdit::openCalendar()
{
    if (!m_mask.testFlag(uvDate) || !m_calendar)
        return;
    // Text that does not parse, such as a partly filled mask, leaves the calendar's previous
    // selection in place.
    const QDate d = QDate::fromString(text(), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        m_calendar->setSelectedDate(d);
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void TUserMaskEdit::datePicked(const QDate &date)
{
    setText(date.toString(QStringLiteral("yyyy-MM-dd")));
    if (m_calendar)
        m_calendar->hide();
    setFocus(Qt::OtherFocusReason);
}

} // namespace ward
