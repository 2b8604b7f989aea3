#pragma once
// Windows-1252, the single-byte text of company databases and of the
// program's own files. Conversion happens only at those boundaries.

#include <QByteArray>
#include <QString>

namespace lodrix {

// A character the code page cannot hold becomes "?".
QByteArray toWindows1252(QStringView text);
QString fromWindows1252(const char* bytes, qsizetype size);
inline QString fromWindows1252(const QByteArray& bytes) { return fromWindows1252(bytes.constData(), bytes.size()); }

// The code point of one Windows-1252 byte, and the byte of a code point (or
// 0 when it has none).
char16_t windows1252ToUnicode(unsigned char byte);
unsigned char unicodeToWindows1252(char16_t ch);

// Upper case of one Windows-1252 byte, Spanish letters included.
unsigned char upperWindows1252(unsigned char byte);

}  // namespace lodrix
