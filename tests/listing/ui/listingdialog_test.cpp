/*
 * Runs TListado through its print dialog, with a test hook in place of the user, and checks each
 * destination: spreadsheet, printer, screen preview, e-mail and cancel. answer installs a runner
 * that notes whether the Excel destination was enabled, then either cancels or sets the
 * destination and accepts. Each test checks what the listing produced. Several also check that the
 * printer ends with no saved settings left (backupDepth 0) and not printing, including when a
 * handler throws.
 */
#include "listing/ui/tlistado.h"
#include "listingfixture.h"
#include "pdftools.h"
#include "printing/imprimir.h"
#include "printing/imprimirstate.h"
#include "printing/timprimir.h"

#include "recordingprompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <stdexcept>

namespace lodrix {
namespace {

using test::ListingTest;

// The print dialog answered by the test: the destination chosen, or
// cancelled; records whether the spreadsheet was offered.
class ListingDialogTest : public ListingTest {
protected:
    // With an empty destination the runner returns false without accepting. Otherwise it sets the
    // destination and returns whatever accept reports.
    void answer(std::optional<PrintDestination> destination)
    {
        setPrintDialogRunner([this, destination](TImprimir& dialog) {
            // This is read before any answer, so it records what New offered whatever the test
            // then chooses.
            excelOffered = dialog.state().destinationEnabled(PrintDestination::Excel);
            if (!destination)
                return false;
            dialog.state().setDestination(*destination);
            return dialog.state().accept({});
        });
    }
    // Clears the runner so no later test calls a lambda that captured this destroyed fixture.
    ~ListingDialogTest() override { setPrintDialogRunner({}); }

