/*
 * Drives the print dialog and the IMPRIMIR entry point against a fake backend, and checks file
 * naming for the PDF printer. IMPRIMIR uses the printer set with installPrinter and runs the
 * dialog through the runner set with setPrintDialogRunner. answerWith installs a runner that
 * scripts the dialog and then accepts or cancels it. The tests check what stays on the printer
 * afterwards: a printer backup is left open after acceptance and undone by Restore, while
 * cancelling undoes everything before IMPRIMIR returns.
 */
#include "printing/imprimir.h"

#include "fakeprinterbackend.h"
#include "printing/timprimir.h"
#include "printing/tprinter.h"
#include "qstringprinter.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace lodrix;
using namespace lodrix::test;

namespace {

// dialogs counts how many times the installed runner was called, so a test can tell whether a
// dialog was shown at all.
struct ImprimirFixture : ::testing::Test {
    TestFolder folder;
    std::unique_ptr<TPrinter> printer;
    int dialogs = 0;

    void makePrinter(QStringList names)
    {
        // The old printer is uninstalled before the unique_ptr replaces it, so the installed
        // global never points at a destroyed printer.
        installPrinter(nullptr);
        printer = std::make_unique<TPrinter>(std::make_unique<FakePrinterBackend>(std::move(names), folder.path()));
        installPrinter(printer.get());
    }

    void SetUp() override { makePrinter({QStringLiteral("Oficina"), QStringLiteral("Laser")}); }

    void TearDown() override
    {
        // Both globals are cleared so that no later test sees this fixture's lambda or a printer
        // that has already been freed.
        setPrintDialogRunner(nullptr);
        installPrinter(nullptr);
    }

    // Runs the dialog through `steps`, then presses "Aceptar" or "Cancelar".
    void answerWith(std::function<void(TImprimir&)> steps, bool accept = true)
    {
        // The runner stands in for showing the dialog modally. It returns whether the dialog ended
        // accepted, which is what IMPRIMIR reports.
        setPrintDialogRunner([this, steps, accept](TImprimir& dialog) {
            ++dialogs;
            // An empty steps function just accepts or cancels the dialog as it opens.
            if (steps)
                steps(dialog);
            (accept ? dialog.acceptButton() : dialog.cancelButton())->click();
            return dialog.result() == QDialog::Accepted;
        });
    }
};

}  // namespace

TEST_F(ImprimirFixture, TheDialogShowsEveryControl)
{
    TImprimir dialog(*printer, true);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Imprimir"));
    // The count includes the built-in PDF entry, so two backend printers give three rows.
    EXPECT_EQ(dialog.printerList()->count(), 3) << "two printers and the PDF printer";
    EXPECT_EQ(dialog.printerList()->currentText(), QStringLiteral("Laser"));
    EXPECT_EQ(dialog.configureButton()->text(), QStringLiteral("C&onfigurar"));
    EXPECT_EQ(dialog.destinationButton(PrintDestination::Impresora)->text(), QStringLiteral("&Impresora"));
    EXPECT_EQ(dialog.destinationButton(PrintDestination::Pantalla)->text(), QStringLiteral("&Pantalla"));
    EXPECT_EQ(dialog.destinationButton(PrintDestination::Excel)->text(), QStringLiteral("&Excel"));
    EXPECT_EQ(dialog.destinationButton(PrintDestination::EMail)->text(), QStringLiteral("Enviar por e&mail"));
    EXPECT_TRUE(dialog.destinationButton(PrintDestination::Impresora)->isChecked());
    // The e-mail destination is hidden because the printer has no address set (see the state
    // tests).
    EXPECT_TRUE(dialog.destinationButton(PrintDestination::EMail)->isHidden());
    EXPECT_EQ(dialog.copiesEdit()->minimum(), 1);
    EXPECT_EQ(dialog.copiesEdit()->maximum(), 99);
    EXPECT_EQ(dialog.collateCheck()->text(), QStringLiteral("Intercaladas"));
    EXPECT_TRUE(dialog.acceptButton()->isDefault());

    // Choosing the screen turns on preview on the printer itself and disables every control that
    // only applies to paper.
    dialog.destinationButton(PrintDestination::Pantalla)->click();
    EXPECT_TRUE(printer->lPreview);
    EXPECT_FALSE(dialog.printerList()->isEnabled());
    EXPECT_FALSE(dialog.copiesEdit()->isEnabled());
    EXPECT_FALSE(dialog.collateCheck()->isEnabled());
    EXPECT_FALSE(dialog.configureButton()->isEnabled());
}

// The PDF printer is there with or without other printers, and follows the
// dialog's rules like any printer.
TEST_F(ImprimirFixture, ThePdfPrinterPrintsIntoAFileAndPreviewsWithoutOtherPrinters)
{
    // With no backend printers, the PDF entry is the only one and must still work as a full
    // printer.
    makePrinter({});
    TImprimir dialog(*printer, true);
    EXPECT_EQ(dialog.printerList()->currentText(), QStringLiteral("Imprimir a PDF"));
    EXPECT_TRUE(dialog.printerList()->isEnabled());
    EXPECT_TRUE(dialog.destinationButton(PrintDestination::Impresora)->isEnabled());
    EXPECT_TRUE(dialog.destinationButton(PrintDestination::Pantalla)->isEnabled());
    EXPECT_TRUE(dialog.acceptButton()->isEnabled());
    int asked = 0;
    dialog.pdfFileChooser = [this, &asked](QWidget*) {
        ++asked;
        return folder.file(QStringLiteral("salida"));
    };
    dialog.destinationButton(PrintDestination::Impresora)->click();
    dialog.acceptButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(printer->cPdfDestination, folder.file(QStringLiteral("salida.pdf")));

    // The destination is cleared so the next check can show that the preview dialog does not set
    // it.
    printer->cPdfDestination.clear();
    TImprimir preview(*printer, true);
    preview.pdfFileChooser = dialog.pdfFileChooser;
    preview.destinationButton(PrintDestination::Pantalla)->click();
    preview.acceptButton()->click();
    EXPECT_EQ(preview.result(), QDialog::Accepted);
    EXPECT_EQ(asked, 1) << "the preview needs no file";
    EXPECT_TRUE(printer->lPreview);
    EXPECT_TRUE(printer->cPdfDestination.isEmpty());
}

