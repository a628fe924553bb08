#pragma once
#include <QChar>
#include <QString>

namespace ward {

// Text trimmed, or `defaultText` when it is blank.
QString TrimOrDefault(const QString &text, const QString &defaultText);

// Centres `text` in `width` print columns (GBK bytes: a Chinese character
// takes two) with the first character of `pad` (a blank when `pad` is
// empty): floor((width - w) / 2) pads in front, the rest behind. A text at
// least `width` wide comes back unchanged.
QString CenterText(const QString &text, const QString &pad, int width);
// The same for the trimmed text; a trimmed text wider than `width` comes back alone.
QString CenterPad(const QString &text, QChar pad, int width);

// A piece of at most `len` GBK bytes from the 1-based byte position `from`
// that never splits a double-byte character, padded with blanks to `len`
// bytes in front (`padLeft`) or behind. A `from` on the second half of a
// character starts at that character; a character that would be cut at the
// end is left out.
QString CopyGbk(const QString &text, int from, int len, bool padLeft);
// The same; `taken` receives `len`, or `len - 1` when the last character
// was left out (callers add it to `from` for the next piece).
QString CopyGbkEx(const QString &text, int from, int len, bool padLeft, int &taken);

// A comma-separated list without repeated items, in first-seen order. Only
// exact repeats are left out; empty items are kept as they are.
QString RemoveDuplicateItems(const QString &list);

// A caption as shown where no accelerator is drawn (grid titles): each "&"
// that marks an accelerator is left out, a doubled "&&" shows one "&".
// "医嘱内容(&7)" -> "医嘱内容(7)".
QString CaptionWithoutAccelerator(const QString &caption);

// Name of a medical-technology request state (XMZT00).
QString MedTechStateName(const QString &state);

} // namespace ward
