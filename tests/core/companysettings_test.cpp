#include "core/companycodes.h"
#include "core/companysettings.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "platform/dates.h"
#include "platform/sqldataset.h"
#include "testcompany.h"
#include "testfolder.h"

#include <gtest/gtest.h>

using namespace lodrix;

namespace {

class CompanySettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::createTestCompany(QStringLiteral("S01"), QStringLiteral("Settings"), 2024)); }
    void TearDown() override { closeAllCompanies(); }

    void setConfig(const QString& assignment, const ValueList& params = {})
    {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(companyFile(QStringLiteral("S01"))));
        db.Execute(QStringLiteral("UPDATE Config SET ") + assignment, params);
    }

    test::WorkingFolder folder;
};

}  // namespace

// Codes and entry numbers come trimmed, the company's own texts as stored
// (the returns write them so), and a switch is on only for "S".
TEST_F(CompanySettingsTest, EachSettingIsTakenAsItsReadersTookItByName)
{
    setConfig(QStringLiteral("IVASopor=' 4720000000 ', IVAReper='4770000000', IRPF='4751000000 ', Retenciones=' 4730000000',"
                             "EfCobrar=' 4310000000', EfPagar='4010000000 ', PartPend=' 5550000000 ', PGC2008=' S ',"
                             "NIF=' B12345678', RazonSocial='Razón ', Titulo=' Título ', Nombre='  Peña ',"
                             "Periodic340=' M ', FechaCierre=?, AsientoPYG=' 000010', AsientoCierre='000011 ',"
                             "AsientoAmort='', AsientoRegul=' 000009', Anterior=' S00', Siguiente='S02 ',"
                             "CtaIni30=' 3000000000', CtaFin39='3990000000 ', Perd_Gana=' 1290000000',"
                             "FSubcue=' sub.txt ', FDiario='dia.txt ', FormatoDatos=1, FormatoDOS='S', Separ=' ',"
                             "RutasAjenas='s', AvisoImportar='S', Fuente=' Courier New ', ImpTitulo='S', ImpFecha='N'"),
              {Value(dayNumber(QDate(2024, 12, 31)))});
    ASSERT_TRUE(test::createTestCompany(QStringLiteral("S02"), QStringLiteral("Next"), 2025));
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, QStringLiteral("S01")));
    const CompanySettings s = company.settings();

    const InvoiceAccounts& a = s.invoiceAccounts;
    EXPECT_EQ(QStringList({a.ivaSopor, a.ivaReper, a.irpf, a.retenciones}),
              QStringList({"4720000000", "4770000000", "4751000000", "4730000000"}));
    EXPECT_EQ(QStringList({s.efCobrar, s.efPagar, s.partPend, s.plan}),
              QStringList({"4310000000", "4010000000", "5550000000", "S"}));
    EXPECT_EQ(s.versionDb, company.config(QStringLiteral("VersionDB")).toInt());

    const CompanyIdentity& id = s.identity;
    EXPECT_EQ(QStringList({id.nif, id.razonSocial, id.titulo, id.nombre}),
              QStringList({" B12345678", "Razón ", " Título ", "  Peña "}));
    EXPECT_TRUE(s.monthly340);

    const YearEndSettings& y = s.yearEnd;
    EXPECT_EQ(y.fechaCierre, QDate(2024, 12, 31));
    EXPECT_EQ(QStringList({y.asientoAmort, y.asientoRegul, y.asientoPyg, y.asientoCierre}),
              QStringList({"", "000009", "000010", "000011"}));
    EXPECT_EQ(y.siguiente, QStringLiteral("S02"));
    EXPECT_EQ(y.anterior, QString());  // the opening cleared the link to a missing file

    EXPECT_EQ(s.stock.ctaIni.value(QStringLiteral("30")), QStringLiteral("3000000000"));
    EXPECT_EQ(s.stock.ctaFin.value(QStringLiteral("39")), QStringLiteral("3990000000"));
    EXPECT_EQ(s.stock.ctaIni.size(), 10);
    EXPECT_EQ(s.stock.perdGana, QStringLiteral("1290000000"));

    const ImportFileSettings& im = s.imports;
    EXPECT_EQ(QStringList({im.subaccountFile, im.journalFile, im.separ}), QStringList({"sub.txt", "dia.txt", " "}));
    EXPECT_EQ(im.formatoDatos, 1);
    EXPECT_TRUE(im.formatoDos);
    EXPECT_FALSE(im.rutasAjenas);  // "s" is not "S"
    EXPECT_TRUE(im.avisoImportar);

    EXPECT_EQ(s.heading.fuente, QStringLiteral("Courier New"));
    EXPECT_TRUE(s.heading.impTitulo);
    EXPECT_FALSE(s.heading.impFecha);
}

// The value is read from the company's settings row as it stands: a change
// written to the file by another connection shows once the row is read
// again, as it did when each setting was read by name.
TEST_F(CompanySettingsTest, SettingsFollowTheCompanysRowNotTheFile)
{
    TEMPRESA company;
    EXPECT_EQ(company.settings().partPend, QString());  // not open: all empty
    ASSERT_TRUE(openCompany(company, QStringLiteral("S01")));
    const QString before = company.settings().partPend;
    setConfig(QStringLiteral("PartPend='5551000000'"));
    EXPECT_EQ(company.settings().partPend, before);
    EXPECT_EQ(company.settings().partPend, company.config(QStringLiteral("PartPend")).toText().trimmed());
    company.CLOSE();
    EXPECT_EQ(company.settings().partPend, QString());

    TEMPRESA reopened;
    ASSERT_TRUE(openCompany(reopened, QStringLiteral("S01")));
    EXPECT_EQ(reopened.settings().partPend, QStringLiteral("5551000000"));
}

// A file of an older schema read as a source may lack columns: they read
// as empty instead of stopping the reading.
TEST_F(CompanySettingsTest, AColumnTheRowLacksReadsEmpty)
{
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(companyFile(QStringLiteral("S01"))));
    SqliteDataset row(db, QStringLiteral("SELECT Nombre, PartPend FROM Config"));
    ASSERT_TRUE(row.Open());
    const CompanySettings s = readCompanySettings(row);
    EXPECT_EQ(s.identity.nombre, QStringLiteral("Settings"));
    EXPECT_EQ(s.partPend, QStringLiteral("5550000000"));
    EXPECT_EQ(s.invoiceAccounts.ivaSopor, QString());
    EXPECT_EQ(s.versionDb, 0);
    EXPECT_FALSE(s.yearEnd.fechaCierre.isValid());
}
