// Pages damaged inside a company file: a journal leaf page, a journal
// interior page, a page of a journal index, and a free-page list that claims
// pages the journal uses. Opening says so and opens for reading only,
// "Verificar" names the damage before its own checks, and the recovery keeps
// every row that a row-by-row reader of the damaged file can read.

#include "bookguard.h"
#include "askingopener.h"
#include "backupfixture.h"

#include "core/companycheck.h"
#include "core/companyui.h"
#include "core/crearficheros.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/soundfiles.h"
#include "core/tsqlitedatasource.h"
#include "journal/entrymodel.h"
#include "journal/invariants.h"
#include "lifecycle/verifier.h"
#include "platform/error.h"
#include "platform/folderroom.h"
#include "platform/progress.h"
#include "platform/workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <chrono>
#include <cstring>
#include <thread>

#include <sys/stat.h>

#include <sqlite3.h>

#include <optional>
#include <utility>

using namespace lodrix;
using namespace lodrix::test;

namespace {

// The pages of one b-tree of a plain file, read from its bytes.
struct TreePages {
    QList<quint32> interior;  // the root first, then level by level
    QList<quint32> leaves;    // in key order
};

class PageReader {
public:
    PageReader(const QByteArray& file, qint64 pageSize) : file_(file), pageSize_(pageSize) {}

    TreePages tree(quint32 root) const
    {
        TreePages pages;
        QList<quint32> level{root};
        while (!level.isEmpty()) {
            QList<quint32> next;
            for (const quint32 page : std::as_const(level)) {
                const qint64 start = (qint64(page) - 1) * pageSize_;
                const qint64 header = start + (page == 1 ? 100 : 0);
                const quint8 type = u8(header);
                if (type == 0x0D || type == 0x0A) {
                    pages.leaves << page;
                    continue;
                }
                pages.interior << page;
                const quint32 cells = u16(header + 3);
                for (quint32 i = 0; i < cells; ++i)
                    next << u32(start + u16(header + 12 + 2 * i));
                next << u32(header + 8);
            }
            level = next;
        }
        return pages;
    }

    quint32 u32(qint64 at) const { return u16(at) << 16 | u16(at + 2); }

    // Where the row id of a row is written in a table leaf of the tree,
    // with its length in bytes; none when no leaf holds it.
    std::optional<std::pair<qint64, int>> rowIdBytes(quint32 root, qint64 rowId) const
    {
        for (const quint32 page : tree(root).leaves) {
            const qint64 start = (qint64(page) - 1) * pageSize_;
            const quint32 cells = u16(start + 3);
            for (quint32 i = 0; i < cells; ++i) {
                qint64 at = start + u16(start + 8 + 2 * i);
                varint(at);  // the payload's size
                const qint64 idAt = at;
                if (varint(at) == rowId)
                    return std::pair{idAt, int(at - idAt)};
            }
        }
        return std::nullopt;
    }

private:
    quint8 u8(qint64 at) const { return quint8(file_.at(at)); }
    quint32 u16(qint64 at) const { return quint32(u8(at)) << 8 | u8(at + 1); }
    qint64 varint(qint64& at) const
    {
        qint64 value = 0;
        for (int i = 0; i < 8; ++i) {
            const quint8 byte = u8(at++);
            value = value << 7 | (byte & 0x7F);
            if (!(byte & 0x80))
                return value;
        }
        return value << 8 | u8(at++);
    }

