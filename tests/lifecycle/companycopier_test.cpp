/*
 * Tests the copy of data from another company into the open one: which files are offered as
 * sources, opening a source with its login, refusing other schema versions, converting account
 * codes from the 1990 chart to the 2008 one, renumbering copied entries and their invoices after
 * the destination's own, turning failed rows into numbered error rows, and undoing everything on a
 * cancel or a failure that ends the transaction. The destination is the fixture's company; the
 * source is company 002, filled through a second connection and reopened through openCopySource
 * for each copy. Each copy is recorded in ImportEmpresa, and a later copy of the same data, known
 * by its stamp, year and entries rather than its code or name, asks before writing anything.
 */
#include "bookguard.h"
#include "accounts/charts/pgc2008.h"
#include "core/companyui.h"
#include "core/passwordhash.h"
#include "journal/invariants.h"
#include "lifecycle/companycopier.h"
#include "platform/keyboardstate.h"
#include "platform/progress.h"
#include "reportfixture.h"
#include "yeargen.h"

#include "core/schema.h"
#include "platform/clock.h"
#include "platform/error.h"

#include <QFile>
#include <QRegularExpression>
#include <gmock/gmock.h>

using namespace lodrix;
using namespace lodrix::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace Qt::StringLiterals;

namespace {

// The login of a source with users: the answer the test gives.
class LoginUi : public CompanyUi {
public:
    // Installs itself as the company UI for its lifetime and removes itself on destruction, so its
    // answers reach openCopySource only while the test runs.
    LoginUi() { setCompanyUi(this); }
    ~LoginUi() override { setCompanyUi(nullptr); }
    // Counts each request and returns the answer the test set; an empty one gives no answer at
    // all.
    std::optional<LoginAnswer> login(TEMPRESA&, const QList<UserRow>&) override
    {
        ++asked;
        return answer;
    }
    std::optional<LoginAnswer> answer;
    int asked = 0;
};

CopyRequest only(std::initializer_list<CopyItem> items)
{
    // Every item is switched off first, so only the listed ones are copied.
    CopyRequest request;
    request.items.fill(false);
    for (CopyItem item : items)
        request.items[int(item)] = true;
    return request;
}

class CopierTest : public ReportFixture {
protected:
    // The source connection is closed before the base fixture tears down the destination and its
    // folder.
    void TearDown() override
    {
        source.Disconnect();
        ReportFixture::TearDown();
    }

    // The source company "002", empty masters, connected for filling.
    void makeSource(int year = 2024, const QString& plan = QStringLiteral("S"))
    {
        // createTestCompany makes 002 with the given year and plan; its masters and Log are then
        // emptied so each test adds exactly the rows it checks.
        ASSERT_TRUE(createTestCompany(QStringLiteral("002"), QStringLiteral("Origen"), year, plan));
        ASSERT_TRUE(source.CONNECT(companyFile(QStringLiteral("002"))));
        for (const char* table : {"Cuentas", "Subcuentas", "Conceptos", "Estados", "Inmuebles", "Log"})
            source.Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    }
    static QDate sday(int month, int d, int year = 2024) { return QDate(year, month, d); }

    // Copies the way a user does: the source is reopened by code, the progress runner cancels at
    // check cancelAtCheck (0 in tests that do not cancel), and afterwards the destination's books
    // must still keep their invariants. A source that cannot be opened fails the test and gives an
    // empty outcome.
    CopyOutcome copy(const CopyRequest& request, int cancelAtCheck = 0, const QString& code = QStringLiteral("002"))
    {
        auto opened = openCopySource(code);
        EXPECT_NE(opened, nullptr);
        if (!opened)
            return {};
        TestProgressRunner progress;
        progress.cancelAtCheck = cancelAtCheck;
        CompanyCopier copier(*company, *opened, progress);
        const CopyOutcome outcome = copier.run(request);
        // The opened source is closed before the checks so it is never left open for the next
        // copy.
        opened->CLOSE();
        EXPECT_THAT(checkBookInvariants(db()), IsEmpty());
        return outcome;
    }

