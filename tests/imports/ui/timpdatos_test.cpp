/*
 * Drives the data-import window through its controls against a fixture company and checks both
 * what it shows and what it stores. The settings helper writes the file names, the data format and
 * the DOS flag into Config and refreshes the company's cached copy, so each test calls it before
 * building a TImpDatos. Tests then write the journal into the working folder, check oLodrix and
 * click Importar. They compare labels, button texts, the error grid and table counts, while the
 * fixture's prompts hold the questions the window asked and the answers queued for them.
 */
#include "importfixture.h"

#include "core/ui/tcontrols.h"
#include "grid/editbrwcol.h"
#include "grid/teditbrowse.h"
#include "imports/importfile.h"
#include "imports/ui/timpdatos.h"
#include "platform/workdir.h"

#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

namespace lodrix::test {
namespace {

class TImpDatosTest : public ImportFixture {
protected:
    void settings(const char* dos, const char* journal = "diario.txt")
    {
        // The two ? placeholders bind in order: the journal file name, then the DOS flag. The
        // subaccount file is always subcuentas.txt and FormatoDatos is always 1.
        db().Execute(QStringLiteral("UPDATE Config SET FSubcue='subcuentas.txt',FDiario=?,FormatoDatos=1,FormatoDOS=?"),
                     {Value(QString::fromLatin1(journal)), Value(QString::fromLatin1(dos))});
        // Reloads the company's cached Config table, so the UPDATE above is what the next window
        // built reads through the company.
        company->configTable()->Refresh();
    }
};

TEST_F(TImpDatosTest, TheDosCheckboxIsShownOnlyWhenTheSettingsAskForIt)
{
    // "S" is the only value that offers the check box. "N" and the empty string both expect it
    // hidden and unchecked.
    for (const char* dos : {"S", "N", ""}) {
        SCOPED_TRACE(dos);
        settings(dos);
        // A new window per case, built after settings(), so each pass starts from that case's
        // Config and not from the previous window.
        TImpDatos window;
        window.show();
        const bool offered = QLatin1String(dos) == QLatin1String("S");
        EXPECT_EQ(window.oFormatoDOS->isVisible(), offered);
        EXPECT_EQ(window.oFormatoDOS->isChecked(), offered);
        EXPECT_TRUE(window.oQuembra->isChecked());
        EXPECT_EQ(window.oSubcuentas->text(), QStringLiteral("subcuentas.txt"));
        EXPECT_EQ(window.oDiario->text(), QStringLiteral("diario.txt"));
    }
}

TEST_F(TImpDatosTest, ErrorRowsAreShownInTheGrid)
{
    settings("N");
    // Only the journal is written and subcuentas.txt is not, which goes with the not-found text
    // expected in oImpLabel2, while oImpLabel4 reports the journal. 5720000099 is the subaccount
    // the count below expects once.
    ASSERT_TRUE(writeBytes(workingFile(QStringLiteral("diario.txt")),
                           "01/03/2024;1;5720000000;D;x;1\r\n01/03/2024;1;5720000099;H;x;1\r\n"));
    TImpDatos window;
    window.show();
    window.oLodrix->setChecked(true);  // this run only
    window.oBtnImportar->click();
    EXPECT_EQ(window.oImpLabel2->text(), QStringLiteral("No se ha encontrado el fichero."));
    EXPECT_EQ(window.oImpLabel4->text(), QStringLiteral("Los datos han sido importados, pero ha habido algunos errores."));
    // With error rows, the second button reads "Ver errores" and, when clicked, turns to the error
    // page instead of closing.
    EXPECT_EQ(window.oBtnCancel2->text(), QStringLiteral("Ver errores"));
    window.oBtnCancel2->click();
    EXPECT_EQ(window.oPages1->currentWidget(), window.oPage3);
    // aColumns() is indexed from 0, while column() below is indexed from 1: column(1) is the line
    // number and column(2) is the description.
    ASSERT_EQ(window.oErrores->aColumns().size(), 2);
    EXPECT_EQ(window.oErrores->aColumns().at(0)->cTitle().join(u' '), QStringLiteral("NºLínea"));
    EXPECT_EQ(window.oErrores->aColumns().at(1)->cTitle().join(u' '), QStringLiteral("Descripción"));
    // The two lines of the file give a single error row.
    EXPECT_EQ(window.oErrores->nLen(), 1);
    // The description fills the list; one longer than its column is whole
    // in its tooltip.
    ASSERT_EQ(window.aError.size(), 1);
    const int column = window.oErrores->column(2)->nWidth;
    // Margin, line-number column and description column together reach at least the client width,
    // so the description takes whatever width is left over.
    EXPECT_GE(window.oErrores->nMarginWidth + window.oErrores->column(1)->nWidth + column,
              window.oErrores->clientWidth());
    // The point x + 2, rowTop(1) + 2 lies just inside the description cell of the first data row.
    const auto [x, width] = window.oErrores->columnSpan(2);
    const QString shown = window.oErrores->cutCellText(QPoint(x + 2, window.oErrores->rowTop(1) + 2));
    // cutCellText gives the whole text only when it does not fit, that is, when it is wider than
    // the cell's width less 3 pixels. A 300-pixel text in a 250-pixel cell gives the full text; a
    // narrower text gives an empty string.
    const bool cut = QFontMetrics(window.oErrores->font()).horizontalAdvance(window.aError[0].text) > width - 3;
    EXPECT_EQ(shown, cut ? window.aError[0].text : QString());
    EXPECT_TRUE(window.lSizeable()) << "the window can be made larger";
    // The line with the unknown subaccount still left that subaccount in Subcuentas, exactly once.
    EXPECT_EQ(count(QStringLiteral("Subcuentas"), QStringLiteral("Codigo='5720000099'")), 1);
    window.oBtnTerminar->click();
    // Terminar hides the window.
    EXPECT_FALSE(window.isVisible());
}

// With paths from another product's files, the file named by the settings
// is imported but left in its folder; a name the user types here is theirs.
TEST_F(TImpDatosTest, AForeignPathIsRemovedOnlyWhenTheUserChoseTheFileHere)
{
    // The settings name ajeno.txt as the journal.
    settings("N", "ajeno.txt");
    // Marks the configured paths as another product's files, then refreshes the cache so the next
    // window reads the flag.
    db().Execute(QStringLiteral("UPDATE Config SET RutasAjenas='S'"));
    company->configTable()->Refresh();
    const QString foreign = workingFile(QStringLiteral("ajeno.txt"));
    ASSERT_TRUE(writeBytes(foreign, "01/03/2024;1;5720000000;D;x;1\r\n01/03/2024;1;4300000001;H;x;1\r\n"));
    {
        TImpDatos window;
        window.oLodrix->setChecked(true);
        window.oBtnImportar->click();
        EXPECT_TRUE(QFile::exists(foreign));
        EXPECT_EQ(window.aError, ImportErrorRows({{0, kNotChosenText, true}}));
    }
    const QString typed = workingFile(QStringLiteral("escrito.txt"));
    ASSERT_TRUE(writeBytes(typed, "02/03/2024;2;5720000000;D;x;1\r\n02/03/2024;2;4300000001;H;x;1\r\n"));
    TImpDatos window;
    window.oLodrix->setChecked(true);
    // Typing a name makes the file the user's own choice here, so after the import the file is
    // gone and no row is added.
    window.oDiario->setText(QStringLiteral("escrito.txt"));
    window.oBtnImportar->click();
    EXPECT_FALSE(QFile::exists(typed));
    EXPECT_TRUE(window.aError.isEmpty());
    // Four lines: two from each file, since the first file was posted despite its row.
    EXPECT_EQ(count(QStringLiteral("Diario")), 4);
}

// A journal holding entries imported before (the same file saved again
// by an editor): the window asks once, and the answer decides; the
// subaccounts are imported once either way.
TEST_F(TImpDatosTest, EntriesImportedBeforeAreAskedAbout)
{
    settings("N");
    // One balanced entry of two lines; each case below writes this same entry as different bytes.
    const QByteArray entry = "01/03/2024;1;5720000000;D;x;1\r\n01/03/2024;1;4300000001;H;x;1\r\n";
    struct Case {
        QByteArray bytes;
        int answer;  // 0 yes, 1 no
        // questions is how many times the window must ask. lines is the Diario total after the
        // case, which grows because the cases share the database. button is the expected text of
        // oBtnCancel2.
        int questions;
        qint64 lines;
        const char* button;
    };
    // The first pass imports the entry fresh, with no question. The second pass has the same entry
    // with LF line ends: it asks once, and the yes answer posts the entry again, 2 + 2 = 4 lines.
    // The third adds a blank line: it asks once, the no answer keeps the total at 4, and the
    // button offers the errors.
    const QList<Case> cases{{entry, 1, 0, 2, "Cerrar"},
                            {QByteArray(entry).replace("\r\n", "\n"), 0, 1, 4, "Cerrar"},
                            {entry + "\r\n", 1, 1, 4, "Ver errores"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ASSERT_TRUE(writeBytes(workingFile(QStringLiteral("diario.txt")), c.bytes));
        ASSERT_TRUE(writeBytes(workingFile(QStringLiteral("subcuentas.txt")), "5720001;Caja\r\n"));
        // Emptied for each case, so the question count and the queued answer belong to this pass
        // only.
        prompts.questions.clear();
        prompts.answers.clear();
        prompts.answers << c.answer;
        TImpDatos window;
        window.oLodrix->setChecked(true);
        window.oBtnImportar->click();
        ASSERT_EQ(prompts.questions.size(), c.questions);
        if (c.questions > 0) {
            EXPECT_TRUE(prompts.questions.first().startsWith(QStringLiteral("1 asiento de este fichero ya se importó el ")))
                << prompts.questions.first().toStdString();
        }
        // The 7-digit code in subcuentas.txt is stored as 5720000001, and after every pass it is
        // still there once, however many times the file is read.
        EXPECT_EQ(count(QStringLiteral("Subcuentas"), QStringLiteral("Codigo='5720000001'")), 1);
        EXPECT_EQ(window.oImpLabel2->text(), QStringLiteral("Los datos han sido importados correctamente."));
        EXPECT_EQ(count(QStringLiteral("Diario")), c.lines);
        EXPECT_EQ(window.oBtnCancel2->text(), QString::fromLatin1(c.button));
    }
}

TEST_F(TImpDatosTest, TheWindowDoesNotCloseWhileImporting)
{
    settings("N");
    // Sixty balanced entries make 120 lines, with %1 numbering each entry from 1 to 60.
    QByteArray lines;
    for (int i = 1; i <= 60; ++i)
        lines += QStringLiteral("01/03/2024;%1;5720000000;D;x;1\r\n01/03/2024;%1;6000000000;H;x;1\r\n").arg(i).toLatin1();
    ASSERT_TRUE(writeBytes(workingFile(QStringLiteral("diario.txt")), lines));
    TImpDatos window;
    window.show();
    bool visibleAfterClose = false;
    // A zero-delay timer runs only when events are processed. The expectations below show it runs
    // during the import started by the click, so close, reject and the Cancelar click all arrive
    // mid-import.
    QTimer::singleShot(0, &window, [&] {
        window.close();
        window.reject();
        visibleAfterClose = window.isVisible();
        window.oBtnCancel2->click();  // "Cancelar" while importing
    });
    window.oBtnImportar->click();
    // Neither close() nor reject() hid the window while the import was running.
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_EQ(window.oImpLabel4->text(), QStringLiteral("La importación ha sido cancelada. No se han importado datos."));
    // Cancelling leaves no journal line at all, not even from entries read before the cancel.
    EXPECT_EQ(count(QStringLiteral("Diario")), 0);
    EXPECT_EQ(window.oBtnCancel2->text(), QStringLiteral("Cerrar"));
    // Once the import has ended, closing hides the window.
    window.close();
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace lodrix::test
