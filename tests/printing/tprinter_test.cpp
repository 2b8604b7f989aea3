/*
 * Tests TPrinter against a fake backend that writes each job as a PDF file into a temporary
 * folder, while a recording prompter collects the messages shown to the user. makePrinter rebuilds
 * the printer from a list of printer names and a resolution, and installs a presenter that appends
 * each previewed document to previews instead of showing it. Most tests drive StartDoc, StartPage,
 * drawing on oCanvas, EndPage and EndDoc, often inside Backup and Restore. They then read the
 * result from PDF files, from the backend's job list, or by rendering the recorded pages. Printer
 * choice, page measures, copies and orientation, e-mail files, nested backups, failures, barcodes,
 * images and printing a preview to the PDF printer are all covered.
 */
#include "printing/tprinter.h"

#include "platform/barcodeencoder.h"
#include "printing/pagerender.h"

#include "fakeprinterbackend.h"
#include "pdftools.h"
#include "qstringprinter.h"
#include "recordingprompter.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>

using namespace lodrix;
using namespace lodrix::test;

namespace {

struct PrinterFixture : ::testing::Test {
    TestFolder folder;
    RecordingPrompter prompter;
    FakePrinterBackend* backend = nullptr;
    std::unique_ptr<TPrinter> printer;

    // Tests may call it again to change the printer list or the resolution; the old printer is
    // destroyed and backend is repointed at the new fake.
    void makePrinter(QStringList names, int dpi = 300)
    {
        auto fake = std::make_unique<FakePrinterBackend>(std::move(names), folder.path(), dpi);
        backend = fake.get();
        printer = std::make_unique<TPrinter>(std::move(fake));
        // Each presented document is appended, so a count of previews tells how many times a
        // preview was presented.
        printer->setPreviewPresenter([this](DocumentPtr document, TPrinter&) { previews.push_back(document); });
    }

    void SetUp() override { makePrinter({QStringLiteral("Oficina"), QStringLiteral("Laser"), QStringLiteral("Matricial")}); }

    // A job of three pages, each saying its number; counts its runs.
    bool printThreePages(const QString& outputFile = {})
    {
        // Counted before StartDoc, so a job that fails to start still counts; this lets a test
        // prove a preview replay does not rerun the job.
        ++jobRuns;
        // With a file name the pages go to that PDF; with none they go to the backend as a paper
        // job, as the tests below check.
        if (!printer->StartDoc(QStringLiteral("Prueba"), outputFile))
            return false;
        for (int page = 1; page <= 3; ++page) {
            printer->StartPage();
            QPainter* canvas = printer->oCanvas();
            canvas->setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
            canvas->drawText(100, 200, QStringLiteral("Página %1").arg(page));
            printer->EndPage();
        }
        return printer->EndDoc(true);
    }

    std::vector<DocumentPtr> previews;
    int jobRuns = 0;
};

}  // namespace

TEST_F(PrinterFixture, StartsOnTheDefaultPrinterWithItsSheet)
{
    // Three names from the backend plus the PDF printer appended last.
    EXPECT_EQ(printer->aPrinterNames().size(), 4);
    EXPECT_EQ(printer->aPrinterNames().last(), QStringLiteral("Imprimir a PDF"));
    // Index 1 is the second backend name, which must be the starting printer.
    EXPECT_EQ(printer->nPrinterIndex(), 1);
    EXPECT_EQ(printer->cPrinterName(), QStringLiteral("Laser"));
    EXPECT_EQ(printer->nPaperSizeType(), 9);
    EXPECT_EQ(printer->Resolution(), QSize(300, 300));
    EXPECT_EQ(printer->PaperSize(), QSize(2100, 2970));
    // A 210 x 297 mm sheet at 300 dpi: 210 / 25.4 * 300 = 2480.3 and 297 / 25.4 * 300 = 3507.9,
    // hence the tolerance of 1.
    EXPECT_NEAR(printer->PaperRes().width(), 2480, 1);
    EXPECT_NEAR(printer->PaperRes().height(), 3508, 1);
    printer->setOrientation(2);
    // Orientation 2 swaps width and height.
    EXPECT_EQ(printer->PaperSize(), QSize(2970, 2100));
}

