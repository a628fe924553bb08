/*
 * Converts between QString and GBK bytes with iconv, going through UTF-8 on the Qt side. Each
 * direction keeps one Converter per thread. Its run loop converts into 256-byte output pieces. At
 * a sequence iconv rejects, it writes a replacement and skips as many bytes as a length function
 * gives. gbkCharWidthAt uses the same GBK length function, so the widths it reports follow the
 * same lead- and trail-byte ranges as the skipping.
 */
#include "platform/Gbk.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace platform {

namespace {

// One conversion with iconv; on an unconvertible or truncated sequence the
// replacement is written and the input moves on by `skip(in, left)` bytes.
class Converter {
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from))
    {
        // A failed open throws std::runtime_error, which reaches the caller of toGbk or fromGbk on
        // that thread's first use.
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv_open failed: ") + from + " -> " + to);
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    template <typename Skip>
    QByteArray run(const QByteArray &input, const QByteArray &replacement, Skip skip)
    {
        QByteArray out;
        out.reserve(input.size() * 2 + 8);
        char *in = const_cast<char *>(input.constData());
        size_t inLeft = static_cast<size_t>(input.size());
        char buf[256];
        while (inLeft > 0) {
            char *o = buf;
            size_t oLeft = sizeof buf;
            const size_t r = iconv(m_cd, &in, &inLeft, &o, &oLeft);
            out.append(buf, static_cast<qsizetype>(o - buf));
            if (r != static_cast<size_t>(-1))
                continue;
            // E2BIG only means the output buffer is full. Its bytes were appended above, so the
            // loop goes on from where iconv stopped.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: replace the offending sequence.
            out.append(replacement);
            // At least one byte is skipped so the loop always advances, and never more than is
            // left.
            const size_t n = std::min(inLeft, std::max<size_t>(1, skip(reinterpret_cast<const unsigned char *>(in), inLeft)));
            in += n;
            inLeft -= n;
        }
        char *o = buf;
        size_t oLeft = sizeof buf;
        iconv(m_cd, nullptr, nullptr, &o, &oLeft);
        out.append(buf, static_cast<qsizetype>(o - buf));
        return out;
    }

private:
    iconv_t m_cd;
};

// A byte that starts no valid UTF-8 sequence, such as a stray continuation byte, counts as one and
// is replaced by its own "?".
size_t utf8SequenceLength(const unsigned char *p, size_t)
{
    if (*p < 0x80)
        return 1;
    if ((*p & 0xE0) == 0xC0)
        return 2;
    if ((*p & 0xF0) == 0xE0)
        return 3;
    if ((*p & 0xF8) == 0xF0)
        return 4;
    return 1;
}

bool isLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool isTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Example: 0xB0 0xA1 is one two-byte character. 0xB0 followed by 0x20, or 0xB0 as the last byte,
// is a single byte.
size_t gbkSequenceLength(const unsigned char *p, size_t left)
{
    return left >= 2 && isLeadByte(p[0]) && isTrailByte(p[1]) ? 2 : 1;
}

} // namespace

QByteArray toGbk(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Opening a conversion costs more than converting a name: each thread
    // keeps its own, which every run leaves in its initial state.
    thread_local Converter c("GBK", "UTF-8");
    return c.run(text.toUtf8(), QByteArray("?"), utf8SequenceLength);
}

QString fromGbk(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    thread_local Converter c("UTF-8", "GBK");
    return QString::fromUtf8(c.run(bytes, QByteArray("\xEF\xBF\xBD"), gbkSequenceLength));
}

int gbkWidth(const QString &text) { return static_cast<int>(toGbk(text).size()); }

int gbkCharWidthAt(const QByteArray &bytes, int pos)
{
    if (pos < 0 || pos >= bytes.size())
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData()) + pos;
    return static_cast<int>(gbkSequenceLength(p, static_cast<size_t>(bytes.size() - pos)));
}

} // namespace platform
