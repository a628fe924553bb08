// The preview of a fixed-width text print: every character stands in the
// print columns the printer gives it, so that the boxes of a card meet.
#include "components/PrintColumnsText.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// The x of each character of a block and of its end, as laid out.
QList<double> positions(QPlainTextEdit &edit, int block)
{
    const QTextBlock b = edit.document()->findBlockByNumber(block);
    QList<double> out;
    QTextLayout *layout = b.layout();
    if (!layout || layout->lineCount() == 0)
        return out;
    const QTextLine line = layout->lineAt(0);
    for (int i = 0; i <= b.length() - 1; ++i)
        out << line.cursorToX(i);
    return out;
}

} // namespace

TEST(PrintColumnsText, EveryCharacterTakesItsPrintColumns)
{
    QPlainTextEdit edit;
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(14);
    font.setStyleHint(QFont::TypeWriter);
    edit.setFont(font);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    const QStringList lines{QStringLiteral("┌──┬────┐"), QStringLiteral("│中│ab12│"), QStringLiteral("│药│静脉│"),
                            QStringLiteral("└──┴────┘"), QString(), QStringLiteral("NO:1.1.1 08:00")};
    for (const QString &l : lines)
        AppendPrintColumnsLine(&edit, l);
    edit.resize(600, 300);
    edit.show();
    QApplication::processEvents();
    EXPECT_EQ(edit.toPlainText(), lines.join(QLatin1Char('\n')));
    const double cell = QFontMetricsF(edit.font()).horizontalAdvance(QLatin1Char('0'));
    for (int b = 0; b < lines.size(); ++b) {
        const QString &text = lines.at(b);
        const QList<double> x = positions(edit, b);
        ASSERT_EQ(x.size(), text.size() + 1) << b;
        int columns = 0;
        for (int i = 0; i <= text.size(); ++i) {
            EXPECT_NEAR(x.at(i) - x.at(0), columns * cell, 1.0) << "line " << b << " character " << i;
            if (i < text.size())
                columns += text.at(i).unicode() < 0x80 ? 1 : 2;
        }
    }
}