    // Every row of every table of the destination, as text.
    QStringList snapshot()
    {
        // Rows of every table come as "Table:cell|cell" and are sorted so comparisons ignore row
        // order; equal snapshots before and after show that nothing was written.
        QStringList rows;
        for (const Row& t : db().QueryArray(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")))
            for (const Row& r : db().QueryArray(QStringLiteral("SELECT * FROM ") + t.value(0).toText())) {
                QStringList cells;
                for (const Value& v : r)
                    cells << v.toText();
                rows << t.value(0).toText() + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        rows.sort();
        return rows;
    }

    // Each row comes as its cells joined by spaces, from the destination unless another source is
    // given; an empty cell leaves two spaces, as in "R V-1  000002".
    QStringList column(const QString& sql, SqliteDataSource* d = nullptr)
    {
        QStringList out;
        for (const Row& r : (d ? *d : db()).QueryArray(sql)) {
            QStringList cells;
            for (const Value& v : r)
                cells << v.toText();
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }

    // The source's journal: an issued and a received invoice with their
    // entries, and a plain entry.
    void fillSourceBooks()
    {
        // Three balanced entries, all numbered 000001, on three days: 12100 against 10000 plus
        // 2100, 5000 plus 1050 against 6050, and 700 against 700.
        line(source, sday(2, 10), "000001", "000002", "4300000001", 12100, 0);
        line(source, sday(2, 10), "000001", "000004", "7000000000", 0, 10000);
        line(source, sday(2, 10), "000001", "000006", "4770000000", 0, 2100);
        line(source, sday(2, 12), "000001", "000002", "6000000000", 5000, 0);
        line(source, sday(2, 12), "000001", "000004", "4720000000", 1050, 0);
        line(source, sday(2, 12), "000001", "000006", "4000000001", 0, 6050);
        line(source, sday(2, 14), "000001", "000002", "6290000000", 700, 0);
        line(source, sday(2, 14), "000001", "000004", "5720000000", 0, 700);
        // Every line of the 10 February entry gets link 'I R ' and document V-1, every line of the
        // 12 February one 'I S ' and C-1; the 14 February entry stays plain.
        test::writeFixtureRows(
            source,
            QStringLiteral("UPDATE Diario SET Enlace=CASE WHEN Fecha=? THEN 'I R ' ELSE 'I S ' END,NumDoc=CASE WHEN Fecha=? "
                           "THEN 'V-1' ELSE 'C-1' END WHERE Fecha IN (?,?)"),
            {Value(sday(2, 10)), Value(sday(2, 10)), Value(sday(2, 10)), Value(sday(2, 12))});
        test::writeFixtureRows(
            source,
            QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,CliProv,VentComp,FAsiento,Asiento,Apunte,Base,"
                           "IVA,TotalFact,Base1,TipoIva1,Iva1) VALUES('R',?,'V-1','','4300000001','7000000000',?,'000001',"
                           "'000002',100,21,121,100,21,21),('S',?,'C-1','000001','4000000001','6000000000',?,'000001',"
                           "'000002',50,10.5,60.5,50,21,10.5)"),
            {Value(sday(2, 10)), Value(sday(2, 10)), Value(sday(2, 12)), Value(sday(2, 12))});
    }

    TSQLITEDATASOURCE source;
};

TEST(CopyConversion, Convertir)
{
    // The code 0000000001 has no row in the correspondence table, which the last but one case
    // relies on.
    ASSERT_EQ(findCorrespondence(QStringLiteral("0000000001")), nullptr);
    struct Case {
        const char* code;
        bool converting;
        const char* partPend;
        std::optional<QString> noEquivalent;
        std::optional<QString> expected;
    };
    // Without converting a code comes back as it is. Converting swaps its 1990 prefix and keeps
    // ten characters: "1160000123" gives "1141000123" and "1910000002" gives "1033000002".
    // 1110000001 has a row but no 2008 code, so it gives noEquivalent when set, else the pending
    // subaccount, and "5550000000" when that is blank; a code with no row gives nothing, and an
    // empty code an empty text.
    const QList<Case> cases = {
        {"1110000001", false, "", std::nullopt, QStringLiteral("1110000001")},
        {"1160000123", true, "", std::nullopt, QStringLiteral("1141000123")},   // longer 2008 code: still 10 characters
        {"1000000001", true, "", std::nullopt, QStringLiteral("1000000001")},   // shorter 2008 code padded with "0"
        {"1910000002", true, "", std::nullopt, QStringLiteral("1033000002")},
        {"1110000001", true, "5530000000", QString(), QString()},             // no 2008 code: the given value
        {"1110000001", true, "5530000000", std::nullopt, QStringLiteral("5530000000")},
        {"1110000001", true, "  ", std::nullopt, QStringLiteral("5550000000")},
        {"0000000001", true, "5530000000", std::nullopt, std::nullopt},       // no row at all
        {"", true, "", std::nullopt, QString()},                              // nothing to convert
    };
    for (const Case& c : cases)
        EXPECT_EQ(CONVERTIR(QString::fromLatin1(c.code), c.converting, QString::fromLatin1(c.partPend), c.noEquivalent), c.expected)
            << c.code << " " << c.partPend;
}

TEST_F(CopierTest, SourceListLeavesOutTheDestinationAndOtherNames)
{
    // The destination is 001; of the two disk copies the upper-case CONTA003.DB is offered and the
    // four-digit Conta0004.db is not, so the list holds 002 and 003.
    makeSource();
    ASSERT_TRUE(QFile::copy(companyFile(QStringLiteral("002")), folder.file(QStringLiteral("CONTA003.DB"))));
    ASSERT_TRUE(QFile::copy(companyFile(QStringLiteral("002")), folder.file(QStringLiteral("Conta0004.db"))));
    const QStringList entries = copySourceEntries(QStringLiteral("001"), folder.path());
    ASSERT_EQ(entries.size(), 2) << entries.join(u',').toStdString();
    EXPECT_TRUE(entries[0].startsWith(u"002"));
    EXPECT_TRUE(entries[1].startsWith(u"003"));
}

TEST_F(CopierTest, JournalOfAnotherYearIsOnlyAnErrorRow)
{
    // A source of 2023, another year than the destination's: the journal is refused with one error
    // row while the copy still commits.
    makeSource(2023);
    line(source, sday(3, 1, 2023), "000001", "000002", "5720000000", 100, 0);
    line(source, sday(3, 1, 2023), "000001", "000004", "7000000000", 0, 100);
    const CopyOutcome outcome = copy(only({CopyItem::Diario}));
    EXPECT_TRUE(outcome.committed);
    EXPECT_THAT(outcome.errors, ElementsAre(QStringLiteral("Las empresas son de ejercicios distintos. No se ha importado el diario.")));
    EXPECT_EQ(count(QStringLiteral("Diario")), 0);
}

// The opening entry keeps "000000" only while the destination has none;
// copied entries follow the destination's own of the same date, and their
// invoices follow them, received ones continuing the register.
class NumberingTest : public CopierTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NumberingTest, EntriesAndInvoicesFollowTheDestinationsNumbers)
{
    // True runs with the destination's opening entry kept, false with it deleted before the copy.
    const bool destinationHasOpening = GetParam();
    {
        makeSource();
        openingEntry();
        if (!destinationHasOpening)
            test::writeFixtureRows(db(), QStringLiteral("DELETE FROM Diario WHERE Asiento='000000'"));
        // The destination's own entry 000001 on 10 February carries the received invoice P-1 with
        // register 000007.
        line(day(2, 10), "000001", "000002", "6000000000", 1000, 0);
        line(day(2, 10), "000001", "000004", "5720000000", 0, 1000);
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,FAsiento,Asiento,Apunte) "
                           "VALUES('S',?,'P-1','000007',?,'000001','000002')"),
            {Value(day(2, 10)), Value(day(2, 10))});
        test::writeFixtureRows(
            db(),
            QStringLiteral("UPDATE Diario SET Enlace='I S ',NumDoc='P-1' WHERE Asiento='000001' AND Apunte='000002'"));

