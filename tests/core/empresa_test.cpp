/*
 * Tests the company engine's whole life cycle: creating, opening, listing, renaming, closing,
 * logging in and recovering company files, checked through the messages it shows and the bytes it
 * leaves on disk. Each test builds its files with makeCompany or raw SQLite writes, works on them
 * through the engine, and then reads back with a separate TSQLITEDATASOURCE connection or compares
 * file hashes. The fixture puts FakeUi in as the company UI for its whole lifetime. It records
 * every message and question in a RecordingPrompter that tests can script with answers. TearDown
 * closes every company before the fixture's members are destroyed.
 */
#include "bookguard.h"
#include "core/companycodes.h"
#include "core/companyui.h"
#include "core/crearficheros.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/exclusivelock.h"
#include "core/passwordhash.h"
#include "askingopener.h"
#include "core/schema.h"
#include "core/transactionguard.h"
#include "fastpasswords.h"
#include "fifowatch.h"
#include "recordingprompter.h"
#include "testcompany.h"
#include "testfolder.h"
#include "platform/prompter.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <functional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sqlite3.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

using namespace lodrix;

namespace {

// A failed open is recorded as a test failure, but the function still returns the hash of no data.
// Callers compare a hash taken before an operation with one taken after it, to show the file was
// left byte for byte as it was.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A fake of the windows: records what the company operations asked for.
class FakeUi : public CompanyUi {
public:
    // The fake takes the company UI slot for the fixture's lifetime and clears it again on
    // destruction, so the next test never finds a dangling pointer there.
    FakeUi() { setCompanyUi(this); }
    ~FakeUi() override { setCompanyUi(nullptr); }
    // A close is refused when windowsClose is false, or only for the one company whose code equals
    // refusingCode. Tests use this to check that closing stops, or goes on past a company that
    // stays open.
    bool closeWindowsOf(const QString& code) override { return windowsClose && code != refusingCode; }
    void companiesChanged() override { ++refreshes; }
    // When loginAnswer is empty the fake gives no answer. That is what a cancelled login dialog
    // looks like to the engine.
    std::optional<LoginAnswer> login(TEMPRESA&, const QList<UserRow>&) override { return loginAnswer; }
    // Keeps the exact entries it was offered, so tests can compare the list. It returns chosen as
    // given, so chosen must match one entry's text exactly for SELEMPRESA to find a code.
    QString chooseCompany(const QString&, bool, const QStringList& entries) override
    {
        listed = entries;
        return chosen;
    }
    std::optional<QString> askNewCode(TEMPRESA&) override { return newCode; }
    // The rebuild is not faked. It runs the real CREARFICHEROS from the previous version with
    // text-only progress, so tests of schema upgrades run the full conversion.
    bool rebuildCompany(const QString& code, int previousVersion) override
    {
        TextBuildProgress progress;
        return CREARFICHEROS(CompanyBuild{code, previousVersion, false, {}}, progress);
    }

    // Defaults let every window close and answer no login, no choice and no new code until a test
    // sets them.
    bool windowsClose = true;
    QString refusingCode;  // the one company whose windows stay open
    int refreshes = 0;
    std::optional<LoginAnswer> loginAnswer;
    QStringList listed;
    QString chosen;
    std::optional<QString> newCode;
};

// The folder made read-only for one test, given its permissions back
// whatever the test does.
class ReadOnlyFolder {
public:
    // Saves the folder's permissions before removing the owner's write bit. Only owner read and
    // search stay, so files in the folder can still be read but none can be created, renamed or
    // deleted.
    explicit ReadOnlyFolder(const QString& path) : path_(path), saved_(QFile::permissions(path))
    {
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner);
    }
    // Restoring is idempotent: calling restore early and again in the destructor sets the same
    // saved permissions twice. The deleted copy operations stop two objects from restoring the
    // same folder.
    ~ReadOnlyFolder() { restore(); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    void restore() { QFile::setPermissions(path_, saved_); }

private:
    QString path_;
    QFile::Permissions saved_;
};

// Every test works in a working folder of its own.
// A table that fills a plain company file's last pages, then eight bytes of
// the page before the last overwritten, as a failing disk leaves them: the
// opening's check finds it.
bool damageALastPage(const QString& file)
{
    // Both values are read inside the scope so the connection is gone before the file is reopened
    // as raw bytes.
    qint64 pageSize = 0;
    qint64 pages = 0;
    {
        TSQLITEDATASOURCE db;
        if (!db.CONNECT(file))
            return false;
        // 300 rows of 500 zero bytes give about 150 KB of data, so the file ends in many data
        // pages and the damaged page holds table content.
        db.Execute(QStringLiteral("CREATE TABLE Relleno(b BLOB)"));
        db.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<300) "
                                  "INSERT INTO Relleno SELECT zeroblob(500) FROM n"));
        // For example, with 4096-byte pages and 40 pages, the write below starts at (40 - 2) *
        // 4096 = 155648. That is the first byte of page 39, the page before the last, since page n
        // begins at (n - 1) * pageSize.
        pageSize = db.QueryValue(QStringLiteral("PRAGMA page_size")).toInt();
        pages = db.QueryValue(QStringLiteral("PRAGMA page_count")).toInt();
    }
    QFile f(file);
    // Writing at the start of that page overwrites its header. The opening's check then reports
    // the file as corrupt rather than merely different. Success requires all eight bytes written.
    return f.open(QIODevice::ReadWrite) && f.seek((pages - 2) * pageSize) && f.write(QByteArray(8, '\xA5')) == 8;
}

// The members are declared folder first, so the working folder is created before the prompter, the
// fake UI and the opener, and is destroyed after them.
class CompanyTest : public ::testing::Test {
protected:
    // Companies left open by a test are closed here, while the fake UI and the working folder
    // still exist. Closing needs the UI to agree to close each company's windows.
    void TearDown() override
    {
        closeAllCompanies();
    }

    // A company file built and initialised as the wizard would.
    void makeCompany(const QString& code, const QString& name, int year = 2024)
    {
        // ASSERT_TRUE in a void helper only leaves the helper. The calling test records the
        // failure but runs on.
        ASSERT_TRUE(lodrix::test::createTestCompany(code, name, year, QStringLiteral("S")));
    }

    // The assignment is appended after SET with no WHERE clause, so it applies to every Config
    // row. Any '?' in it takes the matching entry of params.
    void setConfig(const QString& code, const QString& assignment, const ValueList& params = {})
    {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(companyFile(code)));
        db.Execute(QStringLiteral("UPDATE Config SET ") + assignment, params);
    }

    test::WorkingFolder folder;
    test::RecordingPrompter prompts;
    FakeUi ui;
    test::AskingOpener opener;
};

}  // namespace

// A company with a numeric code is expected to be enciphered both while open and after CLOSE.
TEST_F(CompanyTest, OpeningReadsTheSettingsAndEnciphersNumericCodes)
{
    makeCompany("001", QStringLiteral("Peña y Cía"));
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, "001"));
    EXPECT_TRUE(company.opened());
    EXPECT_EQ(company.name(), QStringLiteral("Peña y Cía"));
    EXPECT_EQ(company.firstDay(), QDate(2024, 1, 1));
    EXPECT_EQ(company.lastDay(), QDate(2024, 12, 31));
    EXPECT_TRUE(company.database()->LENCRYPTED);
    EXPECT_EQ(company.config("VersionDB").toInt(), kSchemaVersion);
    // Each VAT rate takes five characters, padded on the left, and seven slots are joined by '|'.
    // Unused slots are five spaces.
    EXPECT_EQ(company.config("TiposIva").toText(), QStringLiteral("21.00|10.00| 4.00|     |     |     |     "));
    EXPECT_EQ(company.config("PartPend").toText(), QStringLiteral("5550000000"));
    EXPECT_TRUE(company.ACCEDER(QStringLiteral("Diario")));
    company.CLOSE();
    EXPECT_TRUE(TSQLITEDATASOURCE::isEnciphered(companyFile("001")));
}