TEST_F(PrinterFixture, ThreePagesPrintedToPdf)
{
    const QString file = folder.file(QStringLiteral("tres.pdf"));
    ASSERT_TRUE(printThreePages(file));
    const QStringList pages = pdfPageTexts(file);
    ASSERT_EQ(pages.size(), 3);
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(pages[page - 1].contains(QStringLiteral("Página %1").arg(page))) << pages[page - 1].toStdString();
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_FALSE(printer->IsPrinting());
}

TEST_F(PrinterFixture, RecordedPagesKeepTheirSizeOnPaper)
{
    const QString file = folder.file(QStringLiteral("medidas.pdf"));
    ASSERT_TRUE(printer->StartDoc(QStringLiteral("Medidas"), file));
    printer->StartPage();
    printer->oCanvas()->setFont(QFont(QStringLiteral("DejaVu Sans"), 36));
    printer->oCanvas()->drawText(300, 600, QStringLiteral("Medida"));  // one inch in, two down
    ASSERT_TRUE(printer->EndDoc());
    const QRectF box = pdfWordBox(file, QStringLiteral("Medida"));
    // The 5 mm printable margin in points: 5 / 25.4 * 72 = 14.17.
    const double margin = 5 / 25.4 * 72;
    // 300 pixels at 300 dpi is one inch, 72 points, so the word's left edge is expected near 86.2.
    EXPECT_NEAR(box.left(), margin + 72, 2);
    EXPECT_NEAR(box.height(), 36 * 1.17, 4);  // the font's line box
    // The baseline lies 600 pixels, two inches or 144 points, below the margin, and the descent of
    // 0.24 * 36 points puts the box's bottom near 166.8.
    EXPECT_NEAR(box.bottom(), margin + 144 + 36 * 0.24, 3);
}

TEST_F(PrinterFixture, PreviewReplaysTheRecordedPagesWithoutRerunningTheJob)
{
    // Backup first, so Restore clears the preview flag again.
    printer->Backup();
    printer->lPreview = true;
    ASSERT_TRUE(printThreePages());
    printer->Restore();
    ASSERT_EQ(previews.size(), 1u);
    ASSERT_EQ(previews[0]->pages.size(), 3u);
    // The preview job sent nothing to the backend.
    EXPECT_TRUE(backend->jobs.empty());

    // Printing from the preview replays the same pages on paper.
    ASSERT_TRUE(printer->printDocument(*previews[0]));
    ASSERT_EQ(backend->jobs.size(), 1u);
    EXPECT_EQ(pdfPageTexts(backend->jobs[0].fileName).size(), 3);
    // The job function ran only once: the paper copy replays the recorded pages.
    EXPECT_EQ(jobRuns, 1);
}

TEST_F(PrinterFixture, PaperJobsUseTheChosenCopiesAndPageOrientation)
{
    printer->setCopies(3);
    printer->setCollate(true);
    ASSERT_TRUE(printer->StartDoc(QStringLiteral("Listado")));
    printer->StartPage();
    printer->oCanvas()->drawText(50, 50, QStringLiteral("vertical"));
    // Changing orientation between pages applies only to the next page.
    printer->setOrientation(2);
    // A page start ends the page still open.
    printer->StartPage();
    printer->oCanvas()->drawText(50, 50, QStringLiteral("apaisada"));
    ASSERT_TRUE(printer->EndDoc());
    ASSERT_EQ(backend->jobs.size(), 1u);
    EXPECT_EQ(backend->jobs[0].settings.copies, 3);
    EXPECT_TRUE(backend->jobs[0].settings.collate);
    EXPECT_EQ(backend->jobs[0].settings.printerName, QStringLiteral("Laser"));
    // One portrait A4 page in points, then one landscape.
    EXPECT_EQ(pdfPageSizes(backend->jobs[0].fileName), (QStringList{QStringLiteral("595x842"), QStringLiteral("842x595")}));
}

TEST_F(PrinterFixture, TheCanvasReportsThePrintersPrintableArea)
{
    ASSERT_TRUE(printer->StartDoc(QStringLiteral("Medidas"), folder.file(QStringLiteral("m.pdf"))));
    // There is no canvas until the first page is started.
    ASSERT_EQ(printer->oCanvas(), nullptr);
    printer->StartPage();
    const QPaintDevice* device = printer->oCanvas()->device();
    EXPECT_EQ(device->logicalDpiX(), 300);
    // The canvas covers exactly the printable area, not the whole sheet.
    EXPECT_EQ(QRect(0, 0, device->width(), device->height()).size(), printer->PrintableRes().size());
    EXPECT_NEAR(printer->PrintableRes().left(), 59, 1);  // 5 mm at 300 dpi
    EXPECT_NEAR(printer->PrintableRes().top(), 59, 1);
    printer->EndDoc();
}

