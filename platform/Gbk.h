#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// Texts for fixed-width printer cards, printer ports and the legacy password
// format are GBK bytes: a Chinese character is two bytes (two print columns).

// A character GBK cannot hold becomes "?".
QByteArray toGbk(const QString &text);
// A byte sequence that is not GBK becomes U+FFFD.
QString fromGbk(const QByteArray &bytes);
// Width of the text in GBK bytes.
int gbkWidth(const QString &text);
// Width in bytes of the GBK character starting at `pos` of `bytes` (1 or 2;
// a lead byte without a valid second byte counts as one).
int gbkCharWidthAt(const QByteArray &bytes, int pos);

} // namespace platform
