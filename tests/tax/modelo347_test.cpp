/*
 * Tests the Modelo 347 export at its fixed positions: first the record builders (record347Type1
 * for the declarant, record347Type2 for each party) with hand-built rows, then records347, which
 * may split one party into several records, and the layouts of older years. The Export347 fixture
 * then writes subaccounts, journal lines, VAT book lines and payments into a company database. It
 * reads them back with read347Rows, writes the file with export347 and checks the file's records,
 * the outcome's message and the check listing that write347Listing sends to a recording sink. In
 * each database test the rows must be inserted before rows() or exported() reads them.
 */
#include "bookguard.h"
#include "taxprint.h"
#include "companyfixture.h"
#include "leftoutpage.h"
#include "listing/recordinglistingsink.h"
#include "platform/codec.h"
#include "platform/progress.h"
#include "tax/modelo347.h"
#include "tax/taxfields.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace lodrix {
namespace {

// Positions as the agency's tables number them, 1-based and inclusive.
QString at(const QByteArray& record, int from, int to)
{
    // Turns a 1-based inclusive range into mid's 0-based start and length, e.g. 136-144 becomes
    // mid(135, 9). The bytes are decoded as Windows-1252, so positions count bytes and a letter
    // such as Ñ fills one position.
    return fromWindows1252(record.mid(from - 1, to - from + 1));
}

// Every field carries punctuation or accents so the tests can see how type 1 normalises them. The
// hyphenated NIF is expected as "B12345678" right after "1", "347" and the year at 1-17.
Declarant347 declarant(int year)
{
    Declarant347 d;
    d.year = year;
    d.nif = QStringLiteral("B-1234567-8");
    d.razonSocial = QStringLiteral("Peña y Cía, S.L.");
    d.telefono = QStringLiteral("91 555-1234");
    d.contacto = QStringLiteral("Ana Núñez (Admón.)");
    d.numero = 7;
    return d;
}

// A field expected at its fixed positions of a record.
struct Field {
    // Bounds are 1-based and inclusive, as at() takes them.
    int from, to;
    QString text;
};

// EXPECT rather than ASSERT, so every mismatching field is reported, each tagged with the case
// name and its range.
void expectFields(const QByteArray& record, const QList<Field>& fields, const std::string& name)
{
    for (const Field& f : fields)
        EXPECT_EQ(at(record, f.from, f.to), f.text) << name << " at " << f.from << "-" << f.to;
}

QString amount16(qint64 cents)
{
    // The 16-position signed amount of the 2011+ layouts: a sign position (blank or "N") and the
    // absolute cents in 15 digits. For example amount16(-12345) gives "N000000000012345".
    return (cents < 0 ? QStringLiteral("N") : QStringLiteral(" ")) + QString::number(std::abs(cents)).rightJustified(15, u'0');
}

// A customer of 12,100.00 by default, all of it in trimestre[1], the second quarter (indices 0 to
// 3). The type 2 record is expected to show its clave at 82 and its province "28" from the postal
// code.
Row347 customer(qint64 cents = 1210000)
{
    Row347 r;
    r.clave = QStringLiteral("B");
    r.nif = QStringLiteral("12345678Z");
    r.cuenta = QStringLiteral("4300000001");
    r.titulo = QStringLiteral("Cliente Uno");
    r.cpostal = QStringLiteral("28001");
    r.importe = Amount::fromCents(cents);
    r.trimestre[1] = Amount::fromCents(cents);
    return r;
}

TEST(Modelo347, Year2015CustomerRecords)
{
    const QList<Row347> rows{customer()};
    const QByteArray one = record347Type1(declarant(2015), rows);
    const QByteArray two = record347Type2(declarant(2015), rows[0]);
    // 500 positions of data and a CRLF line end, making 502 bytes per record.
    ASSERT_EQ(one.size(), 502);
    ASSERT_EQ(two.size(), 502);
    EXPECT_TRUE(one.endsWith("\r\n") && two.endsWith("\r\n"));

    EXPECT_EQ(at(one, 1, 17), QStringLiteral("13472015B12345678"));
    // Upper-cased and padded to 40: the accented Í loses its accent while Ñ is kept.
    EXPECT_EQ(at(one, 18, 57), QStringLiteral("PEÑA Y CIA, S.L.").leftJustified(40));
    // Only the phone's digits survive, after a leading T; the spaces and hyphen are gone.
    EXPECT_EQ(at(one, 58, 67), QStringLiteral("T915551234"));
    // Parentheses come out as hyphens and the accents follow the same rule as in the name.
    EXPECT_EQ(at(one, 68, 107), QStringLiteral("ANA NUÑEZ -ADMON.-").leftJustified(40));
    // The model, the year and the declaration number 7 in six digits (13 positions), then two
    // blanks and thirteen zeros.
    EXPECT_EQ(at(one, 108, 135), QStringLiteral("3472015000007  0000000000000"));
    // The count of type 2 records, in nine digits.
    EXPECT_EQ(at(one, 136, 144), QStringLiteral("000000001"));
    // The total of the party amounts in amount16's form.
    EXPECT_EQ(at(one, 145, 160), QStringLiteral(" 000000001210000"));
    EXPECT_EQ(at(one, 161, 169), QStringLiteral("000000000"));
    EXPECT_EQ(at(one, 170, 185), QStringLiteral(" 000000000000000"));
    EXPECT_EQ(at(one, 186, 500), QString(315, u' '));

    EXPECT_EQ(at(two, 1, 8), QStringLiteral("23472015"));
    // The declarant's NIF at 9-17, the party's NIF at 18-26, then nine blanks.
    EXPECT_EQ(at(two, 9, 35), QStringLiteral("B1234567812345678Z         "));
    // The name is padded to 40 and followed by a fixed "D" at 76.
    EXPECT_EQ(at(two, 36, 76), QStringLiteral("CLIENTE UNO").leftJustified(40) + u'D');
    // A Spanish party has only the two-digit province of postal code 28001; its country positions
    // stay blank.
    EXPECT_EQ(at(two, 77, 81), QStringLiteral("28   "));
    EXPECT_EQ(at(two, 82, 82), QStringLiteral("B"));
    EXPECT_EQ(at(two, 83, 98), QStringLiteral(" 000000001210000"));
    // Position 100 is blank because there is no lease (CountryAndLease marks it with X).
    EXPECT_EQ(at(two, 99, 135), QStringLiteral("  ") + QString(15, u'0') + u' ' + QString(19, u'0'));
    // Each quarter takes 32 positions from 136: an amount16 and then a blank followed by 15 zeros.
    // Only q == 1 carries the 12,100.00.
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(at(two, 136 + 32 * q, 167 + 32 * q),
                  (q == 1 ? QStringLiteral(" 000000001210000") : QStringLiteral(" 000000000000000")) + u' '
                      + QString(15, u'0'))
            << q;
    // The VAT-number field (264-280) and the flags at 281-283 are blank for an ordinary Spanish
    // party.
    EXPECT_EQ(at(two, 264, 283), QString(20, u' '));
    // The amount collected under cash basis; zero for an ordinary record.
    EXPECT_EQ(at(two, 284, 299), QStringLiteral(" 000000000000000"));
    EXPECT_EQ(at(two, 300, 500), QString(201, u' '));
}

TEST(Modelo347, CountryAndLease)
{
    Row347 r = customer();
    r.pais = QStringLiteral("FR");
    r.arrendamiento = Amount::fromCents(100);
    const QByteArray two = record347Type2(declarant(2016), r);
    // Abroad, "99" and the two-letter country take the province positions.
    EXPECT_EQ(at(two, 77, 81), QStringLiteral("99FR "));
    // Any nonzero arrendamiento marks position 100 with X.
    EXPECT_EQ(at(two, 100, 100), QStringLiteral("X"));

    // A postal code of no province is no province at all: the party is
    // left out rather than declared in "80".
    r.pais = QStringLiteral("ES");
    // Four digits cannot give a province, so identity347 returns the reason in falta instead of an
    // identity.
    r.cpostal = QStringLiteral("8001");
    EXPECT_EQ(identity347(r, 2016).falta,
              QStringLiteral("El código postal del cliente (8001) no es de una provincia: tiene cinco cifras y empieza por 01 a 52."));
}

// The records of one third party as the agency's design places them.
TEST(Modelo347, PartyRecordsAtTheirPositions)
{
    // The NIF is typed in lower case with a space and a hyphen; in 2015 it is expected at 264-280
    // as "FR12345678901".
    Row347 foreign = customer();
    foreign.nif = QStringLiteral("fr 12-345678901");
    foreign.pais = QStringLiteral("FR");

    // 10,000.00 in the year: 6,000.00 ordinary in Q2 and 4,000.00 of
    // cash-basis invoices, of which 3,000.00 were collected.
    Row347 mixed = customer(1000000);
    // The year's 10,000.00 is split: 6,000.00 ordinary in Q2 and 4,000.00 cash-basis, of which
    // 3,000.00 was collected. It is expected as two records.
    mixed.trimestre[1] = Amount::fromCents(600000);
    mixed.criterioCaja = Amount::fromCents(400000);
    mixed.cobrado = Amount::fromCents(300000);

    // Cash basis only, with no quarter amounts, so a single record. A negative cobrado checks that
    // the collected field is signed ("N...").
    Row347 cashOnly = customer(400000);
    cashOnly.trimestre[1] = Amount();
    cashOnly.criterioCaja = Amount::fromCents(400000);
    cashOnly.cobrado = Amount::fromCents(-12345);

    // One quarter's 32 positions with both of its amounts zero.
    const QString noQuarter = amount16(0) + u' ' + QString(15, u'0');
    struct Case {
        const char* name;
        int year;
        Row347 party;
        QList<QList<Field>> records;  // the fields of each record, in order
    } cases[] = {
        {"foreign party: EU VAT number, no Spanish NIF", 2015, foreign,
         {{{18, 26, QString(9, u' ')}, {264, 280, QStringLiteral("FR12345678901    ")}, {77, 81, QStringLiteral("99FR ")}}}},
        {"foreign party before 2014: no NIF cut to nine", 2012, foreign,
         {{{18, 26, QString(9, u' ')}, {264, 280, QString(17, u' ')}}}},
        {"Spanish party: NIF, no EU VAT number", 2015, customer(),
         {{{18, 26, QStringLiteral("12345678Z")}, {264, 280, QString(17, u' ')}}}},
        {"cash-basis and ordinary operations: two records", 2015, mixed,
         {{{83, 98, amount16(600000)},
           {136, 167, noQuarter},
           {168, 183, amount16(600000)},
           {281, 281, QStringLiteral(" ")},
           {284, 299, amount16(0)}},
          {{83, 98, amount16(400000)},
           {136, 167, noQuarter},
           {168, 199, noQuarter},
           {200, 231, noQuarter},
           {232, 263, noQuarter},
           {281, 281, QStringLiteral("X")},
           {284, 299, amount16(300000)}}}},
        {"cash-basis operations only: one record", 2016, cashOnly,
         {{{83, 98, amount16(400000)}, {168, 183, amount16(0)}, {281, 281, QStringLiteral("X")}, {284, 299, amount16(-12345)}}}},
        {"negative amount of 2010", 2010, customer(-400000), {{{83, 97, QStringLiteral("N00000000400000")}}}},
        {"negative amount of 2009", 2009, customer(-400000), {{{83, 97, QStringLiteral("N00000000400000")}}}},
        {"negative amount of 2007", 2007, customer(-400000), {{{83, 97, QStringLiteral("N00000000400000")}}}},
        {"positive amount of 2010", 2010, customer(), {{{83, 97, QStringLiteral("000000001210000")}}}},
    };
    // records347 yields the records the file would write for the party. Each one goes through
    // record347Type2 and is compared, in order, with the case's list of fields.
    for (const Case& c : cases) {
        const QList<Row347> records = records347({c.party}, c.year);
        ASSERT_EQ(records.size(), c.records.size()) << c.name;
        for (int i = 0; i < records.size(); ++i)
            expectFields(record347Type2(declarant(c.year), records[i]), c.records[i], c.name);
    }
}

// The declarant's count and totals are those of the records as written.
TEST(Modelo347, DeclarantTotalsTheRecordsAsWritten)
{
    // The same split party as above, without a collected amount; it contributes two records to the
    // count.
    Row347 mixed = customer(1000000);
    mixed.trimestre[1] = Amount::fromCents(600000);
    mixed.criterioCaja = Amount::fromCents(400000);
    struct Case {
        const char* name;
        int year;
        QList<Row347> parties;
        QList<Field> fields;
    } cases[] = {
        {"2010, a negative party", 2010, {customer(), customer(-400000)},
         {{136, 144, QStringLiteral("000000002")}, {145, 159, QStringLiteral("000000000810000")}}},
        {"2009, a negative total", 2009, {customer(-1210000), customer(400000)},
         {{136, 144, QStringLiteral("000000002")}, {145, 159, QStringLiteral("N00000000810000")}}},
        {"2007, a negative total", 2007, {customer(-1210000)},
         {{136, 144, QStringLiteral("000000001")}, {145, 159, QStringLiteral("N00000001210000")}}},
        {"2015, a party in two records", 2015, {mixed, customer()},
         {{136, 144, QStringLiteral("000000003")}, {145, 160, amount16(2210000)}}},
    };
    // Worked totals: 2010 is 12,100 - 4,000 = 8,100 over 2 records. 2009 is -12,100 + 4,000 =
    // -8,100, with N in the first position. 2015 is 6,000 + 4,000 + 12,100 = 22,100 over 3
    // records.
    for (const Case& c : cases) {
        const QList<Row347> records = records347(c.parties, c.year);
        expectFields(record347Type1(declarant(c.year), records), c.fields, c.name);
    }
}

// Record size and line ends by year: 500 with CRLF for 2010-2012, 500 without line ends for
// 2008-2009, and 250 with CRLF for 2007.
TEST(Modelo347, OlderLayoutsByYear)
{
    const QList<Row347> rows{customer(), customer(-400000)};
    struct Case {
        int year;
        int recordSize;
        bool lineEnds;
    } cases[] = {{2012, 500, true}, {2010, 500, true}, {2009, 500, false}, {2008, 500, false}, {2007, 250, true}};
    for (const Case& c : cases) {
        const Declarant347 d = declarant(c.year);
        QByteArray file = record347Type1(d, rows);
        for (const Row347& r : rows)
            file += record347Type2(d, r);
        // The distance between records, e.g. 502 in 2012, 500 in 2009 and 252 in 2007. The file is
        // one type 1 record plus two type 2 records, hence 3 * stride.
        const int stride = c.recordSize + (c.lineEnds ? 2 : 0);
        ASSERT_EQ(file.size(), 3 * stride) << c.year;
        EXPECT_EQ(file.contains('\r') || file.contains('\n'), c.lineEnds) << c.year;
        // The third record is the negative party's (-4,000.00).
        const QByteArray two = file.mid(2 * stride, c.recordSize);
        // 2012 uses the 2011+ layout: a 16-position signed amount and blanks from 264.
        if (c.year >= 2011) {
            EXPECT_EQ(at(two, 83, 98), QStringLiteral("N000000000400000"));
            EXPECT_EQ(at(two, 264, 500), QString(237, u' '));
            continue;
        }
        // Before 2011 a negative amount has its "N" in the field's first
        // position, and the total is the records' signed sum.
        EXPECT_EQ(at(file, 145, 159), QStringLiteral("000000000810000")) << c.year;
        EXPECT_EQ(at(two, 83, 97), QStringLiteral("N00000000400000")) << c.year;
        EXPECT_EQ(at(two, 98, 99), QStringLiteral("  "));
        // The tail differs: 34 zeros from 100 in 2010, 30 in 2008-2009, and only blanks up to 250
        // in 2007.
        if (c.year == 2010)
            EXPECT_EQ(at(two, 100, 500), QString(34, u'0') + QString(367, u' '));
        else if (c.year >= 2008)
            EXPECT_EQ(at(two, 100, 500), QString(30, u'0') + QString(371, u' '));
        else
            EXPECT_EQ(at(two, 100, 250), QString(151, u' '));
    }
}

// A Spanish party with a three-digit NIF is named as "cuenta title: NIF". The foreign party with a
// short id is not listed. A declarant without a NIF is named as the company.
TEST(Modelo347, IncompleteIdsAreNamed)
{
    Declarant347 d = declarant(2015);
    Row347 a = customer();
    Row347 b = customer();
    b.nif = QStringLiteral("123");
    b.titulo = QStringLiteral("Sin NIF completo");
    Row347 foreign = customer();
    foreign.nif = QStringLiteral("DE123");
    foreign.pais = QStringLiteral("DE");
    EXPECT_EQ(incompleteNifs347(d, {a, b, foreign}), QStringList{QStringLiteral("4300000001 Sin NIF completo: 123")});
    d.nif.clear();
    EXPECT_EQ(incompleteNifs347(d, {a}), QStringList{QStringLiteral("Empresa: (sin NIF)")});
}

// Runs each test against a company database from CompanyFixture; target is where export347 writes
// the 2024 file under the fixture's folder.
class Export347 : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // If the base setup failed, folder is not used.
        if (HasFatalFailure())
            return;
        target = folder.file(QStringLiteral("out/Mod347_2024.txt"));
    }

    // Adds a subaccount flagged Ctrl347 with postal code 28001 and one journal line on the 10th of
    // `month` in 2024. The line has no invoice behind it and a fresh apunte number within entry
    // 000001.
    void third(const char* cuenta, const char* nif, const char* tipo, qint64 cents, int month = 5)
    {
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo,NIF,CPostal,Ctrl347) VALUES(?,?,?,?,?,'S')"),
                     {Value(QString::fromLatin1(cuenta)), Value(QStringLiteral("Tercero ") + QString::fromLatin1(cuenta)),
                      Value(QString::fromLatin1(tipo)), Value(QString::fromLatin1(nif)), Value(QStringLiteral("28001"))});
        // Type "D" puts the cents in Debe and zero in Haber; any other type swaps them.
        const bool debit = QString::fromLatin1(tipo) == u"D";
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber,Ctrl347,Punteo)"
                           " VALUES(?,'000001',?,?,?,'Factura',?,?,'S',' ')"),
            {Value(QDate(2024, month, 10)), Value(QString::number(++apunte).rightJustified(6, u'0')),
             Value(QString::fromLatin1(cuenta)), Value(QString::fromLatin1(debit ? "D" : "H")),
             Amount::fromCents(debit ? cents : 0).toValue(), Amount::fromCents(debit ? 0 : cents).toValue()});
    }

    // A line of the party's subaccount made by an invoice of book `libro`
    // ("R" issued, "S" received) with the invoice's own columns given.
    void invoiceLine(const char* cuenta, qint64 cents, const QDate& fecha, const char* numDoc, const char* libro,
                     const QString& columns = {}, const ValueList& values = {})
    {
        // Book "R" makes a debit line, any other book a credit line. Enlace links the line to the
        // book with "I " plus the book letter.
        const bool debit = *libro == 'R';
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber,Ctrl347,Punteo,"
                           "Enlace,NumDoc) VALUES(?,'000001',?,?,?,'Factura',?,?,'S',' ',?,?)"),
            {Value(fecha), Value(QString::number(++apunte).rightJustified(6, u'0')), Value(QString::fromLatin1(cuenta)),
             Value(QString::fromLatin1(debit ? "D" : "H")), Amount::fromCents(debit ? cents : 0).toValue(),
             Amount::fromCents(debit ? 0 : cents).toValue(), Value(QStringLiteral("I ") + QLatin1String(libro)),
             Value(QString::fromLatin1(numDoc))});
        // One placeholder per extra value, so `columns` must start with a comma and list as many
        // columns as `values`. For example ",CriterioCaja,ClaveRegimen" with two values adds
        // ",?,?".
        QString marks;
        for (qsizetype i = 0; i < values.size(); ++i)
            marks += QStringLiteral(",?");
        // NumDoc fills both NumDoc and Registro, and fecha fills both Fecha and FAsiento; the
        // extra values follow.
        ValueList all{Value(QString::fromLatin1(libro)), Value(fecha), Value(QString::fromLatin1(numDoc)),
                      Value(QString::fromLatin1(numDoc)), Value(fecha), Value(QString::fromLatin1(cuenta))};
        all += values;
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,FAsiento,Asiento,CliProv") + columns +
                QStringLiteral(") VALUES(?,?,?,?,?,'000001',?") + marks + u')',
            all);
    }

    // Copies the key of the LibroIva row with this NumDoc into PagosIva, with a line number,
    // payment date and amount. Without an earlier invoiceLine for numDoc, the SELECT inserts
    // nothing.
    void payment(const char* numDoc, int linea, const QDate& when, qint64 cents)
    {
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO PagosIva(Tipo,Fecha,NumDoc,Registro,Linea,FechaPago,Importe,MedioPago,Cuenta) "
                           "SELECT Tipo,Fecha,NumDoc,Registro,?,?,?,'C','' FROM LibroIva WHERE NumDoc=?"),
            {Value(linea), Value(when), Amount::fromCents(cents).toValue(), Value(QString::fromLatin1(numDoc))});
    }

    // Reads the 2024 parties with a fresh runner; threshold defaults to kUmbral347.
    QList<Row347> rows(Amount threshold = kUmbral347)
    {
        TestProgressRunner runner;
        bool stopped = false;
        return read347Rows(db(), threshold, 2024, runner, stopped);
    }

    // Overwrites the identity that third() set; it must be called after third() for the same
    // cuenta.
    void identity(const char* cuenta, const char* nif, int tipoNif, const char* pais)
    {
        db().Execute(QStringLiteral("UPDATE Subcuentas SET NIF=?, TipoNIF=?, Pais=? WHERE Codigo=?"),
                     {Value(QString::fromLatin1(nif)), Value(tipoNif), Value(QString::fromLatin1(pais)),
                      Value(QString::fromLatin1(cuenta))});
    }

    // The parties of a calendar year exported, and the file's type 2
    // records (without their line ends).
    QList<QByteArray> exported(int year, ExportOutcome* outcome = nullptr)
    {
        TestProgressRunner runner;
        bool stopped = false;
        Declarant347 d = declarant347(*company);
        d.year = year;
        // The company's declarant with only the year changed, then the file written from that
        // year's rows.
        const ExportOutcome out = export347(target, d, read347Rows(db(), kUmbral347, year, runner, stopped), runner);
        if (outcome)
            *outcome = out;
        QList<QByteArray> records;
        const QByteArray file = test::readBytes(target);
        // Skips the 502 bytes of the type 1 record and takes the 500-byte body of each following
        // 502-byte record, stopping when fewer than 500 bytes remain. For example a 2008-byte file
        // gives records at 502, 1004 and 1506.
        for (qsizetype at = 502; at + 500 <= file.size(); at += 502)
            records << file.mid(at, 500);
        return records;
    }

    QString target;
    // Numbers the journal lines so each insert gets its own Apunte.
    int apunte = 0;
};