        // The source has its opening 000000 on 1 January and entries 000005 and 000006 on 10
        // February, with an issued invoice V-1 and a received P-9 registered as 000001.
        line(source, sday(1, 1), "000000", "000002", "5720000000", 5000, 0);
        line(source, sday(1, 1), "000000", "000004", "4300000001", 0, 5000);
        line(source, sday(2, 10), "000005", "000002", "4300000001", 12100, 0);
        line(source, sday(2, 10), "000005", "000004", "7000000000", 0, 12100);
        line(source, sday(2, 10), "000006", "000002", "6000000000", 2000, 0);
        line(source, sday(2, 10), "000006", "000004", "5720000000", 0, 2000);
        {
            const FixtureRows fixtureRows(source);
            source.ExecuteScript(QStringLiteral(
                "UPDATE Diario SET Enlace='IxR?',NumDoc='V-1' WHERE Asiento='000005' AND Apunte='000002';"
                "UPDATE Diario SET Enlace='i S ',NumDoc='P-9' WHERE Asiento='000006' AND Apunte='000002';"));
        }
        test::writeFixtureRows(
            source,
            QStringLiteral(
                "INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,CliProv,FAsiento,Asiento,Apunte,Base,TotalFact) "
                "VALUES('R',?,'V-1','','4300000001',?,'000005','000002',100.004,121),"
                "('S',?,'P-9','000001','',?,'000006','000002',20,20)"),
            {Value(sday(2, 10)), Value(sday(2, 10)), Value(sday(2, 10)), Value(sday(2, 10))});

        // Only the journal is copied, and its invoices come with it.
        const CopyOutcome outcome = copy(only({CopyItem::Diario}));
        EXPECT_TRUE(outcome.committed);
        EXPECT_THAT(outcome.errors, IsEmpty());
        // With its own opening in the destination, the source's opening lines come in as entry
        // 000001; without it they keep 000000. Source 000005 becomes 000002, after the
        // destination's 000001 of that day, and its link 'IxR?' is written as 'I R '.
        const QStringList customerLines =
            destinationHasOpening
                ? QStringList{u"000000 000004 "_s, u"000001 000004 "_s, u"000002 000002 I R "_s}
                : QStringList{u"000000 000004 "_s, u"000002 000002 I R "_s};
        EXPECT_EQ(column(QStringLiteral("SELECT Asiento,Apunte,Enlace FROM Diario WHERE Cuenta='4300000001' ORDER BY 1")),
                  customerLines);
        // Invoices follow their renumbered entries: V-1 goes to entry 000002 with base 100 from
        // 100.004, P-9 to 000003, and the received register continues after the destination's
        // 000007 as 000008 instead of the source's 000001.
        EXPECT_THAT(column(QStringLiteral("SELECT Tipo,NumDoc,Registro,Asiento,Apunte,Base FROM LibroIva ORDER BY Registro")),
                    ElementsAre(QStringLiteral("R V-1  000002 000002 100"), QStringLiteral("S P-1 000007 000001 000002 0"),
                                QStringLiteral("S P-9 000008 000003 000002 20")));
    }
}

INSTANTIATE_TEST_SUITE_P(Opening, NumberingTest, ::testing::Bool());

// A 1990-plan company into a 2008-plan one, converting: no account, no
// subaccount without 2008 code, lines without 2008 code on the pending
// subaccount, and an entry with a code that has no row skipped whole.
class ConversionTest : public CopierTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConversionTest, ConversionFrom1990Plan)
{
    const QString partPend = QString::fromLatin1(GetParam());
    {
        // The destination keeps no accounts or subaccounts, so only converted codes can appear;
        // both sides get the same PartPend.
        db().Execute(QStringLiteral("DELETE FROM Cuentas"));
        db().Execute(QStringLiteral("DELETE FROM Subcuentas"));
        db().Execute(QStringLiteral("UPDATE Config SET PartPend=?"), {Value(partPend)});
        // An empty plan makes the source the 1990-chart company this test converts from.
        makeSource(2024, QString());
        source.Execute(QStringLiteral("UPDATE Config SET PartPend=?"), {Value(partPend)});
        source.ExecuteScript(QStringLiteral(
            "INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES('116','Reservas','H');"
            "INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('1160000123','Reserva','H'),('1110000001','Revalorización','H');"));
        // Entry 000001 has a convertible code and one without a 2008 code; entry 000002 has a code
        // with no correspondence row at all.
        line(source, sday(3, 1), "000001", "000002", "1160000123", 100, 0);
        line(source, sday(3, 1), "000001", "000004", "1110000001", 0, 100);
        line(source, sday(3, 2), "000002", "000002", "1160000123", 300, 0);
        line(source, sday(3, 2), "000002", "000004", "0000000001", 0, 300);

        auto opened = openCopySource(QStringLiteral("002"));
        ASSERT_NE(opened, nullptr);
        TestProgressRunner progress;
        CompanyCopier copier(*company, *opened, progress);
        CopyRequest request;
        // A default request qualifies for conversion; copying only accounts and concepts does not.
        ASSERT_TRUE(copier.conversionApplies(request));
        EXPECT_FALSE(copier.conversionApplies(only({CopyItem::Cuentas, CopyItem::Conceptos})));
        request.convert = true;
        const CopyOutcome outcome = copier.run(request);
        opened->CLOSE();
        EXPECT_TRUE(outcome.committed);
        EXPECT_THAT(checkBookInvariants(db()), IsEmpty());

        // No account comes across, and only the subaccount with a 2008 code does, as 1141000123;
        // 1110000001's line moves to the pending subaccount, 5550000000 when PartPend is empty.
        EXPECT_EQ(count(QStringLiteral("Cuentas")), 0);
        EXPECT_THAT(column(QStringLiteral("SELECT Codigo FROM Subcuentas")), ElementsAre(QStringLiteral("1141000123")));
        const QString pending = partPend.isEmpty() ? QStringLiteral("5550000000") : partPend;
        EXPECT_THAT(column(QStringLiteral("SELECT Asiento,Cuenta FROM Diario ORDER BY Fecha,Apunte")),
                    ElementsAre(QStringLiteral("000001 1141000123"), QStringLiteral("000001 ") + pending));
        // The entry with 0000000001 is left out whole with one error; the 4 is the fourth source
        // line, the one holding that code.
        ASSERT_EQ(outcome.errors.size(), 1);
        EXPECT_EQ(outcome.errors[0], u"Diario(4) El asiento 02/03/2024 000002 no se ha importado: la cuenta 0000000001 "
                                     "no se puede convertir al nuevo P.G.C."_s);
    }
}

