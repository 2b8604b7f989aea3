/*
 * Gives each instance a freshly generated Ed25519 key pair held through OpenSSL. The instance
 * hands out the 32-byte raw public half and signs byte arrays into 64-byte signatures. trust()
 * installs that public half as the program's release key, and the destructor clears it, so a
 * signer is trusted only while it lives. versionFileFor builds a version file's text, carrying the
 * size and hex SHA-256 digest of the given package bytes.
 */
#pragma once
// A release key of the test's own: signs version files the way the maker's
// release tool does and installs its public half in the program.

#include "admin/releasesignature.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <openssl/evp.h>

namespace lodrix::test {

class ReleaseSigner {
public:
    ReleaseSigner()
    {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(ctx);
        // Ed25519 takes no parameters, so init followed by keygen is the whole set-up for a new
        // key.
        EVP_PKEY_keygen(ctx, &key_);
        EVP_PKEY_CTX_free(ctx);
    }
    ~ReleaseSigner()
    {
        // The trusted key is cleared before the key is freed, so no later test still trusts a
        // signer that no longer exists.
        setReleasePublicKeyForTests({});
        EVP_PKEY_free(key_);
    }
    // The object owns key_ and frees it in the destructor, so a copy would free the same key
    // twice.
    ReleaseSigner(const ReleaseSigner&) = delete;
    ReleaseSigner& operator=(const ReleaseSigner&) = delete;

    QByteArray publicKey() const
    {
        QByteArray raw(32, '\0');
        // Ed25519 public keys are exactly 32 bytes. length is an in/out size for OpenSSL and is
        // not read back afterwards.
        size_t length = 32;
        EVP_PKEY_get_raw_public_key(key_, reinterpret_cast<unsigned char*>(raw.data()), &length);
        return raw;
    }
    void trust() const { setReleasePublicKeyForTests(publicKey()); }

    QByteArray sign(const QByteArray& bytes) const
    {
        QByteArray signature(64, '\0');
        size_t length = 64;
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // Ed25519 signs the message itself in one pass, so no digest is named: the null arguments
        // in the init call.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_);
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
        EVP_MD_CTX_free(ctx);
        return signature;
    }

private:
    EVP_PKEY* key_ = nullptr;
};

// A version file naming `package` as the release's installer.
inline QByteArray versionFileFor(const QString& version, const QByteArray& package,
                                 const QByteArray& improvements = "Mejoras:\r\n- Nuevo listado\r\n")
{
    // Each field ends in "|\r\n", and the digest is written as lowercase hex. For example the
    // 7-byte package "paquete" gives "TAMANIO 7|".
    return "LODRIXUPD\r\nVERSION " + version.toLatin1() + "|\r\nTAMANIO " + QByteArray::number(package.size())
        + "|\r\nSHA-256 " + QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex() + "|\r\n"
        + improvements;
}

}  // namespace lodrix::test
