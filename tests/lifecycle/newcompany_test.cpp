/*
 * Tests the creation of a company file: which fields allow it, which code is proposed, which plan
 * marker a year gets, what a new or rebuilt file holds, and how masters are copied in from another
 * company. Most tests build companies through the fixture helpers and then open them with
 * CompanyConnection to read rows back. Copies go through copyInto, and the log that
 * copyFromCompany writes is compared step by step. The model companies PYM and PGC are made by
 * ensureModelCompanies, which several tests call twice to see what a second call keeps.
 */
#include "lifecycle/companycopy.h"
#include "lifecycle/modelcompanies.h"
#include "lifecycle/newcompany.h"
#include "lifecycle/steplog.h"
#include "lifecycle/verifier.h"
#include "newcompanyfixture.h"
#include "verifyfixture.h"

#include "accounts/charts/pgc2008.h"
#include "core/schema.h"
#include "sqlerrorstop.h"

#include <QDate>

using namespace lodrix;
using namespace lodrix::test;

namespace {

// Each test gets its own WorkingFolder and RecordingPrompter; the failed-step test counts
// prompts.messages, so whatever the code under test shows to the user ends up there.
class NewCompanyFile : public ::testing::Test {
protected:
    WorkingFolder folder;
    RecordingPrompter prompts;
};

// Copies into an already built company.
CompanyCopyResult copyInto(const QString& target, const QString& source, StepLog& log)
{
    // The target's connection is handed to copyFromCompany, and the CompanyCopy is given an empty
    // third field; the connection lives only for this call.
    CompanyConnection c(target);
    return copyFromCompany(c.db, CompanyCopy{target, source, {}}, log);
}

}  // namespace

TEST_F(NewCompanyFile, CrearNeedsCodeNameYearAndNoExistingFileUnlessRebuilt)
{
    ASSERT_TRUE(buildCompany(QStringLiteral("001"), 2024));
    // The fields are code, name, whether a year is asked, year and rebuild. The code must be three
    // characters after trimming and the name must not be empty. An asked year must be after 2000.
    // The existing file 001 is accepted only when rebuild is set, and never when no year is asked.
    const struct {
        NewCompanyFields fields;
        bool enabled;
    } cases[] = {
        {{"005", "Nueva", true, 2012, false}, true},
        {{"05", "Nueva", true, 2012, false}, false},   // two characters
        {{" 05", "Nueva", true, 2012, false}, false},  // counted after trimming
        {{"005", "", true, 2012, false}, false},
        {{"005", "Nueva", true, 2000, false}, false},
        {{"005", "Nueva", true, 2001, false}, true},
        {{"005", "Nueva", false, 0, false}, true},     // import callers ask no year
        {{"001", "Nueva", true, 2012, false}, false},  // the file exists
        {{"001", "Nueva", true, 2012, true}, true},    // ... confirmed for rebuilding
        {{"001", "Nueva", false, 0, true}, false},     // an import never rebuilds
    };
    // A failing case prints its code and year.
    for (const auto& c : cases)
        EXPECT_EQ(canCreateCompany(c.fields), c.enabled) << c.fields.code.toStdString() << " " << c.fields.year;
}

