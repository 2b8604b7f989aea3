/*
 * Hashes bytes with OpenSSL's one-shot SHA-1 digest into upper-case hex; text overloads hash its
 * Windows-1252 bytes, and C strings are read as UTF-8 first.
 */
#include "core/sha1.h"

#include "platform/codec.h"

#include <openssl/evp.h>

namespace lodrix {

QString SHA1(const QByteArray& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // A failed digest returns an empty string.
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), digest, &size, EVP_sha1(), nullptr) != 1)
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(size)).toHex().toUpper());
}

QString SHA1(const QString& text)
{
    return SHA1(toWindows1252(text));
}

QString SHA1(const char* text)
{
    return SHA1(QString::fromUtf8(text));
}

}  // namespace lodrix
