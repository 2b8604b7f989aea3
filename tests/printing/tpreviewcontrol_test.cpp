/*
 * Tests the preview control and preview window on a three-page document recorded by a printer with
 * a fake backend. SetUp runs a preview job whose presenter only stores the recorded document, so
 * every test starts from the same pages holding "Hoja1" to "Hoja3" and no window is opened. The
 * tests build a control or a window on that document and check page navigation, zoom limits, the
 * save-page action that exists only in debug mode, drawing that ignores the widget's palette,
 * printing through the backend, and the window's owner, size and closing. TearDown resets the
 * global debug flag and the static save-file chooser, because both outlive a single test.
 */
#include "core/programstate.h"
#include "printing/tpreviewcontrol.h"

#include "fakeprinterbackend.h"
#include "pdftools.h"
#include "printing/previewwindow.h"
#include "printing/tprinter.h"
#include "qstringprinter.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolBar>

using namespace lodrix;
using namespace lodrix::test;

namespace {

struct PreviewFixture : ::testing::Test {
    TestFolder folder;
    // Non-owning pointer kept after the backend moves into the printer, so tests can still read
    // the jobs it received.
    FakePrinterBackend* backend = nullptr;
    std::unique_ptr<TPrinter> printer;
    // Set only by the presenter during SetUp's EndDoc, and reset by any later preview job in a
    // test; stays null if no preview was presented.
    DocumentPtr document;

    void SetUp() override
    {
        auto fake = std::make_unique<FakePrinterBackend>(QStringList{QStringLiteral("Laser")}, folder.path());
        backend = fake.get();
        printer = std::make_unique<TPrinter>(std::move(fake));
        // Replaces the on-screen preview: the lambda keeps the document, so SetUp opens no window.
        printer->setPreviewPresenter([this](DocumentPtr shown, TPrinter&) { document = shown; });
        // Must be set before StartDoc so the job records its pages instead of sending them to the
        // backend.
        printer->lPreview = true;
        printer->StartDoc(QStringLiteral("Vista"));
        for (int page = 1; page <= 3; ++page) {
            // No EndPage in the loop: each StartPage ends the page still open, and EndDoc ends the
            // third.
            printer->StartPage();
            printer->oCanvas()->setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
            printer->oCanvas()->drawText(200, 300, QStringLiteral("Hoja%1").arg(page));
        }
        printer->EndDoc(true);
        // Turned off so later print calls in the tests go to the backend rather than into another
        // preview.
        printer->lPreview = false;
    }

    void TearDown() override
    {
        // Both values are global and would otherwise leak into the next test.
        lodrix::debugMode() = false;
        TPreviewControl::setSaveFileChooser(nullptr);
    }
};

}  // namespace

TEST_F(PreviewFixture, OutsideDebugModeThereIsNoSavePageButton)
{
    // Asserted because a presenter that never ran would leave the document null.
    ASSERT_TRUE(document);
    TPreviewControl control(document);
    EXPECT_EQ(control.savePageAction(), nullptr);
    EXPECT_EQ(control.pageCount(), 3);
}

TEST_F(PreviewFixture, DebugModeInsertsTheSavePageButtonAtPositionEight)
{
    lodrix::debugMode() = true;
    TPreviewControl control(document);
    ASSERT_NE(control.savePageAction(), nullptr);
    // The action must sit at index 8 of the toolbar's action list, not merely be present.
    EXPECT_EQ(control.toolBar()->actions().indexOf(control.savePageAction()), 8);
    EXPECT_EQ(control.savePageAction()->toolTip(), QStringLiteral("Guardar esta página como SVG o PDF"));
}

TEST_F(PreviewFixture, ShowsThePageAsRecordedWhateverTheWidgetsPen)
{
    TPreviewControl control(document);
    control.setPalette(QPalette(Qt::white));  // the page must not take the widget's colours
    control.resize(800, 1000);
    control.show();
    QScrollArea* scroll = control.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // Grabs the widget inside the scroll area, which is the drawn page, not the whole control.
    const QImage page = scroll->widget()->grab().toImage();
    // "Hoja1" at (200, 300) of the printable area, 5 mm in, at 96 / 300 scale.
    const double scale = 96.0 / 300.0;
    // The box starts 40 device pixels above the baseline passed to drawText. With scale 0.32: left
    // (59+200)*0.32 = 82.88, taken as 82; top (59+300-40)*0.32 = 102.08, taken as 102; size 64 x
    // 14.
    const QRect text(int((59 + 200) * scale), int((59 + 300 - 40) * scale), int(200 * scale), int(45 * scale));
    int dark = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            dark += qGray(page.pixel(x, y)) < 100 ? 1 : 0;
    // More than 20 pixels darker than grey 100 shows the text was drawn in the page's own dark
    // ink, though the palette is white.
    EXPECT_GT(dark, 20);
}

TEST_F(PreviewFixture, NavigatesThePagesWithinTheDocument)
{
    TPreviewControl control(document);
    EXPECT_EQ(control.currentPage(), 0);
    // Out-of-range pages are clamped: 5 becomes the last index, 2, and -1 becomes 0.
    control.setCurrentPage(5);
    EXPECT_EQ(control.currentPage(), 2);
    control.setCurrentPage(-1);
    EXPECT_EQ(control.currentPage(), 0);
    control.setZoom(100);
    // Zoom is clamped the same way: asking for 100 leaves 4.0.
    EXPECT_EQ(control.zoom(), 4.0);
}