// 3,005.06 is not selected and 3,005.07 is, while -4,000.00 is selected by its absolute value. The
// expected order puts the 400 account first.
TEST_F(Export347, ThresholdIsExceededInAbsoluteValue)
{
    third("4300000001", "11111111H", "D", 300506);
    third("4300000002", "22222222J", "D", 300507);
    third("4300000003", "33333333P", "D", -400000);
    third("4000000001", "44444444A", "H", 500000);
    const QList<Row347> selected = rows();
    QStringList cuentas;
    for (const Row347& r : selected)
        cuentas << r.cuenta;
    EXPECT_EQ(cuentas, (QStringList{QStringLiteral("4000000001"), QStringLiteral("4300000002"), QStringLiteral("4300000003")}));

    TestProgressRunner runner;
    const ExportOutcome out = export347(target, declarant347(*company), selected, runner);
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    EXPECT_EQ(out.message, QStringLiteral("Los datos han sido exportados correctamente."));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), 4 * 502);
    EXPECT_EQ(at(bytes, 136, 144), QStringLiteral("000000003"));
    // 5,000.00 + 3,005.07 - 4,000.00 = 4,005.07 over three records.
    EXPECT_EQ(at(bytes, 145, 160), QStringLiteral(" 000000000400507"));
    // The first type 2 record is the supplier's, with clave A.
    EXPECT_EQ(at(bytes.mid(502), 82, 98), QStringLiteral("A 000000000500000"));
}