TEST_F(PrinterFixture, EMailJobHandsOverAPrivateTemporaryPdfAndDeletesIt)
{
    QStringList files;
    // The callback runs while the temporary PDF still exists, and checks that group and others
    // have neither read nor write access.
    printer->OnEMail = [&](TPrinter&, const QString& email, const QString& pdf) {
        EXPECT_EQ(email, QStringLiteral("ana@example.com"));
        const QFileInfo info(pdf);
        EXPECT_TRUE(info.exists());
        EXPECT_EQ(info.suffix(), QStringLiteral("pdf"));
        EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  QFile::Permissions());
        EXPECT_EQ(pdfPageTexts(pdf).size(), 3);
        files << pdf;
    };
    // Two runs show each job gets a fresh file and both files are gone afterwards.
    for (int run = 0; run < 2; ++run) {
        printer->Backup();
        printer->cEMail = QStringLiteral("ana@example.com");
        printer->lEMail = true;
        ASSERT_TRUE(printThreePages());
        printer->Restore();
    }
    ASSERT_EQ(files.size(), 2);
    EXPECT_NE(files[0], files[1]);
    EXPECT_FALSE(QFileInfo::exists(files[0]));
    EXPECT_FALSE(QFileInfo::exists(files[1]));
    EXPECT_TRUE(backend->jobs.empty());
    // Restore clears the e-mail destination set inside the backup.
    EXPECT_TRUE(printer->cEMail.isEmpty());
    EXPECT_FALSE(printer->lEMail);
}

TEST_F(PrinterFixture, RestoreGivesBackTheSettingsOfTheBackup)
{
    printer->setCopies(1);
    // A Backup with a known name switches printer first; the snapshot includes that printer, so
    // Restore gives it back.
    printer->Backup(QStringLiteral("Matricial"));
    EXPECT_EQ(printer->cPrinterName(), QStringLiteral("Matricial"));
    printer->setCopies(3);
    printer->setOrientation(2);
    printer->setPaperSizeType(8);
    // Index 0 chooses another printer, which Restore must undo.
    printer->setPrinterIndex(0);
    printer->lPreview = true;
    printer->Restore();
    EXPECT_EQ(printer->nCopies(), 1);
    EXPECT_EQ(printer->nOrientation(), 1);
    EXPECT_EQ(printer->nPaperSizeType(), 9);
    EXPECT_EQ(printer->cPrinterName(), QStringLiteral("Matricial"));
    EXPECT_FALSE(printer->lPreview);
    EXPECT_EQ(printer->backupDepth(), 0);
}

TEST_F(PrinterFixture, AnUnknownPrinterNameKeepsTheCurrentPrinter)
{
    // An unknown name leaves the current printer chosen.
    printer->Backup(QStringLiteral("No existe"));
    EXPECT_EQ(printer->cPrinterName(), QStringLiteral("Laser"));
    printer->Restore();
}

TEST_F(PrinterFixture, NestedJobsRestoreOnceAndKeepTheScreenDestination)
{
    printer->setCopies(2);
    printer->Backup();
    printer->lPreview = true;
    printer->setCopies(4);

    // Inside an open backup a named Backup does not switch printer, so the outer screen
    // destination still applies.
    printer->Backup(QStringLiteral("Oficina"));  // a listing inside the job
    EXPECT_EQ(printer->cPrinterName(), QStringLiteral("Laser"));
    // The inner Restore keeps the outer job's values: preview on and four copies.
    printer->Restore();
    EXPECT_TRUE(printer->lPreview);
    EXPECT_EQ(printer->nCopies(), 4);

    // Only the outermost Restore brings back the values from before the first Backup.
    printer->Restore();
    EXPECT_FALSE(printer->lPreview);
    EXPECT_EQ(printer->nCopies(), 2);

    // A Restore without Backup changes no setting but clears the destinations.
    printer->lPreview = true;
    printer->Restore();
    EXPECT_FALSE(printer->lPreview);
    EXPECT_EQ(printer->nCopies(), 2);
}