    const QByteArray& file_;
    qint64 pageSize_;
};

void putU32(QByteArray& file, qint64 at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        file[at + i] = char(value >> (24 - 8 * i));
}

// A varint of exactly `length` bytes (below 9).
QByteArray varintOf(qint64 value, int length)
{
    QByteArray bytes(length, '\0');
    for (int i = length - 1; i >= 0; --i) {
        bytes[i] = char((value & 0x7F) | (i == length - 1 ? 0 : 0x80));
        value >>= 7;
    }
    return bytes;
}

// Eight bytes of a page's header overwritten, as a failing disk leaves them.
void damagePage(QByteArray& file, qint64 pageSize, quint32 page)
{
    file.replace((qint64(page) - 1) * pageSize, 8, QByteArray(8, '\xA5'));
}

class QuietVerifyProgress : public VerifyProgress {
public:
    void append(const QString& text) override { shown += text; }
    bool cancelled() override { return false; }
    QString shown;
};

enum class Damage { JournalLeaf, JournalInterior, JournalIndex, FreeList };

class DamagedPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WorkingFolder build;
        base_ = new QByteArray;
        ASSERT_TRUE(createTestCompany(QStringLiteral("P00"), QStringLiteral("Páginas"), 2024, QStringLiteral("S")));
        {
            TEMPRESA company;
            ASSERT_TRUE(openCompany(company, QStringLiteral("P00"), true));
            SqliteDataSource& db = *company.database();
            db.BeginTrans();
            for (const char* code : {"5550000000", "5720000000", "6000000000"})
                db.Execute(QStringLiteral("INSERT OR IGNORE INTO Subcuentas(Codigo,Titulo,Tipo) VALUES(?,'Subcuenta','D')"),
                           {Value(QString::fromLatin1(code))});
            db.Execute(QStringLiteral("UPDATE Config SET PartPend='5550000000'"));
            // Two-line entries, enough for a journal tree of three levels.
            const test::FixtureRows fixtureRows(db);
            const QString insert = QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber,"
                                                  "Punteo,Enlace,NumDoc) VALUES(?,?,?,?,?,?,?,?,' ','','')");
            for (int e = 0; e < kEntries; ++e) {
                const QDate fecha = QDate(2024, 1, 1).addDays(e % 360);
                const QString asiento = QString::number(e / 360 + 1).rightJustified(6, u'0');
                const QString concepto = QStringLiteral("Gasto número %1 del ejercicio, con su descripción completa").arg(e);
                const double amount = 10 + e % 997;
                db.Execute(insert, {Value(fecha), Value(asiento), Value(QStringLiteral("000002")),
                                    Value(QStringLiteral("6000000000")), Value(QStringLiteral("D")), Value(concepto),
                                    Value(amount), Value(0.0)});
                db.Execute(insert, {Value(fecha), Value(asiento), Value(QStringLiteral("000004")),
                                    Value(QStringLiteral("5720000000")), Value(QStringLiteral("H")), Value(concepto),
                                    Value(0.0), Value(amount)});
            }
            db.CommitTrans();
            ASSERT_EQ(checkBookInvariants(db), QStringList());
            // Free pages for the free-page list's case.
            db.Execute(QStringLiteral("CREATE TABLE Relleno(x)"));
            db.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<200) "
                                      "INSERT INTO Relleno SELECT zeroblob(1000) FROM n"));
            db.Execute(QStringLiteral("DROP TABLE Relleno"));
            pageSize_ = db.QueryValue(QStringLiteral("PRAGMA page_size")).toInt();
            journalRoot_ = quint32(db.QueryValue(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='Diario'")).toInt());
            const Row index = db.QueryRow(QStringLiteral("SELECT name,rootpage FROM sqlite_master WHERE type='index' AND "
                                                         "tbl_name='Diario' AND sql IS NOT NULL ORDER BY name LIMIT 1"));
            indexName_ = new QString(index.value(0).toText());
            indexRoot_ = quint32(index.value(1).toInt());
            journalLines_ = db.QueryValue(QStringLiteral("SELECT max(rowid) FROM Diario")).toInt();
            ASSERT_EQ(journalLines_, 2 * kEntries);
            company.CLOSE();
        }
        *base_ = readBytes(companyFile(QStringLiteral("P00")));
    }
    static void TearDownTestSuite()
    {
        delete base_;
        delete indexName_;
    }

    void TearDown() override { closeAllCompanies(); }

    // The company file with the damage, under the code given.
    QByteArray damaged(Damage damage) const
    {
        QByteArray file = *base_;
        const PageReader pages(*base_, pageSize_);
        const TreePages journal = pages.tree(journalRoot_);
        EXPECT_GE(journal.interior.size(), 3) << "the journal's tree has three levels";
        switch (damage) {
        case Damage::JournalLeaf: {
            // Within the last branch, short of its end: the rows after it read.
            const QList<quint32> leaves = pages.tree(journal.interior.last()).leaves;
            damagePage(file, pageSize_, leaves.at(leaves.size() / 2));
            break;
        }
        case Damage::JournalInterior:
            damagePage(file, pageSize_, journal.interior.at(1));  // the root's first branch
            break;
        case Damage::JournalIndex: {
            const QList<quint32> leaves = pages.tree(indexRoot_).leaves;
            damagePage(file, pageSize_, leaves.at(leaves.size() / 2));
            break;
        }
        case Damage::FreeList: {
            const quint32 trunk = pages.u32(32);
            const qint64 at = (qint64(trunk) - 1) * pageSize_;
            EXPECT_GE(pages.u32(at + 4), 24u);
            for (int i = 0; i < 24; ++i)
                putU32(file, at + 8 + 4 * i, journal.leaves.at(100 + 3 * i));
            break;
        }
        }
        return file;
    }

    // Journal lines that a reader asking for each row id in turn can read.
    static qint64 readableLines(const QString& fileName)
    {
        TSQLITEDATASOURCE db;
        EXPECT_TRUE(db.CONNECT(fileName));
        qint64 readable = 0;
        for (qint64 id = 1; id <= journalLines_; ++id) {
            try {
                if (!db.QueryValue(QStringLiteral("SELECT Concepto FROM Diario WHERE rowid=?"), {}, {Value(id)}).isNil())
                    ++readable;
            } catch (const Error&) {
            }
        }
        return readable;
    }

    static QString part(Damage damage)
    {
        switch (damage) {
        case Damage::JournalIndex:
            return QStringLiteral("el índice ") + *indexName_ + QStringLiteral(" de la tabla Diario");
        case Damage::FreeList:
            return QStringLiteral("la lista de páginas libres");
        default:
            return QStringLiteral("la tabla Diario");
        }
    }

    static constexpr int kEntries = 15000;
    static inline QByteArray* base_ = nullptr;
    static inline qint64 pageSize_ = 0;
    static inline quint32 journalRoot_ = 0;
    static inline quint32 indexRoot_ = 0;
    static inline QString* indexName_ = nullptr;
    static inline qint64 journalLines_ = 0;

    WorkingFolder folder;
    RecordingPrompter prompts;
    test::AskingOpener opener;
};

