#include "admin/passwordgenerator.h"

#include "platform/error.h"

#include <openssl/rand.h>

namespace lodrix {

const QString kPasswordAlphabet =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz$%=@#+*-_.");

namespace {

unsigned char randomByte()
{
    unsigned char byte = 0;
    if (RAND_bytes(&byte, 1) != 1)
        throw Error(QStringLiteral("CRYPTO"), QStringLiteral("No se puede generar un número aleatorio"));
    return byte;
}

}  // namespace

QString generatePassword()
{
    const int size = int(kPasswordAlphabet.size());
    // Bytes at or above the largest multiple of the alphabet's size are drawn
    // again; taking them modulo the size would favour the first characters.
    const int limit = 256 - 256 % size;
    QString password;
    while (password.size() < kGeneratedPasswordLength) {
        const int byte = randomByte();
        if (byte < limit)
            password += kPasswordAlphabet.at(byte % size);
    }
    return password;
}

}  // namespace lodrix