TEST_F(PrinterFixture, AFailedDocumentStartIsReportedAndFails)
{
    // A folder that does not exist makes StartDoc fail, and the message names the document in
    // quotes.
    EXPECT_FALSE(printer->StartDoc(QStringLiteral("Roto"), folder.file(QStringLiteral("no/existe/x.pdf"))));
    EXPECT_FALSE(printer->IsPrinting());
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].contains(QStringLiteral("\"Roto\"")));

    // With the fake refusing paper, StartDoc fails and leaves no document, so StartPage and EndDoc
    // also fail.
    backend->failPaper = true;
    EXPECT_FALSE(printer->StartDoc(QStringLiteral("Sin papel")));
    EXPECT_EQ(prompter.messages.size(), 2);
    EXPECT_FALSE(printer->StartPage());
    EXPECT_FALSE(printer->EndDoc());
}

TEST_F(PrinterFixture, ADocumentWithoutPagesLeavesAnOldFileAlone)
{
    const QString file = folder.file(QStringLiteral("viejo.pdf"));
    ASSERT_TRUE(printThreePages(file));
    // A job with no pages succeeds but does not replace the file written before.
    ASSERT_TRUE(printer->StartDoc(QStringLiteral("Vacío"), file));
    ASSERT_TRUE(printer->EndDoc());
    EXPECT_EQ(pdfPageTexts(file).size(), 3);
}

TEST_F(PrinterFixture, WithoutPrintersThePdfPrinterWritesTheChosenFileAndPreviews)
{
    // Without printers the PDF printer is the only entry, at index 0.
    makePrinter({});
    EXPECT_EQ(printer->nPrinterIndex(), 0);
    EXPECT_TRUE(printer->isPdfPrinter());
    printer->Backup();
    // Set inside the backup, so Restore clears it.
    printer->cPdfDestination = folder.file(QStringLiteral("destino.pdf"));
    ASSERT_TRUE(printThreePages());
    printer->Restore();
    EXPECT_EQ(pdfPageTexts(folder.file(QStringLiteral("destino.pdf"))).size(), 3);
    EXPECT_TRUE(printer->cPdfDestination.isEmpty());

    // A preview on the PDF printer still reaches the presenter.
    printer->lPreview = true;
    ASSERT_TRUE(printThreePages());
    ASSERT_EQ(previews.size(), 1u);
    printer->lPreview = false;
}

