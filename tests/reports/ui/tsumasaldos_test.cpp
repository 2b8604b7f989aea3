/*
 * Tests the trial balance, summarized journal and profit-and-loss report dialogs on the fixture
 * company. Most tests set a field directly, call the handler that a change or exit of that field
 * runs, and then read either the controls or the `options()` the dialog would report with. The
 * page-numbering test prints to a PDF instead, replacing the print dialog with a runner that
 * accepts it at once.
 */
#include "reportfixture.h"

#include "core/empresas.h"
#include "core/ui/tcontrols.h"
#include "listingfixture.h"
#include "printing/imprimir.h"
#include "printing/imprimirstate.h"
#include "printing/timprimir.h"
#include "reports/ui/reportdialog.h"
#include "reports/ui/tctaresultado.h"
#include "reports/ui/tlstdiario.h"
#include "reports/ui/tsumasaldos.h"

#include <QComboBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

namespace lodrix::test {
namespace {

using ReportDialogsTest = ReportFixture;

TEST_F(ReportDialogsTest, ChangingDesdeNivelLimitsHastaAndWidensTheAccountRange)
{
    TSumaSaldos dialog(nullptr, company);
    EXPECT_EQ(dialog.oDesdeCuenta->GetValue().toText(), QStringLiteral("1000000000"));
    // The mode choice stays disabled while no second company is open.
    EXPECT_FALSE(dialog.oModo->isEnabled());  // no other company open

    // Choosing 3 for the first level caps the second level at 3 and widens the account range to
    // 100..999, groups 8 and 9 included. A later choice of 10 is refused.
    dialog.oNivel1->select(3);
    // The change handler is called by hand after `select`, so the tests do not rely on `select`
    // triggering it.
    dialog.Nivel1Change(true);
    EXPECT_EQ(dialog.nNivel2, 3);
    EXPECT_EQ(dialog.oDesdeCuenta->GetValue().toText().trimmed(), QStringLiteral("100"));
    EXPECT_EQ(dialog.oHastaCuenta->GetValue().toText().trimmed(), QStringLiteral("999"));  // groups 8 and 9 too
    dialog.oNivel2->select(10);  // not offered any more
    EXPECT_EQ(dialog.oNivel2->level(), 3);

    dialog.oNivel2->select(1);
    dialog.Nivel1Change(false);
    const TrialBalanceOptions o = dialog.options();
    EXPECT_EQ(o.nNivel1, 3);
    EXPECT_EQ(o.nNivel2, 1);
}

// The level options of the summarized journal have their room at the
// program's font, so a click on "3" lists at level 3.
TEST_F(ReportDialogsTest, TheSummarizedJournalsLevelsAreOnScreenAndLevelThreeCanBeChosen)
{
    TLstDiarioResumido dialog(nullptr, company);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The test expects four level buttons; each must be visible, at least its size hint and inside
    // the group.
    const QList<QRadioButton*> levels = dialog.oNivel->findChildren<QRadioButton*>();
    ASSERT_EQ(levels.size(), 4);
    for (QRadioButton* level : levels) {
        SCOPED_TRACE(level->text().toStdString());
        EXPECT_TRUE(level->isVisible());
        EXPECT_GE(level->width(), level->sizeHint().width());
        EXPECT_GE(level->height(), level->sizeHint().height());
        EXPECT_TRUE(dialog.oNivel->rect().contains(level->geometry()));
    }
    QRadioButton* three = levels.at(0);
    ASSERT_EQ(three->text(), QStringLiteral("3"));
    // The click lands 8 pixels from the left at mid-height, on the button's own indicator, and
    // must choose level 3.
    QTest::mouseClick(three, Qt::LeftButton, {}, QPoint(8, three->height() / 2));
    EXPECT_EQ(dialog.oNivel->level(), 3);
}

TEST_F(ReportDialogsTest, ModeNeedsAnotherCompanyAndEqualLevelsAndLeavingAnAccountPads)
{
    // A second company file "ABC" is created and opened so that the mode choice becomes available.
    ASSERT_TRUE(createCompanyFile(QStringLiteral("ABC"), QStringLiteral("Segunda"), 2024, QStringLiteral("S")).isDone());
    EMPABRIR(QStringLiteral("ABC"));
    TSumaSaldos dialog(nullptr, company);
    EXPECT_TRUE(dialog.oModo->isEnabled());
    // Index 2 is the consolidated mode, which enables the choice of the second company.
    dialog.oModo->setCurrentIndex(2);
    EXPECT_TRUE(dialog.oEmpresa2->isEnabled());
    EXPECT_EQ(dialog.options().mode, TrialBalanceMode::Consolidated);
    ASSERT_NE(dialog.options().second, nullptr);
    EXPECT_EQ(dialog.options().second->code(), QStringLiteral("ABC"));

    // Unequal levels (second level 3) disable the mode and reset it to index 0.
    dialog.oNivel2->select(3);
    dialog.Nivel1Change(false);
    EXPECT_FALSE(dialog.oModo->isEnabled());
    EXPECT_EQ(dialog.oModo->currentIndex(), 0);

    dialog.oNivel2->select(10);
    dialog.Nivel1Change(false);
    // With both levels back at 10, "43" pads to 4300000000 in the from-account field and to
    // 4399999999 in the to-account field.
    dialog.oDesdeCuenta->SetValue(Value(QStringLiteral("43")));
    dialog.DeCuentaExit(*dialog.oDesdeCuenta);
    EXPECT_EQ(dialog.oDesdeCuenta->GetValue().toText(), QStringLiteral("4300000000"));
    dialog.oHastaCuenta->SetValue(Value(QStringLiteral("43")));
    dialog.DeCuentaExit(*dialog.oHastaCuenta);
    EXPECT_EQ(dialog.oHastaCuenta->GetValue().toText(), QStringLiteral("4399999999"));
}

TEST_F(ReportDialogsTest, TheTrialBalanceIsNumberedFromThePageAsked)
{
    openingAndThreeEntries();
    PdfListingPrinter pdf;
    pdf.printer->cPdfDestination = pdf.pdfFile();
    // The runner stands in for the print dialog: it picks the printer destination, whose output
    // goes to the PDF file, and accepts.
    setPrintDialogRunner([](TImprimir& dialog) {
        dialog.state().setDestination(PrintDestination::Impresora);
        return dialog.state().accept({});
    });
    TSumaSaldos dialog(nullptr, company);
    ASSERT_NE(dialog.oPaginas->oNumerarDesde, nullptr);
    EXPECT_EQ(dialog.oPaginas->range().firstNumber, 1);
    dialog.oPaginas->oNumerarDesde->SetValue(Value(5));
    dialog.Listar();
    // The runner is removed right after printing, so a failed check cannot leave it installed.
    setPrintDialogRunner({});
    const QStringList pages = pdf.pdfPages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Balance de sumas y saldos"))) << pages[0].toStdString();
    // The single page must end with the page number 5 that was typed into the numbering field.
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Página\\s+5\\s*$"),
                                                     QRegularExpression::MultilineOption)))
        << pages[0].toStdString();
}

TEST_F(ReportDialogsTest, ProfitLossSectionsApplyOnlyUpToLevelFour)
{
    TCtaResultado dialog(nullptr, company);
    // At the default level 10, sections do not apply; after level 3 and its exit handler they do.
    // The upper section then defaults to "99".
    EXPECT_FALSE(dialog.oDesdeSeccion->isEnabled());  // level 10
    dialog.oNivel->select(3);
    dialog.NivelExit();
    EXPECT_TRUE(dialog.oDesdeSeccion->isEnabled());
    dialog.oDesdeSeccion->SetValue(Value(QStringLiteral("20")));
    EXPECT_EQ(dialog.options().desdeSeccion, QStringLiteral("20"));
    EXPECT_EQ(dialog.options().hastaSeccion, QStringLiteral("99"));
    EXPECT_EQ(dialog.options().nivel, 3);
}

}  // namespace
}  // namespace lodrix::test