TEST_F(CompanyTest, AMissingFileIsNotCreatedByOpening)
{
    TEMPRESA company;
    EXPECT_FALSE(openCompany(company, "002"));
    EXPECT_FALSE(QFile::exists(companyFile("002")));
    // After a failed open the code reads as three spaces, not as the code that was asked for.
    EXPECT_EQ(company.code(), QStringLiteral("   "));
    // A code that would reach outside the working folder is refused before any file is looked at.
    EXPECT_FALSE(openCompany(company, "../x"));  // never a path
}

TEST_F(CompanyTest, LogIsTrimmedAboveTheThresholdOnly)
{
    // With rows - 1 rows inserted, the expected count of 40960 for the first case relies on the
    // opening adding one line of its own.
    for (const int rows : {40960, 40961}) {
        SCOPED_TRACE(rows);
        const QString code = rows == 40960 ? "A01" : "A02";
        makeCompany(code, QStringLiteral("Log"));
        {
            TSQLITEDATASOURCE db;
            ASSERT_TRUE(db.CONNECT(companyFile(code)));
            db.Execute(QStringLiteral("DELETE FROM Log"));
            db.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < ?) "
                                      "INSERT INTO Log(Info) SELECT 'x' FROM n"),
                       {Value(rows - 1)});
        }
        TEMPRESA company;
        ASSERT_TRUE(openCompany(company, code));
        // At 40960 lines nothing is removed. At 40961 the opening keeps only the lines whose N
        // lies within 32768 of the newest, so min(N) equals max(N) - 32768.
        const qint64 count = company.database()->QueryValue(QStringLiteral("SELECT count(*) FROM Log")).toInt();
        const qint64 last = company.database()->QueryValue(QStringLiteral("SELECT max(N) FROM Log")).toInt();
        if (rows == 40960) {
            EXPECT_EQ(count, 40960);
        } else {
            EXPECT_EQ(company.database()->QueryValue(QStringLiteral("SELECT min(N) FROM Log")).toInt(), last - 32768);
        }
    }
}

TEST_F(CompanyTest, TemplateCodesOpenReadOnlyWithoutLogOrAudit)
{
    makeCompany("pgc", QStringLiteral("Plantilla"));
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, "PGC"));  // the file is found without regard to case
    EXPECT_TRUE(company.readOnly());
    EXPECT_FALSE(company.logEnabled());
    EXPECT_FALSE(company.ACCEDER(QStringLiteral("Cuentas")));
    // The count is taken after opening. SAVELOG and REGISTRAR below must leave both Log and
    // RegistroDatos exactly as they were, and the opening itself must add no 'Apertura' line.
    const qint64 logRows = company.database()->QueryValue(QStringLiteral("SELECT count(*) FROM Log")).toInt();
    company.SAVELOG(QStringLiteral("nada"));
    company.REGISTRAR(QStringLiteral("New"), QStringLiteral("Diario"), QStringLiteral("k"), QStringLiteral("i"));
    EXPECT_EQ(company.database()->QueryValue(QStringLiteral("SELECT count(*) FROM Log")).toInt(), logRows);
    EXPECT_EQ(company.database()->QueryValue(QStringLiteral("SELECT count(*) FROM RegistroDatos")).toInt(), 0);
    EXPECT_EQ(company.database()->QueryValue(QStringLiteral("SELECT count(*) FROM Log WHERE Info LIKE 'Apertura%'")).toInt(),
              0) << "opening writes nothing into a template";
}

TEST_F(CompanyTest, ANewerSchemaIsRefusedAndLeftUntouched)
{
    makeCompany("B01", QStringLiteral("Futura"));
    // A version one above kSchemaVersion marks the file as written by a newer program.
    setConfig("B01", QStringLiteral("VersionDB=?"), {Value(kSchemaVersion + 1)});
    const QByteArray before = fileHash(companyFile("B01"));
    TEMPRESA company;
    EXPECT_FALSE(openCompany(company, "B01"));
    EXPECT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(fileHash(companyFile("B01")), before);
}

TEST_F(CompanyTest, AnOlderSchemaIsRebuiltOnce)
{
    makeCompany("B02", QStringLiteral("Antigua"));
    // Version 18 forces the rebuild at the next opening. The Diario row inserted next carries a
    // NumDoc with a leading space, which the conversion turns into an underscore.
    setConfig("B02", QStringLiteral("VersionDB=18"));
    {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(companyFile("B02")));
        test::writeFixtureRows(
            db, QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,Debe,NumDoc) VALUES(?,?,?,?,?,?)"),
            {Value(QDate(2024, 2, 1)), Value("000001"), Value("000002"), Value("5720000000"), Value(10.5),
             Value(" 12")});
    }
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, "B02"));
    EXPECT_EQ(company.config("VersionDB").toInt(), kSchemaVersion);
    EXPECT_EQ(company.database()->QueryValue(QStringLiteral("SELECT NumDoc FROM Diario")).toText(), QStringLiteral("_12"));
    EXPECT_EQ(company.name(), QStringLiteral("Antigua"));
    const qint64 rebuilt = company.database()
                               ->QueryValue(QStringLiteral("SELECT count(*) FROM Log WHERE Info='BD reconstruida.'"))
                               .toInt();
    // Exactly one rebuild line after the first opening, and still one after reopening: the
    // upgraded version is stored, so the second opening does not rebuild.
    EXPECT_EQ(rebuilt, 1);
    company.CLOSE();
    ASSERT_TRUE(openCompany(company, "B02"));
    EXPECT_EQ(company.database()->QueryValue(QStringLiteral("SELECT count(*) FROM Log WHERE Info='BD reconstruida.'"))
                  .toInt(),
              1);
}

TEST_F(CompanyTest, ABusyFileIsNotTakenForAnOldOne)
{
    makeCompany("B03", QStringLiteral("Ocupada"));
    TSQLITEDATASOURCE other;
    ASSERT_TRUE(other.CONNECT(companyFile("B03")));
    // An exclusive transaction on another connection blocks even reading. The opening must fail as
    // busy, not read a missing version and rebuild the file.
    other.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    TEMPRESA company;
    EXPECT_FALSE(openCompany(company, "B03"));
    // The exclusive transaction is rolled back first so that this same connection can read Log and
    // confirm no rebuild was logged.
    other.RollBackTrans();
    const qint64 rebuilt =
        other.QueryValue(QStringLiteral("SELECT count(*) FROM Log WHERE Info='BD reconstruida.'")).toInt();
    EXPECT_EQ(rebuilt, 0);
}

