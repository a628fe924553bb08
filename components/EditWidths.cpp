#include "components/EditWidths.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace ward {

void FitEditToMask(QLineEdit *edit)
{
    if (!edit)
        return;
    // The mask's blanks stand for digits or letters; a digit fills each.
    QString sample = edit->inputMask().section(QLatin1Char(';'), 0, 0);
    sample.remove(QLatin1Char('\\'));
    for (QChar &c : sample)
        if (QStringLiteral("09AaNnXxDdHhBb#").contains(c))
            c = QLatin1Char('0');
    if (sample.isEmpty())
        sample = edit->text();
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QMargins m = edit->textMargins();
    // The text, the edit's own inner margins (2 a side) and the cursor.
    const QSize text(edit->fontMetrics().horizontalAdvance(sample) + 2 * 2 + m.left() + m.right() + 2,
                     edit->fontMetrics().height());
    const QSize size = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, edit);
    edit->setMinimumWidth(std::max(edit->minimumWidth(), size.width()));
}

} // namespace ward
