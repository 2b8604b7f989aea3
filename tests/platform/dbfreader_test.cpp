/*
 * Pins DbfReader, which reads dBase-style tables from a file or from any QIODevice. DbfBuilder
 * builds tables in memory in several version bytes, with and without an end marker, and the reader
 * reads them back field by field. Damaged headers must fail without reading outside the data, and
 * a cheap preview reads only the first field of the first record. Opening reports missing and
 * locked files and works with the prompter through USEDBF. When Python's dbfread and dbf modules
 * are installed, both reading and writing are checked against them.
 */
#include "platform/dbfreader.h"

#include "childprocess.h"
#include "dbfbuilder.h"
#include "recordingprompter.h"
#include "testfolder.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace lodrix;
using namespace lodrix::test;

namespace {

QList<DbfBuilder::Field> sampleFields(int width)
{
    // Each field is a name, a type letter, a width and, for numeric types, decimals. The first
    // field's width is a parameter so record layouts differ between runs.
    return {{"CODIGO", 'C', width},
            {"TITULO", 'C', 30},
            {"DEBE", 'N', 12, 2},
            {"RATIO", 'F', 8, 3},
            {"FECHA", 'D', 8},
            {"PUNTEO", 'L', 1}};
}

DbfBuilder sampleTable(int width, unsigned char version)
{
    DbfBuilder b(sampleFields(width), version);
    // The title holds non-ASCII bytes that the Python check decodes as cp850. The second record is
    // marked deleted. The third has blank number and date fields and an asterisk-filled RATIO.
    b.record({"430", "Espa\xA4" "a \xA5" "U \xA0" "rea \x82", "1234.56", "0.125", "20261215", "T"});
    b.record({"999", "borrado"}, true);
    b.record({"572", "", "", "***", "", "F"});
    return b;
}

// Keeps the buffer next to the reader that reads it. The buffer is declared first, so it is
// destroyed after the reader. The pair lives on the heap so neither object moves once openDevice
// has been given the buffer's address.
struct Read {
    std::unique_ptr<QBuffer> buffer;
    DbfReader reader;
    bool ok = false;
};

std::unique_ptr<Read> readBytes(const QByteArray& bytes)
{
    auto r = std::make_unique<Read>();
    r->buffer = std::make_unique<QBuffer>();
    r->buffer->setData(bytes);
    r->buffer->open(QIODevice::ReadOnly);
    r->ok = r->reader.openDevice(r->buffer.get(), bytes.size());
    return r;
}

// Debian's interpreter, where its packages are, when there is one.
QString python()
{
    // Prefers /usr/bin/python3 when it exists; otherwise it runs whatever python3 the PATH finds.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

bool havePythonModule(const char* module)
{
    // The module counts as present when importing it exits with status 0.
    return QProcess::execute(python(), {QStringLiteral("-c"), QStringLiteral("import %1").arg(module)})
           == 0;
}

}  // namespace

TEST(DbfReader, ReadsEveryVersionWithAndWithoutEndMarker)
{
    // Four version bytes, each with and without an end marker, each with a 6- and a 10-byte first
    // field: 16 layouts, each read to the end.
    for (unsigned char version : {0x03, 0x83, 0xF5, 0x30}) {
        for (bool marker : {true, false}) {
            for (int width : {6, 10}) {
                SCOPED_TRACE(testing::Message() << int(version) << " " << marker << " " << width);
                const auto r = readBytes(sampleTable(width, version).endMarker(marker).bytes());
                ASSERT_TRUE(r->ok) << r->reader.error().toStdString();
                DbfReader& t = r->reader;
                EXPECT_EQ(t.version(), version);
                EXPECT_EQ(t.recordCount(), 3);
                EXPECT_TRUE(t.warnings().isEmpty());
                ASSERT_TRUE(t.next());
                // Record numbers count deleted records too, so after record 1 the next live record
                // is 3.
                EXPECT_EQ(t.recordNumber(), 1);
                // raw gives the stored bytes padded to the field width, and field names match in
                // any case.
                EXPECT_EQ(t.raw(u"codigo"), QByteArray("430").leftJustified(width, ' '));
                EXPECT_EQ(t.raw(u"Titulo").trimmed(), QByteArray("Espa\xA4" "a \xA5" "U \xA0" "rea \x82"));
                EXPECT_EQ(t.number(u"DEBE"), QStringLiteral("1234.56"));
                EXPECT_EQ(t.number(u"RATIO"), QStringLiteral("0.125"));
                EXPECT_EQ(t.date(u"FECHA"), QStringLiteral("20261215"));
                EXPECT_TRUE(t.logical(u"PUNTEO"));
                // the deleted record is passed over
                ASSERT_TRUE(t.next());
                EXPECT_EQ(t.recordNumber(), 3);
                // Blank numeric and date fields and the asterisk-filled field read as empty text,
                // and an F logical reads as false.
                EXPECT_EQ(t.number(u"DEBE"), QString());
                EXPECT_EQ(t.number(u"RATIO"), QString());
                EXPECT_EQ(t.date(u"FECHA"), QString());
                EXPECT_FALSE(t.logical(u"PUNTEO"));
                // next stays false once past the last record.
                EXPECT_FALSE(t.next());
                EXPECT_FALSE(t.next());
            }
        }
    }
}

TEST(DbfReader, FieldsAreFoundWithoutRegardToCase)
{
    const auto r = readBytes(sampleTable(6, 0x03).bytes());
    ASSERT_TRUE(r->ok);
    // Indexes count from 0, so FECHA, the fifth field, is 4. An unknown name gives -1, and its raw
    // value is empty rather than an error.
    EXPECT_EQ(r->reader.fieldIndex(u"fecha"), 4);
    EXPECT_EQ(r->reader.fieldIndex(u"CONTACTO"), -1);
    ASSERT_TRUE(r->reader.next());
    EXPECT_TRUE(r->reader.raw(u"CONTACTO").isEmpty());
    EXPECT_EQ(r->reader.fields()[2].decimals, 2);
}

TEST(DbfReader, DamagedHeadersNeverReadOutsideTheFile)
{
    const DbfBuilder good = sampleTable(6, 0x03);
    const QByteArray bytes = good.bytes();
    const int hl = good.headerLength();
    // Copies the good bytes and overwrites them in place at a byte offset. The case names say
    // offset 8 holds the header length and offset 10 the record length.
    auto patched = [&](int at, QByteArray with) {
        QByteArray b = bytes;
        b.replace(at, with.size(), with);
        return b;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Cutting a 0x30 table to 200 bytes drops its backlink. Replacing the header's last byte
    // removes its terminator.
    const QList<Case> unreadable = {
        {"empty", QByteArray()},
        {"short header", bytes.left(20)},
        {"unknown version", patched(0, QByteArray(1, '\x04'))},
        {"header length past the end", patched(8, QByteArray("\xFF\x7F", 2))},
        {"header length too small", patched(8, QByteArray("\x10\x00", 2))},
        {"record length zero", patched(10, QByteArray("\x00\x00", 2))},
        {"field outside its record", patched(10, QByteArray("\x05\x00", 2))},
        {"no terminator", patched(hl - 1, QByteArray(1, 'X'))},
        {"0x30 without its backlink", DbfBuilder(sampleFields(6), 0x30).bytes().left(200)},
    };
    // Each unreadable input must leave an error message and a reader whose next returns false
    // instead of reading.
    for (const Case& c : unreadable) {
        SCOPED_TRACE(c.name);
        const auto r = readBytes(c.bytes);
        EXPECT_FALSE(r->ok);
        EXPECT_FALSE(r->reader.error().isEmpty());
        EXPECT_FALSE(r->reader.next());
    }

    // More records declared than the file holds: those there are, and a note.
    const auto r = readBytes(DbfBuilder(good).declaredCount(1000000).bytes());
    ASSERT_TRUE(r->ok);
    // headerRecordCount keeps the declared 1000000, while recordCount is the 3 records the bytes
    // really hold. The deleted one is skipped, so next yields 2.
    EXPECT_EQ(r->reader.headerRecordCount(), 1000000);
    EXPECT_EQ(r->reader.recordCount(), 3);
    EXPECT_EQ(r->reader.warnings().size(), 1);
    int n = 0;
    while (r->reader.next())
        ++n;
    EXPECT_EQ(n, 2);
}

TEST(DbfReader, FirstFieldPreviewNeedsTheHeaderAndTheWholeField)
{
    DbfBuilder b({{"NOMBRE", 'C', 30}, {"FECHA", 'D', 8}});
    b.record({"Compa\xA4\xA1" "a Uno"});
    const QByteArray bytes = b.bytes();
    // The header, plus the one-byte deletion flag, plus the 30-byte NOMBRE field: the least a file
    // may hold for the preview to answer.
    const int need = b.headerLength() + 31;
    // The preview returns the field's raw bytes, padded to the width asked.
    EXPECT_EQ(DbfReader::firstFieldPreview(bytes, 30), QByteArray("Compa\xA4\xA1" "a Uno").leftJustified(30, ' '));
    EXPECT_TRUE(DbfReader::firstFieldPreview(bytes.left(need), 30).has_value());
    EXPECT_FALSE(DbfReader::firstFieldPreview(bytes.left(need - 1), 30).has_value());
    // Nine bytes are not even a whole header.
    EXPECT_FALSE(DbfReader::firstFieldPreview(bytes.left(9), 30).has_value());

    TestFolder dir;
    // The same limits apply when reading from a file path, and a missing file gives no preview.
    ASSERT_TRUE(writeBytes(dir.file("CONFIG01.DAT"), bytes.left(need)));
    EXPECT_TRUE(DbfReader::firstFieldPreview(dir.file("CONFIG01.DAT"), 30).has_value());
    ASSERT_TRUE(writeBytes(dir.file("CONFIG02.DAT"), bytes.left(need - 1)));
    EXPECT_FALSE(DbfReader::firstFieldPreview(dir.file("CONFIG02.DAT"), 30).has_value());
    EXPECT_FALSE(DbfReader::firstFieldPreview(dir.file("none.dat"), 30).has_value());
}

TEST(DbfReader, OpensFilesReadOnlyAndAsksWhileLockedElsewhere)
{
    TestFolder dir;
    const QString path = dir.file("DIARIO01.DAT");
    ASSERT_TRUE(sampleTable(6, 0x83).write(path));
    // A 512-byte file of zeros is written beside the table under the same base name.
    ASSERT_TRUE(writeBytes(dir.file("DIARIO01.dbm"), QByteArray(512, '\0')));
    {
        DbfReader t;
        EXPECT_EQ(t.open(dir.file("missing.dat")), DbfReader::OpenResult::Missing);
        ASSERT_EQ(t.open(path), DbfReader::OpenResult::Ok);
        EXPECT_TRUE(t.next());
    }

    // The child opens the table, takes an exclusive flock, prints "locked" and then waits on its
    // standard input. The lock therefore holds until finish is called.
    ChildProcess holder(QStringLiteral("python3"),
                        {QStringLiteral("-c"),
                         QStringLiteral("import fcntl,sys\nf=open(sys.argv[1],'rb')\nfcntl.flock(f,fcntl.LOCK_EX)\n"
                                        "print('locked',flush=True)\nsys.stdin.read()"),
                         path});
    // Waiting for the line ensures the lock exists before the reader tries to open the file.
    ASSERT_EQ(holder.readLine(), QStringLiteral("locked"));
    DbfReader t;
    EXPECT_EQ(t.open(path), DbfReader::OpenResult::Locked);
    RecordingPrompter prompts;
    prompts.answers << 0 << 1;  // retry once, then give up
    const auto use = [&] {
        // USEDBF gives an Outcome that may ask the user. The loop retries only while the outcome
        // asks and showOutcome returns true, and the lambda reports whether the final outcome is
        // done.
        Outcome opened = USEDBF(t, path);
        while (opened.asks() && showOutcome(opened))
            opened = USEDBF(t, path);
        return opened.isDone();
    };
    EXPECT_FALSE(use());
    // Both questions came while the lock still held: the first answer retried and the second gave
    // up.
    ASSERT_EQ(prompts.questions.size(), 2);
    EXPECT_EQ(prompts.questions[0], QStringLiteral("El fichero \"%1\" está en uso EXCLUSIVO por otro usuario.\r\n"
                                                   "¿Desea intentarlo de nuevo?")
                                        .arg(path));
    holder.finish();
    // With the lock gone, the open succeeds at once and asks nothing more.
    EXPECT_TRUE(use());
    EXPECT_EQ(prompts.questions.size(), 2);
}

// The builder's tables read the same in an independent reader, and a table
// written by an independent writer reads the same here.
TEST(DbfReader, AgreesWithIndependentPythonReaderAndWriter)
{
    // Skips rather than fails on machines without the modules.
    if (!havePythonModule("dbfread") || !havePythonModule("dbf"))
        GTEST_SKIP() << "python3-dbfread or python3-dbf is not installed";
    TestFolder dir;
    for (unsigned char version : {0x03, 0xF5, 0x30}) {
        const QString path = dir.file(QStringLiteral("T%1.DBF").arg(version));
        // Three of the versions with an 8-byte first field. Each is read by dbfread with cp850
        // decoding that fails on any invalid byte.
        ASSERT_TRUE(sampleTable(8, version).write(path));
        QProcess p;
        p.start(python(),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys,dbfread\n"
                                "for r in dbfread.DBF(sys.argv[1], encoding='cp850', char_decode_errors='strict', "
                                "ignore_missing_memofile=True):\n"
                                "  print('|'.join(str(v) for v in r.values()))"),
                 path});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // stderr is traced so a Python error shows with any failure below.
        SCOPED_TRACE(QString::fromUtf8(p.readAllStandardError()).toStdString());
        ASSERT_EQ(lines.size(), 2);
        // dbfread also skips the deleted record, and it reads the blank and asterisk fields as
        // None, where DbfReader gives empty values.
        EXPECT_EQ(lines[0], QStringLiteral("430|España ÑU área é|1234.56|0.125|2026-12-15|True"));
        EXPECT_EQ(lines[1], QStringLiteral("572||None|None|None|False"));
    }

