/*
 * Checks how a form prints through the printer layer: to a PDF file, through the print dialog, and
 * into a preview. SetUp puts a TPrinter over a fake backend with two printers and collects
 * previews instead of showing them. It also builds a two-page form whose second page is landscape,
 * and counts the pages started through OnPrintPage. answerDialog makes the print dialog accept or
 * cancel by clicking one of its buttons.
 */
#include "printforms/ui/formprinter.h"

#include "printforms/impreso.h"
#include "printforms/printrun.h"

#include "printing/imprimir.h"
#include "printing/timprimir.h"
#include "printing/tprinter.h"

#include "fakeprinterbackend.h"
#include "pdftools.h"
#include "testfolder.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

struct FormPrinterTest : ::testing::Test {
    test::TestFolder folder;
    std::unique_ptr<TPrinter> printer;
    std::vector<DocumentPtr> previews;
    QVImpreso form;
    int pagesStarted = 0;
    int dialogs = 0;

    void SetUp() override
    {
        printer = std::make_unique<TPrinter>(std::make_unique<test::FakePrinterBackend>(
            QStringList{QStringLiteral("Oficina"), QStringLiteral("Laser")}, folder.path()));
        // Previews are stored rather than shown, so a test can count the documents.
        printer->setPreviewPresenter([this](DocumentPtr document, TPrinter&) { previews.push_back(document); });
        installPrinter(printer.get());
        installFormPrinter();

        form.Descripcion = QStringLiteral("Recibo");
        QVImpresoPagina* page = form.appendPage();
        QVImpresoBanda* band = page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Cabecera"), kCabecera, 20));
        QVImpresoItem* item = band->AddItem(makeItem(ItemKind::Texto, band));
        item->Texto = QStringLiteral("Página [Página]");
        item->Ancho = 80;
        QVImpresoPagina* second = form.appendPage();
        // Orientacion 1, with the width and height swapped to 297 by 210 mm.
        second->Orientacion = 1;
        second->Ancho = 297, second->Alto = 210;
        form.OnPrintPage = [this](QVImpreso&, QVImpresoPagina&, const PrintRect&) { ++pagesStarted; };
    }

    void TearDown() override
    {
        setPrintDialogRunner(nullptr);
        installPrinter(nullptr);
        QVImpreso::printer() = nullptr;
    }

    void answerDialog(bool accept)
    {
        // Counts each dialog shown, then returns the dialog's real result after the click.
        setPrintDialogRunner([this, accept](TImprimir& dialog) {
            ++dialogs;
            (accept ? dialog.acceptButton() : dialog.cancelButton())->click();
            return dialog.result() == QDialog::Accepted;
        });
    }
};

TEST_F(FormPrinterTest, APdfFileNeedsNoDialogAndTheUsersSettingsComeBack)
{
    printer->setOrientation(1);
    const QString file = folder.file("recibo.pdf");
    ASSERT_TRUE(form.Print(QString(), true, file));
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(previews.empty());
    // A4 in points is 595 by 842, and the landscape second page comes out turned; the field
    // [Página] prints as 1 on page one.
    EXPECT_EQ(test::pdfPageSizes(file), (QStringList{"595x842", "842x595"}));
    EXPECT_TRUE(test::pdfPageTexts(file).value(0).contains(QStringLiteral("Página 1")));
    // The orientation the user set survives the run, and the printer's settings backup is unwound
    // to depth zero.
    EXPECT_EQ(printer->nOrientation(), 1);
    EXPECT_EQ(printer->backupDepth(), 0);
}

TEST_F(FormPrinterTest, ACancelledDialogPrintsNothing)
{
    form.Paginas().front()->Orientacion = 1;
    printer->setOrientation(1);
    answerDialog(false);
    EXPECT_FALSE(form.Print());
    EXPECT_EQ(dialogs, 1);
    // Cancelling happens before any page starts.
    EXPECT_EQ(pagesStarted, 0);
    EXPECT_EQ(printer->nOrientation(), 1);
    EXPECT_EQ(printer->backupDepth(), 0);
}

TEST_F(FormPrinterTest, ThePreviewShowsEveryPageOnce)
{
    answerDialog(true);
    printer->lPreview = true;
    ASSERT_TRUE(form.Print());
    EXPECT_EQ(pagesStarted, 2);
    // Both pages go into a single preview document.
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(printer->backupDepth(), 0);
}

TEST_F(FormPrinterTest, EventsSurroundTheRunOnThePrinterAndNoneRunWhenTheDialogIsCancelled)
{
    QStringList events;
    form.OnBeforePrint = [&](QVImpreso&) { events << QStringLiteral("before"); };
    form.OnBeginPrint = [&](QVImpreso&) { events << QStringLiteral("begin"); };
    form.OnEndPrint = [&](QVImpreso&) { events << QStringLiteral("end"); };
    answerDialog(false);
    EXPECT_FALSE(form.Print());
    EXPECT_TRUE(events.isEmpty());
    answerDialog(true);
    ASSERT_TRUE(form.Print());
    // The events run in the order before, begin, end, and none of them ran for the cancelled
    // dialog.
    EXPECT_EQ(events, (QStringList{"before", "begin", "end"}));
    EXPECT_EQ(pagesStarted, 2);
}

}  // namespace
}  // namespace lodrix