struct DamageCase {
    const char* name;
    Damage damage;
    const char* code;
};

const DamageCase kCases[] = {
    {"JournalLeaf", Damage::JournalLeaf, "P01"},
    {"JournalInterior", Damage::JournalInterior, "P02"},
    {"JournalIndex", Damage::JournalIndex, "P03"},
    {"FreeList", Damage::FreeList, "P04"},
};

TEST_F(DamagedPagesTest, OpeningSaysSoAndOpensForReadingOnlyWithoutWritingAndVerificarNamesTheDamage)
{
    // The fixture's file counts as small: checked whole while opening.
    const int limit = wholeCheckAtOpeningPages();
    setWholeCheckAtOpeningPages(1 << 20);
    const auto restore = qScopeGuard([limit] { setWholeCheckAtOpeningPages(limit); });
    for (const DamageCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString code = QString::fromLatin1(c.code);
        const QString file = companyFile(code);
        const QByteArray bytes = damaged(c.damage);
        ASSERT_TRUE(writeBytes(file, bytes));
        ASSERT_TRUE(setPrivateFileMode(file));
        prompts.messages.clear();
        prompts.questions.clear();

        TEMPRESA company;
        ASSERT_TRUE(openCompany(company, code));
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_TRUE(prompts.messages[0].startsWith(QStringLiteral("La empresa ") + code + QStringLiteral(" está dañada: ")))
            << prompts.messages[0].toStdString();
        EXPECT_TRUE(prompts.messages[0].contains(part(c.damage))) << prompts.messages[0].toStdString();
        EXPECT_TRUE(company.readOnly());
        EXPECT_FALSE(company.ACCEDER(QStringLiteral("Diario")));

        QuietVerifyProgress progress;
        const VerifyResult result = Verifier(company, progress, true).run();
        EXPECT_TRUE(result.damage.contains(part(c.damage))) << result.damage.toStdString();
        ASSERT_EQ(result.findings.size(), 1);
        EXPECT_EQ(result.findings[0].text, QStringLiteral("La base de datos está dañada: ") + result.damage);
        EXPECT_EQ(progress.shown, QStringLiteral("Comprobando la base de datos...\r\n")) << "its own checks never ran";
        company.CLOSE();
        EXPECT_TRUE(readBytes(file) == bytes) << "not a byte written, not even the log's lines";
    }
}