// Another program holds the file for writing at the opening: the company
// opens all the same, and its opening's line goes with its next write, once
// the file is free, before that write's own line.
TEST_F(CompanyTest, TheOpeningLineOfAFileHeldElsewhereIsWrittenWhenTheFileIsFree)
{
    makeCompany("B04", QStringLiteral("Retenida"));
    TSQLITEDATASOURCE other;
    ASSERT_TRUE(other.CONNECT(companyFile("B04")));
    const qint64 before = other.QueryValue(QStringLiteral("SELECT count(*) FROM Log")).toInt();
    // BEGIN IMMEDIATE takes the write lock but still lets other connections read. The company can
    // therefore read its settings and open writable.
    other.Execute(QStringLiteral("BEGIN IMMEDIATE"));
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, "B04"));
    EXPECT_FALSE(company.readOnly());
    other.RollBackTrans();
    // While the other connection held the file, the opening's own line could not be written, so
    // Log is unchanged.
    EXPECT_EQ(other.QueryValue(QStringLiteral("SELECT count(*) FROM Log")).toInt(), before);

    // The first write once the file is free carries the pending opening line, in the same
    // transaction and before the write's own line.
    inWriteTransaction(*company.database(), [&] { company.SAVELOG(QStringLiteral("Guardar asiento")); });
    const auto lines = other.QueryArray(QStringLiteral("SELECT Info FROM Log WHERE N>? ORDER BY N"), {Value(before)});
    EXPECT_EQ(lines, (QList<Row>{{Value(QStringLiteral("Apertura de la empresa"))},
                                 {Value(QStringLiteral("Guardar asiento"))}}));
}

// A company another program holds while the list is read stays in it,
// marked as in use; choosing it says so, and it lists as ever once let go.
TEST_F(CompanyTest, ACompanyHeldByAnotherProgramIsListedAsInUseAndChoosingItSaysSo)
{
    makeCompany("B04", QStringLiteral("Libre"));
    makeCompany("B05", QStringLiteral("Ocupada"));
    TSQLITEDATASOURCE other;
    ASSERT_TRUE(other.CONNECT(companyFile("B05")));
    other.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    // The busy entry replaces the company's name with kBusyCompanyName and shows no year, because
    // the file could not be read.
    const QString held = "B05 - " + kBusyCompanyName;
    ui.chosen = held;
    // Choosing the busy entry still returns its code. The refusal comes only when opening it.
    EXPECT_EQ(SELEMPRESA(QStringLiteral("Abrir empresa")), QStringLiteral("B05"));
    EXPECT_EQ(ui.listed, (QStringList{"B04 - Libre (2024)", held}));
    EXPECT_TRUE(GETEMPRE(companyFile("B05")).busy);
    EXPECT_FALSE(GETEMPRE(companyFile("B05")).damaged);
    // A list for one year leaves out the busy company, since its year cannot be read.
    EXPECT_EQ(companyList(2024), QStringList{"B04 - Libre"}) << "a year's list cannot know its year";

    TEMPRESA company;
    EXPECT_FALSE(openCompany(company, "B05"));
    EXPECT_TRUE(prompts.messages.join(u'\n').contains(companyInUseText("B05"))) << prompts.messages.join(u'\n').toStdString();
    EXPECT_TRUE(prompts.questions.isEmpty()) << "nothing to recover";

    other.RollBackTrans();
    // Once released, both companies are listed by name again.
    EXPECT_EQ(companyList(), (QStringList{"B04 - Libre", "B05 - Ocupada"}));
}

TEST_F(CompanyTest, LinksToMissingYearsAreClearedExceptInTemplates)
{
    makeCompany("C01", QStringLiteral("Enlaces"));
    makeCompany("C02", QStringLiteral("Siguiente"));
    // Z99 has no file, so the link to it is cleared when the company opens. C02 exists, so that
    // link is kept.
    setConfig("C01", QStringLiteral("Anterior='Z99', Siguiente='C02'"));
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, "C01"));
    EXPECT_EQ(company.config("Anterior").toText(), QString());
    EXPECT_EQ(company.config("Siguiente").toText(), QStringLiteral("C02"));
}

TEST_F(CompanyTest, ReopeningAfterATemplateWritesTheLogAgain)
{
    makeCompany("pgc", QStringLiteral("Plantilla"));
    makeCompany("L01", QStringLiteral("Normal"));
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, "pgc"));
    ASSERT_TRUE(openCompany(company, "L01"));
    EXPECT_TRUE(company.logEnabled());
    EXPECT_FALSE(company.readOnly());
}

TEST_F(CompanyTest, OpenCompaniesKeepTheActiveOneFirst)
{
    for (const char* code : {"D01", "D02", "D03"})
        makeCompany(code, QString::fromLatin1(code));
    // Each EMPABRIR puts the company first in the open list, so the most recently opened is the
    // active one.
    EMPABRIR("D01");
    EMPABRIR("D02");
    EMPABRIR("D03");
    EXPECT_EQ(AEMPRESAS(), (QStringList{"D03 - D03", "D02 - D02", "D01 - D01"}));
    EMPABRIR("D01");  // already open: only made active
    EXPECT_EQ(AEMPRESAS(), (QStringList{"D01 - D01", "D03 - D03", "D02 - D02"}));
    // With false the active company is left out of the list.
    EXPECT_EQ(AEMPRESAS(false), (QStringList{"D03 - D03", "D02 - D02"}));
    // An unknown code leaves the active company as it was.
    EXPECT_FALSE(SETEMPRESA("ZZZ"));
    EXPECT_EQ(OEMPRE()->code(), QStringLiteral("D01"));
    // Closing the active company makes the next one in the list, D03, active.
    EXPECT_TRUE(EMPCERRAR());
    EXPECT_EQ(OEMPRE()->code(), QStringLiteral("D03"));

    TEMPRESA second;
    // A second object opening a company the program already holds is refused with one message.
    // Passing true as the third argument forces the opening.
    EXPECT_FALSE(openCompany(second, "D03"));  // already open, not forced
    EXPECT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(openCompany(second, "D03", true));
}

TEST_F(CompanyTest, CommandLineOpensThreeCharacterCodesWithAFile)
{
    makeCompany("001", QStringLiteral("Uno"));
    // ABC has no file and 1234 has four characters, so only 001 opens.
    openCompaniesFromArguments({"001", "ABC", "1234"});
    EXPECT_EQ(AEMPRESAS(), QStringList{"001 - Uno"});
    closeAllCompanies();

    makeCompany("002", QStringLiteral("Dos"));
    // Arguments are opened in order, so the last one, 002, ends up active and first.
    openCompaniesFromArguments({"001", "002"});
    EXPECT_EQ(AEMPRESAS(), (QStringList{"002 - Dos", "001 - Uno"}));
}

TEST_F(CompanyTest, ClosingWaitsForTheCompanysWindows)
{
    makeCompany("E01", QStringLiteral("Ventanas"));
    EMPABRIR("E01");
    ui.windowsClose = false;
    // The fake keeps the windows open, so the close fails and the company stays open.
    EXPECT_FALSE(EMPCERRAR());
    EXPECT_TRUE(HAYEMPRESAS());
    ui.windowsClose = true;
    EXPECT_TRUE(EMPCERRAR());
    EXPECT_FALSE(HAYEMPRESAS());
}

TEST_F(CompanyTest, ClosingAllGoesOnPastACompanyThatStaysOpen)
{
    for (const char* code : {"D01", "D02", "D03"}) {
        makeCompany(code, QString::fromLatin1(code));
        EMPABRIR(code);
    }
    ui.refusingCode = QStringLiteral("D02");
    // The result is false because D02 stayed open, but D01 and D03 are closed all the same.
    EXPECT_FALSE(closeAllCompanies());
    EXPECT_EQ(AEMPRESAS(), QStringList{"D02 - D02"});
    ui.refusingCode.clear();
    EXPECT_TRUE(closeAllCompanies());
    EXPECT_FALSE(HAYEMPRESAS());
}

