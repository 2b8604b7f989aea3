#include "lifecycle/ui/timportarempresa.h"

#include "companyfixture.h"
#include "core/companycodes.h"
#include "core/tsqlitedatasource.h"
#include "grid/editbrwcol.h"
#include "grid/teditbrowse.h"

#include <gmock/gmock.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace lodrix::test {
namespace {

class TImportarEmpresaTest : public CompanyFixture {
protected:
    // The source "002": one concept, of the given year and plan.
    void makeSource(int year, const QString& plan)
    {
        ASSERT_TRUE(createTestCompany(QStringLiteral("002"), QStringLiteral("Origen"), year, plan));
        TSQLITEDATASOURCE source;
        ASSERT_TRUE(source.CONNECT(companyFile(QStringLiteral("002"))));
        source.Execute(QStringLiteral("DELETE FROM Conceptos"));
        source.Execute(QStringLiteral("INSERT INTO Conceptos(Codigo,Descri) VALUES('07','Traspaso')"));
    }
};

TEST_F(TImportarEmpresaTest, WithoutOtherCompaniesThereIsNothingToContinueWith)
{
    TImportarEmpresa window;
    EXPECT_EQ(window.oEmpresas->count(), 0);
    EXPECT_FALSE(window.oBtnSeguir1->isEnabled());
}

TEST_F(TImportarEmpresaTest, CopiesAndEndsWithTerminar)
{
    makeSource(2024, QStringLiteral("S"));
    TImportarEmpresa window;
    window.show();
    ASSERT_EQ(window.oEmpresas->count(), 1);
    EXPECT_TRUE(window.oEmpresas->item(0)->text().startsWith(u"002"));
    window.oBtnSeguir1->click();
    EXPECT_EQ(window.oPages1->currentWidget(), window.oPage2);
    ASSERT_EQ(window.oTablas->topLevelItemCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(window.oTablas->topLevelItem(i)->checkState(0), Qt::Checked);
    EXPECT_EQ(window.oTablas->topLevelItem(4)->text(0), QStringLiteral("Diario y Libro de IVA"));
    window.oBtnSeguir2->click();
    EXPECT_EQ(window.oPages1->currentWidget(), window.oPage3);
    EXPECT_THAT(prompts.questions, ::testing::IsEmpty());
    EXPECT_EQ(window.oBtnCancel3->text(), QStringLiteral("Terminar"));
    EXPECT_TRUE(window.oImportando->text().contains(u"Importando INMUEBLES: 100%"));
    EXPECT_EQ(count(QStringLiteral("Conceptos")), 1);
    window.oBtnCancel3->click();
    EXPECT_FALSE(window.isVisible());
}

// A 1990-plan source of another year: the conversion question (answered
// no), then the journal's error row in the grid.
TEST_F(TImportarEmpresaTest, AsksForTheConversionAndShowsTheErrors)
{
    makeSource(2023, QString());
    TImportarEmpresa window;
    window.show();
    window.oBtnSeguir1->click();
    prompts.answers.enqueue(1);
    window.oBtnSeguir2->click();
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].startsWith(u"Parace que la empresa que está importando corresponde al\r\nantiguo"));
    EXPECT_TRUE(window.oImportando->text().endsWith(u"\r\nSe han producido errores."));
    EXPECT_EQ(window.oBtnCancel3->text(), QStringLiteral("Ver errores"));
    window.oBtnCancel3->click();
    EXPECT_EQ(window.oPages1->currentWidget(), window.oPage4);
    ASSERT_EQ(window.oErrores->aColumns().size(), 1);
    EXPECT_EQ(window.oErrores->aColumns().at(0)->cTitle().join(u' '), QStringLiteral("Descripción"));
    EXPECT_EQ(window.oErrores->nLen(), 1);
    EXPECT_EQ(window.oBtnPrint->text(), QStringLiteral("&Imprimir"));
    // Not converted: the accounts item was copied.
    EXPECT_EQ(count(QStringLiteral("Conceptos")), 1);
    window.oBtnTerminar->click();
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace lodrix::test