TEST_F(DamagedPagesTest, TheRecoveryKeepsEveryReadableRowSaysWhatItLostAndKeepsTheDamagedFile)
{
    const QString code = QStringLiteral("P05");
    const QString file = companyFile(code);
    QByteArray bytes = *base_;
    for (const Damage damage : {Damage::JournalLeaf, Damage::JournalInterior, Damage::JournalIndex}) {
        const QByteArray one = damaged(damage);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            if (one.at(i) != base_->at(i))
                bytes[i] = one.at(i);
    }
    ASSERT_TRUE(writeBytes(file, bytes));
    ASSERT_TRUE(setPrivateFileMode(file));
    const qint64 readable = readableLines(file);
    ASSERT_GT(readable, 0);
    ASSERT_LT(readable, journalLines_);

    TextBuildProgress progress;
    ASSERT_TRUE(CREARFICHEROS(CompanyBuild{code, kSchemaVersion, true, {}}, progress)) << progress.text.toStdString();
    EXPECT_TRUE(progress.text.contains(QStringLiteral("\r\nNo se ha podido leer:\r\n  Diario: ")
                                       + QString::number(journalLines_ - readable) + QStringLiteral(" registros\r\n")))
        << progress.text.toStdString();

    // Beside it, the damaged file as it was, owner-only.
    const QStringList kept = QDir(folder.path()).entryList({QStringLiteral("Conta") + code + QStringLiteral("-dañada-*.db")},
                                                           QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(progress.text.contains(QStringLiteral("La base de datos dañada se conserva como ") + kept[0]));
    EXPECT_TRUE(readBytes(folder.file(kept[0])) == bytes);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder.file(kept[0])).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(companyCodesIn(), QStringList{code}) << "it is never listed as a company";

    TEMPRESA company;
    prompts.messages.clear();
    ASSERT_TRUE(openCompany(company, code));
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();
    SqliteDataSource& db = *company.database();
    EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA integrity_check")).toText(), QStringLiteral("ok"));
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM Diario")).toInt(), readable);
    // An entry that lost one of its lines is unbalanced, and nothing else is
    // amiss; "Verificar" balances them and the books hold again.
    for (const QString& finding : checkBookInvariants(db))
        EXPECT_TRUE(finding.contains(QStringLiteral("descuadrado"))) << finding.toStdString();
    QuietVerifyProgress verifying;
    const VerifyResult verified = Verifier(company, verifying, true).run();
    EXPECT_TRUE(verified.damage.isEmpty());
    EXPECT_FALSE(verified.failure.has_value());
    EXPECT_EQ(checkBookInvariants(db), QStringList());
}

// Three bytes of one journal cell make its row id larger than any other:
// the tree hands that row back out of place, and every row after it too.
TEST_F(DamagedPagesTest, ARowIdOutOfPlaceLosesNoRowThroughTheProgramsOwnChain)
{
    const QString code = QStringLiteral("P06");
    const QString file = companyFile(code);
    const qint64 moved = journalLines_ * 2 / 3;
    const PageReader pages(*base_, pageSize_);
    const auto at = pages.rowIdBytes(journalRoot_, moved);
    ASSERT_TRUE(at.has_value());
    ASSERT_EQ(at->second, 3) << "a row id of three bytes";
    QByteArray bytes = *base_;
    bytes.replace(at->first, 3, varintOf(2000000, 3));
    ASSERT_TRUE(writeBytes(file, bytes));
    ASSERT_TRUE(setPrivateFileMode(file));
    const qint64 readable = readableLines(file);
    ASSERT_LT(readable, journalLines_);

    // Opened, "Verificar" names the damage, the recovery is accepted.
    EMPABRIR(code);
    ASSERT_NE(OEMPRE(), nullptr);
    QuietVerifyProgress progress;
    EXPECT_FALSE(Verifier(*OEMPRE(), progress, false).run().damage.isEmpty());
    recoverOpenCompany(code);
    ASSERT_NE(OEMPRE(), nullptr);
    ASSERT_TRUE(OEMPRE()->opened());
    SqliteDataSource& db = *OEMPRE()->database();
    EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA integrity_check")).toText(), QStringLiteral("ok"));
    const qint64 kept = db.QueryValue(QStringLiteral("SELECT count(*) FROM Diario")).toInt();
    EXPECT_GE(kept, readable);
    EXPECT_EQ(kept, journalLines_) << "the row out of place is read too";
    EXPECT_EQ(checkBookInvariants(db), QStringList());
}

// The whole check after the opening: every file is left to it here, so
// that the fixture's file stands for a large one.
class BackgroundCheckTest : public DamagedPagesTest {
protected:
    void SetUp() override { setWholeCheckAtOpeningPages(0); }
    void TearDown() override
    {
        BackgroundCheck::holdForTests(false);
        setFolderRoomForTests(nullptr);
        setWholeCheckAtOpeningPages(defaultLimit_);
        DamagedPagesTest::TearDown();
    }

    QString fileOf(const QString& code, const QByteArray& bytes)
    {
        const QString file = companyFile(code);
        EXPECT_TRUE(writeBytes(file, bytes));
        EXPECT_TRUE(setPrivateFileMode(file));
        return file;
    }

    // The fixture's file without its free pages, rewritten by SQLite.
    QByteArray withoutFreePages() const
    {
        const QString file = folder.file(QStringLiteral("compacta.db"));
        EXPECT_TRUE(writeBytes(file, *base_));
        {
            TSQLITEDATASOURCE db;
            EXPECT_TRUE(db.CONNECT(file));
            db.Execute(QStringLiteral("VACUUM"));
            EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
        }
        return readBytes(file);
    }