TEST_F(ImprimirFixture, AcceptedCopiesLastUntilTheJobRestores)
{
    printer->setCopies(1);
    answerWith([](TImprimir& dialog) {
        dialog.copiesEdit()->setValue(3);
        dialog.collateCheck()->setChecked(true);
    });
    // IMPRIMIR is true when the dialog is accepted. The backup it takes stays open, and the copies
    // set in the dialog apply until Restore.
    ASSERT_TRUE(IMPRIMIR());
    EXPECT_EQ(printer->nCopies(), 3);
    EXPECT_TRUE(printer->lCollate());
    EXPECT_EQ(printer->backupDepth(), 1);
    printer->Restore();
    EXPECT_EQ(printer->nCopies(), 1);
}

TEST_F(ImprimirFixture, ChoosingAPrinterInTheDialogLastsOnlyUntilRestore)
{
    answerWith([](TImprimir& dialog) {
        // Index 2 is "Oficina" in the sorted list.
        dialog.printerList()->setCurrentIndex(2);  // after "Imprimir a PDF" and "Laser"
        // setCurrentIndex does not emit QComboBox::activated, so the signal is sent by hand to
        // reach the dialog's handler.
        emit dialog.printerList()->activated(2);
    });
    // The second argument is the printer to start from. It is the one Restore returns to.
    ASSERT_TRUE(IMPRIMIR(nullptr, QStringLiteral("Laser")));
    EXPECT_EQ(printer->cPrinterName(), QStringLiteral("Oficina"));
    printer->Restore();
    EXPECT_EQ(printer->cPrinterName(), QStringLiteral("Laser"));
}

TEST_F(ImprimirFixture, CancellingRestoresAtOnce)
{
    answerWith(
        [](TImprimir& dialog) {
            dialog.destinationButton(PrintDestination::Pantalla)->click();
            emit dialog.printerList()->activated(1);
        },
        false);
    // Cancelling returns false and unwinds the backup at once. The preview flag and the printer
    // chosen inside the dialog do not survive.
    EXPECT_FALSE(IMPRIMIR(nullptr, QStringLiteral("Laser")));
    EXPECT_EQ(printer->backupDepth(), 0);
    EXPECT_FALSE(printer->lPreview);
    EXPECT_EQ(printer->cPrinterName(), QStringLiteral("Laser"));
}

TEST_F(ImprimirFixture, TheSpreadsheetFlagOffersAndReportsExcel)
{
    // An optional holding false keeps Excel disabled and leaves the value unchanged.
    std::optional<bool> excel = false;
    answerWith([](TImprimir& dialog) {
        EXPECT_FALSE(dialog.destinationButton(PrintDestination::Excel)->isEnabled());
    });
    ASSERT_TRUE(IMPRIMIR(&excel));
    EXPECT_EQ(excel, false);
    printer->Restore();

    // An empty optional offers Excel. After acceptance it holds whether Excel was chosen.
    excel.reset();
    answerWith([](TImprimir& dialog) { dialog.destinationButton(PrintDestination::Excel)->click(); });
    ASSERT_TRUE(IMPRIMIR(&excel));
    EXPECT_EQ(excel, true);
    printer->Restore();
}

TEST_F(ImprimirFixture, WithoutTheDialogPrintingGoesOnAtOnce)
{
    answerWith({});
    const QString before = QDir::currentPath();
    // The third argument false skips the dialog. The printer is still switched and a backup is
    // still taken, so Restore is needed.
    ASSERT_TRUE(IMPRIMIR(nullptr, QStringLiteral("Oficina"), false));
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(printer->cPrinterName(), QStringLiteral("Oficina"));
    // Printing without the dialog must not change the process's current directory.
    EXPECT_EQ(QDir::currentPath(), before);
    printer->Restore();
}

// The PDF printer proposes the document's title as the file's name; what
// a name cannot hold (the slashes of the dates in a listing's title) goes.
TEST(PdfFileName, IsTheTitleAsAFileName)
{
    // The cases show the rules: runs of blanks collapse to one space, the slashes of the dates
    // become dashes, a leading "../" is dropped, colons and quotes become dashes, and an empty or
    // blank title gives "Documento.pdf".
    const struct {
        const char* title;
        const char* name;
    } cases[] = {
        {"Sumas y saldos", "Sumas y saldos.pdf"},
        {"Extracto  (Del 01/01/2024 al 31/12/2024)", "Extracto (Del 01-01-2024 al 31-12-2024).pdf"},
        {"../Diario: \"oficial\"", "Diario- -oficial-.pdf"},
        {"", "Documento.pdf"},
        {"  ", "Documento.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pdfFileNameFor(QString::fromUtf8(c.title)), QString::fromUtf8(c.name)) << c.title;
}
