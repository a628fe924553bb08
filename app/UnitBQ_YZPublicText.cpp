// Order texts: the content cell of an order grid lays a group's drugs and
// usage out in fixed lines of 49 print columns, the way the order sheets and
// cards count them (GBK bytes, a Chinese character taking two).
#include "app/UnitBQ_YZPublic.h"

#include "platform/Gbk.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace ward {

namespace {

constexpr int kMaxDrugWidth = 39;

// Print columns of one UTF-16 unit. A character GBK cannot hold prints as
// one "?"; a surrogate pair is one such character. Widths are looked up once
// per character: the grids lay out hundreds of lines per fill.
int unitWidth(char16_t c)
{
    if (c < 0x80)
        return 1;
    if (QChar::isLowSurrogate(c))
        return 0;
    if (QChar::isHighSurrogate(c))
        return 1;
    static std::array<std::uint8_t, 65536> table{};
    std::uint8_t &w = table[c];
    if (w == 0)
        w = platform::toGbk(QString(QChar(c))).size() == 2 ? 2 : 1;
    return w;
}

// Cuts a text from the front into pieces of a number of print columns; a
// character that does not fit whole goes to the next piece, so nothing is
// split and nothing lost.
class ColumnCutter {
public:
    explicit ColumnCutter(const QString &text) : m_text(text) {}
    bool atEnd() const { return m_pos >= m_text.size(); }
    // The next piece of at most `len` columns (at least one character), and
    // its width.
    QString take(int len, int *width = nullptr)
    {
        const qsizetype start = m_pos;
        int w = 0;
        while (m_pos < m_text.size()) {
            int cw = unitWidth(m_text.at(m_pos).unicode());
            qsizetype next = m_pos + 1;
            if (QChar::isHighSurrogate(m_text.at(m_pos).unicode()) && next < m_text.size()
                && QChar::isLowSurrogate(m_text.at(next).unicode()))
                ++next;
            // A character wider than a whole piece is taken alone, so that
            // the cut always moves on.
            if (w + cw > len && m_pos > start)
                break;
            w += cw;
            m_pos = next;
            if (w >= len)
                break;
        }
        if (width)
            *width = w;
        return m_text.mid(start, m_pos - start);
    }
    // The same, filled up with blanks to `len` columns.
    QString takePadded(int len)
    {
        int w = 0;
        QString piece = take(len, &w);
        if (w < len)
            piece += QString(len - w, u' ');
        return piece;
    }

private:
    const QString &m_text;
    qsizetype m_pos = 0;
};

QString padToMultiple(const QString &text, int multiple)
{
    const int w = OrderTextWidth(text);
    const int rest = w % multiple;
    return rest == 0 ? text : text + QString(multiple - rest, u' ');
}

} // namespace

int OrderTextWidth(const QString &text)
{
    int w = 0;
    for (const QChar c : text)
        w += unitWidth(c.unicode());
    return w;
}

QString JoinQuantityTexts(const QStringList &texts)
{
    QString out;
    for (const QString &t : texts)
        out += padToMultiple(t, kOrderQuantityWidth);
    return out;
}

QString FormatOrderText(const QString &content, const QString &usage)
{
    return padToMultiple(content + u' ' + usage, kOrderLineWidth);
}

QString FormatGroupOrderText(const QStringList &lines, const QString &usage)
{
    int c = 0;
    for (const QString &l : lines)
        c = std::max(c, OrderTextWidth(l));
    c = std::min(c, kMaxDrugWidth);
    if (c == 0)
        return QString();

    // Drug pieces: every line cut into pieces of c columns.
    QStringList drugs;
    for (const QString &l : lines) {
        ColumnCutter cut(l);
        while (!cut.atEnd())
            drugs << cut.takePadded(c);
    }
    const qsizetype k = drugs.size();

    // Usage pieces of f columns beside them; what does not fit beside the
    // drugs continues on lines of its own under the usage column.
    const int f = kOrderLineWidth - c - 3;
    QStringList usages;
    ColumnCutter cut(usage);
    while (!cut.atEnd())
        usages << cut.takePadded(f);
    if (usages.size() <= k) {
        while (usages.size() < k)
            usages << QString(f, u' ');
    } else {
        QString more;
        const QString filler = QStringLiteral(" .") + QString(c + 1, u' ');
        for (qsizetype i = k; i < usages.size(); ++i)
            more += filler + usages.at(i);
        usages.resize(k);
        usages[k - 1] += more;
    }

    QString out;
    for (qsizetype i = 0; i < k; ++i) {
        const QString mark = i == 0 ? QStringLiteral("┓") : i == k - 1 ? QStringLiteral("┛") : QStringLiteral("┃");
        out += drugs.at(i) + mark + usages.at(i) + u' ';
    }
    return out;
}

QString OrderContentText(const QStringList &contentLines, const QString &usage)
{
    if (contentLines.size() < 2)
        return FormatOrderText(contentLines.value(0), usage);
    return FormatGroupOrderText(contentLines, usage);
}

QStringList SplitOrderLines(const QString &contentText, int lineWidth)
{
    QStringList out;
    if (lineWidth <= 0) {
        out << contentText;
        return out;
    }
    ColumnCutter cut(contentText);
    while (!cut.atEnd())
        out << cut.take(lineWidth);
    while (out.size() > 1 && out.constLast().trimmed().isEmpty())
        out.removeLast();
    if (out.isEmpty())
        out << QString();
    return out;
}

QList<OrderTextRun> OrderLineRuns(const QString &line)
{
    QList<OrderTextRun> runs;
    int column = 0;
    int runWidth = -1; // print columns of each character of the open run
    for (qsizetype i = 0; i < line.size(); ++i) {
        const int w = unitWidth(line.at(i).unicode());
        if (w == 0) { // the second half of a surrogate pair stays with the first
            if (!runs.isEmpty())
                runs.last().text += line.at(i);
            continue;
        }
        if (w != runWidth || runs.isEmpty()) {
            runs.append({column, QString()});
            runWidth = w;
        }
        runs.last().text += line.at(i);
        column += w;
    }
    return runs;
}

int OrderRowHeight(const QString &contentText, int lineHeight)
{
    return OrderTextWidth(contentText) / kOrderLineWidth * lineHeight + 3;
}

QColor ColorFromBgr(unsigned int bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QColor OrderStateColor(int state)
{
    switch (state) {
    case OrderNew: return ColorFromBgr(0x800000);       // navy
    case OrderChecked: return ColorFromBgr(0x008000);   // green
    case OrderExtracted: return ColorFromBgr(0x000000); // black
    case OrderStopped: return ColorFromBgr(0x0000FF);   // red
    case OrderCancelled: return ColorFromBgr(0x800080); // purple
    case OrderPaused: return ColorFromBgr(0x7A4FB0);
    case OrderStoppedToo: return ColorFromBgr(0x0000FF);
    case OrderExecutedToday: return ColorFromBgr(0x6A6A00);
    default: return QColor();
    }
}

QString OrderStateLegend(int state)
{
    switch (state) {
    case OrderNew: return QStringLiteral("新开");
    case OrderChecked: return QStringLiteral("核对");
    case OrderExtracted: return QStringLiteral("提取");
    case OrderStopped: return QStringLiteral("停止");
    case OrderCancelled: return QStringLiteral("撤消");
    case OrderPaused: return QStringLiteral("暂停 ");
    case OrderExecutedToday: return QStringLiteral("今日执行");
    default: return QString();
    }
}

} // namespace ward
