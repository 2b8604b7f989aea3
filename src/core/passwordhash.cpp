#include "core/passwordhash.h"

#include "platform/codec.h"
#include "platform/error.h"
#include "platform/pagekey.h"

#include <QSettings>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace lodrix {

namespace {

// The current common recommendation for PBKDF2-HMAC-SHA256; stored hashes
// with fewer iterations are replaced at the next login.
constexpr int kIterations = 600000;
int testIterations = 0;

int newHashIterations()
{
    return testIterations > 0 ? testIterations : kIterations;
}
constexpr int kSaltBytes = 16;
const QString kPrefix = QStringLiteral("PBKDF2");

// The older form's key and pepper are installation settings; their defaults
// are the values the older hashes were made with.
QByteArray legacyKey()
{
    return QSettings()
        .value(QStringLiteral("Config/ClaveHashUsuarios"), QStringLiteral("Lx7#Qv2!Rm9$Tz4&"))
        .toString()
        .toLatin1()
        .leftJustified(16, '\0', true);
}

QByteArray legacyPepper()
{
    return QSettings().value(QStringLiteral("Config/PimientaHashUsuarios"), QStringLiteral("#")).toString().toLatin1().left(1);
}

// The page key's derivation, PBKDF2-HMAC-SHA256 to 32 bytes.
QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations)
{
    return pbkdf2Sha256(password, salt, iterations);
}

bool constantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

// AES-256 in ECB mode over 64 bytes (no filling needed), under the 16-byte
// key written twice.
QByteArray aes256(const QByteArray& text, const QByteArray& key16)
{
    const QByteArray key = key16 + key16;
    QByteArray out(text.size() + 16, '\0');
    int len1 = 0;
    int len2 = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len1,
                      reinterpret_cast<const unsigned char*>(text.constData()), int(text.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + len1, &len2);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(len1 + len2);
    return out;
}

}  // namespace

QString HASHCLAVE(const QString& password)
{
    QByteArray salt(kSaltBytes, '\0');
    // A salt that is not random would make equal passwords hash alike.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        throw Error(QStringLiteral("CRYPTO"), QStringLiteral("No se puede generar un número aleatorio"));
    const QByteArray hash = pbkdf2(password.toUtf8(), salt, newHashIterations());
    return QStringList{kPrefix, QString::number(newHashIterations()), QString::fromLatin1(salt.toHex()),
                       QString::fromLatin1(hash.toHex())}
        .join(QLatin1Char('$'));
}

QString legacyPasswordHash(const QString& password, const QString& saltHex)
{
    const QByteArray salt = QByteArray::fromHex(saltHex.toLatin1()).left(4);
    const QByteArray unit = toWindows1252(password) + salt + legacyPepper();
    QByteArray text;
    for (int i = 0; i < 32; ++i)
        text += unit;
    text = text.left(64);
    const QByteArray cipher = aes256(text.leftJustified(64, '\0'), legacyKey());
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(cipher.constData()), size_t(cipher.size()), digest);
    return QString::fromLatin1(salt.toHex().toUpper())
           + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), SHA_DIGEST_LENGTH).toHex().toUpper());
}

bool isLegacyHash(const QString& stored)
{
    return stored.size() == 48 && !stored.startsWith(kPrefix);
}

bool needsRehash(const QString& stored)
{
    if (isLegacyHash(stored))
        return true;
    const QStringList parts = stored.split(QLatin1Char('$'));
    return parts.size() == 4 && parts[0] == kPrefix && parts[1].toInt() < newHashIterations();
}

void setPasswordIterationsForTests(int count)
{
    testIterations = count;
}

bool verifyPassword(const QString& password, const QString& stored)
{
    if (isLegacyHash(stored))
        return constantTimeEqual(legacyPasswordHash(password, stored.left(8)).toLatin1(), stored.toUpper().toLatin1());
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kPrefix)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // A stored count far above ours is not one of our hashes; refusing it
    // keeps a damaged row from stalling the login.
    if (!ok || iterations < 1 || iterations > 10 * kIterations)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    return constantTimeEqual(pbkdf2(password.toUtf8(), salt, iterations), expected);
}

}  // namespace lodrix
