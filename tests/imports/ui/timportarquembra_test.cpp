/*
 * Tests the window that builds a new company from another program's master file, whose data an
 * external exporter extracts. Choosing MASTER05.CTB fills in the name and first day and enables
 * Ok. Ok first checks for the sample company --- and then for the exporter; only then does it call
 * the create-company wizard, run the exporter and import what the exporter produced. The fixture
 * installs a wizard hook that records name|year and creates company 002, points the station-wide
 * ExportadorQuembra value at FAKE_EXPORTER until TearDown, and writes a master file before each
 * test.
 */
#include "companyfixture.h"
#include "importedyear.h"
#include "quembrabuilder.h"

#include "core/companyui.h"
#include "core/tparametros.h"
#include "core/tsqlitedatasource.h"
#include "core/ui/tcontrols.h"
#include "grid/editbrwcol.h"
#include "grid/teditbrowse.h"
#include "imports/ui/timportarquembra.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace lodrix::test {
namespace {

using namespace Qt::StringLiterals;

class TImportarQuembraTest : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        setCreateCompanyWizard([this](TEMPRESA& created, const QString& name, int year) {
            wizardCalls << name + QLatin1Char('|') + QString::number(year);
            if (!createTestCompany(u"002"_s, name, createdYear, u"S"_s))
                return false;
            created.setCode(u"002"_s);
            return true;
        });
        // OPARAMETROS() is process-wide, so the old exporter path is saved here and put back in
        // TearDown.
        previousExporter_ = OPARAMETROS().ExportadorQuembra;
        OPARAMETROS().ExportadorQuembra = QStringLiteral(FAKE_EXPORTER);
        // Every test starts with MASTER05.CTB holding the company name and a first day in 2024.
        ASSERT_TRUE(MasterBuilder("Compa\xA4\xA1" "a de Le\xA2n", QDate(2024, 1, 1)).write(master()));
    }
    void TearDown() override
    {
        OPARAMETROS().ExportadorQuembra = previousExporter_;
        setCreateCompanyWizard({});
        CompanyFixture::TearDown();
    }

    void createSample()
    {
        // The sample company --- keeps only accounts 570 and 700. In the import below, subaccounts
        // under those accounts are accepted and one under 999 is not.
        ASSERT_TRUE(createTestCompany(u"---"_s, u"Empresa ejemplo"_s, 2024));
        TSQLITEDATASOURCE sample;
        ASSERT_TRUE(sample.CONNECT(companyFile(u"---"_s)));
        sample.Execute(u"DELETE FROM Cuentas"_s);
        sample.Execute(u"INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES('570','Caja','D'),('700','Ventas','H')"_s);
    }

    // MASTER05 is the file whose 05 the window takes as cEmpresa.
    QString master() const { return src.file("MASTER05.CTB"); }

    TestFolder src;
    QStringList wizardCalls;
    QString previousExporter_;
    int createdYear = 2024;  // 0: the wizard leaves the year to the import
};

TEST_F(TImportarQuembraTest, TheNameAndFirstDayComeFromTheMasterFile)
{
    TImportarQuembra window;
    window.show();
    EXPECT_FALSE(window.oOk->isEnabled());
    // Amount conversion starts off.
    EXPECT_FALSE(window.oConvertir->isChecked());
    EXPECT_EQ(window.oConvertir->text(), u"Convertir importes a euros"_s);
    window.oEmpresa->setText(master());
    EXPECT_EQ(window.oNombre->text(), u"Compañía de León"_s);
    EXPECT_EQ(window.dFecha, QDate(2024, 1, 1));
    EXPECT_TRUE(window.oOk->isEnabled());
    // Cut to 40 bytes, the master file yields no name and Ok turns off.
    ASSERT_TRUE(writeBytes(src.file("MASTER06.CTB"), readBytes(master()).left(40)));
    window.oEmpresa->setText(src.file("MASTER06.CTB"));
    EXPECT_EQ(window.oNombre->text(), QString());
    EXPECT_FALSE(window.oOk->isEnabled());
    window.oEmpresa->setText(src.file("MASTER07.CTB"));
    EXPECT_FALSE(window.oOk->isEnabled());
}

TEST_F(TImportarQuembraTest, WithoutTheSampleCompanyOrTheExporterNoCompanyIsCreated)
{
    const QString sampleMissing = u"La empresa ejemplo es necesaria para importar datos de Quembra.\r\n\r\nPor favor, "
                                  "vuelva a instalar el programa incluyendo la\r\nempresa ejemplo."_s;
    const QString noExporter = u"No se encuentra el programa que extrae los datos de Quembra.\r\n\r\nIndique su ruta "
                               "completa en el valor \"ExportadorQuembra\" de la configuración de este puesto."_s;
    // Each case lacks one thing: first the sample company, then the exporter given as an empty
    // path, as a bare name and as a path with no file. The sample is checked first, so its message
    // comes even with a working exporter.
    struct Case {
        bool sample;
        QString exporter;
        QString message;
    } cases[] = {{false, QStringLiteral(FAKE_EXPORTER), sampleMissing},
                 {true, QString(), noExporter},
                 {true, u"fake_quembra_exporter"_s, noExporter},
                 {true, src.file("missing"), noExporter}};
    for (const Case& c : cases) {
        // The sample is created once, by the first case that wants it, and kept for the remaining
        // cases.
        if (c.sample && !companyFileExists(u"---"_s))
            createSample();
        OPARAMETROS().ExportadorQuembra = c.exporter;
        prompts.messages.clear();
        TImportarQuembra window;
        window.show();
        window.oEmpresa->setText(master());
        window.oOk->click();
        // Exactly one message per case, and no wizard call.
        EXPECT_EQ(prompts.messages, QStringList{c.message}) << c.exporter.toStdString();
        EXPECT_TRUE(wizardCalls.isEmpty());
        EXPECT_EQ(window.oPages1->currentWidget(), window.oPage1);
    }
}