    // The check holds its read transaction, as one over a large file would.
    static bool checkHeld()
    {
        for (int i = 0; i < 10000 && BackgroundCheck::heldForTests() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return BackgroundCheck::heldForTests() == 1;
    }

    // A two-line entry typed in the journal, on a day without entries.
    static void typeEntry(EntryModel& entry)
    {
        entry.Load(QDate(2024, 12, 30), QStringLiteral("??????"));
        for (const auto& [account, side] : {std::pair{"6000000000", "D"}, std::pair{"5720000000", "H"}}) {
            LineCells cells;
            cells.cuenta = QString::fromLatin1(account);
            cells.dh = QString::fromLatin1(side);
            cells.concepto = QStringLiteral("Guardado durante la comprobación");
            (cells.dh == QLatin1String("D") ? cells.debe : cells.haber) = Amount::fromCents(1234);
            entry.SaveLin(entry.lineCount(), 1, cells);
        }
    }

    // Counts the refreshes of the companies' captions.
    struct Windows : CompanyUi {
        Windows() { setCompanyUi(this); }
        ~Windows() override { setCompanyUi(nullptr); }
        void companiesChanged() override { ++refreshes; }
        int refreshes = 0;
    } windows;
    const int defaultLimit_ = wholeCheckAtOpeningPages();
};

TEST_F(BackgroundCheckTest, DamageFoundAfterTheOpeningIsToldAsAtTheOpeningAndTheCompanyTurnsReadOnly)
{
    const char* const codes[] = {"P11", "P12", "P13", "P14"};
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const DamageCase& c = kCases[i];
        // Found at the opening, which reads the trees' interior pages and the
        // whole free list before anything is written (see the free list's
        // own test below).
        if (c.damage == Damage::FreeList || c.damage == Damage::JournalInterior)
            continue;
        SCOPED_TRACE(c.name);
        const QString code = QString::fromLatin1(codes[i]);
        fileOf(code, damaged(c.damage));
        prompts.messages.clear();
        TEMPRESA company;
        ASSERT_TRUE(openCompany(company, code));
        EXPECT_TRUE(prompts.messages.isEmpty()) << "the opening read no more than the roots";
        const int refreshes = windows.refreshes;
        company.waitForCheck();
        EXPECT_GT(windows.refreshes, refreshes) << "the caption shows it read-only";
        ASSERT_EQ(prompts.messages.size(), 1);
        const QString& told = prompts.messages[0];
        EXPECT_TRUE(told.startsWith(QStringLiteral("La empresa ") + code
                                    + QStringLiteral(" está dañada: su contenido está dañado (")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(part(c.damage))) << told.toStdString();
        EXPECT_TRUE(told.endsWith(QStringLiteral(".\r\nSe abre solo para consulta. Puede reconstruirla en modo de "
                                                 "recuperación desde \"Verificar\".")));
        EXPECT_TRUE(company.readOnly());
        EXPECT_FALSE(company.ACCEDER(QStringLiteral("Diario")));
        EXPECT_EQ(company.writeRefusal(), told);
        EXPECT_FALSE(company.allowsWriting());
        ASSERT_EQ(prompts.messages.size(), 2);
        EXPECT_TRUE(prompts.messages[1].contains(QStringLiteral("está abierta solo para consulta: está dañada")))
            << prompts.messages[1].toStdString();
        company.CLOSE();
    }
}

// A page check that cannot run (here SQLite refuses it the pages) leaves
// SQLite's own check to decide at the opening: the file is not taken as
// sound unchecked.
TEST_F(BackgroundCheckTest, APageCheckThatCannotRunLeavesTheOpeningToSQLitesOwnCheck)
{
    const QString file = fileOf(QStringLiteral("P17"), damaged(Damage::JournalLeaf));
    const std::unique_ptr<SqliteDataSource> connection = openCheckConnection(file, {}, false);
    ASSERT_TRUE(connection);
    sqlite3_set_authorizer(
        connection->handle(),
        [](void*, int action, const char* table, const char*, const char*, const char*) {
            return action == SQLITE_READ && table && std::strcmp(table, "sqlite_dbpage") == 0 ? SQLITE_DENY
                                                                                             : SQLITE_OK;
        },
        nullptr);
    bool pending = true;
    const FileCheckFinding finding = checkAtOpening(*connection, pending);
    EXPECT_FALSE(pending);
    EXPECT_TRUE(finding.damaged);
    EXPECT_TRUE(finding.reason.contains(part(Damage::JournalLeaf))) << finding.reason.toStdString();
}

TEST_F(BackgroundCheckTest, TheSaveAfterTheDamageWasFoundIsRefusedNamingItAndTheFileStaysAsItWas)
{
    const QString code = QStringLiteral("P16");
    const QString file = fileOf(code, damaged(Damage::JournalLeaf));
    BackgroundCheck::holdForTests(true);
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, code));
    ASSERT_TRUE(checkHeld());
    EntryModel entry(company);
    typeEntry(entry);
    ASSERT_TRUE(entry.lModificado());
    BackgroundCheck::holdForTests(false);
    company.waitForCheck();
    ASSERT_EQ(prompts.messages.size(), 1);

    const QByteArray found = readBytes(file);
    const Outcome saved = entry.BtnSaveClick(false);
    EXPECT_TRUE(saved.isRefused());
    EXPECT_EQ(saved.text(), prompts.messages[0]);
    EXPECT_TRUE(readBytes(file) == found);
    EXPECT_TRUE(company.CLOSE());
    EXPECT_TRUE(readBytes(file) == found) << "nor a closing line";
}

