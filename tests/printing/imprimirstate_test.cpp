/*
 * Tests ImprimirState, the dialog logic without widgets, against a fake backend with three
 * printers. The state reads the printer when it is built and writes back to it: choosing a printer
 * and setting a destination change the printer at once. Copies and collation reach the printer
 * only through accept, and only for paper. accept takes a function that asks for a file, which is
 * called only when the PDF printer needs a destination.
 */
#include "printing/imprimirstate.h"

#include "fakeprinterbackend.h"
#include "printing/tprinter.h"
#include "qstringprinter.h"
#include "testfolder.h"

#include <gtest/gtest.h>

using namespace lodrix;
using namespace lodrix::test;

namespace {

struct StateFixture : ::testing::Test {
    TestFolder folder;
    // A raw pointer is kept before ownership moves into the printer, so tests can read the
    // backend's counters. It stays valid as long as the printer lives.
    FakePrinterBackend* backend = nullptr;
    std::unique_ptr<TPrinter> printer;

    void makePrinter(QStringList names)
    {
        auto fake = std::make_unique<FakePrinterBackend>(std::move(names), folder.path());
        backend = fake.get();
        printer = std::make_unique<TPrinter>(std::move(fake));
    }

    // The three names differ in case and accent, to test how the list is sorted.
    void SetUp() override { makePrinter({QStringLiteral("Oficina"), QStringLiteral("laser"), QStringLiteral("Éxito")}); }
};

}  // namespace

TEST_F(StateFixture, ListsThePrintersSortedWithTheCurrentOneSelected)
{
    ImprimirState state(*printer, true);
    // The order ignores case and treats É as E, and the PDF entry is sorted in with the other
    // names.
    EXPECT_EQ(state.printerList(), (QStringList{QStringLiteral("Éxito"), QStringLiteral("Imprimir a PDF"),
                                                QStringLiteral("laser"), QStringLiteral("Oficina")}));
    // Row 2 is "laser", the printer selected when the state is built.
    EXPECT_EQ(state.printerRow(), 2);
    state.choosePrinter(3);
    EXPECT_EQ(printer->cPrinterName(), QStringLiteral("Oficina"));
    EXPECT_EQ(state.printerRow(), 3);
}

TEST_F(StateFixture, DestinationSetsThePrinterFlagsAndTheEnabledControls)
{
    // Any non-empty address makes the e-mail destination visible.
    printer->cEMail = QStringLiteral("ana@example.com");
    ImprimirState state(*printer, true);
    EXPECT_EQ(state.destination(), PrintDestination::Impresora);
    EXPECT_TRUE(state.printerControlsEnabled());
    EXPECT_TRUE(state.destinationVisible(PrintDestination::EMail));

    struct Case {
        PrintDestination destination;
        bool preview, email, printerControls;
    } cases[] = {
        {PrintDestination::Pantalla, true, false, false},
        {PrintDestination::EMail, false, true, false},
        {PrintDestination::Excel, false, false, false},
        {PrintDestination::Impresora, false, false, true},
    };
    // Each destination is applied to the same state in turn. This shows the flags are reset when
    // switching, not just added, and that only Impresora turns the printer controls back on.
    for (const Case& c : cases) {
        state.setDestination(c.destination);
        EXPECT_EQ(printer->lPreview, c.preview);
        EXPECT_EQ(printer->lEMail, c.email);
        EXPECT_EQ(state.printerControlsEnabled(), c.printerControls);
        EXPECT_TRUE(state.acceptEnabled());
    }
}

TEST_F(StateFixture, ThePreviewFlagSelectsTheScreen)
{
    printer->lPreview = true;
    EXPECT_EQ(ImprimirState(*printer, true).destination(), PrintDestination::Pantalla);
}

TEST_F(StateFixture, EMailIsHiddenWithoutAnAddressAndExcelFollowsTheCaller)
{
    ImprimirState offered(*printer, true);
    EXPECT_FALSE(offered.destinationVisible(PrintDestination::EMail));
    EXPECT_TRUE(offered.destinationEnabled(PrintDestination::Excel));
    EXPECT_FALSE(ImprimirState(*printer, false).destinationEnabled(PrintDestination::Excel));
}

TEST_F(StateFixture, AcceptingOnPaperHandsOverCopiesAndRestoreTakesThemBack)
{
    printer->setCopies(1);
    // The backup is taken by hand here, since the state does not take one; this lets Restore show
    // that accepted copies can be undone.
    printer->Backup();
    ImprimirState state(*printer, true);
    state.setCopies(3);
    state.setCollate(true);
    // An empty chooser is enough, because a named printer needs no file.
    ASSERT_TRUE(state.accept({}));
    EXPECT_EQ(printer->nCopies(), 3);
    EXPECT_TRUE(printer->lCollate());
    printer->Restore();
    EXPECT_EQ(printer->nCopies(), 1);
}

TEST_F(StateFixture, CopiesStayWithinOneAndNinetyNine)
{
    ImprimirState state(*printer, true);
    // Out-of-range values are clamped rather than rejected: 0 becomes 1 and 150 becomes 99.
    state.setCopies(0);
    EXPECT_EQ(state.copies(), 1);
    state.setCopies(150);
    EXPECT_EQ(state.copies(), 99);
}

TEST_F(StateFixture, TheScreenDestinationLeavesTheCopiesAlone)
{
    ImprimirState state(*printer, true);
    state.setDestination(PrintDestination::Pantalla);
    state.setCopies(5);
    ASSERT_TRUE(state.accept({}));
    // The printer keeps its copy count because the screen destination never hands over copies.
    EXPECT_EQ(printer->nCopies(), 1);
    EXPECT_TRUE(printer->lPreview);
}

TEST_F(StateFixture, ConfigureReloadsCopiesFromThePrinter)
{
    ImprimirState state(*printer, true);
    // configure runs the backend's setup once and then reads the copies and orientation that setup
    // left on the printer.
    state.configure(nullptr);
    EXPECT_EQ(backend->setupCalls, 1);
    EXPECT_EQ(state.copies(), 2);
    EXPECT_EQ(printer->nOrientation(), 2);
}

TEST_F(StateFixture, WithoutOtherPrintersThePdfPrinterIsChosenAndAsksForItsFile)
{
    makePrinter({});
    ImprimirState state(*printer, false);
    EXPECT_EQ(state.printerList(), QStringList{QStringLiteral("Imprimir a PDF")});
    EXPECT_TRUE(printer->isPdfPrinter());
    EXPECT_TRUE(state.printerControlsEnabled());
    EXPECT_TRUE(state.destinationEnabled(PrintDestination::Pantalla));
    EXPECT_TRUE(state.acceptEnabled());
    // A chooser that returns an empty name fails acceptance and leaves the destination empty.
    EXPECT_FALSE(state.accept([] { return QString(); }));  // no file chosen
    EXPECT_TRUE(printer->cPdfDestination.isEmpty());
    ASSERT_TRUE(state.accept([this] { return folder.file(QStringLiteral("balance")); }));
    // The chosen name gets ".pdf" added.
    EXPECT_EQ(printer->cPdfDestination, folder.file(QStringLiteral("balance.pdf")));
}