// Runs once with a pending subaccount set and once with it empty.
INSTANTIATE_TEST_SUITE_P(PartPend, ConversionTest, ::testing::Values("5530000000", ""));

TEST_F(CopierTest, AssetEndsWithTheSourcesPeriods)
{
    makeSource();
    const QString asset = QStringLiteral("INSERT INTO Inmovilizado(CtaInmovilizado,CtaAmortizacion,CtaGasto,Descripcion,"
                                         "ValorInicial) VALUES('2130000000','2810000000','6810000000',?,1000)");
    const QString period = QStringLiteral("INSERT INTO Amortizaciones(CtaInmovilizado,Periodo,Cuota,Asiento) VALUES('2130000000',?,?,?)");
    // The destination has its own asset with five periods booked to an entry; the source's asset
    // has three periods and no entry.
    db().Execute(asset, {Value(QStringLiteral("Viejo"))});
    for (int p = 1; p <= 5; ++p)
        test::writeFixtureRows(db(), period, {Value(p), Value(1.0), Value(QStringLiteral("000009"))});
    source.Execute(asset, {Value(QStringLiteral("Torno"))});
    for (int p = 1; p <= 3; ++p)
        test::writeFixtureRows(source, period, {Value(p), Value(100.0), Value()});

    // The copied asset replaces the destination's, and its periods are the source's three, with no
    // entry number.
    const CopyOutcome outcome = copy(only({CopyItem::Inmovilizado}));
    EXPECT_TRUE(outcome.committed);
    EXPECT_THAT(column(QStringLiteral("SELECT Descripcion FROM Inmovilizado")), ElementsAre(QStringLiteral("Torno")));
    EXPECT_THAT(column(QStringLiteral("SELECT Periodo,Cuota,IfNull(Asiento,'nulo') FROM Amortizaciones ORDER BY Periodo")),
                ElementsAre(u"1 100 nulo"_s, u"2 100 nulo"_s, u"3 100 nulo"_s));
}

TEST_F(CopierTest, MastersAndShiftLeavesAccountLevelSubaccountsOut)
{
    makeSource();
    // The source brings account 430, the account-level subaccount 4300000000, 4300000001 with
    // Ctrl347 'S', one row of each other master and a NIF.
    source.ExecuteScript(QStringLiteral(
        "INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES('430','Clientes','D');"
        "INSERT INTO Subcuentas(Codigo,Titulo,Tipo,Ctrl347) VALUES('4300000000','Clientes','D',''),('4300000001','Peña','D','S');"
        "INSERT INTO Conceptos(Codigo,Descri) VALUES('01','Cobro');"
        "INSERT INTO Estados(Codigo,Descri) VALUES('P','Pendiente');"
        "INSERT INTO Inmuebles(Codigo,Descripcion) VALUES('01','Local');"
        "UPDATE Config SET NIF='B12345678';"));
    // The destination's 430 differs in title and type, so the result shows whose values are kept.
    db().Execute(QStringLiteral("UPDATE Cuentas SET Titulo='Antiguo',Tipo='H' WHERE Codigo='430'"));
    // The copy runs with Shift reported as held; the state is reset right after so later tests see
    // no modifier.
    setKeyboardStateForTesting([] { return Qt::KeyboardModifiers(Qt::ShiftModifier); });
    const CopyOutcome outcome = copy(CopyRequest{});
    setKeyboardStateForTesting({});
    EXPECT_TRUE(outcome.committed);
    EXPECT_THAT(outcome.errors, IsEmpty());
    // Account 430 takes the source's title and type, and 4300000000 is not copied while 4300000001
    // keeps its Ctrl347.
    EXPECT_THAT(column(QStringLiteral("SELECT Codigo,Titulo,Tipo FROM Cuentas WHERE Codigo='430'")), ElementsAre(u"430 Clientes D"_s));
    EXPECT_THAT(column(QStringLiteral("SELECT Codigo,Ctrl347 FROM Subcuentas WHERE Codigo IN ('4300000000','4300000001')")), ElementsAre(u"4300000001 S"_s));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT NIF FROM Config")), u"B12345678"_s);
    EXPECT_EQ(count(QStringLiteral("Conceptos")) + count(QStringLiteral("Estados")) + count(QStringLiteral("Inmuebles")), 3);
    // Progress reports configuration first and accounts second, each at 100%, lines separated by
    // CR LF.
    EXPECT_TRUE(outcome.progressText.startsWith(u"Importando CONFIGURACION: 100%\r\nImportando CUENTAS: 100%\r\n"))
        << outcome.progressText.toStdString();
    // Eight Log rows name the source file Conta002.db.
    EXPECT_EQ(count(QStringLiteral("Log"), QStringLiteral("Info LIKE 'Importar % desde empresa Conta002.db'")), 8);
}

