/*
 * Helpers for fixed-width print lines and captions. CenterText and CopyGbk measure text in GBK
 * bytes through the platform functions, so a Chinese character takes two columns and a Latin one
 * takes one. CopyGbkEx reports how many bytes it used so that callers can cut a long text into
 * whole-character pieces. The other helpers tidy comma lists, map a state code to its name and
 * strip accelerator marks.
 */
#include "app/TextHelpers.h"

#include "platform/Gbk.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

namespace ward {

QString TrimOrDefault(const QString &text, const QString &defaultText)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? defaultText : t;
}

QString CenterText(const QString &text, const QString &pad, int width)
{
    // Example: "病区" is 4 bytes wide; with width 9 and pad "*", before = (9-4)/2 = 2 and after = 3,
    // giving "**病区***".
    const int w = platform::gbkWidth(text);
    if (w >= width)
        return text;
    const QChar p = pad.isEmpty() ? QLatin1Char(' ') : pad.at(0);
    const int before = (width - w) / 2;
    const int after = width - w - before;
    return QString(before, p) + text + QString(after, p);
}

QString CenterPad(const QString &text, QChar pad, int width)
{
    return CenterText(text.trimmed(), QString(pad), width);
}

QString CopyGbkEx(const QString &text, int from, int len, bool padLeft, int &taken)
{
    taken = 0;
    if (len <= 0)
        return {};
    const QByteArray bytes = platform::toGbk(text);
    const int size = static_cast<int>(bytes.size());

    // A start on the second half of a character moves back to its first half.
    int start = std::max(from, 1) - 1;
    for (int i = 0; i < size && i < start;) {
        const int w = platform::gbkCharWidthAt(bytes, i);
        if (i + w > start) {
            start = i;
            break;
        }
        i += w;
    }

    // Whole characters only: one that would be cut by the end is left out.
    const int end = start + len;
    // Example: "a病", from 1, len 2. 'a' ends at 1, and 病 would end at 3 > 2, so it is left out:
    // taken 1, piece "a", result "a ".
    taken = len;
    int stop = std::min(start, size);
    while (stop < size && stop < end) {
        const int w = platform::gbkCharWidthAt(bytes, stop);
        if (stop + w > end) {
            taken = len - 1;
            break;
        }
        stop += w;
    }

    // A start past the text gives an empty piece, so the result is `len` blanks.
    const QByteArray piece = start < size ? bytes.mid(start, stop - start) : QByteArray();
    const QString blanks(len - static_cast<int>(piece.size()), QLatin1Char(' '));
    const QString s = platform::fromGbk(piece);
    return padLeft ? blanks + s : s + blanks;
}

QString CopyGbk(const QString &text, int from, int len, bool padLeft)
{
    int taken = 0;
    return CopyGbkEx(text, from, len, padLeft, taken);
}

QString RemoveDuplicateItems(const QString &list)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &item : list.split(QLatin1Char(','))) {
        // Empty items are appended every time: "a,,b,,a" gives "a,,b,".
        if (item.isEmpty()) {
            out.append(item);
            continue;
        }
        if (seen.contains(item))
            continue;
        seen.insert(item);
        out.append(item);
    }
    return out.join(QLatin1Char(','));
}

QString MedTechStateName(const QString &state)
{
    static const char *const names[] = {"申请", "已计价", "已收费", "已执行", "已报告", "疑退", "作废"};
    // Only one character '0' to '6' indexes the seven names, for example "3" gives "已执行"; "7", ""
    // or "03" give "未知".
    if (state.size() == 1 && state.at(0) >= QLatin1Char('0') && state.at(0) <= QLatin1Char('6'))
        return QString::fromUtf8(names[state.at(0).unicode() - '0']);
    return QStringLiteral("未知");
}

QString CaptionWithoutAccelerator(const QString &caption)
{
    // "&x" shows x, so "&&" shows one "&"; a lone "&" at the end shows nothing.
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && ++i >= caption.size())
            break;
        out += caption.at(i);
    }
    return out;
}

} // namespace ward