// Intra-EU operations are left out; an invoice is cash-basis by its own
// flag, whatever its operation key, and its party gets a cash-basis record
// with what was collected in the year.
TEST_F(Export347, IntraEuLeftOutAndCashBasisByTheInvoiceFlag)
{
    // The zero journal line only creates the subaccount. F1 is ordinary (May); F2 is intra-EU and
    // left out; F3 is cash-basis (February), with 1,000.00 paid in 2024 and 500.00 in 2025.
    third("4300000001", "11111111H", "D", 0);
    invoiceLine("4300000001", 500000, QDate(2024, 5, 10), "F1", "R");
    invoiceLine("4300000001", 700000, QDate(2024, 6, 10), "F2", "R", QStringLiteral(",Intracomun"), {Value(QStringLiteral("S"))});
    invoiceLine("4300000001", 400000, QDate(2024, 2, 10), "F3", "R", QStringLiteral(",CriterioCaja,ClaveRegimen"),
                {Value(QStringLiteral("S")), Value(QStringLiteral("07"))});
    payment("F3", 1, QDate(2024, 3, 1), 100000);
    payment("F3", 2, QDate(2025, 1, 10), 50000);  // collected in the next year
    third("4000000001", "44444444A", "H", 350000);
    invoiceLine("4000000001", 900000, QDate(2024, 7, 1), "P1", "S", QStringLiteral(",ClaveRegimen"), {Value(QStringLiteral("09"))});

    // The supplier comes first with only its 3,500.00 journal line: the 9,000.00 invoice P1 with
    // ClaveRegimen "09" is not counted. The customer has 5,000 + 4,000 = 9,000.00, and Q1 stays
    // zero although F3 is dated in February.
    const QList<Row347> parties = rows();
    ASSERT_EQ(parties.size(), 2);
    EXPECT_EQ(parties[0].importe, Amount::fromCents(350000));
    const Row347& customer = parties[1];
    EXPECT_EQ(customer.importe, Amount::fromCents(900000));
    EXPECT_EQ(customer.trimestre[0], Amount());
    EXPECT_EQ(customer.trimestre[1], Amount::fromCents(500000));
    EXPECT_EQ(customer.criterioCaja, Amount::fromCents(400000));
    // Only the 2024 payment counts as collected.
    EXPECT_EQ(customer.cobrado, Amount::fromCents(100000));

    Declarant347 d = declarant347(*company);
    d.numero = 1;
    TestProgressRunner runner;
    ASSERT_TRUE(export347(target, d, parties, runner).written());
    const QByteArray file = test::readBytes(target);
    ASSERT_EQ(file.size(), 4 * 502);
    // Three records (supplier, customer ordinary, customer cash-basis) totalling 3,500 + 5,000 +
    // 4,000 = 12,500.00.
    expectFields(file, {{136, 144, QStringLiteral("000000003")}, {145, 160, amount16(1250000)}}, "declarant");
    // Record at 2 * 502: the customer's ordinary part, with no flag at 281-283 and zero collected.
    expectFields(file.mid(2 * 502), {{82, 98, QStringLiteral("B") + amount16(500000)}, {168, 183, amount16(500000)}, {281, 299, QStringLiteral("   ") + amount16(0)}},
                 "ordinary");
    // Record at 3 * 502: the cash-basis part, with no quarter amounts, X at 281 and 1,000.00
    // collected.
    expectFields(file.mid(3 * 502), {{82, 98, QStringLiteral("B") + amount16(400000)}, {136, 151, amount16(0)}, {281, 299, QStringLiteral("X  ") + amount16(100000)}},
                 "cash basis");
}