TEST_F(CopierTest, CancellingAtAnyItemLeavesTheDestinationAsItWas)
{
    makeSource();
    // Accounts, a concept, a property and one entry give the copy rows to write before a cancel.
    source.ExecuteScript(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES('430','Clientes','D');"
                                        "INSERT INTO Conceptos(Codigo,Descri) VALUES('01','Cobro');"
                                        "INSERT INTO Inmuebles(Codigo,Descripcion) VALUES('01','Local');"));
    line(source, sday(3, 1), "000001", "000002", "5720000000", 100, 0);
    line(source, sday(3, 1), "000001", "000004", "7000000000", 0, 100);
    const QStringList before = snapshot();
    // A cancel at each check from 1 to kCopyItemCount must leave the destination equal to the
    // snapshot taken before.
    for (int check = 1; check <= kCopyItemCount; ++check) {
        const CopyOutcome outcome = copy(CopyRequest{}, check);
        EXPECT_TRUE(outcome.cancelled) << check;
        EXPECT_FALSE(outcome.committed) << check;
        EXPECT_EQ(snapshot(), before) << check;
    }
}

TEST_F(CopierTest, FailedRowsBecomeErrorRowsAndTheRestIsCopied)
{
    makeSource();
    source.Execute(QStringLiteral("INSERT INTO Conceptos(Codigo,Descri) VALUES('01','Uno'),('02','Dos'),('03','Tres')"));
    line(source, sday(3, 1), "000001", "000002", "5720000000", 100, 0);
    line(source, sday(3, 1), "000001", "000004", "7000000000", 0, 100);
    line(source, sday(3, 2), "000002", "000002", "5720000000", 200, 0);
    line(source, sday(3, 2), "000002", "000004", "7050000001", 0, 200);
    // RAISE(ABORT) fails only the one statement and keeps the transaction, so the copy can go on
    // past a bad row.
    db().ExecuteScript(QStringLiteral(
        "CREATE TRIGGER FailOne BEFORE INSERT ON Conceptos WHEN NEW.Codigo='02' BEGIN SELECT RAISE(ABORT,'fallo de prueba'); END;"
        "CREATE TRIGGER FailLine BEFORE INSERT ON Diario WHEN NEW.Cuenta='7050000001' BEGIN SELECT RAISE(ABORT,'linea rechazada'); END;"));
    const CopyOutcome outcome = copy(only({CopyItem::Conceptos, CopyItem::Diario}));
    EXPECT_TRUE(outcome.committed);
    ASSERT_EQ(outcome.errors.size(), 2);
    // The trigger's own message; the statement never reaches the row.
    EXPECT_EQ(outcome.errors[0], u"Conceptos(2) fallo de prueba"_s);
    EXPECT_EQ(outcome.errors[1], u"Diario(4) El asiento 02/03/2024 000002 no se ha importado: linea rechazada."_s);
    EXPECT_THAT(column(QStringLiteral("SELECT Codigo FROM Conceptos ORDER BY 1")), ElementsAre(u"01"_s, u"03"_s));
    // The entry with the failed line is left out whole.
    EXPECT_THAT(column(QStringLiteral("SELECT Cuenta FROM Diario ORDER BY Apunte")), ElementsAre(u"5720000000"_s, u"7000000000"_s));
}

