/*
 * Gives the print-template engine a line edit, a combo box and a date picker. TCCAdvEdit reshapes
 * its text around focus changes. On entry it zero-pads whole numbers, strips trailing decimal
 * zeros and can show the code Bm. On exit it pads again, can blank a zero, trims decimals and can
 * show the name Mc. Typing is limited by the validator of whichever of setEditType or
 * setValidChars ran last.
 */
#include "components/TCCAdvControls.h"

#include "components/DateEdits.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace ward {

TCCAdvEdit::TCCAdvEdit(QWidget *parent) : QLineEdit(parent) {}

void TCCAdvEdit::setEditType(EditType type)
{
    m_type = type;
    // Numbers accept an optional leading minus and digits, and float and money also accept one
    // dot. A string edit drops any validator, including one that setValidChars set.
    if (type == etNumeric)
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), this));
    else if (isDecimal())
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*\\.?\\d*")), this));
    else
        setValidator(nullptr);
}

void TCCAdvEdit::setValidChars(const QString &chars)
{
    if (chars.isEmpty()) {
        setValidator(nullptr);
        return;
    }
    // The characters are escaped, so a '-', ']' or backslash in chars is taken literally inside
    // the character class.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[%1]*").arg(QRegularExpression::escape(chars))), this));
}

void TCCAdvEdit::padNumber()
{
    if (m_type != etNumeric || FixLength < 1 || text().trimmed().isEmpty())
        return;
    bool ok = false;
    const qlonglong v = text().trimmed().toLongLong(&ok);
    // Negative or unparsable text stays as typed. With FixLength 3, "7" becomes "007", while
    // "1234" keeps all four digits because the width only pads.
    if (ok && v >= 0)
        setText(QStringLiteral("%1").arg(v, FixLength, 10, QLatin1Char('0')));
}

void TCCAdvEdit::trimDecimals(int window)
{
    QString t = text();
    const int limit = window < 0 ? int(t.size()) : std::min(int(t.size()), window);
    int looked = 0;
    // On exit with Precision 2, "12.500" gives a window of 3. Two zeros are cut and the loop stops
    // at "5", leaving "12.5".
    while (t.contains(QLatin1Char('.')) && t.size() > 1 && looked < limit) {
        if (t.endsWith(QLatin1Char('0'))) {
            t.chop(1);
            ++looked;
        } else if (t.endsWith(QLatin1Char('.'))) {
            t.chop(1);
            break;
        } else {
            break;
        }
    }
    setText(t);
}

void TCCAdvEdit::focusInEvent(QFocusEvent *e)
{
    padNumber();
    if (isDecimal() && ClearXsZero && Precision > 0)
        trimDecimals(-1);
    // This runs after padding and trimming, so with AutoBmMc the code replaces whatever those
    // steps produced.
    if (AutoBmMc)
        setText(Bm);
    QLineEdit::focusInEvent(e);
}

void TCCAdvEdit::focusOutEvent(QFocusEvent *e)
{
    padNumber();
    if (isDecimal() && ClearXsZero && Precision > 0) {
        bool ok = false;
        const double v = text().trimmed().toDouble(&ok);
        if (ZeroToEmpty && ok && v == 0)
            setText(QString());
        trimDecimals(Precision + 1);
    }
    if (AutoBmMc)
        setText(Mc);
    QLineEdit::focusOutEvent(e);
}

void TCCAdvEdit::keyReleaseEvent(QKeyEvent *e)
{
    if (EnterToTab && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        focusNextChild();
        return;
    }
    QLineEdit::keyReleaseEvent(e);
}

TCCAdvComboBox::TCCAdvComboBox(QWidget *parent) : QComboBox(parent) {}

TCCAdvDatePicker::TCCAdvDatePicker(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(kShownDateFormat);
    QCalendarWidget *calendar = new QCalendarWidget(this);
    calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    setCalendarWidget(calendar);
}

} // namespace ward