TEST_F(TImportarQuembraTest, ImportsThroughTheExporterIntoTheNewCompanyAndShowsTheErrorRows)
{
    createSample();
    const QDate day(2024, 2, 1);
    // A 63-byte journal record: the entry number at byte 0, the value 1 at byte 2, the date at 4,
    // the subaccount at 6, the side at 17, the concept at 18 and the amount as a real at 49.
    auto line = [&](int n, const char* cuenta, char side) {
        QuembraRecord r(63);
        r.word(0, quint16(n)).word(2, 1).date(4, day).text(6, cuenta).byte(17, uchar(side)).text(18, "Venta");
        // The stored amount is 16638.6; with oConvertir checked, the journal below sums to 100 on
        // each side.
        return r.real(49, 100 * 166.386);
    };
    ASSERT_TRUE(QuembraDumpBuilder()
                    .add(line(1, "5700000001", 'D'))
                    .add(line(2, "7000000001", 'H'))
                    .write(src.file("journal.bytes")));
    // A 506-byte subaccount record holding only the code 9990000000.
    QuembraRecord sub(506);
    ASSERT_TRUE(QuembraDumpBuilder().add(sub.text(0, "9990000000")).write(src.file("subaccounts.bytes")));
    QFile description(src.file("exporter.txt"));
    ASSERT_TRUE(description.open(QIODevice::WriteOnly));
    // exporter.txt, in the source folder, pairs the names APUNTE05.$$$ and CUENTA05.$$$ with the
    // dumps written above, one per line.
    description.write("APUNTE05.$$$ " + src.file("journal.bytes").toUtf8() + "\nCUENTA05.$$$ "
                      + src.file("subaccounts.bytes").toUtf8() + "\n");
    description.close();

    TImportarQuembra window;
    window.show();
    window.oEmpresa->setText(master());
    window.oConvertir->setChecked(true);
    window.oOk->click();
    EXPECT_EQ(wizardCalls, QStringList{u"Compañía de León|0"_s});
    EXPECT_EQ(window.cEmpresa, u"05"_s);
    EXPECT_EQ(window.oPages1->currentWidget(), window.oPage2);
    // The progress text begins with the extraction step and ends with the error summary.
    EXPECT_TRUE(window.oTexto->text().startsWith(u"Extrayendo datos de Quembra... Ok."_s));
    EXPECT_TRUE(window.oTexto->text().endsWith(u"Se han producido errores al importar los datos."_s));
    EXPECT_EQ(window.oCancel2->text(), u"Ver errores"_s);
    TEMPRESA* created = OEMPRE();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->code(), u"002"_s);
    EXPECT_EQ(created->database()->QueryValue(u"SELECT Sum(Debe)||'/'||Sum(Haber) FROM Diario"_s).toText(),
              u"100/100"_s);
    // The new company's journal file setting becomes DIARIO.TXT.
    EXPECT_EQ(created->config(u"FDiario"_s).toText(), u"DIARIO.TXT"_s);
    window.oCancel2->click();
    EXPECT_EQ(window.oPages1->currentWidget(), window.oPage3);
    ASSERT_EQ(window.oErrores->aColumns().size(), 1);
    EXPECT_EQ(window.oErrores->aColumns().at(0)->cTitle().join(u' '), u"Descripción"_s);
    // The only error row: 9990000000 has no account 999 in the sample's chart, while 570 and 700
    // exist, so both journal lines were posted.
    EXPECT_EQ(window.aError, QStringList{u"Subcuentas(9990000000) No existe la cuenta."_s});
    EXPECT_EQ(window.oBtnPrint->text(), u"&Imprimir"_s);
    EXPECT_EQ(window.windowTitle(), u"Importar de Quembra"_s);
}

TEST_F(TImportarQuembraTest, TheImportedCompanyTakesEntriesOfItsYearWithoutBeingReopened)
{
    createSample();
    createdYear = 0;
    // A master file for 2019 replaces the 2024 one written in SetUp.
    ASSERT_TRUE(MasterBuilder("Empresa de 2019", QDate(2019, 1, 1)).write(master()));
    TImportarQuembra window;
    window.show();
    window.oEmpresa->setText(master());
    window.oOk->click();
    // Page 2 means the import ran; the shared check then needs the company to accept 2019 entries
    // as it stands.
    ASSERT_EQ(window.oPages1->currentWidget(), window.oPage2);
    expectImportedYearTakesEntries(2019);
}

// Not a check: with LODRIX_SCREENSHOT set (run under a virtual display), the
// window with a master file chosen is written to that PNG file for the README.
TEST_F(TImportarQuembraTest, Screenshot)
{
    const QString target = qEnvironmentVariable("LODRIX_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP();
    TImportarQuembra window;
    window.show();
    // No file exists at this path. The name and Ok are set by hand, so the shot shows a chosen
    // master file without reading one.
    window.oEmpresa->setText(u"/srv/quembra/EMP05/MASTER05.CTB"_s);
    window.oNombre->setText(u"Compañía de León"_s);
    window.oConvertir->setChecked(true);
    window.oOk->setEnabled(true);
    // Lets the window lay out and paint before it is grabbed.
    QTest::qWait(200);
    EXPECT_TRUE(window.grab().save(target));
}

}  // namespace
}  // namespace lodrix::test