namespace {

// The recorded page drawn at its own resolution.
QImage render(const RecordedPage& page)
{
    // White background, so any pixel not drawn on reads as white.
    QImage image(page.format.printablePixels().size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawRecordedPicture(painter, QPoint(0, 0), page.picture);
    return image;
}

}  // namespace

TEST_F(PrinterFixture, PrintBarcodeDrawsAtTheCurrentPositionInTenthsOfAMillimetre)
{
    makePrinter({QStringLiteral("Laser")}, 254);  // one pixel per tenth of a millimetre
    printer->lPreview = true;
    ASSERT_TRUE(printer->StartDoc(QStringLiteral("Código")));
    // Row and column are in tenths of a millimetre, so at 254 dpi they are the pixel y 100 and x
    // 40.
    printer->nRow = 100;
    printer->nCol = 40;
    // Drawn 190 wide and 50 high from (40, 100), so rows 100 to 149 are dark and row 150 is white.
    printer->PrintBarcode(8, 190, 50, QStringLiteral("12345678901"));  // starts the page itself
    ASSERT_TRUE(printer->EndDoc());
    // The recorded document is presented by this explicit Preview call; exactly one preview is
    // expected.
    printer->Preview();
    ASSERT_EQ(previews.size(), 1u);
    const QImage image = render(previews[0]->pages.at(0));
    // Completed like the dialog does: zero on the left, then the check digit.
    const QString modules = encodeBarcode(8, QStringLiteral("012345678901")).bars;
    for (int x = 0; x < 190; ++x)
        ASSERT_EQ(image.pixel(40 + x, 120) == qRgb(0, 0, 0), modules[x / 2] == u'1') << x;
    EXPECT_EQ(image.pixel(39, 120), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(40, 99), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(40, 100), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(40, 149), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(40, 150), qRgb(255, 255, 255));
}

TEST_F(PrinterFixture, PrintImageKeepsTheProportionsWithinWidthAndHeight)
{
    makePrinter({QStringLiteral("Laser")}, 254);
    // A 2:1 black picture, so scaling can be checked against both limits.
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const QString file = folder.file(QStringLiteral("logo.png"));
    ASSERT_TRUE(picture.save(file));
    struct Case {
        QString picture;
        QSize size;
    } cases[] = {
        {file + QStringLiteral(",50"), {500, 250}},
        {file + QStringLiteral(",50,10"), {200, 100}},
    };
    for (const Case& c : cases) {
        printer->lPreview = true;
        ASSERT_TRUE(printer->StartDoc(QStringLiteral("Imagen")));
        // Row 30 and column 20, so the picture's top-left pixel is (20, 30).
        ASSERT_TRUE(printer->PrintImage(30, 20, c.picture));
        ASSERT_TRUE(printer->EndDoc());
        printer->Preview();
        const QImage image = render(previews.back()->pages.at(0));
        EXPECT_EQ(image.pixel(20, 30), qRgb(0, 0, 0));
        // The last pixel inside is black and one pixel beyond either edge is white, so the size is
        // exact.
        EXPECT_EQ(image.pixel(20 + c.size.width() - 1, 30 + c.size.height() - 1), qRgb(0, 0, 0)) << c.picture.toStdString();
        EXPECT_EQ(image.pixel(20 + c.size.width() + 1, 30), qRgb(255, 255, 255)) << c.picture.toStdString();
        EXPECT_EQ(image.pixel(20, 30 + c.size.height() + 1), qRgb(255, 255, 255)) << c.picture.toStdString();
    }
    printer->lPreview = true;
    ASSERT_TRUE(printer->StartDoc(QStringLiteral("Sin imagen")));
    // A missing picture file makes PrintImage return false.
    EXPECT_FALSE(printer->PrintImage(0, 0, folder.file(QStringLiteral("no.png"))));
    printer->EndDoc();
}

TEST_F(PrinterFixture, AFailingEndPageHandlerStillEndsThePageOnceAndAnAbortedJobWritesNothing)
{
    const QString file = folder.file(QStringLiteral("abortado.pdf"));
    ASSERT_TRUE(printer->StartDoc(QStringLiteral("Abortado"), file));
    int calls = 0;
    // The handler throws every time it is called, so the call count shows how many times the page
    // was ended.
    printer->OnEndPage = [&calls](TPrinter&) {
        ++calls;
        throw std::runtime_error("fallo");
    };
    printer->StartPage();
    EXPECT_THROW(printer->EndPage(), std::runtime_error);
    printer->EndPage();  // the page has ended: the handler does not run again
    EXPECT_EQ(calls, 1);
    printer->OnEndPage = {};
    // An aborted job removes its output file, so nothing is left on disk.
    printer->AbortDoc();
    EXPECT_FALSE(printer->IsPrinting());
    EXPECT_FALSE(QFile::exists(file));
}

// The preview's print button prints to every printer the dialog offers: on
// the PDF printer (the only one of a machine without printers) it asks for
// the file and writes the pages there; cancelled, it writes nothing.
TEST_F(PrinterFixture, PrintingAPreviewOnThePdfPrinterAsksForTheFileAndWritesIt)
{
    makePrinter({});
    // Only the PDF printer is offered.
    ASSERT_EQ(printer->aPrinterNames(), QStringList{QStringLiteral("Imprimir a PDF")});
    printer->Backup();
    printer->lPreview = true;
    ASSERT_TRUE(printThreePages());
    printer->Restore();
    ASSERT_EQ(previews.size(), 1u);
    const QString file = folder.file(QStringLiteral("vista"));  // the extension is added
    int asked = 0;
    QString proposed;
    // Returns an empty path on the first call, a cancel, and the file on the second.
    printer->pdfFileChooser = [&](QWidget*, const QString& name) {
        proposed = name;
        return ++asked == 1 ? QString() : file;
    };
    // The cancelled print fails and writes no file.
    EXPECT_FALSE(printer->printDocument(*previews[0]));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".pdf")));
    ASSERT_TRUE(printer->printDocument(*previews[0]));
    EXPECT_EQ(asked, 2);
    // The proposed name is the job title passed to StartDoc with ".pdf".
    EXPECT_EQ(proposed, QStringLiteral("Prueba.pdf")) << "the document's title, not a name of its own";
    const QStringList pages = pdfPageTexts(file + QStringLiteral(".pdf"));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Página 3")));
    // The PDF printer writes the file itself, sends no job to the backend and reports nothing.
    EXPECT_TRUE(backend->jobs.empty());
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(u'|').toStdString();
}