TEST_F(CompanyTest, CompanyListIsSortedLettersFirst)
{
    // Entries starting with '-' sort first, then codes starting with letters, then numeric codes,
    // each group in code order.
    QStringList entries = {"002 - B", "ABC - Z", "001 - A", "-XY - C"};
    ORDENAREMPRESAS(entries);
    EXPECT_EQ(entries, (QStringList{"-XY - C", "ABC - Z", "001 - A", "002 - B"}));

    makeCompany("002", QStringLiteral("Dos"), 2023);
    makeCompany("ABC", QStringLiteral("Modelo"), 2024);
    // With no year given every company is listed, each with its year in brackets, so chosen must
    // carry the year.
    ui.chosen = QStringLiteral("ABC - Modelo (2024)");
    EXPECT_EQ(SELEMPRESA(QStringLiteral("Abrir empresa")), QStringLiteral("ABC"));
    // Every year's list shows each company's year; one year's list needs none.
    EXPECT_EQ(ui.listed, (QStringList{"ABC - Modelo (2024)", "002 - Dos (2023)"}));
    ui.chosen = QStringLiteral("002 - Dos");
    // A list restricted to 2023 holds only companies of that year and shows no year in the
    // entries.
    EXPECT_EQ(SELEMPRESA(QStringLiteral("Seleccionar empresa"), false, 2023), QStringLiteral("002"));
    EXPECT_EQ(ui.listed, QStringList{"002 - Dos"});
    EXPECT_EQ(companyList(2023), QStringList{"002 - Dos"});
}

TEST_F(CompanyTest, ChangingTheCodeMovesTheFileAndTheYearLinks)
{
    makeCompany("F01", QStringLiteral("Origen"));
    makeCompany("F00", QStringLiteral("Anterior"));
    setConfig("F01", QStringLiteral("Anterior='F00'"));
    setConfig("F00", QStringLiteral("Siguiente='F01'"));
    EMPABRIR("F01");
    // showOutcome turns the rename's outcome into a bool, presumably showing any message it
    // carries. The rename moves the file, keeps the company open under F02, and rewrites the
    // Siguiente link in F00 that pointed to F01.
    ASSERT_TRUE(showOutcome(OEMPRE()->changeCode(QStringLiteral("F02"))));
    EXPECT_EQ(OEMPRE()->code(), QStringLiteral("F02"));
    EXPECT_TRUE(OEMPRE()->opened());
    EXPECT_FALSE(QFile::exists(companyFile("F01")));
    TSQLITEDATASOURCE previous;
    ASSERT_TRUE(previous.CONNECT(companyFile("F00")));
    EXPECT_EQ(previous.QueryValue(QStringLiteral("SELECT Siguiente FROM Config")).toText(), QStringLiteral("F02"));
}

TEST_F(CompanyTest, AFailedRenameKeepsTheCompanyUnderItsOldCode)
{
    makeCompany("G01", QStringLiteral("Fija"));
    makeCompany("G03", QStringLiteral("Ocupada"));
    EMPABRIR("G01");
    // A row is written before the rename so the test can show the reopened company still sees data
    // written earlier.
    OEMPRE()->database()->Execute(QStringLiteral("INSERT INTO Conceptos(Codigo,Descri) VALUES('01','Cobro')"));
    EXPECT_FALSE(showOutcome(OEMPRE()->changeCode(QStringLiteral("G03"))));  // the name is taken
    EXPECT_TRUE(OEMPRE()->opened());
    EXPECT_EQ(OEMPRE()->code(), QStringLiteral("G01"));
    EXPECT_EQ(OEMPRE()->database()->QueryValue(QStringLiteral("SELECT Descri FROM Conceptos")).toText(),
              QStringLiteral("Cobro"));
}

TEST_F(CompanyTest, ARenameRefusedByTheFolderReopensTheOldCode)
{
    // Root ignores directory permissions, so the rename would succeed and the test would prove
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    makeCompany("G01", QStringLiteral("Fija"));
    EMPABRIR("G01");
    OEMPRE()->database()->Execute(QStringLiteral("INSERT INTO Conceptos(Codigo,Descri) VALUES('01','Cobro')"));
    // The line count is taken before the rename, to show a refused rename adds no log line, not
    // even the closing or opening lines.
    const qint64 logLines = OEMPRE()->database()->QueryValue(QStringLiteral("SELECT count(*) FROM Log")).toInt();
    // With the folder read-only the file cannot be renamed, and the company must come back open
    // under G01.
    ReadOnlyFolder readOnly(folder.path());
    const bool moved = showOutcome(OEMPRE()->changeCode(QStringLiteral("G02")));
    EXPECT_FALSE(moved);
    ASSERT_TRUE(OEMPRE()->opened());
    EXPECT_EQ(OEMPRE()->code(), QStringLiteral("G01"));
    EXPECT_TRUE(QFile::exists(companyFile("G01")));
    EXPECT_EQ(OEMPRE()->database()->QueryValue(QStringLiteral("SELECT Descri FROM Conceptos")).toText(),
              QStringLiteral("Cobro"));
    EXPECT_EQ(OEMPRE()->database()->QueryValue(QStringLiteral("SELECT count(*) FROM Log")).toInt(), logLines)
        << "nothing is written";
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("No se ha podido cambiar el código de la empresa G01 a G02.")});
    // Closing needs no closing line it cannot write.
    EXPECT_TRUE(closeAllCompanies());
}

TEST_F(CompanyTest, LoginChecksThePasswordAndUpgradesOldHashes)
{
    makeCompany("H01", QStringLiteral("Usuarios"));
    {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(companyFile("H01")));
        // Ana gets an old-style salted hash and an empty level. Luis gets a current hash and level
        // 'S'.
        db.Execute(QStringLiteral("INSERT INTO Usuarios(Usuario,Nivel,Clave) VALUES('Ana','',?),('Luis','S',?)"),
                   {Value(legacyPasswordHash("clave1", "0A0B0C0D")), Value(HASHCLAVE("clave2"))});
    }
    // Usernames are matched without regard to case: "ana" logs in as Ana and "LUIS" as Luis.
    ui.loginAnswer = LoginAnswer{"ana", "mala", {}};
    TEMPRESA company;
    EXPECT_FALSE(openCompany(company, "H01"));

    ui.loginAnswer = LoginAnswer{"ana", "clave1", {}};
    ASSERT_TRUE(openCompany(company, "H01"));
    EXPECT_EQ(company.user(), QStringLiteral("Ana"));
    EXPECT_FALSE(company.readOnly());
    const QString stored =
        company.database()->QueryValue(QStringLiteral("SELECT Clave FROM Usuarios WHERE Usuario='Ana'")).toText();
    // A successful login replaces the old-style hash with a current one that still verifies the
    // same password.
    EXPECT_FALSE(isLegacyHash(stored));
    EXPECT_TRUE(verifyPassword("clave1", stored));
    company.CLOSE();

    ui.loginAnswer = LoginAnswer{"LUIS", "clave2", {}};
    ASSERT_TRUE(openCompany(company, "H01"));
    // Level 'S' opens the company read-only and denies access to Diario.
    EXPECT_TRUE(company.readOnly());
    EXPECT_FALSE(company.ACCEDER(QStringLiteral("Diario")));
    company.CLOSE();

    // A hash of fewer iterations is replaced as well.
    {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(companyFile("H01")));
        db.Execute(QStringLiteral("UPDATE Usuarios SET Clave=? WHERE Usuario='Ana'"),
                   {Value(QStringLiteral("PBKDF2$120000$000102030405060708090a0b0c0d0e0f$aeb70fdd59a3acbdcb70bb8e3b005dcc"
                                         "07ab38cc0f7d2a3c4cde08c7b874d03c"))});
    }
    // Against the standard count, which the new hash must carry.
    setPasswordIterationsForTests(0);
    ui.loginAnswer = LoginAnswer{"ana", "clave", {}};
    // The result is saved and the test iteration count restored before the assertion. A failed
    // assertion would otherwise return and leave the standard count in force for later tests.
    const bool opened = openCompany(company, "H01");
    setPasswordIterationsForTests(test::kTestPasswordIterations);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(company.database()->QueryValue(QStringLiteral("SELECT Clave FROM Usuarios WHERE Usuario='Ana'"))
                    .toText()
                    .startsWith(QStringLiteral("PBKDF2$600000$")));
}

