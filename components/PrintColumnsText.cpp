/*
 * Appends one line to a plain-text edit so that each character fills exactly one or two digit
 * widths of the edit's font. Each character is measured, and fitTo turns the gap between its
 * advance and its columns into a stretch percentage and a letter spacing. Consecutive characters
 * with the same fit are inserted as one run with one character format. A line counter kept as a
 * property on the edit decides whether the line opens a new block.
 */
#include "components/PrintColumnsText.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace ward {

namespace {

struct Fit {
    int stretch = 100;
    double spacing = 0;
    bool operator==(const Fit &o) const { return stretch == o.stretch && std::abs(spacing - o.spacing) < 1e-6; }
};

// How a character of advance `advance` fills `width` pixels.
Fit fitTo(double advance, double width)
{
    Fit f;
    // A glyph with no advance, or one already within 0.01 px of its width, gets the default fit.
    if (advance <= 0 || std::abs(advance - width) < 0.01)
        return f;
    // A glyph far off its width is stretched; what rounding leaves, and a
    // small difference, is spacing.
    if (std::abs(advance - width) > width * 0.1)
        f.stretch = std::clamp(int(std::lround(100.0 * width / advance)), 1, 4000);
    f.spacing = width - advance * f.stretch / 100.0;
    return f;
}

} // namespace

void AppendPrintColumnsLine(QPlainTextEdit *edit, const QString &line)
{
    const QFont font = edit->font();
    const QFontMetricsF fm(font);
    const double cell = fm.horizontalAdvance(QLatin1Char('0'));
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    // Each line its own block, the first one in the document's first block.
    const int shown = edit->property("printColumnsLines").toInt();
    if (shown > 0 || !edit->document()->isEmpty())
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    edit->setProperty("printColumnsLines", shown + 1);
    QString run;
    Fit runFit;
    // Writes the pending run with one format, so a run at stretch 100 and spacing 0 takes no
    // explicit stretch or spacing.
    auto flush = [&] {
        if (run.isEmpty())
            return;
        QTextCharFormat format;
        if (runFit.stretch != 100)
            format.setFontStretch(runFit.stretch);
        if (runFit.spacing != 0) {
            format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            format.setFontLetterSpacing(runFit.spacing);
        }
        cursor.insertText(run, format);
        run.clear();
    };
    for (int i = 0; i < line.size(); ++i) {
        QString ch(line.at(i));
        if (line.at(i).isHighSurrogate() && i + 1 < line.size())
            ch += line.at(++i);
        // Any character at 0x80 or above, a surrogate pair included, counts as two columns; cell
        // is the width of '0'.
        const int columns = ch.at(0).unicode() < 0x80 ? 1 : 2;
        const Fit f = fitTo(fm.horizontalAdvance(ch), columns * cell);
        if (!(f == runFit))
            flush();
        runFit = f;
        run += ch;
    }
    flush();
}

} // namespace ward
