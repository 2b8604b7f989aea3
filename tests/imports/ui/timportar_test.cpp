/*
 * Tests the window that builds a new company from another program's DBF files. Choosing a Config
 * file in oEmpresa reads the company name and enables Ok. Ok calls the create-company wizard and
 * then imports the sibling files with the same number into the new company. The fixture swaps the
 * wizard for a hook that records each call as name|year and creates company 002; TearDown removes
 * the hook, and DbfBuilder writes the DBF tables into a TestFolder.
 */
#include "companyfixture.h"
#include "dbfbuilder.h"
#include "importedyear.h"

#include "core/companyui.h"
#include "core/ui/tcontrols.h"
#include "grid/editbrwcol.h"
#include "grid/teditbrowse.h"
#include "imports/ui/timportar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace lodrix::test {
namespace {

class TImportarTest : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // The hook ignores the year it receives and creates the company with createdYear. The
        // expected call strings show that the window passes 0.
        setCreateCompanyWizard([this](TEMPRESA& created, const QString& name, int year) {
            wizardCalls << name + QLatin1Char('|') + QString::number(year);
            if (!createTestCompany(QStringLiteral("002"), name, createdYear, QStringLiteral("S")))
                return false;
            // The created company takes code 002, which the tests read back through OEMPRE().
            created.setCode(QStringLiteral("002"));
            return true;
        });
    }
    void TearDown() override
    {
        // An empty function removes the hook, whose lambda captures this and must not outlive the
        // fixture.
        setCreateCompanyWizard({});
        CompanyFixture::TearDown();
    }

    QString writeConfig(const QByteArray& fecha)
    {
        // Three fields: a 30-character name, an 8-character date and a 9-character NIF.
        DbfBuilder b({{"NOMBRE", 'C', 30}, {"FECHA", 'D', 8}, {"NIF", 'C', 9}});
        // The name goes in as raw bytes, so the window's own reading of those bytes is what the
        // name checks test.
        b.record({"Compa\xA4\xA1" "a de Le\xA2n", fecha, "B12345678"});
        // The 05 in the file name becomes cEmpresa and picks CUENTA05.DAT as the accounts file in
        // the tests below.
        const QString path = src.file(QStringLiteral("Config05.Dat"));
        EXPECT_TRUE(b.write(path));
        return path;
    }

    TestFolder src;
    QStringList wizardCalls;
    int createdYear = 2024;  // 0: the wizard leaves the year to the import
};

TEST_F(TImportarTest, TheNameIsReadFromTheChosenFileAndEnablesImportar)
{
    TImportar window;
    window.show();
    EXPECT_FALSE(window.oOk->isEnabled());
    const QString path = writeConfig("20240101");
    window.oEmpresa->setText(path);
    EXPECT_EQ(window.oNombre->text(), QStringLiteral("Compañía de León"));
    EXPECT_TRUE(window.oOk->isEnabled());
    // A copy cut to its first 60 bytes gives no name and disables Ok.
    ASSERT_TRUE(writeBytes(src.file("CONFIG06.DAT"), readBytes(path).left(60)));
    window.oEmpresa->setText(src.file("CONFIG06.DAT"));
    EXPECT_EQ(window.oNombre->text(), QString());
    EXPECT_FALSE(window.oOk->isEnabled());
    // A name with no file behind it also leaves Ok disabled.
    window.oEmpresa->setText(src.file("CONFIG07.DAT"));
    EXPECT_FALSE(window.oOk->isEnabled());
}

TEST_F(TImportarTest, AConfigWithoutAStartDateCreatesNoCompany)
{
    TImportar window;
    window.show();
    // An empty FECHA still enables Ok; the date is only checked when Ok is clicked.
    window.oEmpresa->setText(writeConfig(""));
    ASSERT_TRUE(window.oOk->isEnabled());
    window.oOk->click();
    // The date is refused before the wizard is called, with a single message, and the window stays
    // on its first page.
    EXPECT_TRUE(wizardCalls.isEmpty());
    EXPECT_EQ(prompts.messages,
              QStringList{QStringLiteral("La empresa de Pelvadoro no tiene una fecha de inicio de ejercicio válida.")});
    EXPECT_EQ(window.oPages1->currentWidget(), window.oPage1);
}