    bool excelOffered = false;
    // Collects the URLs the listing asks to open, such as the finished spreadsheet.
    test::RecordingUrlOpener opener;
};

TEST_F(ListingDialogTest, SpreadsheetChosenInTheDialog)
{
    answer(PrintDestination::Excel);
    TListado lst;
    lst.cSpreadsheetFile = folder.file(QStringLiteral("elegido.xlsx"));
    std::optional<bool> spreadsheet;
    // A pointer for the spreadsheet choice is what makes New enable Excel, and the choice is
    // written back through it.
    lst.New(QStringLiteral("Subcuentas"), &spreadsheet);
    ASSERT_TRUE(lst.lOk);
    EXPECT_TRUE(excelOffered);
    EXPECT_EQ(spreadsheet, std::optional<bool>(true));
    EXPECT_TRUE(lst.isSpreadsheet());
    lst.AddColumn(QStringLiteral("Código"), QStringLiteral("C"), 10);
    lst.AddRow({QStringLiteral("4300001")});
    lst.End();
    EXPECT_TRUE(QFile::exists(lst.cSpreadsheetFile));
    // The finished file is handed to the opener exactly once.
    EXPECT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(printer->backupDepth(), 0);
}

// No program opens spreadsheets: the file is kept and the message says
// where it is, by its full path.
TEST_F(ListingDialogTest, AnUnopenedSpreadsheetIsNamedByItsFullPath)
{
    // This opener records the URL but reports failure, which the listing must then explain to the
    // user.
    struct NoSpreadsheetProgram : test::RecordingUrlOpener {
        bool openUrl(const QUrl& url) override
        {
            opened << url;
            return false;
        }
    } none;
    test::RecordingPrompter prompts;
    answer(PrintDestination::Excel);
    TListado lst;
    std::optional<bool> spreadsheet;
    lst.New(QStringLiteral("Subcuentas"), &spreadsheet);
    ASSERT_TRUE(lst.lOk);
    ASSERT_TRUE(lst.isSpreadsheet());
    lst.AddColumn(QStringLiteral("Código"), QStringLiteral("C"), 10);
    lst.AddRow({QStringLiteral("4300001")});
    lst.End();
    const QString file = QFileInfo(lst.cSpreadsheetFile).absoluteFilePath();
    EXPECT_TRUE(QFile::exists(file));
    ASSERT_EQ(prompts.messages.size(), 1);
    // The message ends with the absolute path in native separators.
    EXPECT_EQ(prompts.messages.at(0), QStringLiteral("No se puede abrir la hoja de cálculo. El fichero se ha guardado en:\n")
                                          + QDir::toNativeSeparators(file));
    // This file was not placed in the fixture's folder, so it is removed here.
    QFile::remove(file);
}

TEST_F(ListingDialogTest, PrintedOnlyListingDoesNotOfferTheSpreadsheet)
{
    // New gets no spreadsheet pointer here, so the dialog must not enable Excel.
    answer(PrintDestination::Impresora);
    TListado lst;
    lst.New(QStringLiteral("Diario"));
    ASSERT_TRUE(lst.lOk);
    EXPECT_FALSE(excelOffered);
    EXPECT_FALSE(lst.isSpreadsheet());
    lst.End();
    // Even with no columns and no rows, the printed listing has one page.
    EXPECT_EQ(pdfPages().size(), 1);
}

TEST_F(ListingDialogTest, CancelledDialogStopsTheListingAndRestoresThePrinter)
{
    answer(std::nullopt);
    // The copies set before New must be back after the cancel, showing the printer's settings were
    // restored.
    printer->setCopies(2);
    TListado lst;
    std::optional<bool> spreadsheet;
    lst.New(QStringLiteral("Diario"), &spreadsheet);
    EXPECT_FALSE(lst.lOk);
    // After a cancelled New, AddRow and End can still be called and print nothing.
    lst.AddRow({1});
    lst.End();
    EXPECT_FALSE(printer->IsPrinting());
    EXPECT_EQ(printer->backupDepth(), 0);
    EXPECT_EQ(printer->nCopies(), 2);
    EXPECT_FALSE(QFile::exists(pdfFile()));
}

TEST_F(ListingDialogTest, ScreenDestinationEndsInThePreview)
{
    // With no PDF destination, the screen choice reaches the preview presenter installed below.
    printer->cPdfDestination.clear();
    DocumentPtr shown;
    printer->setPreviewPresenter([&shown](DocumentPtr document, TPrinter&) { shown = document; });
    answer(PrintDestination::Pantalla);
    TListado lst;
    lst.New(QStringLiteral("Balance"));
    ASSERT_TRUE(lst.lOk);
    lst.AddColumn(QStringLiteral("Cuenta"), QStringLiteral("C"), 10);
    lst.AddRow({QStringLiteral("100")});
    lst.End();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pages.size(), 1u);
    // The preview flag is cleared once the preview is shown.
    EXPECT_FALSE(printer->lPreview) << "the next job starts again on paper";
}

// Printed from its preview on the PDF printer, a listing keeps its text:
// every figure reads back from the file, not only the column titles.
TEST_F(ListingDialogTest, AListingPrintedFromItsPreviewToAPdfHoldsItsText)
{
    printer->cPdfDestination.clear();
    // Selects the PDF printer by its name, so printing from the preview goes through
    // pdfFileChooser.
    printer->setPrinterIndex(int(printer->aPrinterNames().indexOf(kPdfPrinterName)));
    DocumentPtr shown;
    printer->setPreviewPresenter([&shown](DocumentPtr document, TPrinter&) { shown = document; });
    answer(PrintDestination::Pantalla);
    TListado lst;
    lst.New(QStringLiteral("Sumas y saldos"));
    ASSERT_TRUE(lst.lOk);
    lst.AddColumn(QStringLiteral("Cuenta"), QStringLiteral("C"), 10);
    lst.AddColumn(QStringLiteral("Debe"), QStringLiteral("N"), 14, 2, QStringLiteral("@EZ ###,###,###.##"));
    lst.AddRow({QStringLiteral("4300001"), 1234567.89});
    lst.AddRow({QStringLiteral("5720001"), 815.2});
    lst.End();
    ASSERT_TRUE(shown);
    const QString pdf = folder.file(QStringLiteral("vista.pdf"));
    QString proposed;
    // Records the file name the printer proposes, which is the title plus .pdf, and answers with a
    // path in the test folder.
    printer->pdfFileChooser = [&](QWidget*, const QString& name) {
        proposed = name;
        return pdf;
    };
    ASSERT_TRUE(printer->printDocument(*shown));
    EXPECT_EQ(proposed, QStringLiteral("Sumas y saldos.pdf"));
    const QString text = test::pdfPageTexts(pdf).join(u'\n');
    // Figures with dot thousands and comma decimals must read back from the PDF page text.
    for (const char* figure : {"4300001", "1.234.567,89", "5720001", "815,20"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(figure))) << figure << " in " << text.toStdString();
}

TEST_F(ListingDialogTest, AFailingEMailHandlerStillGivesThePrinterItsSettingsBack)
{
    printer->cPdfDestination.clear();
    printer->cEMail = QStringLiteral("gestoria@example.com");
    // The mail handler throws, so End must let the exception out while the printer still gets its
    // settings back.
    printer->OnEMail = [](TPrinter&, const QString&, const QString&) {
        throw std::runtime_error("no se ha podido enviar");
    };
    answer(PrintDestination::EMail);
    {
        TListado lst;
        lst.New(QStringLiteral("Diario"));
        ASSERT_TRUE(lst.lOk);
        ASSERT_TRUE(printer->lEMail);
        lst.AddRow();
        EXPECT_THROW(lst.End(), std::runtime_error);
    }
    EXPECT_FALSE(printer->IsPrinting());
    EXPECT_EQ(printer->backupDepth(), 0);
    EXPECT_FALSE(printer->lEMail) << "the next job would go to the mail again";
    EXPECT_TRUE(printer->cEMail.isEmpty());
}

TEST_F(ListingDialogTest, AListingThatFailsHalfWayIsDroppedNotPrinted)
{
    // The failure comes while closing a page, after printing has begun; the check below shows no
    // PDF is left behind.
    printer->OnEndPage = [](TPrinter&) { throw std::runtime_error("fallo al cerrar la página"); };
    answer(PrintDestination::Impresora);
    {
        TListado lst;
        lst.New(QStringLiteral("Diario"));
        ASSERT_TRUE(lst.lOk);
        lst.AddRow();
        EXPECT_THROW(lst.End(), std::runtime_error);
    }
    // The hook is reset so later printing in this fixture does not throw.
    printer->OnEndPage = {};
    EXPECT_FALSE(printer->IsPrinting());
    EXPECT_EQ(printer->backupDepth(), 0);
    EXPECT_FALSE(QFile::exists(pdfFile())) << "nothing reaches the paper";
}

}  // namespace
}  // namespace lodrix