// The company starts at 0. Each reserveDeclaration347 call returns the next number and stores it
// in config Declaracion347. With no rows, type 1 still writes the model, year and number at
// 108-120.
TEST_F(Export347, EachDeclarationHasANumberOfItsOwn)
{
    EXPECT_EQ(declarant347(*company).numero, 0);
    EXPECT_EQ(reserveDeclaration347(*company), 1);
    EXPECT_EQ(reserveDeclaration347(*company), 2);
    EXPECT_EQ(company->config(QStringLiteral("Declaracion347")).toInt(), 2);
    Declarant347 d = declarant347(*company);
    d.numero = 2;
    EXPECT_EQ(at(record347Type1(d, {}), 108, 120), QStringLiteral("3472024000002"));
}

// Months 2 and 11 put the customers' amounts in Q1 and Q4. The supplier (key A) and the customers
// (key B) form two groups in that order.
TEST_F(Export347, CheckListingGroupsByKey)
{
    third("4300000001", "11111111H", "D", 400000, 2);
    third("4300000002", "22222222J", "D", 500000, 11);
    third("4000000001", "44444444A", "H", 600000);
    RecordingListingSink sink;
    TestProgressRunner runner;
    ASSERT_TRUE(write347Listing(sink, declarant(2024), rows(), runner));
    QStringList titles;
    for (const ListingColumn& c : sink.columns())
        titles << c.title;
    EXPECT_EQ(titles.join(u','), QStringLiteral("Subcuenta,Nombre o Razón social,Nif,T1,T2,T3,T4,Total"));
    EXPECT_EQ(sink.groups(), (QList<QStringList>{{QStringLiteral("Clave: A  COMPRAS")}, {QStringLiteral("Clave: B  VENTAS")}}));
    ASSERT_EQ(sink.rows().size(), 3);
    // Columns are Subcuenta, Nombre, Nif, T1 to T4 and Total, so index 3 is T1, 4 is T2 and 7 is
    // Total.
    EXPECT_TRUE(sink.rows()[1][4].isNil());  // a zero quarter is blank
    EXPECT_EQ(sink.rows()[1][3].toNumber(), 4000.0);
    const auto totals = sink.totals();
    ASSERT_EQ(totals.size(), 3);
    EXPECT_EQ(totals[1].texts, QStringList{QStringLiteral("Total ventas")});
    // Sales total 4,000 + 5,000 = 9,000, and the listing adds the 6,000 of purchases for 15,000.
    EXPECT_EQ(totals[1].values[7].toNumber(), 9000.0);
    EXPECT_EQ(totals[2].texts, QStringList{QStringLiteral("Total listado")});
    EXPECT_EQ(totals[2].values[7].toNumber(), 15000.0);

    // Before 2011 there are no quarters: four columns, the last being Importe.
    RecordingListingSink before2011;
    ASSERT_TRUE(write347Listing(before2011, declarant(2010), rows(), runner));
    EXPECT_EQ(before2011.columns().size(), 4);
    EXPECT_EQ(before2011.columns().last().title, QStringLiteral("Importe"));
}