TEST_F(CopierTest, AFailureThatEndsTheTransactionCommitsNothing)
{
    makeSource();
    source.Execute(QStringLiteral("INSERT INTO Conceptos(Codigo,Descri) VALUES('01','Uno'),('02','Dos')"));
    // RAISE(ROLLBACK) ends the whole transaction, so no part of the copy can be committed.
    db().Execute(QStringLiteral(
        "CREATE TRIGGER EndIt BEFORE INSERT ON Conceptos WHEN NEW.Codigo='02' BEGIN SELECT RAISE(ROLLBACK,'disco lleno'); END"));
    const QStringList before = snapshot();
    const CopyOutcome outcome = copy(only({CopyItem::Conceptos, CopyItem::Inmuebles}));
    EXPECT_FALSE(outcome.committed);
    EXPECT_FALSE(outcome.failure.isEmpty());
    EXPECT_EQ(snapshot(), before);
    // No transaction is left open on the destination after the failure.
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(CopierTest, ReadOnlyDestinationIsNotWritten)
{
    makeSource();
    source.Execute(QStringLiteral("INSERT INTO Conceptos(Codigo,Descri) VALUES('01','Uno')"));
    // The flag is set only around the copy, so the destination is writable again for the checks
    // and teardown.
    company->setReadOnly(true);
    const CopyOutcome outcome = copy(only({CopyItem::Conceptos}));
    company->setReadOnly(false);
    EXPECT_FALSE(outcome.committed);
    EXPECT_FALSE(outcome.failure.isEmpty());
    EXPECT_EQ(count(QStringLiteral("Conceptos")), 0);
}

TEST_F(CopierTest, SourceWithUsersAsksForItsLogin)
{
    makeSource();
    // The password is stored through HASHCLAVE; disconnecting lets openCopySource open the file
    // itself.
    source.Execute(QStringLiteral("INSERT INTO Usuarios(Usuario,Nivel,Clave) VALUES('Ana','',?)"), {Value(HASHCLAVE(u"clave1"_s))});
    source.Disconnect();
    LoginUi ui;
    // A wrong password and then no answer both leave the source closed; the name typed as "ana" is
    // accepted for the user 'Ana'.
    ui.answer = LoginAnswer{u"ana"_s, u"mala"_s, {}, {}};
    EXPECT_FALSE(openCopySource(u"002"_s));
    ui.answer.reset();
    EXPECT_FALSE(openCopySource(u"002"_s));
    ui.answer = LoginAnswer{u"ana"_s, u"clave1"_s, {}, {}};
    auto opened = openCopySource(u"002"_s);
    ASSERT_NE(opened, nullptr);
    // Each of the three attempts asked for the login once.
    EXPECT_EQ(ui.asked, 3);
    opened->CLOSE();
}

// A generated year into an empty company: the same lines, sums and
// invoices; copied again, entries whose issued invoices exist are skipped.
TEST_F(CopierTest, GeneratedCompanyCopiedTwice)
{
    makeSource();
    source.Disconnect();
    {
        // A separate company object opens 002 to generate a year of 600 lines, and is closed
        // before the source connection reopens the file.
        auto generated = std::make_unique<TEMPRESA>();
        ASSERT_TRUE(openCompany(*generated, u"002"_s, true));
        YearOptions year;
        year.lines = 600;
        year.bulkFrom = 0;
        generateYear(*generated, year);
        generated->CLOSE();
    }
    ASSERT_TRUE(source.CONNECT(companyFile(u"002"_s)));
    // The destination's journal is emptied so the copied lines can be compared with the source's
    // one for one.
    test::writeFixtureRows(db(), QStringLiteral("DELETE FROM Diario"));
    const CopyOutcome first = copy(only({CopyItem::Subcuentas, CopyItem::Diario}));
    EXPECT_TRUE(first.committed);
    EXPECT_THAT(first.errors, IsEmpty());
    const QString lines = QStringLiteral("SELECT Fecha,Apunte,Cuenta,Debe,Haber,Concepto,NumDoc FROM Diario ORDER BY 1,3,2,4,5,6,7");
    const QString sums = QStringLiteral("SELECT Cuenta,Round(Sum(Debe),2),Round(Sum(Haber),2) FROM Diario GROUP BY Cuenta");
    const QString invoices = QStringLiteral("SELECT Tipo,Fecha,NumDoc,Base,IVA,TotalFact,CliProv FROM LibroIva ORDER BY 1,2,3");
    // Lines are compared without their entry numbers, which the copy may change; sums by account
    // and invoices must match too.
    EXPECT_EQ(column(lines), column(lines, &source));
    EXPECT_EQ(column(sums), column(sums, &source));
    EXPECT_EQ(column(invoices), column(invoices, &source));

    const qint64 issued = source.QueryValue(u"SELECT count(*) FROM LibroIva WHERE Tipo='R'"_s).toInt();
    ASSERT_GT(issued, 0);
    const qint64 withInvoices =
        source.QueryValue(u"SELECT count(*) FROM (SELECT DISTINCT FAsiento,Asiento FROM LibroIva)"_s).toInt();
    // More entries have an invoice than there are issued invoices, so an error count matching
    // withInvoices shows received invoices also stop an entry.
    ASSERT_GT(withInvoices, issued);
    // Copied again: asked first, with nothing written.
    const QStringList once = snapshot();
    // Without repeatConfirmed a repeat only returns the question and writes nothing.
    const CopyOutcome asked = copy(only({CopyItem::Diario}));
    EXPECT_TRUE(asked.question.contains(u"Los datos de la empresa 002 del ejercicio 2024 ya se importaron en esta "
                                        "empresa el "_s))
        << asked.question.toStdString();
    EXPECT_TRUE(asked.question.endsWith(u"(Diario y Libro de IVA).\r\n\r\nSi los importa de nuevo, lo que ya se "
                                        "importó puede quedar duplicado.\r\n\r\n¿Desea importarlos de nuevo?"_s))
        << asked.question.toStdString();
    EXPECT_FALSE(asked.committed);
    EXPECT_EQ(snapshot(), once);
    // Other items of the same source are no repeat.
    EXPECT_TRUE(copy(only({CopyItem::Conceptos})).question.isEmpty());

    // Confirmed: the entries whose invoices exist, issued or received, are
    // left out, each named in Spanish, never with the database's text.
    CopyRequest again = only({CopyItem::Diario});
    again.repeatConfirmed = true;
    const CopyOutcome second = copy(again);
    EXPECT_TRUE(second.committed);
    // Each entry with an invoice, issued or received, is left out with one error, and the register
    // is unchanged.
    EXPECT_EQ(second.errors.size(), withInvoices);
    EXPECT_EQ(column(invoices), column(invoices, &source));
    for (const QString& error : second.errors) {
        EXPECT_TRUE(error.contains(QRegularExpression(
            u"^Diario\\(\\d+\\) El asiento \\d\\d/\\d\\d/2024 \\d{6} no se ha importado: la factura [RS] "
            "\\d\\d/\\d\\d/2024 \\S+ ya existe en esta empresa\\.$"_s)))
            << error.toStdString();
        EXPECT_FALSE(error.contains(u"INSERT"_s) || error.contains(u"UNIQUE"_s)) << error.toStdString();
    }
    // Three records: the first journal copy, the concepts copy and the confirmed repeat; the
    // unconfirmed copy wrote none.
    EXPECT_EQ(count(u"ImportEmpresa"_s), 3);
}

// The copy is recorded with the copy, in its transaction: whose data, of
// which year and dates, which items and when.
TEST_F(CopierTest, EachCopyIsRecordedWithWhatItCopied)
{
    makeSource();
    // The fixed clock fixes the record's date, down to its milliseconds.
    setClockForTesting([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 5, 7)); });
    EXPECT_TRUE(copy(only({CopyItem::Conceptos, CopyItem::Inmuebles})).committed);
    const QStringList before = snapshot();
    CopyRequest again = only({CopyItem::Inmuebles});
    again.repeatConfirmed = true;
    // The cancelled copy takes its own ImportEmpresa row back with it, leaving only the first
    // copy's record.
    EXPECT_TRUE(copy(again, 1).cancelled);
    setClockForTesting({});
    EXPECT_EQ(snapshot(), before);
    // One row: when, the source's code and name, its year and date range, and the items copied as
    // one number.
    EXPECT_THAT(column(u"SELECT Fecha,Empresa,Nombre,Ejercicio,Desde,Hasta,Tablas FROM ImportEmpresa"_s),
                ElementsAre(u"2024-06-15 10:05:07.000 002 Origen 2024 01/01/2024 31/12/2024 48"_s));
}

