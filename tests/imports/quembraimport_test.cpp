/*
 * Tests the Quembra import from the byte level up: field decoders and record layouts, the
 * length-prefixed dump reader, the ArrCfg index rules and the exporter launcher, then whole
 * imports into a fixture company. Local builders (subcuenta, apunte, iva, efecto) place each field
 * at a fixed offset in a QuembraRecord. QuembraDumpBuilder or ArrCfgBuilder then write them into
 * the files the importer looks for next to the master file. Before each test, QuembraImportTest
 * prepares a sample company with a small chart and a master file; after each test it checks the
 * book invariants of the company the import left. runImport is the single way into the importer,
 * and it copies out the error rows and progress text that the assertions read.
 */
#include "imports/quembraimport.h"

#include "bookguard.h"
#include "companyfixture.h"
#include "core/tsqlitedatasource.h"
#include "imports/dataimport.h"
#include "journal/invariants.h"
#include "platform/commandrunner.h"
#include "quembrabuilder.h"
#include "verification.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cmath>
#include <limits>

using namespace lodrix;
using namespace lodrix::test;
using namespace Qt::StringLiterals;

namespace {

// Builds a 506-byte subaccount record. Each text slot includes its length byte: code at 0..10,
// title 11..41, remarks 42..297 (255 characters plus length), NIF 310..355, kind byte at 356, and
// country 357..505, which ends exactly at the record's end.
QuembraRecord subcuenta(const QByteArray& code, const QByteArray& title, const QByteArray& nif = {},
                        unsigned char kind = 0, const QByteArray& pais = {}, const QByteArray& remarks = {})
{
    QuembraRecord r(506);
    // The setters return the record itself, so calls chain, and each one changes the record in
    // place; the tests below rely on that when they patch one byte and decode again.
    r.text(0, code).text(11, title).text(42, remarks).text(310, nif).byte(356, kind).text(357, pais);
    return r;
}

// Builds a 63-byte journal line: line and entry numbers as 16-bit words at 0 and 2, the day count
// at 4, account text at 6, the D/H side byte at 17, concept text at 18 (a 31-byte slot), the
// amount as an 8-byte double at 49, and the flag and tick bytes at 58 and 60. Bytes 57, 59, 61 and
// 62 belong to no field.
QuembraRecord apunte(int line, int entry, const QDate& date, const QByteArray& cuenta, char side, double amount,
                     const QByteArray& concepto = "Apunte", unsigned char flag = 0, unsigned char tick = 0)
{
    QuembraRecord r(63);
    r.word(0, quint16(line)).word(2, quint16(entry)).date(4, date).text(6, cuenta).byte(17, uchar(side));
    r.text(18, concepto).real(49, amount).byte(58, flag).byte(60, tick);
    return r;
}

// Builds a 126-byte VAT record. The book byte at 6 picks the register (1 reads as R, 0 as S
// below). The rate and surcharge are 4-byte floats at 65 and 69, while base and VAT are 8-byte
// doubles at 57 and 73, which leaves 81..94 unused before the concept at 95.
QuembraRecord iva(int line, int entry, const QDate& date, unsigned char book, const QByteArray& doc,
                  const QByteArray& cliProv, const QByteArray& ventComp, double base, float rate, float rec,
                  double vat, const QByteArray& concepto = "Factura")
{
    QuembraRecord r(126);
    r.word(0, quint16(line)).word(2, quint16(entry)).date(4, date).byte(6, book).text(7, doc).text(18, cliProv);
    r.text(29, ventComp).real(57, base).single(65, rate).single(69, rec).real(73, vat).text(95, concepto);
    return r;
}

// Builds an 84-byte portfolio record. Bytes 0..3 hold no field, the issue and due dates are day
// counts at 4 and 7, the amount is a double at 51, and the type and state bytes at 61 and 62 come
// before the bank text at 63.
QuembraRecord efecto(const QDate& date, unsigned char kind, const QDate& vto, const QByteArray& sujeto,
                     const QByteArray& concepto, double amount, unsigned char type, unsigned char state,
                     const QByteArray& bank)
{
    QuembraRecord r(84);
    r.date(4, date).byte(6, kind).date(7, vto).text(9, sujeto).text(20, concepto).real(51, amount);
    r.byte(61, type).byte(62, state).text(63, bank);
    return r;
}

// A text of n characters whose first and last differ from each other and
// from a length byte.
QByteArray fill(int n, char first = 'A', char last = 'Z')
{
    // n must be at least 1; for n of 1 the last character overwrites the first. For example,
    // fill(5) gives "AmmmZ".
    QByteArray t(n, 'm');
    t[0] = first;
    t[n - 1] = last;
    return t;
}

// Cancels at the n-th question (0: never).
class CancellingMonitor : public QuembraMonitor {
public:
    explicit CancellingMonitor(int at = 0) : at_(at) {}
    // With at_ of 0 the short-circuit returns true before asked_ is incremented. With at_ of 3,
    // the first two questions answer true (asked_ becomes 1, then 2) and the third answers false,
    // since 3 < 3 fails.
    bool keepGoing() override { return at_ == 0 || ++asked_ < at_; }

private:
    int at_;
    int asked_ = 0;
};

TEST(QuembraFields, DecodersAreLittleEndianAndStayInsideTheirField)
{
    // Layout: a word at 0..1, a text with its length byte at 2..5, and a float at 8..11.
    QuembraRecord r(16);
    r.word(0, 0x0102).text(2, "abc").single(8, 5.2f);
    const QByteArray b = r.bytes;
    EXPECT_EQ(GETWORD(b, 0), 0x0102);
    // A word at 15 would need byte 16, one past the end, so the decoder gives no value rather than
    // a partial read.
    EXPECT_EQ(GETWORD(b, 15), std::nullopt);
    EXPECT_EQ(GETSTRING(b, 2, 4), "abc");
    EXPECT_EQ(GETSTRING(b, 2, 3), std::nullopt);  // the length byte reaches past the slot
    EXPECT_EQ(GETSTRING(QByteArrayView(b).first(5), 2, 11), std::nullopt);  // past the record
    EXPECT_EQ(GETFLOAT(b, 8), 5.2f);
    // A float at 13 would need bytes 13..16, again one past the end.
    EXPECT_EQ(GETFLOAT(b, 13), std::nullopt);

    struct DateCase {
        quint16 days;
        QDate expected;  // invalid: none
    } dates[] = {{1, {1981, 1, 1}}, {366, {1982, 1, 1}}, {15720, {2024, 1, 15}}, {0, {}}, {0xFFFF, {}}};
    for (const DateCase& c : dates) {
        const QByteArray w = QuembraRecord(2).word(0, c.days).bytes;
        EXPECT_EQ(GETDATE(w, 0).value_or(QDate()), c.expected) << c.days;
    }
    EXPECT_EQ(QuembraDATE(15720), QDate(2024, 1, 15));
    // The byte-view overload reads the same little-endian day count as the numeric one, as the
    // expectation of the day after 15720 shows.
    EXPECT_EQ(QuembraDATE(QByteArrayView("\x69\x3D", 2)), QDate(2024, 1, 16));

    // 100 euros in pesetas at 166.386 pesetas per euro is 16638.6. Read plainly, the double comes
    // back as stored; with the conversion flag it is divided back to 100.
    const QByteArray d = QuembraRecord(8).real(0, 100 * 166.386).bytes;
    EXPECT_DOUBLE_EQ(*GETDOUBLE(d, 0), 16638.6);
    EXPECT_NEAR(*GETDOUBLE(d, 0, true), 100.0, 1e-9);
    // The byte above 0x7F maps to ñ, so TOANSI does not read its input as Latin-1.
    EXPECT_EQ(TOANSI("Espa\xA4" "a"), u"España"_s);
}

// Every field filled to its slot's end with distinct first and last bytes,
// and the gaps between fields with noise: a field read one byte off shows.
TEST(QuembraFields, EveryFieldOfEveryLayoutAtItsOffset)
{
    const QDate day(2010, 7, 5);  // day count 0x2A0E: two distinct bytes
    QString why;

    // Every text fills its slot to the last byte: the 30-character title, 45-character NIF,
    // 148-character country and 255-character remarks each leave room only for their length byte.
    QuembraRecord s = subcuenta("43000000X9", fill(30), fill(45, 'N', 'F'), 1, fill(148, 'E', 'S'),
                                fill(255, 'O', 'B'));
    const auto sub = decodeQuembraSubcuenta(s.bytes, &why);
    ASSERT_TRUE(sub) << why.toStdString();
    EXPECT_EQ(sub->codigo, u"43000000X9"_s);
    EXPECT_EQ(sub->titulo, QString::fromLatin1(fill(30)));
    EXPECT_EQ(sub->observaciones, QString::fromLatin1(fill(255, 'O', 'B')));
    EXPECT_EQ(sub->nif, QString::fromLatin1(fill(45, 'N', 'F')));
    EXPECT_EQ(sub->pais, QString::fromLatin1(fill(148, 'E', 'S')));
    // Kind 1 maps to NIF type 2.
    EXPECT_EQ(sub->tipoNif, 2);
    // Each iteration writes into s itself. Kinds 0, 1, 2 and 255 map to types 1, 2, 6 and 6, so
    // every kind tried from 2 upward reads as 6.
    for (auto [kind, tipo] : {std::pair{0, 1}, {1, 2}, {2, 6}, {255, 6}})
        EXPECT_EQ(decodeQuembraSubcuenta(s.byte(356, uchar(kind)).bytes, &why)->tipoNif, tipo);

    // 0x0102 and 0x0304 read little-endian as 258 and 772. The amount 1234.5678 prints with two
    // decimals as 1234.57, and flag 0x0C with tick '*' gives Ctrl347 S and punteo "*".
    QuembraRecord a = apunte(0x0102, 0x0304, day, "57200000X1", 'H', 1234.5678, fill(30, 'C', 'K'), 0x0C, '*');
    // Noise in the four bytes that no field uses shows that no decoder reads outside its slot.
    for (int gap : {57, 59, 61, 62})
        a.byte(gap, 0xEE);
    const auto ap = decodeQuembraApunte(a.bytes, false, &why);
    ASSERT_TRUE(ap) << why.toStdString();
    EXPECT_EQ(QStringList({QString::number(ap->apunte), QString::number(ap->asiento), ap->fecha.toString(Qt::ISODate),
                           ap->cuenta, ap->dh, ap->concepto, ap->importe.toFixed(), ap->punteo,
                           ap->ctrl347 ? u"S"_s : u"N"_s}),
              QStringList({u"258"_s, u"772"_s, u"2010-07-05"_s, u"57200000X1"_s, u"H"_s,
                           QString::fromLatin1(fill(30, 'C', 'K')), u"1234.57"_s, u"*"_s, u"S"_s}));
    // This changes a in place: flag 0x0D reads as no Ctrl347, and the tick, now 0, carries into
    // the next check.
    EXPECT_FALSE(decodeQuembraApunte(a.byte(58, 0x0D).byte(60, 0).bytes, false, &why)->ctrl347);
    // With the tick byte cleared by the line above, punteo reads as a single blank.
    EXPECT_EQ(decodeQuembraApunte(a.bytes, false, &why)->punteo, u" "_s);

    // The 27-character sale/purchase text fills its 28-byte slot at 29..56, right up to the base
    // at 57.
    QuembraRecord v = iva(0x0102, 0x0304, day, 1, fill(10, 'D', 'N'), fill(10, 'P', 'Q'), fill(27, 'V', 'W'), 200.25,
                          21.0f, 5.2f, 42.05, fill(30, 'T', 'X'));
    for (int gap = 81; gap < 95; ++gap)
        v.byte(gap, 0xEE);
    const auto in = decodeQuembraIva(v.bytes, false, &why);
    ASSERT_TRUE(in) << why.toStdString();
    EXPECT_EQ(QStringList({QString::number(in->apunte), QString::number(in->asiento), in->fecha.toString(Qt::ISODate),
                           in->tipo, in->numDoc, in->cliProv, in->ventComp, in->base.toFixed(),
                           QString::number(in->tipoIva), QString::number(in->tipoRec), in->iva.toFixed(),
                           in->concepto}),
              QStringList({u"258"_s, u"772"_s, u"2010-07-05"_s, u"R"_s, QString::fromLatin1(fill(10, 'D', 'N')),
                           QString::fromLatin1(fill(10, 'P', 'Q')), QString::fromLatin1(fill(27, 'V', 'W')),
                           u"200.25"_s, u"21"_s, u"5.2"_s, u"42.05"_s, QString::fromLatin1(fill(30, 'T', 'X'))}));
    // Book byte 0 gives register S instead of R.
    EXPECT_EQ(decodeQuembraIva(v.byte(6, 0).bytes, false, &why)->tipo, u"S"_s);

    // The due date is 0x0101, that is 257 days, after 5 July 2010, which lands on 19 March 2011.
    QuembraRecord e = efecto(day, 1, day.addDays(0x0101), fill(10, 'J', 'L'), fill(30, 'G', 'H'), 77.5, 3, 7,
                             fill(10, 'B', 'Y'));
    // Noise goes in the four leading bytes, in 59..60 between amount and type, and in 74 and 83,
    // which lie after the 10-character bank text up to the record's end.
    for (int gap : {0, 1, 2, 3, 59, 60, 74, 83})
        e.byte(gap, 0xEE);
    const auto ef = decodeQuembraEfecto(e.bytes, false, &why);
    ASSERT_TRUE(ef) << why.toStdString();
    // Kind 1 reads as P, type 3 as O and state 7 as "07"; the amount shows two decimals.
    EXPECT_EQ(QStringList({ef->fecha.toString(Qt::ISODate), ef->tipo, ef->vto.toString(Qt::ISODate), ef->sujeto,
                           ef->concepto, ef->importe.toFixed(), ef->tipoEfecto, ef->estado, ef->banco}),
              QStringList({u"2010-07-05"_s, u"P"_s, u"2011-03-19"_s, QString::fromLatin1(fill(10, 'J', 'L')),
                           QString::fromLatin1(fill(30, 'G', 'H')), u"77.50"_s, u"O"_s, u"07"_s,
                           QString::fromLatin1(fill(10, 'B', 'Y'))}));
    // Types 0, 1 and 2 read as L, T and R, and 4 gives an empty letter. Each write stays in e, so
    // type 4 is still set afterwards.
    for (auto [type, letter] : {std::pair{0, "L"}, {1, "T"}, {2, "R"}, {4, ""}})
        EXPECT_EQ(decodeQuembraEfecto(e.byte(61, uchar(type)).bytes, false, &why)->tipoEfecto,
                  QString::fromLatin1(letter));
    // Kind byte 0 reads as C. The state is cleared in the same chain and stays cleared for the
    // next check.
    EXPECT_EQ(decodeQuembraEfecto(e.byte(6, 0).byte(62, 0).bytes, false, &why)->tipo, u"C"_s);
    // State 0, left by the line above, gives an empty state, not "00".
    EXPECT_EQ(decodeQuembraEfecto(e.bytes, false, &why)->estado, QString());

    // A 31-character name whose last byte goes through the same character mapping as TOANSI.
    QuembraRecord m = MasterBuilder(fill(31, 'Q', '\xA4'), day).record;
    const auto master = parseQuembraMaster(m.bytes);
    ASSERT_TRUE(master);
    // Only the last byte changes: the first 30 characters stay as they are and the last becomes ñ.
    EXPECT_EQ(master->name, QString::fromLatin1(fill(30, 'Q', 'm')) + u"ñ"_s);
    EXPECT_EQ(master->fecha, day);
    // 49 bytes are too few for a master record.
    EXPECT_FALSE(parseQuembraMaster(QByteArrayView(m.bytes).first(49)));
    // A name length byte of 40 reaches past the name field, so the master is refused.
    EXPECT_FALSE(parseQuembraMaster(m.text(16, "x", 40).bytes));
}

TEST(QuembraFields, DamagedFieldsMakeTheRecordAnErrorRow)
{
    const QDate day(2024, 1, 15);
    QString why;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each case breaks a single field of an otherwise valid journal line; the decoder must refuse
    // it and explain why.
    struct Case {
        const char* name;
        QuembraRecord record;
    } journal[] = {
        {"length byte past its field", apunte(1, 1, day, "5720000000", 'D', 1).text(18, "x", 31)},
        {"day count 0", apunte(1, 1, day, "5720000000", 'D', 1).word(4, 0)},
        {"day count 65535", apunte(1, 1, day, "5720000000", 'D', 1).word(4, 0xFFFF)},
        {"NaN amount", apunte(1, 1, day, "5720000000", 'D', nan)},
        {"infinite amount", apunte(1, 1, day, "5720000000", 'D', inf)},
        {"side neither D nor H", apunte(1, 1, day, "5720000000", 'X', 1)},
    };
    // why is cleared first, so that an explanation left by an earlier case cannot satisfy the
    // check.
    for (const Case& c : journal) {
        why.clear();
        EXPECT_FALSE(decodeQuembraApunte(c.record.bytes, false, &why)) << c.name;
        EXPECT_FALSE(why.isEmpty()) << c.name;
    }
    // A NaN rate refuses a VAT record, just as a NaN amount refuses a journal line.
    EXPECT_FALSE(decodeQuembraIva(iva(1, 1, day, 1, "1", "", "", 1, float(nan), 0, 0).bytes, false, &why));
    // Length 28 in the 28-byte sale/purchase slot leaves no room for the length byte itself.
    EXPECT_FALSE(decodeQuembraIva(iva(1, 1, day, 1, "1", "", "", 1, 21, 0, 0).text(29, "x", 28).bytes, false, &why));
    // Length 46 overflows the 46-byte NIF slot in the same way.
    EXPECT_FALSE(decodeQuembraSubcuenta(subcuenta("4300000001", "T").text(310, "x", 46).bytes, &why));
    // An empty due date, stored as day count 0, refuses a portfolio record.
    EXPECT_FALSE(decodeQuembraEfecto(efecto(day, 0, {}, "", "", 1, 0, 0, "").bytes, false, &why));
}

TEST(QuembraDump, EachLineIsReadByItsOwnLengthAndDamageResynchronises)
{
    using Item = QuembraDumpReader::Item;
    // Stored little-endian, the two words put CR LF inside the 4 bytes. A reader that split at CR
    // LF instead of using the length prefix would cut this record.
    const QByteArray good = QuembraRecord(4).word(0, 0x0D0A).word(2, 0x0A0D).bytes;  // CR LF inside the record
    struct Case {
        const char* name;
        QByteArray dump;
        QList<Item> items;
    } cases[] = {
        {"whole lines", "4," + good + "\r\n4," + good + "\r\n", {Item::Record, Item::Record}},
        {"wrong length", "4," + good + "\r\n5,abcde\r\n4," + good + "\r\n",
         {Item::Record, Item::WrongLength, Item::Record}},
        {"prefix too long", "7,abc\r\n4," + good + "\r\n", {Item::Damaged, Item::Record}},
        {"garbage between", "4," + good + "\r\nxyz\r\n\r\n4\r\n4," + good + "\r\n",
         {Item::Record, Item::Damaged, Item::Record}},
        {"no comma", "4;" + good + "\r\n4," + good + "\r\n", {Item::Damaged, Item::Record}},
        {"truncated last line", "4," + good + "\r\n4,ab", {Item::Record, Item::Damaged}},
        {"only digits at the end", "4," + good + "\r\n12", {Item::Record, Item::Damaged}},
        {"no final CR LF", "4," + good, {Item::Damaged}},
        {"empty", "", {}},
        // The end-of-file mark in the last byte is no part of a line.
        {"Ctrl-Z at the end", "4," + good + "\r\n\x1A", {Item::Record}},
        {"Ctrl-Z alone", "\x1A", {}},
        {"two Ctrl-Z at the end", "4," + good + "\r\n\x1A\x1A", {Item::Record, Item::Damaged}},
    };
    for (const Case& c : cases) {
        QBuffer buffer;
        buffer.setData(c.dump);
        buffer.open(QIODevice::ReadOnly);
        // The reader expects 4-byte records; a line of another length comes back as WrongLength
        // without its data.
        QuembraDumpReader reader(buffer, 4);
        QList<Item> items;
        // The cap of 10 ends the loop even if the reader never reaches End.
        for (Item i = reader.next(); i != Item::End && items.size() < 10; i = reader.next()) {
            items << i;
            if (i == Item::Record) {
                // Each record must come back byte for byte, including the CR LF inside it.
                EXPECT_EQ(reader.record().toByteArray(), good) << c.name;
            }
        }
        EXPECT_EQ(items, c.items) << c.name;
    }
}

// Indexes 1 to 98 give a concept whose code is the index plus one in two digits (1 gives "02", 98
// gives "99"). From 101, the index gives a state coded as index minus 99 (101 gives "02"). Indexes
// 99 and 199 would need code "100", so the entry is kept as Skipped with an error.
TEST(QuembraDump, ArrCfgRecordsByIndex)
{
    struct Case {
        int index;
        QByteArray text;
        QuembraArrEntry::Kind kind;
        const char* code;
        bool error;
    } cases[] = {{1, "Cobro", QuembraArrEntry::Kind::Concepto, "02", false},
                 {98, "Pago", QuembraArrEntry::Kind::Concepto, "99", false},
                 {99, "Cien", QuembraArrEntry::Kind::Skipped, "100", true},
                 {101, "Pendiente", QuembraArrEntry::Kind::Estado, "02", false},
                 {199, "Cien", QuembraArrEntry::Kind::Skipped, "100", true},
                 {5, QByteArray(30, 'x'), QuembraArrEntry::Kind::Concepto, "06", false}};
    for (const Case& c : cases) {
        // Each entry is a 31-byte record holding one text; the index comes from the caller.
        const auto e = quembraArrEntry(QuembraRecord(31).text(0, c.text).bytes, c.index);
        ASSERT_TRUE(e) << c.index;
        EXPECT_EQ(e->kind, c.kind) << c.index;
        EXPECT_EQ(e->codigo, QString::fromLatin1(c.code)) << c.index;
        EXPECT_EQ(e->error.isEmpty(), !c.error) << c.index;
    }
    // Indexes 0 and 100 give no entry at all, unlike 99 and 199.
    EXPECT_FALSE(quembraArrEntry(QuembraRecord(31).text(0, "x").bytes, 0));
    EXPECT_FALSE(quembraArrEntry(QuembraRecord(31).text(0, "x").bytes, 100));
    // A record with no text gives no entry.
    EXPECT_FALSE(quembraArrEntry(QuembraRecord(31).bytes, 7));
    // A length byte of 31 in a 31-byte record still gives an entry, but one carrying an error.
    EXPECT_FALSE(quembraArrEntry(QuembraRecord(31).text(0, "x", 31).bytes, 7)->error.isEmpty());
}

TEST(QuembraExporter, OnlyAnAbsolutePathToAnExecutableRuns)
{
    TestFolder dir;
    QFile plain(dir.file("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A bare file name, a missing path, a folder, a non-executable file and an empty string must
    // each fail before any process starts.
    for (const QString& program : {QFileInfo(QStringLiteral(FAKE_EXPORTER)).fileName(), dir.file("missing"),
                                   dir.path(), dir.file("plain.txt"), QString()}) {
        const auto outcome = commandRunner().run({program, {QStringLiteral("-STOP")}, dir.path()}, {});
        EXPECT_EQ(outcome.result, CommandRunner::Result::NotStarted) << program.toStdString();
    }
    // The fake exporter writes exporter-calls.txt in its working folder when it runs, so the
    // file's absence shows that none of the five started.
    EXPECT_FALSE(QFile::exists(dir.file("exporter-calls.txt")));
    // The fake exporter's absolute path does run and leaves the calls file behind.
    const auto ran = commandRunner().run({QStringLiteral(FAKE_EXPORTER), {QStringLiteral("-STOP")}, dir.path()}, {});
    EXPECT_EQ(ran.result, CommandRunner::Result::Finished);
    EXPECT_EQ(ran.exitCode, 0);
    EXPECT_TRUE(QFile::exists(dir.file("exporter-calls.txt")));
}

class QuembraImportTest : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // Stopping after a fatal failure in the base SetUp keeps the rest from running on a
        // half-built fixture.
        ASSERT_FALSE(HasFatalFailure());
        // The sample company "---" for 2024 is the one connectSampleCompany opens in runImport.
        // Its chart is replaced with the seven accounts below, so the expected Cuentas rows are
        // these plus whatever the import adds.
        ASSERT_TRUE(createTestCompany(u"---"_s, u"Empresa ejemplo"_s, 2024));
        TSQLITEDATASOURCE sample;
        ASSERT_TRUE(sample.CONNECT(companyFile(u"---"_s)));
        sample.Execute(u"DELETE FROM Cuentas"_s);
        for (auto [code, title, tipo] : {std::tuple{"400", "Proveedores", "H"}, {"4000", "Proveedores euros", "H"},
                                         {"43", "Clientes", "D"}, {"430", "Clientes", "D"}, {"570", "Caja", "D"},
                                         {"600", "Compras", "D"}, {"700", "Ventas", "H"}})
            sample.Execute(u"INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES(?,?,?)"_s,
                           {Value(code), Value(title), Value(tipo)});
        // The master file gives the company name and start date; each test's dumps sit beside it
        // in src.
        ASSERT_TRUE(MasterBuilder("Quembra SA", QDate(2024, 1, 1)).write(master()));
    }
    void TearDown() override
    {
        // With no company there is nothing to check. Otherwise the books must stay consistent
        // whatever the test's outcome.
        if (company) {
            const QStringList findings = checkBookInvariants(db());
            EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
        }
        CompanyFixture::TearDown();
    }

    QString master() const { return src.file("MASTER07.CTB"); }
    // dump("APUNTE") gives APUNTE07.$$$, the name the importer expects beside MASTER07.CTB.
    QString dump(const char* table) const { return src.file(QByteArray(table) + "07.$$$"); }

    // Taking an rvalue reference lets callers pass a temporary monitor; inside, it is a named
    // lvalue that lives until runImport returns.
    QuembraImporter::Outcome runImport(bool convert = false, QuembraMonitor&& monitor = QuembraMonitor(),
                                       const QString& exporter = {}, const QString& masterPath = {})
    {
        auto sample = connectSampleCompany();
        EXPECT_TRUE(sample);
        // An empty masterPath means the fixture's master. The import date is always 1 January
        // 2024.
        QuembraImporter import(*company, *sample, masterPath.isEmpty() ? master() : masterPath, QDate(2024, 1, 1),
                               convert, monitor);
        import.setExporter(exporter);
        const auto outcome = import.run();
        // Errors and progress are copied before the importer goes out of scope, because the tests
        // read them after runImport returns.
        errors = import.aError;
        progress = import.progressText();
        return outcome;
    }

    // Each row becomes its cells as text joined with '|', so a whole table compares as one
    // QStringList.
    QStringList rows(const QString& sql)
    {
        QStringList out;
        for (const Row& r : db().QueryArray(sql)) {
            QStringList cells;
            for (const Value& v : r)
                cells << v.toText();
            out << cells.join(u'|');
        }
        return out;
    }

    TestFolder src;
    QStringList errors;
    QString progress;
};

TEST_F(QuembraImportTest, ImportsEveryStepIntoTheNewCompany)
{
    // 9990000000 has no account in the sample chart; that gives the first expected error.
    ASSERT_TRUE(QuembraDumpBuilder()
                    .add(subcuenta("4300000001", "Cliente Pe\xA4" "a  ", "12345678Z", 0, "ES", " Buen cliente "))
                    .add(subcuenta("4000000002", "Proveedor", "B1", 1))
                    .add(subcuenta("4310000003", "Efectos", "", 7))
                    .add(subcuenta("5700000004", "Caja"))
                    .add(subcuenta("9990000000", "Sin cuenta"))
                    .write(dump("CUENTA")));
    // Entries 1 to 3 are sales on 15, 16 and 17 January, each a 121 debit against credits of 100
    // and 21. Entries 4 and 5 are purchases on the 20th and 21st.
    QuembraDumpBuilder journal;
    for (int e = 1; e <= 3; ++e)
        journal.add(apunte(1, e, QDate(2024, 1, 14 + e), "4300000001", 'D', 121, "Factura n\xA7 15", 0x0C, '*'))
            .add(apunte(2, e, QDate(2024, 1, 14 + e), "7000000000", 'H', 100))
            .add(apunte(3, e, QDate(2024, 1, 14 + e), "4770000000", 'H', 21));
    journal.add(apunte(1, 4, QDate(2024, 1, 20), "6000000000", 'D', 100))
        .add(apunte(2, 4, QDate(2024, 1, 20), "4720000000", 'D', 21))
        .add(apunte(3, 4, QDate(2024, 1, 20), "4000000002", 'H', 121))
        .add(apunte(1, 5, QDate(2024, 1, 21), "6000000000", 'D', 100))
        .add(apunte(2, 5, QDate(2024, 1, 21), "4720000000", 'D', 26.2))
        .add(apunte(3, 5, QDate(2024, 1, 21), "4000000002", 'H', 126.2));
    ASSERT_TRUE(journal.write(dump("APUNTE")));
    QuembraDumpBuilder vat;
    for (int e = 1; e <= 3; ++e)
        vat.add(iva(1, e, QDate(2024, 1, 14 + e), 1, " 15", "4300000001", "7000000000", 100, 21, 0, 21, "Venta"));
    // Entry 4's VAT is 21.01 instead of 21. Entry 5 carries a 5.2 surcharge with a VAT of 99.99.
    // The expected LibroIva rows show what each becomes.
    vat.add(iva(3, 4, QDate(2024, 1, 20), 0, "C-1", "4000000002", "6000000000", 100, 21, 0, 21.01, "Compra"))
        .add(iva(3, 5, QDate(2024, 1, 21), 0, "C-2", "4000000002", "6000000000", 100, 21, 5.2f, 99.99, "Recargo"));
    ASSERT_TRUE(vat.write(dump("DATIVA")));
    // The portfolio dump is written in lower case, and the expected Cartera rows show it is still
    // read.
    ASSERT_TRUE(QuembraDumpBuilder()
                    .add(efecto(QDate(2024, 1, 15), 0, QDate(2024, 2, 15), "4300000001", "Efecto", 121, 1, 2,
                                "5720000000"))
                    .add(efecto(QDate(2024, 1, 20), 1, QDate(2024, 3, 1), "4000000002", "Pago", 121, 9, 0, ""))
                    .write(src.file("cartef07.$$$")));
    // Indexes 0 and 100 give no entry, and 99 and 199 give errors. The rest become concepts 02 and
    // 06 and state 02.
    ASSERT_TRUE(ArrCfgBuilder()
                    .set(0, "No usado")
                    .set(1, "Cobro")
                    .set(5, "Pago n\xA7")
                    .set(99, "Noventa y nueve")
                    .set(100, "No usado")
                    .set(101, "Pendiente")
                    .set(199, "Mal")
                    .write(src.file("quembraarr.cfg"), "corto"));

    // The three error rows below do not stop the import; they only change its outcome.
    EXPECT_EQ(runImport(), QuembraImporter::Outcome::ImportedWithErrors);
    EXPECT_TRUE(progress.startsWith(u"Extrayendo datos de Quembra... Ok.\r\nImportando CONFIGURACION: 100%\r\n"
                                    "Importando CUENTAS: 100%\r\nImportando SUBCUENTAS: 100%\r\n"
                                    "Importando DIARIO: 100%\r\nImportando LIBRO DE IVA: 100%\r\n"
                                    "Importando CARTERA: 100%\r\nImportando CONCEPTOS y ESTADOS: 100%\r\n\r\n"
                                    "Se han producido errores al importar los datos."_s))
        << progress.toStdString();
    // The three errors are one refused subaccount and two cfg entries whose code would be 100.
    ASSERT_EQ(errors.size(), 3) << errors.join(u'\n').toStdString();
    EXPECT_EQ(errors[0], u"Subcuentas(9990000000) No existe la cuenta."_s);
    // Each cfg entry is 31 bytes, so index 99 starts at 99 × 31 = 3069.
    EXPECT_TRUE(
        errors[1].startsWith(u"Descripción: El código 100 no cabe en dos cifras.  -  quembraarr.cfg (byte 3069)"_s))
        << errors[1].toStdString();
    // Index 199 starts at 199 × 31 = 6169.
    EXPECT_TRUE(errors[2].contains(u"(byte 6169)"_s)) << errors[2].toStdString();

    // The text import reads the product's text exports with these.
    company->configTable()->Refresh();
    // The import sets the text import's file names, format and separator in Config.
    EXPECT_EQ(rows(u"SELECT FSubcue,FDiario,FormatoDOS,FormatoDatos,Separ FROM Config"_s),
              QStringList{u"CUENTAS.TXT|DIARIO.TXT|S|1|,"_s});
    const ImportSettings text = readImportSettings(*company);
    EXPECT_EQ(text.format.layout, ImportLayout::Quembra);
    EXPECT_TRUE(text.format.dos);
    EXPECT_EQ(text.format.separator, u","_s);
    // The company's start date comes from the date given to the importer.
    EXPECT_EQ(db().QueryValue(u"SELECT Fecha FROM Config"_s).toDate(), QDate(2024, 1, 1));
    EXPECT_EQ(count(u"Log"_s, u"Info='Importar desde Quembra empresa 07'"_s), 1);

    // The sample's chart, and what a verification asks for under what was
    // imported: accounts, title subaccounts, the journal's subaccounts.
    EXPECT_EQ(rows(u"SELECT Codigo,Tipo FROM Cuentas ORDER BY Codigo"_s),
              QStringList({u"400|H"_s, u"4000|H"_s, u"43|D"_s, u"430|D"_s, u"4300|D"_s, u"431|D"_s, u"4310|D"_s,
                           u"472|D"_s, u"477|H"_s, u"570|D"_s, u"600|D"_s, u"700|H"_s}));
    // 4300000001's title loses its trailing blanks, its remarks lose the blanks at both ends, and
    // \xA4 becomes ñ. NIF kinds 0, 1 and 7 give types 1, 2 and 6. Subaccounts read from the dump
    // carry a Ctrl347 value, while those made for the chart or the journal leave it empty.
    EXPECT_EQ(rows(u"SELECT Codigo,Titulo,TipoNIF,NIF,Pais,Observaciones,Tipo,Ctrl347 FROM Subcuentas "
                   "ORDER BY Codigo"_s),
              QStringList({u"4000000000|Proveedores euros|1||||H|"_s, u"4000000002|Proveedor|2|B1|||H|S"_s,
                           u"4300000000|Clientes|1||||D|"_s,
                           u"4300000001|Cliente Peña|1|12345678Z|ES|Buen cliente|D|S"_s,
                           u"4310000000|Clientes, efectos comerciales a cobrar|1||||D|"_s,
                           u"4310000003|Efectos|6||||D|S"_s, u"4720000000|Hacienda Pública, IVA soportado|1||||D|"_s,
                           u"4770000000|Hacienda Pública, IVA repercutido|1||||H|"_s, u"5700000000|Caja|1||||D|"_s,
                           u"5700000004|Caja|1||||D|N"_s, u"6000000000|Compras|1||||D|"_s,
                           u"7000000000|Ventas|1||||H|"_s}));
    // The first line's flag and tick give Ctrl347 S and punteo *. The sale invoice linked to it
    // gives Enlace "i R " and NumDoc 15, which is " 15" without its blank. Entry 5's third line
    // carries the purchase invoice C-2 as "i S ".
    EXPECT_EQ(rows(u"SELECT Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber,Punteo,Enlace,Ctrl347,NumDoc FROM Diario "
                   "WHERE Asiento IN ('000001','000005') ORDER BY Asiento,Apunte"_s),
              QStringList({u"000001|000001|4300000001|D|Factura nº 15|121|0|*|i R |S|15"_s,
                           u"000001|000002|7000000000|H|Apunte|0|100| || |"_s,
                           u"000001|000003|4770000000|H|Apunte|0|21| || |"_s,
                           u"000005|000001|6000000000|D|Apunte|100|0| || |"_s,
                           u"000005|000002|4720000000|D|Apunte|26.2|0| || |"_s,
                           u"000005|000003|4000000002|H|Apunte|0|126.2| |i S | |C-2"_s}));
    // Document 15, repeated in three sales, becomes 15, 15A and 15B. Only purchases get a register
    // number, 000001 and 000002 in date order. C-1 keeps its VAT of 21.01 for a total of 121.01.
    // C-2's VAT and surcharge are 100 × 21% = 21 and 100 × 5.2% = 5.2, for a total of 126.2, not
    // its record's 99.99.
    EXPECT_EQ(rows(u"SELECT Tipo,Libro,NumDoc,Registro,CliProv,VentComp,Asiento,Apunte,Base1,TipoIva1,TipoRec1,Iva1,"
                   "Rec1,Base,IVA,Recargo,TotalFact,Concepto,Base2 FROM LibroIva ORDER BY Fecha"_s),
              QStringList({u"R|E|15||4300000001|7000000000|000001|000001|100|21|0|21|0|100|21|0|121|Venta|0"_s,
                           u"R|E|15A||4300000001|7000000000|000002|000001|100|21|0|21|0|100|21|0|121|Venta|0"_s,
                           u"R|E|15B||4300000001|7000000000|000003|000001|100|21|0|21|0|100|21|0|121|Venta|0"_s,
                           u"S|R|C-1|000001|4000000002|6000000000|000004|000003|100|21|0|21.01|0|100|21.01|0|121.01|"
                           "Compra|0"_s,
                           u"S|R|C-2|000002|4000000002|6000000000|000005|000003|100|21|5.2|21|5.2|100|21|5.2|126.2|"
                           "Recargo|0"_s}));
    // Portfolio items are numbered 1 and 2 in file order. Type 1 gives T and state 2 gives "02";
    // type 9 and state 0 give empty values. Due dates are stored as dd/MM/yyyy text.
    EXPECT_EQ(rows(u"SELECT Tipo,NumDoc,NEfecto,Vto,TipoEfecto,Sujeto,Banco,Concepto,Importe,Estado,FAsiento IS NULL,"
                   "Asiento,Pagado FROM Cartera ORDER BY NEfecto"_s),
              QStringList({u"C|1|1|15/02/2024|T|4300000001|5720000000|Efecto|121|02|1||"_s,
                           u"P|2|2|01/03/2024||4000000002||Pago|121||1||"_s}));
    // The cfg's \xA7 is kept as §, while the same byte in the journal's concept became º above, so
    // the two texts are not converted the same way.
    EXPECT_EQ(rows(u"SELECT 'C',Codigo,Descri FROM Conceptos UNION ALL SELECT 'E',Codigo,Descri FROM Estados"_s),
              QStringList({u"C|02|Cobro"_s, u"C|06|Pago n\u00A7"_s, u"E|02|Pendiente"_s}));
}

TEST_F(QuembraImportTest, PesetasAreConvertedToEurosOnlyWhenAsked)
{
    // 100 euros expressed in pesetas.
    const double pesetas = 100 * 166.386;
    ASSERT_TRUE(QuembraDumpBuilder()
                    .add(apunte(1, 1, QDate(2024, 2, 1), "5700000004", 'D', pesetas))
                    .add(apunte(2, 1, QDate(2024, 2, 1), "7000000000", 'H', pesetas))
                    .write(dump("APUNTE")));
    ASSERT_TRUE(QuembraDumpBuilder()
                    .add(iva(2, 1, QDate(2024, 2, 1), 1, "9", "", "", pesetas, 21, 0, pesetas * 0.21))
                    .write(dump("DATIVA")));
    ASSERT_TRUE(QuembraDumpBuilder()
                    .add(efecto(QDate(2024, 2, 1), 0, QDate(2024, 3, 1), "", "", pesetas, 0, 0, ""))
                    .write(dump("CARTEF")));
    // Both runs read the same dumps. The tables are emptied first, so each run's sums stand alone.
    for (bool convert : {false, true}) {
        for (const char* table : {"Cuentas", "Diario", "LibroIva", "Cartera"})
            test::writeFixtureRows(db(), u"DELETE FROM "_s + QString::fromLatin1(table));
        EXPECT_EQ(runImport(convert), QuembraImporter::Outcome::Imported) << errors.join(u'\n').toStdString();
        // Unconverted, the VAT 16638.6 × 0.21 = 3494.106 rounds to 3494.11, and the total is
        // 16638.6 + 3494.11 = 20132.71. Converted, the amounts become 100, 21 and 121.
        const QStringList expected = convert ? QStringList({u"100|100|21|121|100"_s})
                                             : QStringList({u"16638.6|16638.6|3494.11|20132.71|16638.6"_s});
        EXPECT_EQ(rows(u"SELECT (SELECT Sum(Debe) FROM Diario),Base,IVA,TotalFact,(SELECT Importe FROM Cartera) "
                       "FROM LibroIva"_s),
                  expected)
            << convert;
    }
}

TEST_F(QuembraImportTest, DamagedDumpsGiveErrorRowsAndLaterRecordsAreImported)
{
    const QDate day(2024, 3, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QuembraDumpBuilder journal;
    // Each 63-byte journal line takes 3 + 63 + 2 = 68 bytes in the dump; that sets the byte
    // offsets in the expected errors.
    journal.add(apunte(1, 1, day, "5700000004", 'D', 10))
        .add(apunte(2, 1, day, "7000000000", 'H', 10))
        .line(QByteArray(62, 'x'))                                           // a record of another length
        .raw("danado\r\n")                                                   // no line at all
        .add(apunte(1, 90, day, "5700000004", 'D', 1).text(18, "largo", 40))  // length byte past its field
        .add(apunte(1, 91, day, "5700000004", 'D', 1).word(4, 0))
        .add(apunte(1, 92, day, "5700000004", 'D', 1).word(4, 0xFFFF))
        .add(apunte(1, 93, day, "5700000004", 'D', nan))
        .add(apunte(1, 2, day, "5700000004", 'D', 20))
        .add(apunte(2, 2, day, "7000000000", 'H', 20))
        .raw("63," + apunte(1, 94, day, "5700000004", 'D', 1).bytes.left(30));  // cut short
    ASSERT_TRUE(journal.write(dump("APUNTE")));
    // The first subaccount's NIF length byte of 46 overflows its slot, so it is refused at byte 0
    // of CUENTA07.$$$.
    ASSERT_TRUE(QuembraDumpBuilder()
                    .add(subcuenta("5700000004", "Caja").text(310, "B12345678", 46))
                    .add(subcuenta("5700000005", "Banco"))
                    .write(dump("CUENTA")));

    EXPECT_EQ(runImport(), QuembraImporter::Outcome::ImportedWithErrors);
    // Only the two balanced entries reach Diario; every damaged line in between is skipped without
    // stopping the read.
    EXPECT_EQ(rows(u"SELECT Asiento||'/'||Apunte FROM Diario ORDER BY Asiento,Apunte"_s),
              QStringList({u"000001/000001"_s, u"000001/000002"_s, u"000002/000001"_s, u"000002/000002"_s}));
    // The refused subaccount's journal lines stay: a verification asks for
    // it, and so it is made, empty, with its title subaccount and the
    // journal's other subaccount.
    EXPECT_EQ(rows(u"SELECT Codigo FROM Subcuentas ORDER BY Codigo"_s),
              QStringList({u"5700000000"_s, u"5700000004"_s, u"5700000005"_s, u"7000000000"_s}));
    // Offsets follow the line sizes. The two good lines end at 136; the 62-byte line takes 67
    // bytes, to 203; "danado\r\n" takes 8, to 211. The four bad lines start 68 apart at 211, 279,
    // 347 and 415, two good lines follow at 483 and 551, and the cut line starts at 619.
    QStringList expected = {u"Texto de longitud no válida en la posición 310.  -  CUENTA07.$$$ (byte 0)"_s,
                            u"Registro de 62 bytes; se esperaban 63.  -  APUNTE07.$$$ (byte 136)"_s,
                            u"Línea dañada del volcado.  -  APUNTE07.$$$ (byte 203)"_s,
                            u"Texto de longitud no válida en la posición 18.  -  APUNTE07.$$$ (byte 211)"_s,
                            u"Fecha no válida en la posición 4.  -  APUNTE07.$$$ (byte 279)"_s,
                            u"Fecha no válida en la posición 4.  -  APUNTE07.$$$ (byte 347)"_s,
                            u"Importe no válido en la posición 49.  -  APUNTE07.$$$ (byte 415)"_s,
                            u"Línea dañada del volcado.  -  APUNTE07.$$$ (byte 619)"_s};
    // Every error row begins with this label.
    for (QString& e : expected)
        e.prepend(u"Descripción: "_s);
    EXPECT_EQ(errors, expected);
}

TEST_F(QuembraImportTest, TheExporterGetsItsArgumentsInAFolderWithBlanksAndSigns)
{
    // A folder name with a blank and an ampersand checks that each argument reaches the exporter
    // whole.
    const QString dir = src.file("a b&c");
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString masterPath = dir + u"/master07.ctb"_s;
    ASSERT_TRUE(MasterBuilder("Quembra SA", QDate(2024, 1, 1)).write(masterPath));
    // Only the cuenta and APUNTE files exist, cuenta in lower case. The expected calls pass an
    // existing file in its own case, and the missing DATIVA and CARTEF files under upper-case
    // names.
    for (const char* table : {"cuenta07.ctb", "APUNTE07.CTB"}) {
        QFile f(dir + u'/' + QString::fromLatin1(table));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QuembraDumpBuilder()
                    .add(apunte(1, 1, QDate(2024, 2, 1), "5700000004", 'D', 5))
                    .add(apunte(2, 1, QDate(2024, 2, 1), "7000000000", 'H', 5))
                    .write(src.file("journal.bytes")));
    // The fake exporter reads exporter.txt. This line pairs the journal dump's name with the
    // prepared bytes, which are where the two Diario lines below come from.
    QFile description(dir + u"/exporter.txt"_s);
    ASSERT_TRUE(description.open(QIODevice::WriteOnly));
    description.write("APUNTE07.$$$ " + src.file("journal.bytes").toUtf8() + "\n");
    description.close();

    EXPECT_EQ(runImport(false, QuembraMonitor(), QStringLiteral(FAKE_EXPORTER), masterPath),
              QuembraImporter::Outcome::Imported)
        << errors.join(u'\n').toStdString();
    EXPECT_EQ(count(u"Diario"_s), 2);
    QFile calls(dir + u"/exporter-calls.txt"_s);
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    // The working folder is compared in canonical form, so links or relative parts in the path do
    // not break the match.
    const QString cwd = QFileInfo(dir).canonicalFilePath();
    // The exporter gets one -SAVE call per table, with the source file and then the dump name, and
    // a final -STOP, all run in the master's folder.
    EXPECT_EQ(QString::fromUtf8(calls.readAll()).split(u'\n', Qt::SkipEmptyParts),
              QStringList({cwd + u" | -SAVE | "_s + dir + u"/cuenta07.ctb | CUENTA07.$$$"_s,
                           cwd + u" | -SAVE | "_s + dir + u"/APUNTE07.CTB | APUNTE07.$$$"_s,
                           cwd + u" | -SAVE | "_s + dir + u"/DATIVA07.CTB | DATIVA07.$$$"_s,
                           cwd + u" | -SAVE | "_s + dir + u"/CARTEF07.CTB | CARTEF07.$$$"_s, cwd + u" | -STOP"_s}));
}

TEST_F(QuembraImportTest, CancelDuringTheExportEndsTheExporterAndKeepsNothing)
{
    QFile description(src.file("exporter.txt"));
    ASSERT_TRUE(description.open(QIODevice::WriteOnly));
    // This description line makes the fake exporter stop inside its first call.
    description.write("hang\n");
    description.close();
    ASSERT_TRUE(QuembraDumpBuilder()
                    .add(apunte(1, 1, QDate(2024, 2, 1), "5700000004", 'D', 5))
                    .add(apunte(2, 1, QDate(2024, 2, 1), "7000000000", 'H', 5))
                    .write(dump("APUNTE")));

    // Cancelled once the exporter has recorded its run and hangs.
    struct CancelWhenRunning : QuembraMonitor {
        QString calls;
        int asked = 0;
        // Answers no once the calls file has content. The cap of 2000 questions cancels anyway if
        // the exporter never writes the file.
        bool keepGoing() override { return QFileInfo(calls).size() == 0 && ++asked < 2000; }
    } monitor;
    monitor.calls = src.file("exporter-calls.txt");
    // std::move is needed because runImport takes the monitor as an rvalue.
    EXPECT_EQ(runImport(false, std::move(monitor), QStringLiteral(FAKE_EXPORTER)),
              QuembraImporter::Outcome::Cancelled);
    // The cancel came during extraction, so the "Ok." of a finished extraction never appears.
    EXPECT_TRUE(progress.endsWith(u"Extrayendo datos de Quembra...\r\n\r\nLa importación ha sido cancelada."_s))
        << progress.toStdString();
    // The journal dump exists, yet nothing is imported and the chart stays empty.
    EXPECT_EQ(count(u"Diario"_s), 0);
    EXPECT_EQ(count(u"Cuentas"_s), 0);
    QFile calls(src.file("exporter-calls.txt"));
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    EXPECT_EQ(calls.readAll().count('\n'), 1);  // killed in its first run
}

// An invoice is placed, then its journal line linked: a link that fails
// takes its invoice with it, and the rest of the import is whole. An error
// after which the database ended the transaction itself (a full disk, an
// I/O error) stops the import with nothing kept.
TEST_F(QuembraImportTest, ARecordThatFailsHalfwayLeavesNothingOfIt)
{
    const QDate day(2024, 2, 1);
    QuembraDumpBuilder journal;
    for (int e = 1; e <= 2; ++e)
        journal.add(apunte(1, e, day, "6000000000", 'D', 100)).add(apunte(2, e, day, "4000000002", 'H', 100));
    ASSERT_TRUE(journal.write(dump("APUNTE")));
    ASSERT_TRUE(QuembraDumpBuilder()
                    .add(iva(2, 1, day, 0, "C-1", "4000000002", "6000000000", 100, 0, 0, 0))
                    .add(iva(2, 2, day, 0, "C-2", "4000000002", "6000000000", 100, 0, 0, 0))
                    .write(dump("DATIVA")));
    struct Case {
        const char* raise;
        QuembraImporter::Outcome outcome;
        const char* invoices;
        qint64 lines;
        const char* error;
    } cases[] = {
        {"ABORT", QuembraImporter::Outcome::ImportedWithErrors, "C-2|000001", 4, "Descripción: fallo forzado"},
        {"ROLLBACK", QuembraImporter::Outcome::Cancelled, "", 0, "Descripción: La base de datos ha cerrado la transacción."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raise);
        for (const char* table : {"Cuentas", "Subcuentas", "Diario", "LibroIva", "Log"})
            test::writeFixtureRows(db(), u"DELETE FROM "_s + QString::fromLatin1(table));
        // The trigger fires when the import writes C-1 into a journal line. The invoice is then
        // already placed, and only its link fails.
        db().Execute(u"CREATE TEMP TRIGGER forced BEFORE UPDATE ON Diario WHEN NEW.NumDoc='C-1' BEGIN "
                     "SELECT RAISE(%1,'fallo forzado'); END"_s.arg(QString::fromLatin1(c.raise)));
        // ABORT fails only the statement, and the import goes on. ROLLBACK ends the transaction
        // itself, and the import reports Cancelled.
        EXPECT_EQ(runImport(), c.outcome) << errors.join(u'\n').toStdString();
        db().Execute(u"DROP TRIGGER temp.forced"_s);
        // With ABORT, only C-2 remains, and it is register 000001, so C-1 used up no register
        // number. With ROLLBACK, nothing remains.
        EXPECT_EQ(rows(u"SELECT NumDoc,Registro FROM LibroIva"_s).join(u' '), QString::fromLatin1(c.invoices));
        EXPECT_EQ(count(u"Diario"_s), c.lines);
        // Only C-2's line carries a document number; C-1's line keeps none.
        EXPECT_EQ(count(u"Diario"_s, u"NumDoc<>''"_s), c.lines > 0 ? 1 : 0);
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors.last().startsWith(QString::fromUtf8(c.error))) << errors.last().toStdString();
        // Neither case may leave a transaction open.
        EXPECT_FALSE(db().inTransaction());
    }
    // Clearing the tables for the second case removed the first case's log row, and the
    // rolled-back import left none.
    EXPECT_EQ(count(u"Log"_s), 0);
}

// The outside program runs before the import's write transaction begins:
// the company file is not held however long the program takes.
TEST_F(QuembraImportTest, TheExporterRunsBeforeTheWriteTransactionBegins)
{
    // Stands in for the process runner. It records whether the database is in a transaction at
    // each call and reports a clean finish without running anything.
    struct Recording : CommandRunner {
        SqliteDataSource* db = nullptr;
        QList<bool> inTransaction;
        Outcome run(const Command&, const std::function<bool()>&) override
        {
            inTransaction << db->inTransaction();
            return {Result::Finished, 0, false};
        }
    } runner;
    runner.db = &db();
    // Installed just for this import and removed right after it.
    setCommandRunner(&runner);
    const auto outcome = runImport(false, QuembraMonitor(), QStringLiteral(FAKE_EXPORTER));
    setCommandRunner(nullptr);
    EXPECT_EQ(outcome, QuembraImporter::Outcome::Imported) << errors.join(u'\n').toStdString();
    // Four -SAVE calls and one -STOP, none of them inside a transaction.
    EXPECT_EQ(runner.inTransaction, QList<bool>(5, false));
    EXPECT_TRUE(progress.startsWith(u"Extrayendo datos de Quembra... Ok.\r\nImportando CONFIGURACION: 100%"_s))
        << progress.toStdString();
}

// A clean import leaves nothing a verification would name as missing: the
// subaccounts' accounts and title subaccounts, and the subaccounts of the
// journal and of the invoices.
TEST_F(QuembraImportTest, AVerificationAfterACleanImportFindsNothing)
{
    const QDate day(2024, 1, 15);
    ASSERT_TRUE(QuembraDumpBuilder()
                    .add(subcuenta("4000000002", "Proveedor", "B1"))
                    .add(subcuenta("4300000001", "Cliente", "12345678Z"))
                    .add(subcuenta("5700000004", "Caja"))
                    .write(dump("CUENTA")));
    ASSERT_TRUE(QuembraDumpBuilder()
                    .add(apunte(1, 1, day, "4300000001", 'D', 121))
                    .add(apunte(2, 1, day, "7000000000", 'H', 100))
                    .add(apunte(3, 1, day, "4770000000", 'H', 21))
                    .add(apunte(1, 2, day, "5700000004", 'D', 121))
                    .add(apunte(2, 2, day, "4300000001", 'H', 121))
                    .write(dump("APUNTE")));
    ASSERT_TRUE(QuembraDumpBuilder()
                    .add(iva(1, 1, day, 1, "15", "4300000001", "7000000000", 100, 21, 0, 21, "Venta"))
                    .write(dump("DATIVA")));
    EXPECT_EQ(runImport(), QuembraImporter::Outcome::Imported) << errors.join(u'\n').toStdString();
    // No subaccount used by the chart, the journal or the invoices is named as missing.
    EXPECT_EQ(verificationFindings(*company), QStringList());
    // The title subaccount that both 430 subaccounts need is made only once.
    EXPECT_EQ(count(u"Subcuentas"_s, u"Codigo='4300000000'"_s), 1);
}

TEST_F(QuembraImportTest, CancelInTheJournalKeepsNothingImported)
{
    QuembraDumpBuilder journal;
    // 600 journal lines; the progress check below shows the journal step had begun when the cancel
    // came.
    for (int e = 1; e <= 300; ++e)
        journal.add(apunte(1, e, QDate(2024, 2, 1), "5700000004", 'D', e))
            .add(apunte(2, e, QDate(2024, 2, 1), "7000000000", 'H', e));
    ASSERT_TRUE(journal.write(dump("APUNTE")));
    // The monitor answers no at its third question.
    EXPECT_EQ(runImport(false, CancellingMonitor(3)), QuembraImporter::Outcome::Cancelled);
    // Everything imported before the cancel, the chart included, is gone.
    EXPECT_EQ(count(u"Diario"_s), 0);
    EXPECT_EQ(count(u"Cuentas"_s), 0);
    EXPECT_TRUE(progress.contains(u"Importando DIARIO: "_s));
}

}  // namespace