TEST_F(PreviewFixture, SavingPageThreeWritesOnlyThatPageFramed)
{
    lodrix::debugMode() = true;
    TPreviewControl control(document);
    control.setCurrentPage(2);

    const QString pdf = folder.file(QStringLiteral("pagina.pdf"));
    // The chooser is static and captures the local path by reference, so TearDown clears it before
    // the path goes away.
    TPreviewControl::setSaveFileChooser([&](QWidget*) { return pdf; });
    control.savePageAction()->trigger();
    const QStringList pages = pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Hoja3")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Hoja1")));

    const QString svg = folder.file(QStringLiteral("pagina.svg"));
    TPreviewControl::setSaveFileChooser([&](QWidget*) { return svg; });
    control.savePageAction()->trigger();
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(content.contains(QStringLiteral("Hoja3")));
    EXPECT_FALSE(content.contains(QStringLiteral("Hoja1")));
    // The frame: 99.5 % of the sheet, inside its edges.
    const QSize sheet = document->pages[2].format.paperPixels();
    const QRegularExpressionMatch frame =
        QRegularExpression(QStringLiteral(R"re(points="0,0 ([\d.]+),0 ([\d.]+),([\d.]+) )re")).match(content);
    ASSERT_TRUE(frame.hasMatch()) << content.left(2000).toStdString();
    // Width and height must be 99.5 % of the sheet in pixels, within one pixel.
    EXPECT_NEAR(frame.captured(1).toDouble(), sheet.width() * 0.995, 1);
    EXPECT_NEAR(frame.captured(3).toDouble(), sheet.height() * 0.995, 1);
}

TEST_F(PreviewFixture, CancellingTheSaveDialogWritesNothing)
{
    lodrix::debugMode() = true;
    TPreviewControl control(document);
    // An empty path stands for a cancelled dialog.
    TPreviewControl::setSaveFileChooser([](QWidget*) { return QString(); });
    control.SavePage();
    // The folder must hold no files at all, neither PDF nor SVG.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(PreviewFixture, ThePreviewWindowPrintsTheRecordedPages)
{
    // The print callback forwards the document to the printer, so a triggered print must reach the
    // fake backend as one job.
    PreviewWindow window(document, [this](const RecordedDocument& doc) { return printer->printDocument(doc); });
    window.show();
    ASSERT_TRUE(window.control()->printAction()->isEnabled());
    window.control()->printAction()->trigger();
    ASSERT_EQ(backend->jobs.size(), 1u);
    const QStringList pages = pdfPageTexts(backend->jobs[0].fileName);
    // All three recorded pages are replayed, in order.
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Hoja2")));
}

// A preview asked for from a modal dialog (the 303's "Pantalla") is owned by
// it, so the dialog does not block it, and it outlives the dialog.
TEST_F(PreviewFixture, APreviewAskedForFromAModalDialogIsOwnedByItAndOutlivesIt)
{
    QWidget main;
    main.show();
    QDialog dialog(&main);
    QPointer<QWidget> preview;
    Qt::WindowType ownedType = Qt::Widget;
    // A zero-delay timer with the dialog as context fires only once exec has started the modal
    // loop, so the preview is asked for while the dialog is active.
    QTimer::singleShot(0, &dialog, [&] {
        showPreviewWindow(document, *printer);
        // Ownership and window type are read before accept, because they are expected to change
        // once the dialog closes.
        for (QObject* child : dialog.children())
            if (auto* window = dynamic_cast<PreviewWindow*>(child))
                preview = window;
        if (preview)
            ownedType = preview->windowType();
        dialog.accept();
    });
    dialog.exec();
    ASSERT_FALSE(preview.isNull()) << "not owned by the dialog";
    EXPECT_EQ(ownedType, Qt::Dialog) << "transient for the dialog: the window manager keeps it above";
    // After the dialog closes, the preview must be reparented to the main window and become a
    // window of its own.
    EXPECT_EQ(preview->parentWidget(), &main);
    EXPECT_TRUE(preview->isWindow());
    EXPECT_EQ(preview->windowType(), Qt::Window) << "under the main window, a window of its own";
    EXPECT_TRUE(preview->isVisible());
    preview->close();
}

// A preview larger than the screen (a tall page on a small screen) keeps
// within its working area; a landscape sheet is shown across the window;
// Esc closes it.
TEST_F(PreviewFixture, ThePreviewKeepsWithinTheScreenShowsTheSheetAcrossAndEscClosesIt)
{
    // Orientation 2 swaps the sheet's width and height, giving the landscape page.
    printer->setOrientation(2);
    printer->lPreview = true;
    printer->StartDoc(QStringLiteral("Apaisado"));
    printer->StartPage();
    printer->oCanvas()->drawText(200, 300, QStringLiteral("Balance"));
    printer->EndDoc(true);
    // The presenter has just stored the landscape document in the fixture, so this window shows
    // it.
    showPreviewWindow(document, *printer);
    QPointer<PreviewWindow> window;
    // The window is found among the visible top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* preview = dynamic_cast<PreviewWindow*>(w); preview && preview->isVisible())
            window = preview;
    ASSERT_FALSE(window.isNull());
    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry())) << window->frameGeometry().width() << "x"
                                                         << window->frameGeometry().height() << " on "
                                                         << area.width() << "x" << area.height();
    auto* scroll = window->control()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // A zoom below 1 together with a page no wider than the viewport shows the sheet is fitted
    // across the window.
    EXPECT_LT(window->control()->zoom(), 1.0);
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    QTest::keyClick(window, Qt::Key_Escape);
    // Closing only schedules deletion; flushing deferred deletes lets the QPointer become null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "Esc leaves the preview open";
}
