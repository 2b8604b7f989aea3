/*
 * Converts between UTF-16 and Windows-1252 one unit at a time. Bytes below 0x80 and from 0xA0 to
 * 0xFF equal their code point, while 0x80..0x9F go through the kHigh table, which the reverse
 * direction searches linearly. Upper-casing works on the bytes directly.
 */
#include "platform/codec.h"

#include <array>

namespace lodrix {

namespace {

// 0x80..0x9F; the five bytes Windows leaves undefined map to the C1 controls.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char16_t windows1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHigh[byte - 0x80];
    return char16_t(byte);
}

unsigned char unicodeToWindows1252(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return static_cast<unsigned char>(ch);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == ch)
            return static_cast<unsigned char>(0x80 + i);
    // 0 is the no-byte answer. toWindows1252 never asks about U+0000 because it copies everything
    // below 0x80 first.
    return 0;
}

QByteArray toWindows1252(QStringView text)
{
    QByteArray out;
    out.resize(text.size());
    char* p = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < 0x80) {
            *p++ = char(ch);
            continue;
        }
        // A valid surrogate pair is consumed whole. Its high half then finds no byte and yields a
        // single '?', as a lone surrogate does.
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;  // one character outside the BMP is one "?"
        const unsigned char b = unicodeToWindows1252(ch);
        *p++ = b ? char(b) : '?';
    }
    // The output never exceeds one byte per UTF-16 unit, so the first size is an upper bound that
    // is trimmed here.
    out.resize(p - out.data());
    return out;
}

QString fromWindows1252(const char* bytes, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    QChar* p = out.data();
    for (qsizetype i = 0; i < size; ++i)
        p[i] = QChar(windows1252ToUnicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

unsigned char upperWindows1252(unsigned char b)
{
    if (b >= 'a' && b <= 'z')
        return b - 0x20;
    // The lower-case range shifts by 0x20, e.g. 0xE9 becomes 0xC9. 0xF7 is left as it is.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7)
        return b - 0x20;
    switch (b) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return b;
    }
}

}  // namespace lodrix