// A hash of one round is replaced by one of the current rounds at the login
// that proves the password, together with the login's line or not at all.
TEST_F(CompanyTest, AOneRoundHashIsReplacedInOneWriteWithTheLoginsLine)
{
    makeCompany("H04", QStringLiteral("Usuarios"));
    // The iteration count is set to 1 only to produce the one-round hash, then restored at once so
    // the upgrade at login uses the test count.
    setPasswordIterationsForTests(1);
    const QString weak = HASHCLAVE("clave");
    setPasswordIterationsForTests(test::kTestPasswordIterations);
    ASSERT_TRUE(weak.startsWith(QStringLiteral("PBKDF2$1$")));
    // EXPECT_TRUE, not ASSERT_TRUE, because ASSERT macros can only be used in functions that
    // return void, and this lambda returns the stored text.
    const auto stored = [] {
        TSQLITEDATASOURCE db;
        EXPECT_TRUE(db.CONNECT(companyFile("H04")));
        return db.QueryValue(QStringLiteral("SELECT Clave FROM Usuarios")).toText();
    };
    const auto execute = [](const QString& sql) {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(companyFile("H04")));
        db.Execute(sql);
    };
    {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(companyFile("H04")));
        db.Execute(QStringLiteral("INSERT INTO Usuarios(Usuario,Nivel,Clave) VALUES('Ana','',?)"), {Value(weak)});
    }
    // The trigger aborts any Log insert whose text starts with 'Acceso'. That makes the login's
    // line fail to write.
    execute(QStringLiteral("CREATE TRIGGER sinlinea BEFORE INSERT ON Log WHEN NEW.Info LIKE 'Acceso%' "
                           "BEGIN SELECT RAISE(ABORT,'sin sitio'); END"));
    ui.loginAnswer = LoginAnswer{"ana", "clave", {}};
    TEMPRESA company;
    // The login line could not be written, so the open fails. The hash must still be the one-round
    // one: the upgrade is written together with the line or not at all.
    EXPECT_FALSE(openCompany(company, "H04"));
    EXPECT_EQ(stored(), weak);

    execute(QStringLiteral("DROP TRIGGER sinlinea"));
    ASSERT_TRUE(openCompany(company, "H04"));
    EXPECT_EQ(company.database()->QueryValue(QStringLiteral("SELECT count(*) FROM Log WHERE Info='Acceso del usuario Ana'"))
                  .toInt(),
              1);
    company.CLOSE();
    const QString strong = stored();
    // The new hash carries the count in force at login, the test count restored above.
    EXPECT_TRUE(strong.startsWith(QStringLiteral("PBKDF2$%1$").arg(test::kTestPasswordIterations)));
    EXPECT_TRUE(verifyPassword("clave", strong));
}

TEST_F(CompanyTest, APasswordTheDialogCheckedIsCheckedAgainOnlyAgainstAnotherHash)
{
    makeCompany("H03", QStringLiteral("Usuarios"));
    const QString legacy = legacyPasswordHash("clave1", "0A0B0C0D");
    {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(companyFile("H03")));
        db.Execute(QStringLiteral("INSERT INTO Usuarios(Usuario,Nivel,Clave) VALUES('Ana','',?)"), {Value(legacy)});
    }
    TEMPRESA company;
    // The fourth field is the hash the dialog already checked against. It differs from the stored
    // one, so the password is checked again, and "mala" fails.
    ui.loginAnswer = LoginAnswer{"ana", "mala", {}, HASHCLAVE("mala")};
    EXPECT_FALSE(openCompany(company, "H03"));

    // Checked by the dialog: the old hash is still replaced at this login.
    ui.loginAnswer = LoginAnswer{"ana", "clave1", {}, legacy};
    ASSERT_TRUE(openCompany(company, "H03"));
    const QString stored =
        company.database()->QueryValue(QStringLiteral("SELECT Clave FROM Usuarios WHERE Usuario='Ana'")).toText();
    EXPECT_FALSE(isLegacyHash(stored));
    EXPECT_TRUE(verifyPassword("clave1", stored));
}

TEST_F(CompanyTest, UsersSayTheyAreNotAvailableBeforeAskingAnything)
{
    makeCompany("H02", QStringLiteral("Sin usuarios"));
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, "H02"));
    prompts.messages.clear();
    // The option must answer with its message before putting a single question to the user.
    runAsking([&](const Answers& answers) { return company.USUARIOS(answers); });
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("Esta opción todavía no está disponible.")});
}

TEST_F(CompanyTest, AUserWhoMustChangeThePasswordIsRefusedWithoutANewOne)
{
    makeCompany("H02", QStringLiteral("Usuarios"));
    {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(companyFile("H02")));
        // CambiarClave 'S' makes the login demand a new password.
        db.Execute(QStringLiteral("INSERT INTO Usuarios(Usuario,Nivel,Clave,CambiarClave) VALUES('Ana','',?,'S')"),
                   {Value(HASHCLAVE("temporal"))});
    }
    TEMPRESA company;
    ui.loginAnswer = LoginAnswer{"ana", "temporal", {}};
    // With no new password the login is refused.
    EXPECT_FALSE(openCompany(company, "H02"));

    // The third field carries the new password. After the login the stored hash verifies it and
    // CambiarClave is cleared.
    ui.loginAnswer = LoginAnswer{"ana", "temporal", "definitiva"};
    ASSERT_TRUE(openCompany(company, "H02"));
    const Row row =
        company.database()->QueryRow(QStringLiteral("SELECT Clave, CambiarClave FROM Usuarios WHERE Usuario='Ana'"));
    EXPECT_TRUE(verifyPassword("definitiva", row.value(0).toText()));
    EXPECT_EQ(row.value(1).toText(), QString());
}

TEST_F(CompanyTest, ALoginThatMustChangeThePasswordWritesNothingIntoACompanyOpenedForReadingOnly)
{
    makeCompany("H03", QStringLiteral("Dañada"));
    const QString file = companyFile("H03");
    {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(file));
        db.Execute(QStringLiteral("INSERT INTO Usuarios(Usuario,Nivel,Clave,CambiarClave) VALUES('Ana','',?,'S')"),
                   {Value(HASHCLAVE("temporal"))});
    }
    // The damaged page makes the plain opening fall back to read-only. The hash below must survive
    // both ways of opening.
    ASSERT_TRUE(damageALastPage(file));
    const QByteArray before = fileHash(file);
    // Both the damaged opening and openForReading must accept the login as Ana, say the new
    // password was not saved, and write nothing to the file.
    const struct {
        const char* name;
        std::function<bool(TEMPRESA&)> open;
    } cases[] = {
        {"damaged, opened for reading only", [](TEMPRESA& c) { return openCompany(c, "H03"); }},
        {"a copy's source", [](TEMPRESA& c) { return c.openForReading("H03"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.messages.clear();
        ui.loginAnswer = LoginAnswer{"ana", "temporal", "definitiva"};
        TEMPRESA company;
        ASSERT_TRUE(c.open(company));
        EXPECT_TRUE(company.readOnly());
        EXPECT_EQ(company.user(), QStringLiteral("Ana"));
        EXPECT_TRUE(prompts.messages.join(u'\n').contains(QStringLiteral("La nueva contraseña no se ha guardado")))
            << prompts.messages.join(u'\n').toStdString();
        company.CLOSE();
        EXPECT_EQ(fileHash(file), before);
    }
}

TEST_F(CompanyTest, AuditRowsCarryTheUserAndTheTruncatedTexts)
{
    makeCompany("J01", QStringLiteral("Auditoría"));
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, "J01"));
    // The table text of 40 characters is stored as 32 and the record key of 50 as 40, while the
    // operation and information are kept whole.
    company.REGISTRAR(QStringLiteral("Upd"), QString(40, u'T'), QString(50, u'K'), QStringLiteral("Nombre: a -> b"));
    const Row row = company.database()->QueryRow(
        QStringLiteral("SELECT Op, length(Tabla), length(Registro), Info, Fecha FROM RegistroDatos"));
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row[0].toText(), QStringLiteral("Upd"));
    EXPECT_EQ(row[1].toInt(), 32);
    EXPECT_EQ(row[2].toInt(), 40);
    EXPECT_EQ(row[3].toText(), QStringLiteral("Nombre: a -> b"));
    // The date is stored as text of a fixed 23 characters.
    EXPECT_EQ(row[4].toText().size(), 23);
}

