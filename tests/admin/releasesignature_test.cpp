/*
 * Checks the release checks against keys made by the test's own ReleaseSigner.
 * verifyReleaseSignature must accept only the trusted key's signature over the exact version-file
 * bytes. packageMatches must accept a downloaded file only when both its size and its SHA-256
 * digest agree. A key is trusted through setReleasePublicKeyForTests, and each ReleaseSigner
 * clears it again when destroyed, so no test leaves a trusted key behind for the next.
 */
#include "admin/releasesignature.h"

#include "releasesigner.h"
#include "testfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

TEST(ReleaseSignature, OnlyTheTrustedKeysSignatureOfTheExactBytesPasses)
{
    test::ReleaseSigner signer;
    test::ReleaseSigner stranger;
    signer.trust();
    const QByteArray file = test::versionFileFor(QStringLiteral("8.10"), "paquete");
    const QByteArray signature = signer.sign(file);
    EXPECT_TRUE(verifyReleaseSignature(file, signature));

    QByteArray tampered = file;
    tampered.replace("8.10", "9.10");
    QByteArray flipped = signature;
    // Flipping the low bit of one byte keeps the signature at 64 bytes, so the rejection comes
    // from checking the signature and not from its length.
    flipped[10] = char(flipped[10] ^ 1);
    EXPECT_FALSE(verifyReleaseSignature(tampered, signature));
    EXPECT_FALSE(verifyReleaseSignature(file + "\n", signature));
    EXPECT_FALSE(verifyReleaseSignature(file, flipped));
    // 63 and 65 bytes sit on either side of the 64-byte Ed25519 signature length, and both must be
    // refused, as must an empty signature.
    EXPECT_FALSE(verifyReleaseSignature(file, signature.left(63)));
    EXPECT_FALSE(verifyReleaseSignature(file, signature + 'x'));
    EXPECT_FALSE(verifyReleaseSignature(file, QByteArray()));
    EXPECT_FALSE(verifyReleaseSignature(file, stranger.sign(file)));
}

TEST(ReleaseSignature, TheBuiltInKeyTrustsNoTestKey)
{
    test::ReleaseSigner signer;
    const QByteArray file = test::versionFileFor(QStringLiteral("8.10"), "paquete");
    // Before trust() only the program's own key is in force, and a freshly generated key's
    // signature fails against it.
    EXPECT_FALSE(verifyReleaseSignature(file, signer.sign(file)));
    signer.trust();
    EXPECT_TRUE(verifyReleaseSignature(file, signer.sign(file)));
    // Clearing the test key with an empty array makes the very signature that just passed fail
    // again.
    setReleasePublicKeyForTests({});
    EXPECT_FALSE(verifyReleaseSignature(file, signer.sign(file)));
}

TEST(ReleaseSignature, PackageMustMatchItsSizeAndHash)
{
    test::WorkingFolder folder;
    // 200000 bytes, so the byte changed at offset 123456 lies well inside the file and size alone
    // cannot tell the files apart.
    const QByteArray package(200000, 'p');
    const QByteArray sha = QCryptographicHash::hash(package, QCryptographicHash::Sha256);
    const QString path = folder.file(QStringLiteral("paquete.deb"));
    const auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    write(package);
    EXPECT_TRUE(packageMatches(path, package.size(), sha));
    EXPECT_FALSE(packageMatches(path, package.size() + 1, sha));
    // A 31-byte digest is one short of SHA-256's 32, so even a correct prefix of the hash must not
    // match.
    EXPECT_FALSE(packageMatches(path, package.size(), sha.left(31)));
    QByteArray tampered = package;
    tampered[123456] = 'q';
    write(tampered);
    EXPECT_FALSE(packageMatches(path, package.size(), sha));
    // The file is now one byte shorter than the stated size, with otherwise identical contents.
    write(package.left(package.size() - 1));
    EXPECT_FALSE(packageMatches(path, package.size(), sha));
    // A path that does not exist gives false rather than an error.
    EXPECT_FALSE(packageMatches(path + QStringLiteral(".nada"), package.size(), sha));
}

}  // namespace
}  // namespace lodrix