// The free list hands out pages at the first save: one that lists pages of
// the journal is found before it, while opening a file checked in part.
TEST_F(BackgroundCheckTest, AFreeListListingLiveJournalPagesIsNamedAtTheOpeningAndTheFirstSaveLosesNoRow)
{
    const QString code = QStringLiteral("P15");
    const QString file = fileOf(code, damaged(Damage::FreeList));
    ASSERT_GT(QFileInfo(file).size(), 4 << 20);
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, code));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].contains(part(Damage::FreeList))) << prompts.messages[0].toStdString();

    EXPECT_EQ(company.writeRefusal(), prompts.messages[0]);
    EntryModel entry(company);
    typeEntry(entry);
    EXPECT_TRUE(entry.BtnSaveClick(false).isRefused());
    try {
        company.database()->BeginImmediate();
        ADD_FAILURE() << "a write transaction began";
    } catch (const Error& e) {
        EXPECT_EQ(e.description(), prompts.messages[0]);
    }
    company.waitForCheck();
    EXPECT_TRUE(company.CLOSE());
    EXPECT_TRUE(readBytes(file) == damaged(Damage::FreeList)) << "not a byte written";
    EXPECT_EQ(readableLines(file), journalLines_);
}

// Two pages of one index trade places, as a misdirected write leaves them:
// each is a sound page, in the wrong place.
TEST_F(BackgroundCheckTest, AnIndexPageSwappedWithAnotherOfTheSameIndexIsNamed)
{
    QByteArray bytes = *base_;
    const QList<quint32> leaves = PageReader(*base_, pageSize_).tree(indexRoot_).leaves;
    ASSERT_GE(leaves.size(), 8);
    const qint64 first = (qint64(leaves.at(leaves.size() / 4)) - 1) * pageSize_;
    const qint64 second = (qint64(leaves.at(leaves.size() * 3 / 4)) - 1) * pageSize_;
    bytes.replace(first, pageSize_, base_->mid(second, pageSize_));
    bytes.replace(second, pageSize_, base_->mid(first, pageSize_));
    // Found by the check after the opening, and by the opening's own when
    // the file is small enough to be checked whole there.
    for (const bool atOpening : {false, true}) {
        SCOPED_TRACE(atOpening ? "at the opening" : "after it");
        setWholeCheckAtOpeningPages(atOpening ? 1 << 20 : 0);
        const QString code = atOpening ? QStringLiteral("P19") : QStringLiteral("P18");
        fileOf(code, bytes);
        prompts.messages.clear();
        TEMPRESA company;
        ASSERT_TRUE(openCompany(company, code));
        if (atOpening) {
            EXPECT_EQ(prompts.messages.size(), 1) << "said by the opening itself";
        }
        company.waitForCheck();
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_TRUE(prompts.messages[0].contains(part(Damage::JournalIndex))) << prompts.messages[0].toStdString();
        EXPECT_TRUE(company.readOnly());
        company.CLOSE();
    }
}

TEST_F(BackgroundCheckTest, ASoundCompanySavesWhileItsCheckHoldsTheFile)
{
    const QString code = QStringLiteral("P07");
    // Without free pages: the first save into a file with some waits for the
    // check's end (see below).
    fileOf(code, withoutFreePages());
    BackgroundCheck::holdForTests(true);
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, code));
    ASSERT_TRUE(checkHeld());
    ASSERT_TRUE(company.checkRunning());
    EntryModel entry(company);
    typeEntry(entry);
    const Outcome saved = entry.BtnSaveClick(false);
    EXPECT_TRUE(saved.isDone()) << saved.text().toStdString();
    EXPECT_TRUE(company.checkRunning()) << "it stepped aside and went on";
    BackgroundCheck::holdForTests(false);
    company.waitForCheck();
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();
    EXPECT_FALSE(company.readOnly());
    EXPECT_EQ(company.database()->QueryValue(QStringLiteral("SELECT count(*) FROM Diario")).toInt(), journalLines_ + 2);
    EXPECT_TRUE(knownSound(companyFile(code)));
}

