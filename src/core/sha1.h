#pragma once
// SHA-1 (FIPS 180-1) as 40 upper-case hexadecimal characters.

#include <QByteArray>
#include <QString>

namespace lodrix {

// Over every byte given, zero bytes included.
QString SHA1(const QByteArray& bytes);
// Over the text's Windows-1252 bytes.
QString SHA1(const QString& text);
QString SHA1(const char* text);

}  // namespace lodrix