TEST_F(CompanyTest, InitializeConvertsOlderRateLayouts)
{
    makeCompany("K01", QStringLiteral("Tipos"), 2009);
    // Version 19 with rates written to four characters triggers the conversion: '16.0' becomes
    // '16.00', '7.00' becomes ' 7.00', and blank slots widen to five spaces.
    setConfig("K01", QStringLiteral("TiposIva='16.0|7.00|4.00|    |    |    |    ', VersionDB=19"));
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, "K01"));
    EXPECT_EQ(company.config("TiposIva").toText(), QStringLiteral("16.00| 7.00| 4.00|     |     |     |     "));
    // TiposRec is filled with the rates this test expects for a 2009 company, in the same
    // five-character layout.
    EXPECT_EQ(company.config("TiposRec").toText(), QStringLiteral(" 4.00| 1.00| 0.50|     |     |     |     "));
}

TEST_F(CompanyTest, AMissingOrUnreadableVersionIsDamageAndNeverConverts)
{
    // Each way the version can be lost; a conversion would turn " 12" into "_12".
    const char* const damages[] = {"DELETE FROM Config", "UPDATE Config SET VersionDB=NULL",
                                   "UPDATE Config SET VersionDB='x'", "UPDATE Config SET VersionDB=0"};
    int n = 0;
    for (const char* damage : damages) {
        // n is incremented before formatting and padded to two digits, giving V01 to V04.
        const QString code = QStringLiteral("V%1").arg(++n, 2, 10, QLatin1Char('0'));
        makeCompany(code, QStringLiteral("Dañada"));
        setConfig(code, QStringLiteral("Nombre=Nombre"));
        {
            TSQLITEDATASOURCE db;
            ASSERT_TRUE(db.CONNECT(companyFile(code)));
            test::writeFixtureRows(
                db, QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,NumDoc) VALUES(?,?,?,?,?)"),
                {Value(QDate(2024, 2, 1)), Value("000001"), Value("000002"), Value("5720000000"), Value(" 12")});
            db.Execute(QString::fromLatin1(damage));
        }
        const QByteArray before = fileHash(companyFile(code));
        prompts.questions.clear();
        // The first queued answer, 1, declines the recovery. Declining must leave the file's hash
        // unchanged.
        prompts.answers.enqueue(1);  // no recovery
        TEMPRESA refused;
        EXPECT_FALSE(openCompany(refused, code)) << damage;
        ASSERT_EQ(prompts.questions.size(), 1) << damage;
        EXPECT_TRUE(prompts.questions[0].contains(QStringLiteral("está dañada"))) << damage;
        EXPECT_EQ(fileHash(companyFile(code)), before) << damage;

        // Answer 0 accepts the recovery. It stores the current version but does not convert the
        // rows, so " 12" keeps its leading space.
        prompts.answers.enqueue(0);  // recovery
        TEMPRESA recovered;
        ASSERT_TRUE(openCompany(recovered, code)) << damage;
        EXPECT_EQ(recovered.config("VersionDB").toInt(), kSchemaVersion);
        EXPECT_EQ(recovered.database()->QueryValue(QStringLiteral("SELECT NumDoc FROM Diario")).toText(),
                  QStringLiteral(" 12"))
            << damage;
        recovered.CLOSE();
    }
}

TEST_F(CompanyTest, ADamagedFileIsListedAndOpeningItSaysWhatIsWrong)
{
    makeCompany("D01", QStringLiteral("Sana"));
    makeCompany("D02", QStringLiteral("Truncada"));
    makeCompany("103", QStringLiteral("Cifrada"));
    {
        QFile truncated(companyFile("D02"));
        // A file cut to 100 bytes is reported with SQLITE_CORRUPT. The non-database bytes written
        // to D03 give SQLITE_NOTADB.
        ASSERT_TRUE(truncated.resize(100));
    }
    ASSERT_TRUE(test::writeBytes(companyFile("D03"), QByteArray("PK\x03\x04 no es una empresa")));
    const auto damaged = [](const char* code, int sqliteCode) {
        return QString::fromLatin1(code) + " - " + kDamagedCompanyName + " (" + damageReason(sqliteCode) + ")";
    };
    // Damaged files stay in the list at their place in code order, with kDamagedCompanyName and
    // the reason in brackets.
    EXPECT_EQ(companyList(), (QStringList{"D01 - Sana", damaged("D02", SQLITE_CORRUPT), damaged("D03", SQLITE_NOTADB),
                                          "103 - Cifrada"}));
    EXPECT_TRUE(GETEMPRE(companyFile("D03")).damaged);
    // Only D01 belongs to 2024. The damaged files have no readable year and are left out.
    EXPECT_TRUE(companyList(2024).filter("D0").size() == 1) << "a year's list cannot know a damaged file's year";

    prompts.answers.enqueue(1);
    TEMPRESA company;
    EXPECT_FALSE(openCompany(company, "D03"));
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(prompts.questions[0], companyDamagedText("D03", damageReason(SQLITE_NOTADB)));

    // Another installation's key: the enciphered company is damaged to this one.
    QSettings().setValue("Config/ClaveBaseDatos", "otra-clave-16-ch");
    EXPECT_TRUE(GETEMPRE(companyFile("103")).damaged);
    QSettings().remove("Config/ClaveBaseDatos");
}

TEST_F(CompanyTest, TheListNamesWhyAnEntryIsDamaged)
{
    makeCompany("L01", QStringLiteral("Sana"));
    makeCompany("105", QStringLiteral("Cifrada"));
    // The link target ContaL09.db does not exist, so L02 is dangling. L03 points to L01's file and
    // is listed under L01's name.
    ASSERT_TRUE(QFile::link(folder.file("ContaL09.db"), folder.file("ContaL02.db")));  // its target is missing
    ASSERT_TRUE(QFile::link(companyFile("L01"), folder.file("ContaL03.db")));         // a sound link
    const QString dangling = "L02 - " + kDamagedCompanyName + " (el enlace apunta a un fichero que no existe)";
    EXPECT_EQ(companyList(), (QStringList{"L01 - Sana", dangling, "L03 - Sana", "105 - Cifrada"}));
    EXPECT_TRUE(companyList(2024).filter("L02").isEmpty()) << "a year's list cannot know its year";

    // A five-character key is refused for its length, and the list entry names the setting and the
    // length needed.
    QSettings().setValue("Config/ClaveBaseDatos", "corta");
    const CompanyFileInfo info = GETEMPRE(companyFile("105"));
    QSettings().remove("Config/ClaveBaseDatos");
    EXPECT_TRUE(info.damaged);
    EXPECT_EQ(info.entry, "105 - " + kDamagedCompanyName
                              + " (la clave de la base de datos (\"Config/ClaveBaseDatos\") no tiene 16 caracteres)");
    EXPECT_FALSE(GETEMPRE(companyFile("105")).damaged) << "with the right key it is sound";
}