// Of a large file the opening reads no leaf, so it cannot tell a free page
// from a row's overflow page (only the row's leaf points at it): the first
// write into a file with free pages waits for the whole check; where the
// check has no room for its image, SQLite's quick check of the file itself
// finds the page used twice.
TEST_F(BackgroundCheckTest, AFreeListListingALiveOverflowPageRefusesTheFirstSaveAndTheRowStaysWhole)
{
    const QString text = QStringLiteral("Texto largo de la prueba, línea %1. ");
    QString longText;
    for (int i = 0; longText.size() < 20000; ++i)
        longText += text.arg(i);
    for (const bool roomForImage : {true, false}) {
        SCOPED_TRACE(roomForImage ? "checked on its image" : "no room for an image");
        const QString code = roomForImage ? QStringLiteral("P20") : QStringLiteral("P22");
        const QString file = fileOf(code, *base_);
        {
            TSQLITEDATASOURCE db;
            ASSERT_TRUE(db.CONNECT(file));
            db.Execute(QStringLiteral("INSERT INTO Log(Fecha,Info) VALUES(local_timestamp(),?)"), {Value(longText)});
            ASSERT_GT(db.QueryValue(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
        }
        // The row's overflow pages: its text after a next-page number, where a
        // tree page has its kind.
        QByteArray bytes = readBytes(file);
        ASSERT_GT(bytes.size(), 4 << 20);
        const QByteArray marker = text.arg(100).toLatin1().left(20);
        QList<quint32> overflow;
        for (qint64 page = 1; page * pageSize_ <= bytes.size(); ++page)
            if (bytes.at((page - 1) * pageSize_) == 0 && bytes.mid((page - 1) * pageSize_, pageSize_).contains(marker))
                overflow << quint32(page);
        ASSERT_FALSE(overflow.isEmpty());
        const PageReader pages(bytes, pageSize_);
        const qint64 trunk = (qint64(pages.u32(32)) - 1) * pageSize_;
        ASSERT_GE(pages.u32(trunk + 4), quint32(overflow.size()));
        for (int i = 0; i < overflow.size(); ++i)
            putU32(bytes, trunk + 8 + 4 * i, overflow.at(i));
        ASSERT_TRUE(writeBytes(file, bytes));

        // The check is held until the save is seen waiting for it.
        if (!roomForImage)
            setFolderRoomForTests([](const QString&) { return FolderRoom{true, 0, true}; });
        BackgroundCheck::holdForTests(roomForImage);
        prompts.messages.clear();
        TEMPRESA company;
        ASSERT_TRUE(openCompany(company, code));
        if (roomForImage) {
            ASSERT_TRUE(checkHeld());
        }
        EXPECT_TRUE(prompts.messages.isEmpty()) << "the opening cannot see it";
        EntryModel entry(company);
        typeEntry(entry);
        struct ReleasingRunner : TestProgressRunner {
            void processEvents() override
            {
                BackgroundCheck::holdForTests(false);
                TestProgressRunner::processEvents();
            }
        } runner;
        const Outcome saved = entry.BtnSaveClick(false);
        setFolderRoomForTests(nullptr);
        EXPECT_EQ(runner.captions, QStringList{QStringLiteral("Comprobando la empresa")});
        EXPECT_TRUE(saved.isRefused());
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_TRUE(prompts.messages[0].startsWith(QStringLiteral("La empresa ") + code + QStringLiteral(" está dañada: ")))
            << prompts.messages[0].toStdString();
        EXPECT_EQ(saved.text(), prompts.messages[0]);
        EXPECT_TRUE(entry.lModificado()) << "what was typed stays";
        EXPECT_TRUE(company.CLOSE());
        EXPECT_TRUE(readBytes(file) == bytes) << "not a byte written, not even the log's lines";
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(file));
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT Info FROM Log WHERE Info LIKE 'Texto largo%'")).toText(), longText);
    }
}

// The wait is the program's long work: shown, and cancelled, which refuses
// that save alone; the opening's line is written once the check let writes
// through.
TEST_F(BackgroundCheckTest, TheFirstSaveIntoAFileWithFreePagesWaitsForTheCheckAndCancellingItKeepsTheEntry)
{
    const QString code = QStringLiteral("P21");
    fileOf(code, *base_);
    BackgroundCheck::holdForTests(true);
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, code));
    ASSERT_TRUE(checkHeld());
    const auto openingLines = [&] {
        return company.database()
            ->QueryValue(QStringLiteral("SELECT count(*) FROM Log WHERE Info='Apertura de la empresa'"))
            .toInt();
    };
    const int linesBefore = openingLines();
    EntryModel entry(company);
    typeEntry(entry);
    {
        TestProgressRunner runner;
        runner.cancelAtCheck = 1;
        const Outcome saved = entry.BtnSaveClick(false);
        EXPECT_TRUE(saved.isRefused());
        EXPECT_EQ(saved.text(), QStringLiteral("No se ha guardado: la comprobación de la empresa P21 debe terminar antes "
                                               "del primer cambio y se ha dejado de esperar. Vuelva a guardar para "
                                               "esperarla de nuevo."));
        EXPECT_EQ(runner.captions, QStringList{QStringLiteral("Comprobando la empresa")});
        EXPECT_TRUE(entry.lModificado()) << "what was typed stays";
    }
    EXPECT_TRUE(company.checkRunning());
    EXPECT_EQ(company.database()->QueryValue(QStringLiteral("SELECT count(*) FROM Diario")).toInt(), journalLines_);
    EXPECT_EQ(openingLines(), linesBefore) << "nothing written before the check's answer";

    BackgroundCheck::holdForTests(false);
    const Outcome saved = entry.BtnSaveClick(false);
    EXPECT_TRUE(saved.isDone()) << saved.text().toStdString();
    EXPECT_FALSE(company.checkRunning());
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();
    EXPECT_EQ(company.database()->QueryValue(QStringLiteral("SELECT count(*) FROM Diario")).toInt(), journalLines_ + 2);
    EXPECT_EQ(openingLines(), linesBefore + 1);
}