TEST_F(Export347, CancelOrFailureLeavesNoFileAndAnOldOneUntouched)
{
    // The 250 inserts run as one transaction.
    db().Execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < 250; ++i)
        third(QStringLiteral("43%1").arg(i, 8, 10, QChar(u'0')).toLatin1().constData(),
              QStringLiteral("%1Z").arg(i, 8, 10, QChar(u'0')).toLatin1().constData(), "D", 400000);
    db().Execute(QStringLiteral("COMMIT"));
    const QList<Row347> selected = rows();
    ASSERT_EQ(selected.size(), 250);
    for (int check = 1; check <= 2; ++check) {
        TestProgressRunner runner;
        // The runner cancels at check 1, then at check 2. Either way the outcome is Cancelled with
        // its message and no file exists at target.
        runner.cancelAtCheck = check;
        runner.run({}, {}, [&](Progress& p) {
            const ExportOutcome out = export347(target, declarant347(*company), selected, p);
            EXPECT_EQ(out.status, ExportOutcome::Cancelled);
            EXPECT_EQ(out.message, QStringLiteral("Exportación cancelada."));
        });
        EXPECT_FALSE(QFile::exists(target)) << check;
    }

    // A file already standing at target must survive a failed export.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old file");
    }
    QList<Row347> tooWide = selected;
    // 10^17 cents does not fit the amount field. Row 7 is account 4300000007, since the accounts
    // were made for i = 0 to 249 in order.
    tooWide[7].importe = Amount::fromCents(100000000000000000);
    TestProgressRunner runner;
    const ExportOutcome wide = export347(target, declarant347(*company), tooWide, runner);
    EXPECT_EQ(wide.status, ExportOutcome::Failed);
    EXPECT_TRUE(wide.message.contains(QStringLiteral("Importe de 4300000007 Tercero 4300000007"))) << wide.message.toStdString();
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old file"));

    // A folder that cannot be made (a file stands at its name), and one
    // that cannot be written (not for root, who writes anywhere).
    const QString blocked = folder.file(QStringLiteral("blocked"));
    {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList targets{blocked + QStringLiteral("/Mod347_2024.txt")};
    const QString locked = folder.file(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    // Owner read and execute only; the locked target is tried only when not running as root, who
    // could write there anyway.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    if (::geteuid() != 0)
        targets << locked + QStringLiteral("/Mod347_2024.txt");
    for (const QString& path : targets) {
        const ExportOutcome failed = export347(path, declarant347(*company), selected, runner);
        EXPECT_EQ(failed.status, ExportOutcome::Failed) << path.toStdString();
        EXPECT_TRUE(failed.message.startsWith(QStringLiteral("No se ha podido crear el fichero "))) << failed.message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
    // Gives the owner back the write permission taken away above.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Imports (customs documents) and exports of goods are outside the
// return, as intra-EU operations are; an export of services is not.
TEST_F(Export347, ImportsAndExportsOfGoodsAreLeftOut)
{
    // The DUA invoice with ClaveFactura F5 is left out, and the zero journal line adds nothing, so
    // this supplier is never selected.
    third("4000000001", "B11111111", "H", 0);
    invoiceLine("4000000001", 605000, QDate(2024, 3, 5), "DUA-1", "S", QStringLiteral(",ClaveFactura"),
                {Value(QStringLiteral("F5"))});
    third("4300000001", "B22222222", "D", 0);
    // Two 8,000.00 exports of goods (ClaveRegimen "02") that should not count.
    for (const char* numDoc : {"EX-1", "EX-2"})
        invoiceLine("4300000001", 800000, QDate(2024, 6, 5), numDoc, "R", QStringLiteral(",ClaveRegimen"),
                    {Value(QStringLiteral("02"))});
    // ClaveRegimen "02" with TipoOperacion "S" is an export of services and counts, in Q3.
    invoiceLine("4300000001", 350000, QDate(2024, 9, 5), "EX-3", "R", QStringLiteral(",ClaveRegimen,TipoOperacion"),
                {Value(QStringLiteral("02")), Value(QStringLiteral("S"))});
    invoiceLine("4300000001", 400000, QDate(2024, 11, 5), "V-1", "R");

    const QList<Row347> parties = rows();
    ASSERT_EQ(parties.size(), 1);
    EXPECT_EQ(parties[0].cuenta, QStringLiteral("4300000001"));
    // 3,500 (EX-3) + 4,000 (V-1) = 7,500.00. Q2 stays zero because both June exports are left out.
    EXPECT_EQ(parties[0].importe, Amount::fromCents(750000));
    EXPECT_EQ(parties[0].trimestre[1], Amount());
    EXPECT_EQ(parties[0].trimestre[3], Amount::fromCents(400000));
    const QList<QByteArray> records = exported(2024);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(at(records[0], 83, 98), amount16(750000));
}

// Reverse-charge purchases (the declarant owes their VAT as recipient) go
// in a record of their own, marked at 282, with their own quarters.
TEST_F(Export347, ReverseChargePurchasesHaveARecordOfTheirOwn)
{
    // P-1 is ordinary in Q1. P-2 (ISP flag) and P-3 (ClaveOper "I") are reverse charge, in Q2 and
    // Q3.
    third("4000000001", "B11111111", "H", 0);
    invoiceLine("4000000001", 500000, QDate(2024, 2, 5), "P-1", "S");
    invoiceLine("4000000001", 300000, QDate(2024, 5, 5), "P-2", "S", QStringLiteral(",ISP"), {Value(QStringLiteral("S"))});
    invoiceLine("4000000001", 100000, QDate(2024, 8, 5), "P-3", "S", QStringLiteral(",ClaveOper"), {Value(QStringLiteral("I"))});

    const QList<QByteArray> records = exported(2024);
    ASSERT_EQ(records.size(), 2);
    expectFields(records[0],
                 {{82, 98, QStringLiteral("A") + amount16(500000)}, {136, 151, amount16(500000)}, {168, 183, amount16(0)},
                  {281, 283, QStringLiteral("   ")}},
                 "ordinary");
    // The reverse-charge record totals 3,000 + 1,000 = 4,000.00, split across its quarters, with X
    // at 282 and none at 281 or 283.
    expectFields(records[1],
                 {{82, 98, QStringLiteral("A") + amount16(400000)}, {136, 151, amount16(0)}, {168, 183, amount16(300000)},
                  {200, 215, amount16(100000)}, {281, 283, QStringLiteral(" X ")}, {284, 299, amount16(0)}},
                 "reverse charge");
}

// The identity of each party where the design puts it: a Spanish NIF at
// 18-26; abroad "99" and the country at 77-80, and an EU operator's VAT
// number with its state's code at 264-280. A party whose identity fits no
// field is named in the check listing and left out.
TEST_F(Export347, IdentitiesGoWhereTheDesignPutsThem)
{
    // Outcomes by case. TipoNif 2 puts the VAT number with its prefix at 264, and a Greek one gets
    // "EL" while the country stays "GR". TipoNif 1 abroad in the EU has its spaces dropped and the
    // country prefixed. Other documents abroad fill no VAT field. An empty country means a Spanish
    // party. The last three cases are left out.
    const QString none9(9, u' '), none17(17, u' ');
    struct Case {
        const char* cuenta;
        const char* nif;
        int tipoNif;
        const char* pais;
        QString at18to26, at77to81, at264to280;
        QString falta;  // then the party is left out
    } cases[] = {
        {"4300000001", "DE123456789", 2, "DE", none9, QStringLiteral("99DE "), QStringLiteral("DE123456789").leftJustified(17), {}},
        {"4300000002", "123 456 780", 1, "DE", none9, QStringLiteral("99DE "), QStringLiteral("DE123456780").leftJustified(17), {}},
        {"4300000003", "094567891", 2, "GR", none9, QStringLiteral("99GR "), QStringLiteral("EL094567891").leftJustified(17), {}},
        {"4300000004", "530123456", 3, "US", none9, QStringLiteral("99US "), none17, {}},
        {"4300000005", "G12345678", 4, "CN", none9, QStringLiteral("99CN "), none17, {}},
        {"4300000006", "C01X00T47", 3, "DE", none9, QStringLiteral("99DE "), none17, {}},
        {"4300000007", "12345678Z", 1, "", QStringLiteral("12345678Z"), QStringLiteral("28   "), none17, {}},
        {"4300000008", "P01234567", 3, "", {}, {}, {},
         QStringLiteral("Falta el país del cliente, identificado con un documento distinto del NIF.")},
        {"4300000009", "P07654321", 3, "ES", {}, {}, {},
         QStringLiteral("Falta el NIF del cliente: en España se le declara con su NIF, no con otro documento.")},
        {"4300000010", "FR12345678901", 2, "DE", {}, {}, {},
         QStringLiteral("El NIF-IVA del cliente (FR12345678901) es de otro Estado miembro que su país (DE).")},
    };
    // Each party exceeds the threshold (4,000.00), so only its identity decides whether it is
    // written.
    for (const Case& c : cases) {
        third(c.cuenta, c.nif, "D", 400000);
        identity(c.cuenta, c.nif, c.tipoNif, c.pais);
    }
    ExportOutcome outcome;
    const QList<QByteArray> records = exported(2024, &outcome);
    ASSERT_TRUE(outcome.written()) << outcome.message.toStdString();
    // Three of the ten cases carry a falta.
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("3 terceros se han dejado fuera del fichero"))) << outcome.message.toStdString();
    QHash<QString, QByteArray> byAccount;
    for (const QByteArray& r : records)
        byAccount.insert(at(r, 36, 75).trimmed().mid(8), r);  // "TERCERO <cuenta>"
    // The page's heading, then one "cuenta|reason" line per left-out party, in case order.
    QStringList leftOut{QStringLiteral("Terceros que se dejarán fuera del fichero")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cuenta);
        const QString cuenta = QString::fromLatin1(c.cuenta);
        if (!c.falta.isEmpty()) {
            EXPECT_FALSE(byAccount.contains(cuenta));
            leftOut << cuenta + u'|' + c.falta;
            continue;
        }
        ASSERT_TRUE(byAccount.contains(cuenta));
        expectFields(byAccount[cuenta], {{18, 26, c.at18to26}, {77, 81, c.at77to81}, {264, 280, c.at264to280}}, c.cuenta);
    }
    EXPECT_EQ(records.size(), 7);

    RecordingListingSink sink;
    TestProgressRunner runner;
    ASSERT_TRUE(write347Listing(sink, declarant(2024), rows(), runner));
    EXPECT_EQ(test::leftOutPage(sink, kTituloFaltan347), leftOut);
}