// Codes 001, 002, 004 and ABC exist. From 001 the search skips the taken 002 and proposes 003, and
// from 004 it proposes 005. From ABC, which is not a number, it also proposes 003. From 999 there
// is no later code, so the answer is empty.
TEST_F(NewCompanyFile, TheNextYearIsProposedTheFirstFreeCodeAfterItsOwn)
{
    for (const char* code : {"001", "002", "004", "ABC"})
        ASSERT_TRUE(buildCompany(QString::fromLatin1(code), 2024));
    const struct {
        const char* own;
        const char* proposed;
    } cases[] = {{"001", "003"}, {"002", "003"}, {"004", "005"}, {"ABC", "003"}, {"998", "999"}, {"999", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(nextFreeCompanyCode(QString::fromLatin1(c.own)), QString::fromLatin1(c.proposed)) << c.own;
}

// Before 2008 the marker is empty, the 1990 chart; from 2008 a small company gets S and any other
// gets G.
TEST(NewCompanyPlan, ByYearAndType)
{
    EXPECT_EQ(planMarkerFor(2007, true), "");
    EXPECT_EQ(planMarkerFor(2008, true), "S");
    EXPECT_EQ(planMarkerFor(2012, false), "G");
}

// A numeric code such as 005 gives an enciphered file. Config holds one row with the name, January
// 1 of the year and the marker, and there are no accounts or subaccounts yet.
TEST_F(NewCompanyFile, TheBuildWritesTheSettingsRowAndNoChart)
{
    SilentProgress progress;
    ASSERT_TRUE(buildNewCompany({QStringLiteral("005"), QStringLiteral("Talleres Peña"), true, 2012, false},
                                QStringLiteral("G"), progress));
    EXPECT_FALSE(progress.text.isEmpty());
    EXPECT_TRUE(TSQLITEDATASOURCE::isEnciphered(companyFile(QStringLiteral("005"))));
    CompanyConnection c(QStringLiteral("005"));
    EXPECT_EQ(c.text(QStringLiteral("SELECT Nombre FROM Config")), QStringLiteral("Talleres Peña"));
    EXPECT_EQ(c.db.QueryValue(QStringLiteral("SELECT Fecha FROM Config")).toDate(), QDate(2012, 1, 1));
    EXPECT_EQ(c.text(QStringLiteral("SELECT PGC2008 FROM Config")), QStringLiteral("G"));
    EXPECT_EQ(c.count(QStringLiteral("Config")), 1);
    EXPECT_EQ(c.count(QStringLiteral("Cuentas")), 0);
    EXPECT_EQ(c.count(QStringLiteral("Subcuentas")), 0);
}

// Company 001 was made for 2011, and the rebuild asks for 2015 and plan S. Only the name changes:
// the four Cuentas rows, the first day 2011 and the empty 1990 marker are all kept.
TEST_F(NewCompanyFile, ARebuildKeepsRowsFirstDayAndPlan)
{
    makeSourceCompany(QStringLiteral("001"), 2011);
    SilentProgress progress;
    ASSERT_TRUE(buildNewCompany({QStringLiteral("001"), QStringLiteral("Otro nombre"), true, 2015, true}, QStringLiteral("S"), progress));
    CompanyConnection c(QStringLiteral("001"));
    EXPECT_EQ(c.count(QStringLiteral("Cuentas")), 4);
    EXPECT_EQ(c.db.QueryValue(QStringLiteral("SELECT Fecha FROM Config")).toDate(), QDate(2011, 1, 1));
    EXPECT_EQ(c.text(QStringLiteral("SELECT Nombre FROM Config")), QStringLiteral("Otro nombre"));
    EXPECT_EQ(c.text(QStringLiteral("SELECT PGC2008 FROM Config")), QString());  // still the 1990 chart
}

// A code such as "../" is refused before any file is made, so the folder holds no company code
// afterwards.
TEST_F(NewCompanyFile, ABadCodeNeverBecomesAFile)
{
    SilentProgress progress;
    EXPECT_FALSE(buildNewCompany({QStringLiteral("../"), QStringLiteral("X"), true, 2012, false}, QString(), progress));
    EXPECT_TRUE(companyCodesIn().isEmpty());
}

// The rate lists are fixed-width fields separated by '|'. A model source gives the lists for the
// year, while copying from 001 keeps that company's own list, which starts at 99.00. In both cases
// the target keeps its name, first day and plan, columns 6 to 13 stay blank, and VersionDB is set
// to kSchemaVersion.
TEST_F(NewCompanyFile, AModelSourceSetsTheRateListsByYearAnotherCompanyKeepsItsOwn)
{
    ensureModelCompanies();
    makeSourceCompany(QStringLiteral("001"), 2011);
    const struct {
        const char* source;
        const char* iva;
        const char* rec;
        const char* igic;
    } cases[] = {
        {"PYM", "18.00| 8.00| 4.00|     |     |     |     ", " 4.00| 1.00| 0.50|     |     |     |     ",
         "35.00|20.00|13.00| 9.00| 5.00| 2.00|     "},
        {"001", "99.00| 8.00| 4.00|     |     |     |     ", " 4.00| 1.00| 0.50|     |     |     |     ",
         "35.00|20.00|13.00| 9.00| 5.00| 2.00|     "},
    };
    for (const auto& c : cases) {
        // 005 is rebuilt for each case, so the second copy never lands on the rows left by the
        // first.
        ASSERT_TRUE(buildCompany(QStringLiteral("005"), 2012));
        StepLog log;
        const CompanyCopyResult result = copyInto(QStringLiteral("005"), QString::fromLatin1(c.source), log);
        EXPECT_TRUE(result.attached && result.succeeded) << log.text().toStdString();
        CompanyConnection n(QStringLiteral("005"));
        const Row row = n.db.QueryRow(QStringLiteral(
            "SELECT TiposIva,TiposRec,TiposIgic,Nombre,Fecha,PGC2008,Anterior,Siguiente,FechaCierre,AsientoAmort,"
            "AsientoRegul,AsientoPYG,AsientoCierre,Fuente,VersionDB FROM Config"));
        EXPECT_EQ(row.value(0).toText(), QString::fromLatin1(c.iva)) << c.source;
        EXPECT_EQ(row.value(1).toText(), QString::fromLatin1(c.rec)) << c.source;
        EXPECT_EQ(row.value(2).toText(), QString::fromLatin1(c.igic)) << c.source;
        EXPECT_EQ(row.value(3).toText(), QStringLiteral("Nueva 005"));
        EXPECT_EQ(row.value(4).toDate(), QDate(2012, 1, 1));
        EXPECT_EQ(row.value(5).toText(), QStringLiteral("S"));
        for (int i = 6; i <= 13; ++i)
            EXPECT_TRUE(row.value(i).toText().trimmed().isEmpty()) << c.source << " column " << i;
        EXPECT_EQ(row.value(14).toInt(), kSchemaVersion);
        EXPECT_EQ(n.count(QStringLiteral("Config")), 1);
        // The connection is closed before the file is removed, so the removal is not blocked by an
        // open file.
        n.db.Disconnect();
        QFile::remove(companyFile(QStringLiteral("005")));
    }
}

// The source 001 is enciphered. The log shows one line per master, each ending in "Hecho.", with
// the last line having no newline. Every copied table has as many rows as in the source, sample
// subaccount and depreciation columns arrive as they were, and the target's Log records the
// import.
TEST_F(NewCompanyFile, TheCopyTakesEveryMasterFromAnEncipheredSource)
{
    makeSourceCompany(QStringLiteral("001"));
    ASSERT_TRUE(TSQLITEDATASOURCE::isEnciphered(companyFile(QStringLiteral("001"))));
    ASSERT_TRUE(buildCompany(QStringLiteral("005"), 2012));
    StepLog log;
    ASSERT_TRUE(copyInto(QStringLiteral("005"), QStringLiteral("001"), log).succeeded);
    EXPECT_EQ(log.text(), QStringLiteral("Importando CONFIGURACION...  Hecho.\nImportando CUENTAS...  Hecho.\n"
                                         "Importando SUBCUENTAS...  Hecho.\nImportando CONCEPTOS y ESTADOS...  Hecho.\n"
                                         "Importando FICHAS DE INMOVILIZADO...  Hecho.\nImportando INMUEBLES...  Hecho."));
    CompanyConnection c(QStringLiteral("005"));
    for (const char* table : {"Cuentas", "Subcuentas", "Conceptos", "Estados", "Inmovilizado", "Amortizaciones", "Inmuebles"}) {
        // A fresh connection to the source is opened for each table, so each count is read from
        // the file as it stands.
        CompanyConnection s(QStringLiteral("001"));
        EXPECT_EQ(c.count(QString::fromLatin1(table)), s.count(QString::fromLatin1(table))) << table;
    }
    EXPECT_EQ(c.text(QStringLiteral("SELECT TipoNIF FROM Subcuentas WHERE Codigo='1160000123'")), QStringLiteral("1"));
    EXPECT_EQ(c.text(QStringLiteral("SELECT Ctrl347||'/'||Avisar FROM Subcuentas WHERE Codigo='1160000123'")), QStringLiteral("/"));
    EXPECT_EQ(c.text(QStringLiteral("SELECT Titulo||TipoNIF||Ctrl347||' '||EMail||' '||Web FROM Subcuentas WHERE Codigo='4300000001'")),
              QStringLiteral("Cliente Peña2S pena@example.com www.example.com"));
    EXPECT_EQ(c.text(QStringLiteral("SELECT Asiento||'/'||Apunte FROM Amortizaciones")), QStringLiteral("000012/000002"));
    EXPECT_EQ(c.text(QStringLiteral("SELECT Info FROM Log WHERE Info LIKE 'Importar%'")),
              QStringLiteral("Importar configuración y PGC desde empresa 001"));
}

// The source loses its Conceptos table and its Config row. The CONFIGURACION and CONCEPTOS y
// ESTADOS steps are marked ERROR, yet the steps after them still run up to INMUEBLES.
// SqlErrorAsStopMessage turns each SQL error into a message, so two messages are recorded, one for
// each failed step.
TEST_F(NewCompanyFile, AFailedStepIsMarkedAndTheNextOnesRun)
{
    test::SqlErrorAsStopMessage sqlErrors;
    makeSourceCompany(QStringLiteral("001"));
    {
        CompanyConnection s(QStringLiteral("001"));
        s.db.Execute(QStringLiteral("DROP TABLE Conceptos"));
        s.db.Execute(QStringLiteral("DELETE FROM Config"));
    }
    ASSERT_TRUE(buildCompany(QStringLiteral("005"), 2012));
    StepLog log;
    const CompanyCopyResult result = copyInto(QStringLiteral("005"), QStringLiteral("001"), log);
    EXPECT_TRUE(result.attached);
    EXPECT_FALSE(result.succeeded);
    EXPECT_TRUE(log.text().startsWith(QStringLiteral("Importando CONFIGURACION...  ERROR.\n")));
    EXPECT_TRUE(log.text().contains(QStringLiteral("CONCEPTOS y ESTADOS...  ERROR.\n")));
    EXPECT_TRUE(log.text().endsWith(QStringLiteral("INMUEBLES...  Hecho.")));
    // The four Cuentas rows show that the steps after the failures still copied their rows.
    CompanyConnection c(QStringLiteral("005"));
    // The company keeps its own settings row; the states were not copied without the concepts.
    EXPECT_EQ(c.text(QStringLiteral("SELECT Nombre FROM Config")), QStringLiteral("Nueva 005"));
    EXPECT_EQ(c.count(QStringLiteral("Estados")), 0);
    EXPECT_EQ(c.count(QStringLiteral("Cuentas")), 4);
    EXPECT_EQ(prompts.messages.size(), 2);
}

// Source 009 does not exist, so nothing is attached, no log line is written and no 009 file is
// made as a side effect.
TEST_F(NewCompanyFile, AMissingSourceCopiesNothingAndCreatesNoFile)
{
    ASSERT_TRUE(buildCompany(QStringLiteral("005"), 2012));
    StepLog log;
    EXPECT_FALSE(copyInto(QStringLiteral("005"), QStringLiteral("009"), log).attached);
    EXPECT_TRUE(log.text().isEmpty());
    EXPECT_FALSE(companyFileExists(QStringLiteral("009")));
}

// Each model has the marker of its plan, exactly as many Cuentas rows as the PGC2008 chart for
// that plan, the reference bank subaccount title, and a rate list.
TEST_F(NewCompanyFile, ModelCompaniesHaveTheReferenceChartOfTheirPlan)
{
    ensureModelCompanies();
    for (const ModelCompany& model : modelCompanies()) {
        const QString code = QString::fromLatin1(model.code);
        CompanyConnection c(code);
        EXPECT_EQ(c.text(QStringLiteral("SELECT PGC2008 FROM Config")), model.smallCompany ? QStringLiteral("S") : QStringLiteral("G"));
        EXPECT_EQ(c.count(QStringLiteral("Cuentas")), PGC2008(model.smallCompany).size());
        EXPECT_EQ(c.text(QStringLiteral("SELECT Titulo FROM Subcuentas WHERE Codigo='5720000000'")),
                  QStringLiteral("Bancos e instituciones de crédito c/c vista, euros"));
        EXPECT_FALSE(c.text(QStringLiteral("SELECT TiposIva FROM Config")).isEmpty());
    }
    // A second call leaves them as they are.
    {
        CompanyConnection c(QStringLiteral("PYM"));
        c.db.Execute(QStringLiteral("UPDATE Config SET Nombre='Cambiada'"));
    }
    ensureModelCompanies();
    EXPECT_EQ(CompanyConnection(QStringLiteral("PYM")).text(QStringLiteral("SELECT Nombre FROM Config")), QStringLiteral("Cambiada"));
}

// For each plan, 005 is built and filled from the matching model, then opened as the current
// company and verified. The company is closed before its file is removed so that the next plan
// starts with no 005 file.
TEST_F(NewCompanyFile, ANewCompanyOfEitherChartVerifiesClean)
{
    ensureModelCompanies();
    for (const auto& [plan, model] : {std::pair{"S", "PYM"}, std::pair{"G", "PGC"}}) {
        SCOPED_TRACE(model);
        ASSERT_TRUE(buildCompany(QStringLiteral("005"), 2024, QString::fromLatin1(plan)));
        StepLog log;
        const CompanyCopyResult copied = copyInto(QStringLiteral("005"), QString::fromLatin1(model), log);
        ASSERT_TRUE(copied.attached && copied.succeeded) << log.text().toStdString();
        EMPABRIR(QStringLiteral("005"));
        TEMPRESA* company = OEMPRE();
        ASSERT_NE(company, nullptr);
        RecordingVerifyProgress progress;
        QStringList findings;
        for (const VerifyFinding& f : Verifier(*company, progress, false).run().findings)
            findings << f.text;
        EXPECT_EQ(findings, QStringList());
        ASSERT_TRUE(closeAllCompanies());
        ASSERT_TRUE(QFile::remove(companyFile(QStringLiteral("005"))));
    }
}

// A model one schema version behind is brought up to kSchemaVersion with its full chart, and PGC
// is then listed first among the sources for a general-plan target.
TEST_F(NewCompanyFile, AModelCompanyOfAnOlderSchemaIsBroughtUpToDateWithItsChart)
{
    ensureModelCompanies();
    {
        CompanyConnection c(QStringLiteral("PGC"));
        c.db.Execute(QStringLiteral("UPDATE Config SET VersionDB=?"), {Value(kSchemaVersion - 1)});
    }
    ensureModelCompanies();
    CompanyConnection c(QStringLiteral("PGC"));
    EXPECT_EQ(c.text(QStringLiteral("SELECT VersionDB FROM Config")), QString::number(kSchemaVersion));
    EXPECT_EQ(c.count(QStringLiteral("Cuentas")), PGC2008(false).size());
    EXPECT_EQ(sourceCompanies(QStringLiteral("005"), false).value(0).code, QStringLiteral("PGC"));
}

// The sources for target 005 are the model of its plan, 001 with the 1990 plan, and companies of
// the same plan at the current schema. 004 is left out because its VersionDB is one behind, and
// 002 is left out of the S list because its plan is G.
TEST_F(NewCompanyFile, TheSourceListShowsCompaniesOfThisSchemaAndOfThePlanOrThe1990One)
{
    ensureModelCompanies();
    makeSourceCompany(QStringLiteral("001"));  // 1990 plan
    ASSERT_TRUE(buildCompany(QStringLiteral("002"), 2012, QStringLiteral("G")));
    ASSERT_TRUE(buildCompany(QStringLiteral("003"), 2012, QStringLiteral("S")));
    ASSERT_TRUE(buildCompany(QStringLiteral("004"), 2012, QStringLiteral("S")));
    {
        CompanyConnection c(QStringLiteral("004"));
        c.db.Execute(QStringLiteral("UPDATE Config SET VersionDB=?"), {Value(kSchemaVersion - 1)});
    }
    const auto codes = [](const QList<SourceCompany>& sources) {
        QStringList list;
        for (const SourceCompany& s : sources)
            list << s.code + QLatin1Char('/') + s.planMarker;
        return list;
    };
    EXPECT_EQ(codes(sourceCompanies(QStringLiteral("005"), true)), (QStringList{"PYM/S", "001/", "003/S"}));
    EXPECT_EQ(codes(sourceCompanies(QStringLiteral("005"), false)), (QStringList{"PGC/G", "001/", "002/G"}));
    // Never the new company itself.
    EXPECT_EQ(codes(sourceCompanies(QStringLiteral("003"), true)), (QStringList{"PYM/S", "001/"}));
    // Each entry reads as code, name and first year.
    EXPECT_EQ(sourceCompanies(QStringLiteral("005"), true).value(1).entry, QStringLiteral("001 - Origen 001 (2011)"));
}

// companyForRebuild returns the stored name and year of an existing company and an empty optional
// for a code with no file.
TEST_F(NewCompanyFile, TheRebuildTargetIsReadThroughTheCompanyObject)
{
    makeSourceCompany(QStringLiteral("001"), 2011);
    const auto stored = companyForRebuild(QStringLiteral("001"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, QStringLiteral("Origen 001"));
    EXPECT_EQ(stored->year, 2011);
    EXPECT_FALSE(companyForRebuild(QStringLiteral("009")).has_value());
}
