/*
 * Checks a detached Ed25519 signature against the built-in 32-byte public key, or against a key
 * set by tests. Separately, it checks a package file's size and SHA-256 by streaming the file
 * through a digest. Both checks return false on any failure instead of throwing. The OpenSSL
 * objects are held in unique_ptrs with custom deleters, so every early return frees them.
 */
#include "admin/releasesignature.h"

#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace lodrix {

namespace {

// The maker's release key (raw Ed25519 public key).
constexpr unsigned char kBuiltInKey[32] = {0xa1, 0x3b, 0x25, 0x34, 0x27, 0xb0, 0x09, 0x52, 0xdd, 0x30, 0xc2,
                                           0x8e, 0x99, 0xeb, 0x35, 0x10, 0x8d, 0x90, 0xf3, 0xb6, 0xff, 0xe2,
                                           0x5a, 0xed, 0xca, 0x5b, 0x7e, 0xce, 0xe3, 0x43, 0x44, 0xf5};

QByteArray& testKey()
{
    static QByteArray key;
    return key;
}

// The test key is used whenever it is non-empty; clearing it falls back to the built-in bytes. Its
// length is checked by the caller.
QByteArray publicKey()
{
    if (!testKey().isEmpty())
        return testKey();
    return QByteArray(reinterpret_cast<const char*>(kBuiltInKey), sizeof kBuiltInKey);
}

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

bool verifyReleaseSignature(const QByteArray& bytes, const QByteArray& signature)
{
    const QByteArray raw = publicKey();
    // A signature that is not 64 bytes, or a key that is not 32, is refused before OpenSSL is
    // called. A test key of any other length therefore makes every check fail.
    if (signature.size() != kReleaseSignatureBytes || raw.size() != 32)
        return false;
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(raw.constData()), size_t(raw.size())));
    std::unique_ptr<EVP_MD_CTX, ContextFree> ctx(EVP_MD_CTX_new());
    // Ed25519 takes no separate digest, so the digest type is null and the whole message goes to
    // the one-shot EVP_DigestVerify below.
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(bytes.constData()),
                            size_t(bytes.size()))
        == 1;
}

void setReleasePublicKeyForTests(const QByteArray& rawKey)
{
    testKey() = rawKey;
}

bool packageMatches(const QString& path, qint64 size, const QByteArray& sha256)
{
    QFile file(path);
    // The size is compared before reading and again through total afterwards. A file whose length
    // changes while it is read does not match.
    if (sha256.size() != 32 || !file.open(QIODevice::ReadOnly) || file.size() != size)
        return false;
    std::unique_ptr<EVP_MD_CTX, ContextFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
        return false;
    qint64 total = 0;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 16);
        // An empty chunk before atEnd means the read failed, and that fails the match.
        if (chunk.isEmpty() || EVP_DigestUpdate(ctx.get(), chunk.constData(), size_t(chunk.size())) != 1)
            return false;
        total += chunk.size();
    }
    unsigned char digest[32];
    unsigned int length = 0;
    if (total != size || EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1 || length != 32)
        return false;
    // CRYPTO_memcmp takes the same time wherever the bytes differ. Only a digest of exactly 32
    // bytes reaches it.
    return CRYPTO_memcmp(digest, sha256.constData(), 32) == 0;
}

}  // namespace lodrix