TEST_F(CompanyTest, ACompanyFileThatIsNoRegularFileIsRefusedWithItsReasonBeforeAnythingOpensIt)
{
    const QString other = folder.file("otra");
    ASSERT_TRUE(QDir().mkpath(other));
    // The cases are a FIFO, a link into another folder whose target is missing, two links pointing
    // at each other, and a directory, each under a company's file name.
    ASSERT_EQ(::mkfifo(QFile::encodeName(companyFile("F01")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QDir(other).filePath("ContaF09.db"), folder.file("ContaF02.db")));
    ASSERT_TRUE(QFile::link(folder.file("ContaF04.db"), folder.file("ContaF03.db")));
    ASSERT_TRUE(QFile::link(folder.file("ContaF03.db"), folder.file("ContaF04.db")));
    ASSERT_TRUE(QDir().mkpath(folder.file("ContaF05.db")));
    const struct {
        const char* code;
        const char* reason;
    } cases[] = {
        {"F01", "no es un fichero normal"},
        {"F02", "el enlace apunta a un fichero que no existe"},
        {"F03", "el enlace forma un ciclo"},
        {"F04", "el enlace forma un ciclo"},
        {"F05", "es una carpeta, no un fichero"},
    };
    // The watch checks that nothing opens the FIFO for reading. Such an open would block, waiting
    // for a writer.
    test::FifoWatch watch({companyFile("F01")});
    QStringList listed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromLatin1(c.code);
        const QString said = "La empresa " + code + " no se puede abrir: " + QString::fromUtf8(c.reason) + ".";
        prompts.messages.clear();
        // Each path the program offers must refuse with the same single message and no recovery
        // question: the active open, openForReading, the file info, companyFileFinding and
        // CREARFICHEROS.
        EMPABRIR(code);
        EXPECT_EQ(OEMPRE(), nullptr);
        EXPECT_EQ(prompts.messages, QStringList{said});
        EXPECT_TRUE(prompts.questions.isEmpty()) << "nothing to recover";

        prompts.messages.clear();
        TEMPRESA source;
        EXPECT_FALSE(source.openForReading(code));
        EXPECT_EQ(prompts.messages, QStringList{said});

        const CompanyFileInfo info = GETEMPRE(companyFile(code));
        EXPECT_TRUE(info.damaged);
        EXPECT_EQ(info.reason, QString::fromUtf8(c.reason));
        listed << code + " - " + kDamagedCompanyName + " (" + QString::fromUtf8(c.reason) + ")";
        EXPECT_EQ(companyFileFinding(companyFile(code)), QString::fromUtf8(c.reason));

        TextBuildProgress progress;
        EXPECT_FALSE(CREARFICHEROS(CompanyBuild{code, kSchemaVersion, true, {}}, progress));
        EXPECT_TRUE(progress.text.contains(QString::fromUtf8(c.reason))) << progress.text.toStdString();
    }
    EXPECT_EQ(companyList(), listed);
    // stop() returns true if something was found waiting on the FIFO.
    EXPECT_FALSE(watch.stop()) << "something waited reading the FIFO";
}

TEST_F(CompanyTest, ADamagedPlainFileUnderAnEncipheredCodeIsOfferedTheRecovery)
{
    makeCompany("E02", QStringLiteral("Sin cifrar"));
    const QString file = companyFile("107");
    // The plain copy under numeric code 107 stands where an enciphered file would be expected.
    ASSERT_TRUE(QFile::copy(companyFile("E02"), file));
    {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(file));
        ASSERT_FALSE(db.LENCRYPTED);
    }
    // The damage must be reported as corruption with the recovery offered, not as a key or a
    // not-a-database problem.
    ASSERT_TRUE(damageALastPage(file));
    prompts.answers.enqueue(1);  // not now
    TEMPRESA company;
    EXPECT_FALSE(openCompany(company, "107"));
    ASSERT_EQ(prompts.questions.size(), 1) << prompts.messages.join(u'\n').toStdString();
    EXPECT_EQ(prompts.questions[0], companyDamagedText("107", damageReason(SQLITE_CORRUPT)));
}

// A company file that is a link to a file elsewhere is that file: one lock
// beside it, one company whatever code reaches it, rebuilt where it is.
TEST_F(CompanyTest, ACompanyFileThatIsALinkIsLockedOpenedAndRebuiltAsTheFileItLeadsTo)
{
    const QString other = folder.file("otra");
    ASSERT_TRUE(QDir().mkpath(other));
    makeCompany("B02", QStringLiteral("Enlazada"));
    const QString real = QDir(other).filePath("ContaB02.db");
    ASSERT_TRUE(QFile::rename(companyFile("B02"), real));
    // The chain runs A02 to A01 to the real file in another folder. Both codes lead to one lock
    // file, beside the real file and named after it.
    ASSERT_TRUE(QFile::link(real, folder.file("ContaA01.db")));
    ASSERT_TRUE(QFile::link(folder.file("ContaA01.db"), folder.file("ContaA02.db")));
    const QString realLock = QDir(other).filePath("ContaB02.$$$");
    EXPECT_EQ(companyLockFile(companyFile("A01")), realLock);
    EXPECT_EQ(companyLockFile(companyFile("A02")), realLock);

    EMPABRIR("A01");
    ASSERT_NE(OEMPRE(), nullptr);
    EXPECT_EQ(OEMPRE()->name(), QStringLiteral("Enlazada"));
    prompts.messages.clear();
    // A02 reaches the file A01 already holds. No second company is opened, and the message names
    // the code it is open under.
    EMPABRIR("A02");
    EXPECT_EQ(openCompanies().size(), 1u);
    EXPECT_EQ(prompts.messages, QStringList{"La empresa A02 ya está abierta como A01."});
    {
        // The company holds the real file's lock, so an exclusive lock taken on it reports that
        // another holder has it.
        const LockFile lock(realLock, LockMode::Exclusive);
        EXPECT_TRUE(lock.heldElsewhere()) << "the open company holds the real file's lock";
    }
    TextBuildProgress refused;
    EXPECT_FALSE(CREARFICHEROS(CompanyBuild{"A02", kSchemaVersion, false, {}}, refused));
    EXPECT_TRUE(refused.text.contains(companyInUseText("A02"))) << refused.text.toStdString();
    ASSERT_TRUE(EMPCERRAR());

    TextBuildProgress progress;
    // The rebuild works on the real file through the link. The link stays a link, and no leftover
    // file is left beside it.
    ASSERT_TRUE(CREARFICHEROS(CompanyBuild{"A01", kSchemaVersion, false, {}}, progress)) << progress.text.toStdString();
    EXPECT_EQ(QFileInfo(folder.file("ContaA01.db")).symLinkTarget(), real) << "still a link";
    EXPECT_FALSE(QFileInfo::exists(folder.file("ContaA01.db$")));
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(real));
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM Log WHERE Info='BD reconstruida.'")).toInt(), 1);
}

TEST_F(CompanyTest, ADiskThatTakesNoMoreWritesOpensTheCompanyForReadingWithTheNotice)
{
    makeCompany("W01", QStringLiteral("Llena"));
    // Every write past the first byte of any file fails, as on a full disk.
    rlimit saved{};
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which kills the process by default. Ignoring it makes
    // the write fail with EFBIG instead.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // A limit of 1 byte lets existing files be read but fails nearly every write.
    tiny.rlim_cur = 1;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    TEMPRESA company;
    const bool opened = openCompany(company, "W01");
    const bool readOnly = company.readOnly();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(readOnly);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].contains(QStringLiteral("solo lectura")));
    EXPECT_EQ(company.database()->QueryValue(QStringLiteral("SELECT Nombre FROM Config")).toText(), QStringLiteral("Llena"));
    EXPECT_TRUE(company.CLOSE());
}