// The source is read, never written: an older or a newer one is refused
// before anything, by the copy itself too, its file byte for byte as it was.
TEST_F(CopierTest, ASourceOfAnotherVersionIsRefusedAndNeverChanged)
{
    // One schema version below and one above the program's, each refused with its own message.
    const QList<std::pair<int, QString>> cases{
        {kSchemaVersion - 1, u"La empresa 002 fue creada con una versión anterior de Lodrix.\r\n\r\nDebe actualizarla antes "
                             "de importar, usando la opción de 'Abrir empresa'."_s},
        {kSchemaVersion + 1, u"La empresa 002 fue creada con una versión posterior de Lodrix.\r\n\r\nDebe actualizar el "
                             "programa antes de importar sus datos."_s}};
    makeSource();
    source.Execute(u"INSERT INTO Conceptos(Codigo,Descri) VALUES('01','Uno')"_s);
    source.Disconnect();
    // Reads the source file's bytes, empty if it cannot be opened, to compare them before and
    // after.
    const auto bytes = [] {
        QFile file(companyFile(u"002"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QStringList destination = snapshot();
    for (const auto& [version, message] : cases) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(source.CONNECT(companyFile(u"002"_s)));
        source.Execute(u"UPDATE Config SET VersionDB=?"_s, {Value(version)});
        source.Disconnect();
        const QByteArray before = bytes();
        {
            auto opened = openCopySource(u"002"_s);
            ASSERT_NE(opened, nullptr);
            TestProgressRunner progress;
            CompanyCopier copier(*company, *opened, progress);
            // The problem is known before a run, and the run reports the same text as its failure.
            EXPECT_EQ(copier.versionProblem(), message);
            const CopyOutcome outcome = copier.run(only({CopyItem::Conceptos}));
            EXPECT_EQ(outcome.failure, message);
            EXPECT_FALSE(outcome.committed);
            // Nothing the copy reads may write to it.
            EXPECT_THROW(opened->database()->Execute(u"DELETE FROM Conceptos"_s), Error);
        }
        // The source file is byte for byte as before, and the destination too.
        EXPECT_TRUE(bytes() == before);
        EXPECT_EQ(snapshot(), destination);
    }
}

// A copy is known by the data it came from, not by its file's code: the
// same company under another code asks before copying again, and another
// company under the first one's code does not.
TEST_F(CopierTest, TheSameDataUnderAnotherCodeAsksBeforeCopyingAgain)
{
    makeSource();
    source.Execute(u"INSERT INTO Conceptos(Codigo,Descri) VALUES('01','Uno')"_s);
    source.Disconnect();
    EXPECT_TRUE(copy(only({CopyItem::Conceptos})).committed);
    // The renamed file is the same data under code 003.
    ASSERT_TRUE(QFile::rename(companyFile(u"002"_s), companyFile(u"003"_s)));
    const auto copyFrom = [&](const QString& code) {
        auto opened = openCopySource(code);
        EXPECT_NE(opened, nullptr);
        if (!opened)
            return CopyOutcome{};
        TestProgressRunner progress;
        const CopyOutcome outcome = CompanyCopier(*company, *opened, progress).run(only({CopyItem::Conceptos}));
        opened->CLOSE();
        return outcome;
    };
    const CopyOutcome renamed = copyFrom(u"003"_s);
    // The question names the source by its new code.
    EXPECT_TRUE(renamed.question.startsWith(u"Los datos de la empresa 003 del ejercicio 2024 ya se importaron en esta "
                                            "empresa el "_s))
        << renamed.question.toStdString();
    EXPECT_FALSE(renamed.committed);

    // Another company of the same year under the first code.
    ASSERT_TRUE(createTestCompany(u"002"_s, u"Otra"_s, 2024));
    // A new company under the old code 002 with the same year is other data, so it is copied
    // without asking.
    const CopyOutcome other = copyFrom(u"002"_s);
    EXPECT_TRUE(other.question.isEmpty()) << other.question.toStdString();
    EXPECT_TRUE(other.committed);
}

// The source's name corrected between two copies: the same data, asked
// about before anything is written; copied again all the same, each
// invoice already in the books, issued or received, leaves its entry out.
TEST_F(CopierTest, ACopyOfTheSameDataAfterItsNameChangedAsksFirst)
{
    makeSource();
    fillSourceBooks();
    // The first copy brings all 8 lines and both invoices.
    ASSERT_TRUE(copy(only({CopyItem::Diario})).committed);
    const QString journal = QStringLiteral("SELECT Fecha,Asiento,Apunte,Cuenta,Debe,Haber,Enlace,NumDoc FROM Diario "
                                           "ORDER BY 1,2,3");
    const QString vatBook = QStringLiteral("SELECT Tipo,NumDoc,Registro,CliProv,Base,IVA,TotalFact FROM LibroIva "
                                           "ORDER BY 1,2");
    ASSERT_EQ(column(journal).size(), 8);
    ASSERT_THAT(column(vatBook), ElementsAre(u"R V-1  4300000001 100 21 121"_s,
                                             u"S C-1 000001 4000000001 50 10.5 60.5"_s));
    const QStringList once = snapshot();

    // Only the name changes, so the data is still known as copied before.
    source.Execute(u"UPDATE Config SET Nombre='Origen, S.L.'"_s);
    const CopyOutcome asked = copy(only({CopyItem::Diario}));
    EXPECT_TRUE(asked.question.startsWith(u"Los datos de la empresa 002 del ejercicio 2024 ya se importaron en esta "
                                          "empresa el "_s))
        << asked.question.toStdString();
    EXPECT_FALSE(asked.committed);
    EXPECT_EQ(snapshot(), once);

    CopyRequest again = only({CopyItem::Diario});
    again.repeatConfirmed = true;
    const CopyOutcome second = copy(again);
    EXPECT_TRUE(second.committed);
    // The two entries with invoices are left out, numbered 1 and 4, their first lines in the
    // source; only the plain entry of 14 February is added.
    EXPECT_EQ(second.errors,
              QStringList({u"Diario(1) El asiento 10/02/2024 000001 no se ha importado: la factura R 10/02/2024 V-1 ya "
                           "existe en esta empresa."_s,
                           u"Diario(4) El asiento 12/02/2024 000001 no se ha importado: la factura S 12/02/2024 C-1 ya "
                           "existe en esta empresa."_s}));
    EXPECT_THAT(column(vatBook), ElementsAre(u"R V-1  4300000001 100 21 121"_s,
                                             u"S C-1 000001 4000000001 50 10.5 60.5"_s));
    EXPECT_EQ(column(journal).size(), 10);  // the plain entry, as asked
}

// A company file copied on disk keeps the stamp of the one it was copied
// from. Without a journal copied to tell them apart, the stamp and the
// fiscal year decide, whatever the name; when the earlier copy took the
// journal, a disk copy whose entries are others is another company.
TEST_F(CopierTest, ACompanyCopiedOnDiskIsKnownByItsYearAndEntries)
{
    makeSource();
    source.Execute(u"INSERT INTO Conceptos(Codigo,Descri) VALUES('01','Uno')"_s);
    source.Disconnect();
    EXPECT_TRUE(copy(only({CopyItem::Conceptos})).committed);
    struct Case {
        const char* change;
        bool asks;
    } cases[] = {
        {"UPDATE Config SET Nombre='Otra'", true},
        {"UPDATE Config SET Fecha=Fecha+366", false},  // 2025
        {"UPDATE Config SET Telefono='900000000'", true},
    };
    // Each case copies 002 on disk to 003 and changes one thing: a new name or phone still asks, a
    // fiscal year one year later does not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // QFile::copy does not overwrite an existing file, so the earlier copy is removed first.
        QFile::remove(companyFile(u"003"_s));
        ASSERT_TRUE(QFile::copy(companyFile(u"002"_s), companyFile(u"003"_s)));
        ASSERT_TRUE(source.CONNECT(companyFile(u"003"_s)));
        source.Execute(QString::fromLatin1(c.change));
        source.Disconnect();
        const CopyOutcome outcome = copy(only({CopyItem::Conceptos}), 0, u"003"_s);
        EXPECT_EQ(!outcome.question.isEmpty(), c.asks) << outcome.question.toStdString();
        EXPECT_EQ(outcome.committed, !c.asks);
    }

    // The journal copied: the disk copy whose entries are others is another
    // company; the one it was copied from is still asked about.
    ASSERT_TRUE(source.CONNECT(companyFile(u"002"_s)));
    fillSourceBooks();
    source.Disconnect();
    ASSERT_TRUE(copy(only({CopyItem::Diario})).committed);
    QFile::remove(companyFile(u"003"_s));
    ASSERT_TRUE(QFile::copy(companyFile(u"002"_s), companyFile(u"003"_s)));
    ASSERT_TRUE(source.CONNECT(companyFile(u"003"_s)));
    // The disk copy's lines now differ from the copied journal, so it counts as another company
    // even under a new name.
    test::writeFixtureRows(source, u"UPDATE Diario SET Concepto='Otro' WHERE Apunte='000002'"_s);
    source.Execute(u"UPDATE Config SET Nombre='Otra'"_s);
    source.Disconnect();
    const CopyOutcome other = copy(only({CopyItem::Diario}), 0, u"003"_s);
    EXPECT_TRUE(other.question.isEmpty()) << other.question.toStdString();
    EXPECT_TRUE(other.committed);
    // The original source is still asked about.
    EXPECT_FALSE(copy(only({CopyItem::Diario})).question.isEmpty());
}

}  // namespace

namespace {

TEST(CopyErrorListing, OneNumberedRowPerError)
{
    RecordingListingSink sink;
    TestProgressRunner progress;
    // Two errors give two rows under the columns "#" and "Descripción".
    writeCopyErrors(sink, ListingHeading{}, {u"Conceptos(2) fallo"_s, u"Diario(4) otro"_s}, progress);
    const QList<ListingColumn> columns = sink.columns();
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[0].title, u"#"_s);
    EXPECT_EQ(columns[1].title, u"Descripción"_s);
    const QList<ValueList> rows = sink.rows();
    ASSERT_EQ(rows.size(), 2);
    // Rows are numbered from 1, so the second error is number 2.
    EXPECT_EQ(rows[1][0].toInt(), 2);
    EXPECT_EQ(rows[1][1].toText(), u"Diario(4) otro"_s);
}

}  // namespace
