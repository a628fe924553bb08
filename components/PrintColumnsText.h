#pragma once
#include <QString>

class QPlainTextEdit;

namespace ward {

// The preview of a fixed-width text print: the printer gets GBK bytes, so a
// character outside ASCII (Chinese, box drawing) takes two print columns and
// any other one column. A screen font seldom draws them so (box characters
// are often as narrow as a digit), and the boxes of a card would not meet.
// Each character is shown here in exactly its columns of the edit's font:
// a glyph that is too narrow or too wide is stretched to its columns, and a
// small difference is made up by spacing. The edit's text stays the line's.
void AppendPrintColumnsLine(QPlainTextEdit *edit, const QString &line);

} // namespace ward