TEST_F(CompanyTest, AKeySettingOfAnotherLengthIsRefusedNotReplaced)
{
    makeCompany("104", QStringLiteral("Cifrada"));
    makeCompany("E01", QStringLiteral("Sin cifrar"));
    ASSERT_FALSE(TSQLITEDATASOURCE::isEnciphered(companyFile("E01")));
    // Five characters is not 16, so the enciphered 104 is refused with the key message.
    QSettings().setValue("Config/ClaveBaseDatos", "corta");
    TEMPRESA company;
    EXPECT_FALSE(openCompany(company, "104"));
    EXPECT_EQ(prompts.messages, QStringList{databaseKeyProblem()});
    // A plain company opens without the key, but enciphering it is refused. A key of the wrong
    // length is never put in place of the file's own.
    EXPECT_TRUE(openCompany(company, "E01")) << "a plain company needs no key";
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(companyFile("E01")));
    EXPECT_FALSE(db.ENCRYPT());
    QSettings().remove("Config/ClaveBaseDatos");
    EXPECT_TRUE(databaseKeyProblem().isEmpty());
}

TEST_F(CompanyTest, CompanyFilesAndLocksAreOwnerOnlyUnlessTheFolderIsSharedByAGroup)
{
    // On Unix Qt's User flags describe the current user, so for files this process creates they
    // equal the Owner flags.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    ASSERT_TRUE(createCompanyFile("F01", QStringLiteral("Privada"), 2024, QStringLiteral("S")).isDone());
    EXPECT_EQ(QFile::permissions(companyFile("F01")), ownerOnly);
    {
        LockFile lock(companyLockFile(companyFile("F01")), LockMode::Shared);
        ASSERT_TRUE(lock.acquired());
        EXPECT_EQ(QFile::permissions(companyLockFile(companyFile("F01"))), ownerOnly);
    }
    // 02770 sets the setgid bit and gives the group full access. Files created afterwards also get
    // group read and write.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 02770), 0);
    ASSERT_TRUE(createCompanyFile("F02", QStringLiteral("Oficina"), 2024, QStringLiteral("S")).isDone());
    EXPECT_EQ(QFile::permissions(companyFile("F02")), ownerOnly | QFile::ReadGroup | QFile::WriteGroup);
}

TEST_F(CompanyTest, AReadOnlyFolderOpensTheCompanyForReadingWithANotice)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    makeCompany("R01", QStringLiteral("Consulta"));
    ReadOnlyFolder readOnlyFolder(folder.path());
    TEMPRESA company;
    const bool opened = openCompany(company, "R01");
    // readOnly is read before CLOSE, which resets the company's state.
    const bool readOnly = company.readOnly();
    company.CLOSE();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(readOnly);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].contains(QStringLiteral("solo lectura")));
}

// The engine's opening asks nothing and shows nothing: the decisions come in,
// what the user must be told comes back, in the order met.
// Outside an open() that collects them (a copy's source opened for reading),
// the notices go to the window the program installs, and nowhere without one.
TEST_F(CompanyTest, OpeningForReadingTellsThroughTheInstalledNoticeWindow)
{
    makeCompany("105", QStringLiteral("Cifrada"));
    QSettings().setValue("Config/ClaveBaseDatos", "corta");
    TEMPRESA company;
    // The installed window receives the key message. setOpenNoticeWindow({}) removes it, so the
    // second failure adds no message.
    EXPECT_FALSE(company.openForReading("105"));
    EXPECT_EQ(prompts.messages, QStringList{databaseKeyProblem()});
    setOpenNoticeWindow({});
    EXPECT_FALSE(company.openForReading("105"));
    EXPECT_EQ(prompts.messages, QStringList{databaseKeyProblem()});
    QSettings().remove("Config/ClaveBaseDatos");
}

TEST_F(CompanyTest, OpeningTakesTheDecisionsAndReturnsWhatToSay)
{
    makeCompany("M01", QStringLiteral("Futura"));
    setConfig("M01", QStringLiteral("VersionDB=?"), {Value(kSchemaVersion + 1)});
    makeCompany("M02", QStringLiteral("Usuarios"));
    {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(companyFile("M02")));
        db.Execute(QStringLiteral("INSERT INTO Usuarios(Usuario,Nivel,Clave) VALUES('Ana','',?)"),
                   {Value(HASHCLAVE("clave"))});
    }
    ASSERT_TRUE(test::writeBytes(companyFile("M03"), QByteArray("PK\x03\x04 no es una empresa")));
    const QByteArray damagedBefore = fileHash(companyFile("M03"));

    TEMPRESA company;
    // The empty decisions give no login, no recovery and no force. The engine returns the
    // newer-version alert as one notice instead of showing it.
    OpenOutcome outcome = company.open("M01", {});
    EXPECT_FALSE(outcome.opened);
    ASSERT_EQ(outcome.notices.size(), 1);
    EXPECT_EQ(outcome.notices[0].box, MsgKind::Alert);
    EXPECT_TRUE(outcome.notices[0].text.contains(QStringLiteral("versión más reciente")));

    // Without a login the company with users stays closed; with one it opens.
    EXPECT_FALSE(company.open("M02", {}).opened);
    QStringList asked;
    OpenDecisions decisions;
    // The login decision receives the file's users. Returning Ana's name and password lets the
    // company open with no notices.
    decisions.login = [&](TEMPRESA&, const QList<UserRow>& users) {
        for (const UserRow& user : users)
            asked << user.usuario;
        return std::optional<LoginAnswer>(LoginAnswer{"ana", "clave", {}});
    };
    outcome = company.open("M02", decisions);
    EXPECT_TRUE(outcome.opened);
    EXPECT_TRUE(outcome.notices.isEmpty());
    EXPECT_EQ(asked, QStringList{"Ana"});
    EXPECT_EQ(company.user(), QStringLiteral("Ana"));

    // The recovery is offered with its question; declined, nothing is touched.
    QStringList questions;
    // The recovery decision gets exactly the question the prompter would have shown. Returning
    // false leaves the damaged file's hash unchanged.
    decisions.recover = [&](const QString& question) {
        questions << question;
        return false;
    };
    TEMPRESA damaged;
    EXPECT_FALSE(damaged.open("M03", decisions).opened);
    EXPECT_EQ(questions, QStringList{companyDamagedText("M03", damageReason(SQLITE_NOTADB))});
    EXPECT_EQ(fileHash(companyFile("M03")), damagedBefore);

    // The program holds M04 open: another object is refused unless forced.
    makeCompany("M04", QStringLiteral("Abierta"));
    EMPABRIR("M04");
    TEMPRESA second;
    outcome = second.open("M04", {});
    EXPECT_FALSE(outcome.opened);
    ASSERT_EQ(outcome.notices.size(), 1);
    EXPECT_EQ(outcome.notices[0].text, QStringLiteral("La empresa M04 ya está abierta."));
    OpenDecisions forced;
    // force lets a second object open a company the program already holds.
    forced.force = true;
    EXPECT_TRUE(second.open("M04", forced).opened);
    // Nothing reached the prompter, including the EMPABRIR above.
    EXPECT_TRUE(prompts.messages.isEmpty() && prompts.questions.isEmpty()) << "the engine showed nothing";
}