TEST_F(BackgroundCheckTest, ClosingTheCompanyStopsItsCheck)
{
    const QString code = QStringLiteral("P08");
    fileOf(code, *base_);
    BackgroundCheck::holdForTests(true);
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, code));
    ASSERT_TRUE(checkHeld());
    // A close that waited for the check's end would wait as long as it is held.
    EXPECT_TRUE(company.CLOSE());
    EXPECT_EQ(BackgroundCheck::heldForTests(), 0);
    EXPECT_FALSE(company.checkRunning());
    EXPECT_FALSE(knownSound(companyFile(code))) << "unfinished: checked again at the next opening";
    EXPECT_TRUE(prompts.messages.isEmpty());
}

}  // namespace

namespace {

// An enciphered file: a damaged page decrypts to noise, and the check must
// still name the one table that owns the page.
TEST(DamagedEncipheredPage, TheCheckNamesTheTableThatOwnsThePage)
{
    WorkingFolder folder;
    RecordingPrompter prompts;
    const QString code = QStringLiteral("101");
    ASSERT_TRUE(createTestCompany(code, QStringLiteral("Cifrada"), 2024, QStringLiteral("S")));
    quint32 page = 0;
    qint64 pageSize = 0;
    {
        TEMPRESA company;
        ASSERT_TRUE(openCompany(company, code, true));
        SqliteDataSource& db = *company.database();
        db.BeginTrans();
        for (int i = 0; i < 3000; ++i)
            db.Execute(QStringLiteral("INSERT INTO Log(Op,Tabla,Info) VALUES('ALT','Diario',?)"),
                       {Value(QStringLiteral("Registro número %1 de la prueba").arg(i))});
        db.CommitTrans();
        // The pages the rows were appended on, at the file's end: leaves of Log.
        page = quint32(db.QueryValue(QStringLiteral("PRAGMA page_count")).toInt() - 3);
        pageSize = db.QueryValue(QStringLiteral("PRAGMA page_size")).toInt();
        company.CLOSE();
    }
    ASSERT_GT(page, 1u);
    QByteArray bytes = readBytes(companyFile(code));
    bytes.replace((qint64(page) - 1) * pageSize + 100, 64, QByteArray(64, '\xA5'));
    ASSERT_TRUE(writeBytes(companyFile(code), bytes));

    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(companyFile(code)));
    const DatabaseDamage damage = checkDatabase(db, false);
    EXPECT_TRUE(damage.damaged);
    EXPECT_EQ(damage.parts, QStringList{QStringLiteral("la tabla Log")}) << damage.reason().toStdString();
}

}  // namespace