// A fiscal year from July (to 31 December) declares its calendar year, its
// operations in the quarters they are dated in; a line dated outside that
// year (as the verification finds in older files) is declared in none.
// A party abroad with a NIF the agency assigned it in Spain is declared by
// that NIF at 18-26, its country at 77-81, and no VAT number at 264-280.
TEST_F(Export347, APartyAbroadKeepsItsNifAssignedInSpain)
{
    // NIFs of type 1 for parties in CH and FR, each 3,630.00, above the threshold alone. Even the
    // EU party gets no VAT number at 264-280.
    third("4300000101", "N0012345E", "D", 363000);
    identity("4300000101", "N0012345E", 1, "CH");
    third("4300000102", "N0012346C", "D", 363000);
    identity("4300000102", "N0012346C", 1, "FR");
    const QList<QByteArray> records = exported(2024);
    ASSERT_EQ(records.size(), 2);
    expectFields(records[0], {{18, 26, QStringLiteral("N0012345E")}, {77, 82, QStringLiteral("99CH B")},
                              {83, 98, amount16(363000)}, {264, 280, QString(17, u' ')}}, "Swiss");
    expectFields(records[1], {{18, 26, QStringLiteral("N0012346C")}, {77, 82, QStringLiteral("99FR B")},
                              {264, 280, QString(17, u' ')}}, "French");
}

