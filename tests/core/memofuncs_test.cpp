/*
 * Tests reading and writing whole text files with MEMOREAD and MEMOWRIT, and splitting a text into
 * display lines with MLCOUNT and MEMOLINE. MEMOLINE remembers where its last scan stopped, so a
 * run of calls on the same text can resume from there. allLines takes that path, while freshLine
 * passes a copy so each line is found by a scan from the start, and the tests require both to
 * agree. The tab width is 4 throughout.
 */
#include "core/memofuncs.h"

#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace lodrix;

namespace {

QStringList allLines(const QString& text, int width, bool wrap)
{
    QStringList out;
    // MLCOUNT gives the number of lines, counted from 1, which MEMOLINE then reads in order.
    const int n = MLCOUNT(text, width, 4, wrap);
    for (int i = 1; i <= n; ++i)
        out << MEMOLINE(text, width, i, 4, wrap);
    return out;
}

// A full scan: a copy of the text in a buffer of its own is never taken for
// the remembered one.
QString freshLine(const QString& text, int width, int line, bool wrap)
{
    // This constructor copies the characters into a new buffer instead of sharing the text's data.
    const QString copy(text.constData(), text.size());
    return MEMOLINE(copy, width, line, 4, wrap);
}

}  // namespace

TEST(MemoRead, CtrlZAndZeroBytes)
{
    test::TestFolder dir;
    struct Case {
        QByteArray bytes;
        const char* text;
    };
    // A Ctrl-Z is dropped only when it is the very last byte: in "abc\x1a\r\n" CR LF follows it,
    // so it stays. A zero byte ends the text, so "ab\0cd" reads as "ab". The ñ case reads one byte
    // as one character.
    const Case cases[] = {
        {QByteArray("\x1a"), ""},
        {QByteArray("x"), "x"},
        {QByteArray("abc\x1a\r\n"), "abc\x1a\r\n"},
        {QByteArray("abc\r\n\x1a"), "abc\r\n"},
        {QByteArray("ab\0cd", 5), "ab"},
        {QByteArray("pe\xf1" "a"), "peña"},
        {QByteArray(), ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString path = dir.file(QStringLiteral("f%1.txt").arg(n++));
        ASSERT_TRUE(test::writeBytes(path, c.bytes));
        EXPECT_EQ(MEMOREAD(path), QString::fromUtf8(c.text)) << c.bytes.toHex().toStdString();
    }
    // A missing file reads as an empty text rather than failing.
    EXPECT_EQ(MEMOREAD(dir.file(QStringLiteral("falta.txt"))), QString());
}

TEST(MemoWrit, WritesThroughATemporaryFile)
{
    test::TestFolder dir;
    const QString path = dir.file(QStringLiteral("a.txt"));
    EXPECT_TRUE(MEMOWRIT(path, QStringLiteral("línea 1\r\nlínea 2")));
    // The text is written one byte per character and reads back unchanged.
    EXPECT_EQ(test::readBytes(path), QByteArray("l\xednea 1\r\nl\xednea 2"));
    EXPECT_EQ(MEMOREAD(path), QStringLiteral("línea 1\r\nlínea 2"));
    EXPECT_TRUE(MEMOWRIT(path, QString()));  // an empty text empties the file
    EXPECT_EQ(test::readBytes(path), QByteArray());
    EXPECT_TRUE(QFile::exists(path));
    // A value that is not a text, such as 12, writes an empty file and still returns true.
    EXPECT_TRUE(MEMOWRIT(path, 12));  // not a text: an empty file
    EXPECT_EQ(test::readBytes(path), QByteArray());
    // Nothing but the file is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.txt")});
    // The folder falta does not exist, so the write fails.
    EXPECT_FALSE(MEMOWRIT(dir.file(QStringLiteral("falta/b.txt")), QStringLiteral("x")));
}

TEST(MemoWrit, AFailedWriteLeavesTheOldFile)
{
    test::TestFolder dir;
    const QString path = dir.file(QStringLiteral("a.txt"));
    ASSERT_TRUE(MEMOWRIT(path, QStringLiteral("contenido")));
    // The rename cannot replace a folder: the write fails as a whole.
    const QString folder = dir.file(QStringLiteral("carpeta"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // The target is a folder, so the temporary file cannot be renamed onto it. false comes back,
    // no temporary file is left and a.txt is untouched.
    EXPECT_FALSE(MEMOWRIT(folder, QStringLiteral("nuevo")));
    EXPECT_EQ(MEMOREAD(path), QStringLiteral("contenido"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.txt")});
}

TEST(MemoLine, TheEdgeCases)
{
    struct Case {
        const char* text;
        int width;
        bool wrap;
        QStringList lines;
    };
    // With wrap off, a line is cut every width characters ("AA BB", " CC D", "D"); with wrap on it
    // may break at a space instead. A trailing CR or CR LF leaves an empty last line. An empty
    // text has no lines, and width 0 is taken as 79, so "x" is one line.
    const Case cases[] = {
        {"ABCDE\r\nFGHIJ\r\nK", 5, true, {"ABCDE", "FGHIJ", "K"}},
        {"AA BB CC DD", 5, true, {"AA ", "BB CC", " DD"}},
        {"AA BB CC DD", 5, false, {"AA BB", " CC D", "D"}},
        {"AB\nCD", 5, true, {"CD"}},
        {"A\r", 5, true, {"A", ""}},
        {"abc\r\n", 79, true, {"abc", ""}},
        {"", 5, true, {}},
        {"ABCDEFGHIJK", 5, true, {"ABCDE", "FGHIJ", "K"}},
        {"A\tB C", 3, true, {"A\t", "B C"}},
        {"ABCDE FGH", 5, true, {"ABCDE", " FGH"}},
        {"x", 0, true, {"x"}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(MLCOUNT(text, c.width, 4, c.wrap), c.lines.size()) << c.text;
        EXPECT_EQ(allLines(text, c.width, c.wrap), c.lines) << c.text;
        for (int i = 1; i <= c.lines.size(); ++i)
            EXPECT_EQ(freshLine(text, c.width, i, c.wrap), c.lines[i - 1]) << c.text << " line " << i;
    }
}

TEST(MemoLine, OutOfRangeLinesAreEmpty)
{
    const QString text = QStringLiteral("ABCDE\r\nFGHIJ\r\nK");
    // A missing, zero or negative line number gives an empty string.
    EXPECT_EQ(MEMOLINE(text, 5), QString());     // no line number
    EXPECT_EQ(MEMOLINE(text, 5, 0), QString());
    EXPECT_EQ(MEMOLINE(text, 5, -1), QString());
    EXPECT_EQ(MEMOLINE(text, 5, 3), QStringLiteral("K"));  // line 3 alone
    for (int i = 1; i <= 3; ++i)
        MEMOLINE(text, 5, i);
    EXPECT_EQ(MEMOLINE(text, 5, 4), QString());  // right after the last
    EXPECT_EQ(MEMOLINE(text, 5, 5), QString());
    EXPECT_EQ(MEMOLINE(text, 5, 9), QString());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(MEMOLINE(QString(), 5, i), QString());
    EXPECT_EQ(MLCOUNT(QString(), 5), 0);
    // A width read as an unsigned 16-bit number: 65536 is 0, which is 79.
    EXPECT_EQ(MLCOUNT(QString(100, u'x'), 65536), 2);
}

TEST(MemoLine, RememberedPositionNeverChangesAResult)
{
    // A fixed seed makes any failing text reproducible.
    QRandomGenerator rng(42);
    const QString alphabet = QStringLiteral("ab \t\r\nxy");
    for (int round = 0; round < 200; ++round) {
        QString text;
        const int size = int(rng.bounded(60));
        for (int i = 0; i < size; ++i)
            text += alphabet[int(rng.bounded(int(alphabet.size())))];
        const int width = 1 + int(rng.bounded(8));
        const bool wrap = rng.bounded(2) == 0;
        const int count = MLCOUNT(text, width, 4, wrap);
        // Goes one line past the end so the empty result there is checked too.
        for (int i = 1; i <= count + 1; ++i)
            EXPECT_EQ(MEMOLINE(text, width, i, 4, wrap), freshLine(text, width, i, wrap))
                << text.toStdString() << " width " << width << " line " << i;
        // Out of order, and switching texts and widths in between.
        EXPECT_EQ(MEMOLINE(text, width, 1, 4, wrap), freshLine(text, width, 1, wrap));
        EXPECT_EQ(MEMOLINE(text, width + 1, 2, 4, wrap), freshLine(text, width + 1, 2, wrap));
        EXPECT_EQ(MEMOLINE(text, width, 3, 4, !wrap), freshLine(text, width, 3, !wrap));
    }
}

TEST(MemoLine, ADifferentTextInTheSameVariableIsScannedAnew)
{
    QString text = QStringLiteral("uno\r\ndos\r\ntres");
    EXPECT_EQ(MEMOLINE(text, 10, 1), QStringLiteral("uno"));
    text = QStringLiteral("AAA\r\nBBB\r\nCCC");
    EXPECT_EQ(MEMOLINE(text, 10, 2), QStringLiteral("BBB"));
    text[6] = u'X';  // changed in place
    EXPECT_EQ(MEMOLINE(text, 10, 3), QStringLiteral("CCC"));
    EXPECT_EQ(MEMOLINE(text, 10, 2), QStringLiteral("BXB"));
}
