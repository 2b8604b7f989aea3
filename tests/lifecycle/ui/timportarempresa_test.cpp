/*
 * Drives the company-import wizard end to end against a source company "002" that the fixture
 * builds as a real file, clicking its buttons rather than calling its methods. Each test walks the
 * pages in order: pick the source on the first page, keep the eight tables checked on the second,
 * read the outcome on the third, and in the error case go on to a grid on a fourth page. The
 * fixture's prompts object records each question and message, and its queued answers feed the
 * wizard's questions. The destination's rows are checked through count and db().
 */
#include "lifecycle/ui/timportarempresa.h"

#include "companyfixture.h"
#include "core/companycodes.h"
#include "core/schema.h"
#include "core/tsqlitedatasource.h"
#include "platform/clock.h"
#include "grid/editbrwcol.h"
#include "grid/teditbrowse.h"

#include <gmock/gmock.h>

#include <QFile>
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
        // A failing ASSERT inside this void helper only returns from the helper; the calling test
        // carries on unless it checks for a fatal failure itself.
        ASSERT_TRUE(createTestCompany(QStringLiteral("002"), QStringLiteral("Origen"), year, plan));
        TSQLITEDATASOURCE source;
        ASSERT_TRUE(source.CONNECT(companyFile(QStringLiteral("002"))));
        // Emptying Conceptos first leaves exactly one row, so a count of 1 in the destination
        // shows that this row was copied.
        source.Execute(QStringLiteral("DELETE FROM Conceptos"));
        source.Execute(QStringLiteral("INSERT INTO Conceptos(Codigo,Descri) VALUES('07','Traspaso')"));
    }
};

TEST_F(TImportarEmpresaTest, WithoutOtherCompaniesThereIsNothingToContinueWith)
{
    TImportarEmpresa window;
    // With no other company present, the source list is empty and nothing can be picked to move
    // past the first page.
    EXPECT_EQ(window.oEmpresas->count(), 0);
    EXPECT_FALSE(window.oBtnSeguir1->isEnabled());
}

TEST_F(TImportarEmpresaTest, CopiesAndEndsWithTerminar)
{
    makeSource(2024, QStringLiteral("S"));
    TImportarEmpresa window;
    window.show();
    // createTestCompany made 002 the only other company, so it is the single entry, listed with
    // its code first.
    ASSERT_EQ(window.oEmpresas->count(), 1);
    EXPECT_TRUE(window.oEmpresas->item(0)->text().startsWith(u"002"));
    window.oBtnSeguir1->click();
    EXPECT_EQ(window.oPages1->currentWidget(), window.oPage2);
    // The eight tables are listed in the same order as the names quoted in the repeated-copy
    // question below, so index 4 is the journal.
    ASSERT_EQ(window.oTablas->topLevelItemCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(window.oTablas->topLevelItem(i)->checkState(0), Qt::Checked);
    EXPECT_EQ(window.oTablas->topLevelItem(4)->text(0), QStringLiteral("Diario y Libro de IVA"));
    window.oBtnSeguir2->click();
    EXPECT_EQ(window.oPages1->currentWidget(), window.oPage3);
    // Unlike the 2023 source without a plan in the next test, this source raises no question.
    EXPECT_THAT(prompts.questions, ::testing::IsEmpty());
    EXPECT_EQ(window.oBtnCancel3->text(), QStringLiteral("Terminar"));
    // The progress text stops at the last table, INMUEBLES, at full progress.
    EXPECT_TRUE(window.oImportando->text().contains(u"Importando INMUEBLES: 100%"));
    EXPECT_EQ(count(QStringLiteral("Conceptos")), 1);
    // Once the run has ended, the same third-page button closes the wizard.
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
    // The answer is queued before the click, because the question is asked inside the run that the
    // click starts and takes the next queued answer.
    prompts.answers.enqueue(1);
    window.oBtnSeguir2->click();
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].startsWith(u"Parace que la empresa que está importando corresponde al\r\nantiguo"));
    EXPECT_TRUE(window.oImportando->text().endsWith(u"\r\nSe han producido errores."));
    EXPECT_EQ(window.oBtnCancel3->text(), QStringLiteral("Ver errores"));
    // With errors, the third-page button leads to the fourth page instead of closing.
    window.oBtnCancel3->click();
    EXPECT_EQ(window.oPages1->currentWidget(), window.oPage4);
    ASSERT_EQ(window.oErrores->aColumns().size(), 1);
    EXPECT_EQ(window.oErrores->aColumns().at(0)->cTitle().join(u' '), QStringLiteral("Descripción"));
    // There is one column titled Descripción and one row, the single error from the journal.
    EXPECT_EQ(window.oErrores->nLen(), 1);
    EXPECT_EQ(window.oBtnPrint->text(), QStringLiteral("&Imprimir"));
    // Not converted: the accounts item was copied.
    EXPECT_EQ(count(QStringLiteral("Conceptos")), 1);
    window.oBtnTerminar->click();
    EXPECT_FALSE(window.isVisible());
}