// One party, whatever the subaccounts and however its NIF was typed: the
// file writes one id, so the sum of both decides the threshold and there
// is one record.
TEST_F(Export347, APartyIsGroupedByTheIdTheFileWrites)
{
    // The two NIFs in each pair are the same id once case, hyphens and spaces are set aside. Each
    // 2,420.00 line is under the threshold alone (3,005.06 is not enough), but together they make
    // 4,840.00.
    third("4300000201", "B28008308", "D", 242000);
    third("4300000202", "b-28008308", "D", 242000);
    third("4300000203", "B28008316", "D", 363000);
    third("4300000204", "B 28008316", "D", 363000);
    const QList<Row347> parties = rows();
    ASSERT_EQ(parties.size(), 2);
    // The grouped party keeps the lower account and sums the amounts.
    EXPECT_EQ(parties[0].cuenta, QStringLiteral("4300000201"));
    EXPECT_EQ(parties[0].importe, Amount::fromCents(484000));
    EXPECT_EQ(parties[0].trimestre[1], Amount::fromCents(484000));
    EXPECT_EQ(parties[1].importe, Amount::fromCents(726000));

    const QList<QByteArray> records = exported(2024);
    ASSERT_EQ(records.size(), 2);
    expectFields(records[0], {{18, 26, QStringLiteral("B28008308")}, {82, 98, QStringLiteral("B") + amount16(484000)}}, "B28008308");
    expectFields(records[1], {{18, 26, QStringLiteral("B28008316")}, {82, 98, QStringLiteral("B") + amount16(726000)}}, "B28008316");
    const QByteArray file = test::readBytes(target);
    // Two records totalling 4,840 + 7,260 = 12,100.00.
    expectFields(file, {{136, 144, QStringLiteral("000000002")}, {145, 160, amount16(1210000)}}, "declarant");
}