    const QString written = dir.file("written.dbf");
    // The dbf module writes a table with a 10-character code, a signed amount, a date and a
    // logical; the second row has no date.
    ASSERT_EQ(QProcess::execute(python(),
                                {QStringLiteral("-c"),
                                 QStringLiteral("import sys,dbf,datetime\n"
                                                "t=dbf.Table(sys.argv[1],'CODIGO C(10); IMPORTE N(12,2); FECHA D; OK L',"
                                                "codepage='cp850')\n"
                                                "t.open(dbf.READ_WRITE)\n"
                                                "t.append(('4300000001',-12.5,datetime.date(2025,1,31),True))\n"
                                                "t.append(('5720000000',0,None,False))\n"
                                                "t.close()"),
                                 written}),
              0);
    DbfReader t;
    ASSERT_EQ(t.open(written), DbfReader::OpenResult::Ok) << t.error().toStdString();
    ASSERT_TRUE(t.next());
    // The 10-byte field is filled exactly, so raw carries no padding.
    EXPECT_EQ(t.raw(u"codigo"), QByteArray("4300000001"));
    EXPECT_EQ(t.number(u"IMPORTE").toDouble(), -12.5);
    EXPECT_EQ(t.date(u"FECHA"), QStringLiteral("20250131"));
    EXPECT_TRUE(t.logical(u"OK"));
    ASSERT_TRUE(t.next());
    // A date written as None reads as empty text here.
    EXPECT_EQ(t.date(u"FECHA"), QString());
    EXPECT_FALSE(t.logical(u"OK"));
    EXPECT_FALSE(t.next());
}
