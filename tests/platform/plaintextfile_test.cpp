/*
 * Checks the plain-text helpers. Bytes are read as Windows-1252 unless they begin with the UTF-8
 * mark, and CR LF or a lone CR becomes LF. Writing goes back to Windows-1252 with CR LF, and
 * characters that encoding lacks become '?'. readPlainTextFile and writePlainTextFile wrap these
 * conversions and report failure through an error string.
 */
#include "platform/plaintextfile.h"
#include "testfolder.h"

#include <gtest/gtest.h>

using namespace lodrix;
using namespace lodrix::test;

TEST(PlainTextFile, ReadsWindows1252OrUtf8WithItsMark)
{
    struct Case {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"Pe\xF1" "a 100 \x80\r\nl\xEDnea\rotra\n", QStringLiteral("Peña 100 €\nlínea\notra\n")},
        {"\xEF\xBB\xBF" "Pe\xC3\xB1" "a \xCE\xA9\r\n", QStringLiteral("Peña Ω\n")},
        // without the mark, UTF-8 bytes are Windows-1252 letters
        {"Pe\xC3\xB1" "a", QStringLiteral("PeÃ±a")},
        {"", QString()},
    };
    // Each case pairs raw bytes with the expected text; empty input gives a null QString.
    for (const Case& c : cases)
        EXPECT_EQ(plainTextFromBytes(c.bytes), c.text) << c.bytes.toStdString();
}

TEST(PlainTextFile, WritesWindows1252WithCrLfAndQuestionMarks)
{
    EXPECT_EQ(plainTextToBytes(QStringLiteral("Peña €\nΩ\r\nfin")), QByteArray("Pe\xF1" "a \x80\r\n?\r\nfin"));
}

TEST(PlainTextFile, FilesRoundTripAndFailuresNameTheFile)
{
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("carta.txt"));
    QString error;
    ASSERT_TRUE(writePlainTextFile(path, QStringLiteral("Año 2026\nfin"), &error)) << error.toStdString();
    EXPECT_EQ(readBytes(path), QByteArray("A\xF1o 2026\r\nfin"));
    QString text;
    ASSERT_TRUE(readPlainTextFile(path, &text, &error));
    EXPECT_EQ(text, QStringLiteral("Año 2026\nfin"));

    // The folder "no" does not exist, so both reading and writing fail. The error names the file,
    // and the earlier file is left as it was.
    const QString missing = folder.file(QStringLiteral("no/existe.txt"));
    EXPECT_FALSE(readPlainTextFile(missing, &text, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("No se puede abrir el archivo "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("existe.txt")));
    EXPECT_FALSE(writePlainTextFile(missing, QStringLiteral("x"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("existe.txt")));
    EXPECT_EQ(readBytes(path), QByteArray("A\xF1o 2026\r\nfin"));
}