TEST_F(TImportarTest, ImportsIntoTheNewCompanyAndShowsTheErrorRows)
{
    TImportar window;
    window.show();
    window.oEmpresa->setText(writeConfig("20240101"));
    DbfBuilder cuenta({{"CODIGO", 'C', 6}, {"TITULO", 'C', 30}, {"TIPO", 'C', 1}});
    // The same code twice: the first record is stored, and the second becomes the only error row,
    // named CUENTA05.DAT(2).
    cuenta.record({"430", "Clientes", "D"}).record({"430", "Otra vez", "D"});
    ASSERT_TRUE(cuenta.write(src.file("CUENTA05.DAT")));
    window.oOk->click();
    EXPECT_EQ(wizardCalls, QStringList{QStringLiteral("Compañía de León|0")});
    EXPECT_EQ(window.cEmpresa, QStringLiteral("05"));
    EXPECT_EQ(window.oPages1->currentWidget(), window.oPage2);
    EXPECT_TRUE(window.oTexto->text().endsWith(QStringLiteral("Se han producido errores al importar los datos.")));
    EXPECT_EQ(window.oCancel2->text(), QStringLiteral("Ver errores"));
    TEMPRESA* created = OEMPRE();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->code(), QStringLiteral("002"));
    EXPECT_EQ(created->database()->QueryValue(QStringLiteral("SELECT count(*) FROM Cuentas WHERE Codigo='430'")).toInt(),
              1);
    // The NIF field of the Config file reaches the new company's configuration.
    EXPECT_EQ(created->config(QStringLiteral("NIF")).toText(), QStringLiteral("B12345678"));
    window.oCancel2->click();
    EXPECT_EQ(window.oPages1->currentWidget(), window.oPage3);
    ASSERT_EQ(window.oErrores->aColumns().size(), 1);
    EXPECT_EQ(window.oErrores->aColumns().at(0)->cTitle().join(u' '), QStringLiteral("Descripción"));
    ASSERT_EQ(window.aError.size(), 1);
    EXPECT_TRUE(window.aError[0].contains(QStringLiteral("CUENTA05.DAT(2)")));
    // The row, with its statement, fills the list and is whole in its
    // tooltip.
    const int column = window.oErrores->column(1)->nWidth;
    // With a single column, the margin plus that column's width covers the client area.
    EXPECT_GE(window.oErrores->nMarginWidth + column, window.oErrores->clientWidth());
    // The point two pixels inside the first row's cell returns the whole trimmed row, so a row
    // longer than the list is shown whole in its tooltip.
    EXPECT_EQ(window.oErrores->cutCellText(QPoint(window.oErrores->nMarginWidth + 2, window.oErrores->rowTop(1) + 2)),
              window.aError[0].trimmed());
    EXPECT_TRUE(window.lSizeable()) << "the window can be made larger";
}

TEST_F(TImportarTest, TheImportedCompanyTakesEntriesOfItsYearWithoutBeingReopened)
{
    // With year 0, the created company takes its year from the Config file, here 2019. The shared
    // check then posts entries in that year without the company being opened again.
    createdYear = 0;
    TImportar window;
    window.show();
    window.oEmpresa->setText(writeConfig("20190101"));
    window.oOk->click();
    // The button reads Terminar rather than Ver errores, because the import gave no error rows.
    ASSERT_EQ(window.oCancel2->text(), QStringLiteral("Terminar"));
    expectImportedYearTakesEntries(2019);
}

}  // namespace
}  // namespace lodrix::test