// Every row of every table of the active company, as text.
QStringList dump(SqliteDataSource& db)
{
    // Tables are taken in name order so that two dumps of unchanged data line up, and each row
    // becomes "table:cell|cell|...".
    QStringList rows;
    for (const Row& t : db.QueryArray(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")))
        for (const Row& r : db.QueryArray(QStringLiteral("SELECT * FROM ") + t.value(0).toText())) {
            QStringList cells;
            for (const Value& v : r)
                cells << v.toText();
            rows << t.value(0).toText() + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    return rows;
}

// The same company copied again: asked first, naming when; a no leaves
// the destination as it was.
TEST_F(TImportarEmpresaTest, ACopyRepeatedIsAskedAboutBeforeAnythingIsWritten)
{
    makeSource(2024, QStringLiteral("S"));
    // The fixed clock stamps the first copy at 15/06/2024 10:05, which is the moment the repeat
    // question quotes back.
    setClockForTesting([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 5)); });
    // Each call builds, runs and destroys a fresh wizard, as a user starting the import over
    // would.
    const auto copyOnce = [&] {
        TImportarEmpresa window;
        window.show();
        window.oBtnSeguir1->click();
        window.oBtnSeguir2->click();
        EXPECT_EQ(window.oBtnCancel3->text(), QStringLiteral("Terminar"));
        return window.oImportando->text();
    };
    copyOnce();
    EXPECT_THAT(prompts.questions, ::testing::IsEmpty());
    const QStringList before = dump(db());
    // This answer goes to the repeat question, and the text returned by the second copy reports
    // that nothing was imported.
    prompts.answers.enqueue(1);
    EXPECT_EQ(copyOnce(), QStringLiteral("No se ha importado ningún dato.")) << "the page says what came of the no";
    // The override is cleared here, before the ASSERT below can return early, so the fixed time
    // does not reach later tests.
    setClockForTesting({});
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].startsWith(
        u"Los datos de la empresa 002 del ejercicio 2024 ya se importaron en esta empresa el 15/06/2024 a las 10:05 "
        "(Configuración general, Cuentas, Subcuentas, Conceptos y estados, Diario y Libro de IVA, Cartera, "
        "Inmovilizado, Inmuebles)."))
        << prompts.questions[0].toStdString();
    // Every row of every table is unchanged, so nothing was written before the question was asked.
    EXPECT_EQ(dump(db()), before);
}

// An older source is refused with its message and is never rebuilt: its
// file stays byte for byte as it was.
TEST_F(TImportarEmpresaTest, AnOlderSourceIsRefusedAndLeftAsItWas)
{
    makeSource(2024, QStringLiteral("S"));
    {
        TSQLITEDATASOURCE source;
        ASSERT_TRUE(source.CONNECT(companyFile(QStringLiteral("002"))));
        // This marks the source as one schema version behind the current one.
        source.Execute(QStringLiteral("UPDATE Config SET VersionDB=?"), {Value(kSchemaVersion - 1)});
    }
    // Reads the whole file; a file that cannot be opened reads as empty.
    const auto bytes = [] {
        QFile file(companyFile(QStringLiteral("002")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    // The baseline must be non-empty, or two failed reads would compare equal and the final check
    // would prove nothing.
    ASSERT_FALSE(before.isEmpty());
    {
        TImportarEmpresa window;
        window.show();
        window.oBtnSeguir1->click();
        window.oBtnSeguir2->click();
        // Even when the source is refused, the run ends on the third page with the closing
        // caption.
        EXPECT_EQ(window.oBtnCancel3->text(), QStringLiteral("Terminar"));
    }
    EXPECT_EQ(prompts.messages,
              QStringList{QStringLiteral("La empresa 002 fue creada con una versión anterior de Lodrix.\r\n\r\nDebe "
                                         "actualizarla antes de importar, usando la opción de 'Abrir empresa'.")});
    // The destination received none of the source's concepts.
    EXPECT_EQ(count(QStringLiteral("Conceptos")), 0);
    EXPECT_TRUE(bytes() == before);
}

}  // namespace
}  // namespace lodrix::test
