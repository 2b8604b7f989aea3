/*
 * Tests parsing a version file into version, package size, package SHA-256 and improvements text.
 * It also tests that malformed or oversized input is refused with an error message, and that
 * version strings compare numerically. versionFileFor builds a well-formed file from a version and
 * package bytes, and each refusal case derives from that file by one small byte edit, so each one
 * breaks a single rule.
 */
#include "admin/versionfile.h"

#include "releasesigner.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

TEST(VersionFile, ReadsVersionPackageAndImprovements)
{
    const QByteArray package = "paquete";
    // The padded version shows that the value is trimmed, while size and hash come from the
    // package bytes.
    const auto file = readVersionFile(test::versionFileFor(QStringLiteral("  8.10 "), package));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->version, QStringLiteral("8.10"));
    EXPECT_EQ(file->packageSize, package.size());
    EXPECT_EQ(file->packageSha256, QCryptographicHash::hash(package, QCryptographicHash::Sha256));
    EXPECT_EQ(file->improvements, QStringLiteral("Mejoras:\r\n- Nuevo listado"));
    // For display, the CRLF line breaks become plain LF.
    EXPECT_EQ(improvementsForDisplay(file->improvements), QStringLiteral("Mejoras:\n- Nuevo listado"));
}

TEST(VersionFile, RefusesWhatIsNotAWholeVersionFile)
{
    // The good file holds fields such as VERSION 8.10| and TAMANIO 7|, where 7 is the length of
    // paquete, plus the 64-character hex SHA-256 computed below.
    const QByteArray good = test::versionFileFor(QStringLiteral("8.10"), "paquete");
    const QByteArray hash = QCryptographicHash::hash("paquete", QCryptographicHash::Sha256).toHex();
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"no signature", good.mid(1)},
        {"signature not at the start", " " + good},
        {"no version key", QByteArray(good).replace("VERSION", "VERSIOX")},
        {"version without separator", "LODRIXUPD\nVERSION 8.10\nTAMANIO 7|\nSHA-256 " + hash + "|"},
        {"empty version", QByteArray(good).replace("VERSION 8.10|", "VERSION   |")},
        {"version over 20 characters", QByteArray(good).replace("8.10", "8.10xxxxxxxxxxxxxxxxxxx")},
        {"no size", QByteArray(good).replace("TAMANIO", "TAMAxxO")},
        {"size not a number", QByteArray(good).replace("TAMANIO 7|", "TAMANIO 7k|")},
        {"size zero", QByteArray(good).replace("TAMANIO 7|", "TAMANIO 0|")},
        {"negative size", QByteArray(good).replace("TAMANIO 7|", "TAMANIO -7|")},
        {"short hash", QByteArray(good).replace(hash, hash.left(62))},
        {"hash not hex", QByteArray(good).replace(hash, "zz" + hash.mid(2))},
        {"huge file", good + QByteArray(kMaxVersionFileBytes, 'x')},
    };
    for (const auto& c : cases) {
        QString error;
        // Every refusal must also fill in the error text, not just return empty.
        EXPECT_FALSE(readVersionFile(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(VersionFile, VersionsCompareAsNumbers)
{
    const struct {
        const char* candidate;
        const char* running;
        bool newer;
    } cases[] = {
        {"8.10", "8.02", true},  {"8.02", "8.02", false}, {"8.02b", "8.02", false}, {"8.01", "8.02", false},
        {"10.01", "9.05", true}, {"9.05", "10.01", false}, {"9.00", "8.99", true},  {"8.3", "8.02", true},
        {"", "8.02", false},     {"x.10", "8.02", false}, {"8", "8.02", false},     {"8.10", "", false},
    };
    // Parts compare as integers, so 8.10 beats 8.02 because 10 > 2, 8.3 beats 8.02 because 3 > 2,
    // and 10.01 beats 9.05. A suffix as in 8.02b, a non-numeric part, a missing minor part as in
    // 8, or an empty string on either side never counts as newer.
    for (const auto& c : cases)
        EXPECT_EQ(isNewerVersion(QString::fromLatin1(c.candidate), QString::fromLatin1(c.running)), c.newer)
            << c.candidate << " vs " << c.running;
}

}  // namespace
}  // namespace lodrix