// A party in Spain is declared in the province of its postal code (01 to
// 52): without one it is left out, named in the check listing and in what
// the export says.
TEST_F(Export347, APartyInSpainWithoutAProvinceIsNamedAndLeftOut)
{
    third("4300000301", "11111111H", "D", 400000);
    third("4300000302", "22222222J", "D", 400000);
    third("4300000303", "33333333P", "D", 400000);
    third("4300000304", "44444444A", "D", 400000);
    // 301 gets no postal code, 302 four digits, and 303 starts with 53; only 304 keeps a province.
    db().Execute(QStringLiteral("UPDATE Subcuentas SET CPostal='' WHERE Codigo='4300000301'"));
    db().Execute(QStringLiteral("UPDATE Subcuentas SET CPostal='8001' WHERE Codigo='4300000302'"));
    db().Execute(QStringLiteral("UPDATE Subcuentas SET CPostal='53001' WHERE Codigo='4300000303'"));
    const QString sinCp = QStringLiteral("Falta el código postal del cliente, del que se toma su provincia.");
    const QString cp8001 =
        QStringLiteral("El código postal del cliente (8001) no es de una provincia: tiene cinco cifras y empieza por 01 a 52.");
    const QString cp53 =
        QStringLiteral("El código postal del cliente (53001) no es de una provincia: tiene cinco cifras y empieza por 01 a 52.");

    ExportOutcome outcome;
    const QList<QByteArray> records = exported(2024, &outcome);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(at(records[0], 18, 26), QStringLiteral("44444444A"));
    EXPECT_EQ(at(records[0], 77, 81), QStringLiteral("28   "));
    // The message names each left-out party as "cuenta title: reason" on its own CRLF line, after
    // a blank line.
    EXPECT_EQ(outcome.message,
              QStringLiteral("Los datos han sido exportados, pero 3 terceros se han dejado fuera del fichero por faltarles "
                             "datos:\r\n\r\n4300000301 Tercero 4300000301: ")
                  + sinCp + QStringLiteral("\r\n4300000302 Tercero 4300000302: ") + cp8001
                  + QStringLiteral("\r\n4300000303 Tercero 4300000303: ") + cp53);

    RecordingListingSink sink;
    TestProgressRunner runner;
    ASSERT_TRUE(write347Listing(sink, declarant(2024), rows(), runner));
    EXPECT_EQ(test::leftOutPage(sink, kTituloFaltan347),
              (QStringList{QStringLiteral("Terceros que se dejarán fuera del fichero"), QStringLiteral("4300000301|") + sinCp,
                           QStringLiteral("4300000302|") + cp8001, QStringLiteral("4300000303|") + cp53}));
}

TEST_F(Export347, AYearFromJulyDeclaresItsCalendarYear)
{
    // A year from July to December gives a single year, 2024.
    company->setFirstDay(QDate(2024, 7, 1));
    company->setLastDay(QDate(2024, 12, 31));
    EXPECT_EQ(years347(*company), QList<int>{2024});
    // The journal line in September falls in Q3, V-1 (November) in Q4, and V-2 (2025) in no
    // quarter.
    third("4300000001", "11111111H", "D", 400000, 9);
    invoiceLine("4300000001", 500000, QDate(2024, 11, 10), "V-1", "R");
    invoiceLine("4300000001", 900000, QDate(2025, 2, 10), "V-2", "R");

    const QList<QByteArray> records = exported(2024);
    ASSERT_EQ(records.size(), 1);
    // 4,000 + 5,000 = 9,000.00; the 2025 line is counted in the total even though no quarter holds
    // it.
    expectFields(records[0], {{5, 8, QStringLiteral("2024")}, {82, 98, QStringLiteral("B") + amount16(900000)}}, "V");
    // Reads the first amount of each 32-position quarter.
    QString quarters;
    for (int q = 0; q < 4; ++q)
        quarters += at(records[0], 136 + 32 * q, 151 + 32 * q);
    EXPECT_EQ(quarters, amount16(0) + amount16(0) + amount16(400000) + amount16(500000));
    const QByteArray file = test::readBytes(target);
    // The type 1 record declares 2024 at 108-114.
    EXPECT_EQ(at(file, 108, 114), QStringLiteral("3472024"));
}

TEST_F(Export347, WithoutANameToWriteTheFileIsRefused)
{
    third("4300000001", "11111111H", "D", 400000);
    Declarant347 d = declarant(2024);
    // A razón social of blanks counts as missing once nombre is empty too.
    d.razonSocial = QStringLiteral("  ");
    d.nombre.clear();
    TestProgressRunner runner;
    const ExportOutcome out = export347(target, d, rows(), runner);
    EXPECT_EQ(out.status, ExportOutcome::Failed);
    EXPECT_EQ(out.message, QStringLiteral("Falta la razón social de la empresa."));
    EXPECT_FALSE(QFile::exists(target));
    RecordingListingSink sink;
    // The listing is still written, with a page naming the missing company data; its account
    // column is empty.
    ASSERT_TRUE(write347Listing(sink, d, rows(), runner));
    EXPECT_EQ(test::leftOutPage(sink, kTituloFaltan347),
              (QStringList{QStringLiteral("Sin estos datos de la empresa no se puede generar el fichero"),
                           QStringLiteral("|Falta la razón social de la empresa.")}));
}

}  // namespace
}  // namespace lodrix
