/*
 * Prints the four master listings (chart of accounts, subaccounts, concepts and states) to a PDF
 * and checks each title and first row. It also tests the listing dialogs' defaults, short-code
 * expansion and cancellation. The fixture replaces the print dialog with a runner that chooses the
 * printer and accepts, so output goes to the test PDF printer, and the destructor clears the
 * runner. A row is found by looking for a PDF text line that starts with the expected cells once
 * runs of blanks are collapsed.
 */
#include "accounts/ui/lstdialogs.h"
#include "accounts/ui/lstmaestros.h"
#include "core/ui/tcontrols.h"
#include "listingfixture.h"
#include "masterlistingfixture.h"
#include "printing/imprimir.h"
#include "printing/imprimirstate.h"
#include "printing/timprimir.h"
#include "whenmodal.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

using test::MasterListingTest;

// --- printed ------------------------------------------------------------------

class PrintedMasterListingTest : public MasterListingTest {
protected:
    PrintedMasterListingTest()
    {
        // Tests that need a cancelled print dialog install their own runner over this one.
        setPrintDialogRunner([](TImprimir& dialog) {
            dialog.state().setDestination(PrintDestination::Impresora);
            return dialog.state().accept({});
        });
    }
    ~PrintedMasterListingTest() override { setPrintDialogRunner({}); }

    // Pages are joined with a form feed, so a search covers the whole document.
    QString pdfText() const { return pdf.pdfPages().join(u'\f'); }
    // Whether a printed line holds the row's cells in order, one blank apart
    // once runs of blanks are collapsed.
    bool printsRow(const QStringList& cells) const
    {
        // For example, {"01", "Pendiente"} matches "01      Pendiente ..." once simplified
        // collapses the blanks.
        const QString row = cells.join(u' ');
        for (const QString& line : pdfText().split(u'\n'))
            if (line.simplified().startsWith(row))
                return true;
        return false;
    }

    test::PdfListingPrinter pdf;
};

TEST_F(PrintedMasterListingTest, EachListingPrintsItsTitleAndFirstRow)
{
    const struct {
        const MasterListingKind& kind;
        QString title;
        QStringList firstRow;
    } cases[] = {
        {cuentasListing(), QStringLiteral("Plan Contable"), {"1", "Financiación básica"}},
        {subcuentasListing(), QStringLiteral("Listado de Subcuentas"), {"4300000001", "Zeta, S.A."}},
        {conceptosListing(), QStringLiteral("Listado de conceptos"), {"01", "Cobro de factura"}},
        {estadosListing(), QStringLiteral("Listado de estados"), {"01", "Pendiente"}},
    };
    for (const auto& c : cases) {
        // Removing the file first means each case reads only its own output.
        QFile::remove(pdf.pdfFile());
        pdf.printer->cPdfDestination = pdf.pdfFile();  // each print job takes it once
        MasterListingOptions options;
        // Only the upper bound is set, to the kind's default, and the other options keep their
        // defaults.
        options.to = c.kind.defaultTo;
        printMasterListing(*company, c.kind, options);
        const QString text = pdfText();
        EXPECT_TRUE(text.contains(c.title)) << text.toStdString();
        EXPECT_TRUE(printsRow(c.firstRow)) << text.toStdString();
    }
}

TEST_F(PrintedMasterListingTest, CancelledPrintDialogWritesNothing)
{
    setPrintDialogRunner([](TImprimir&) { return false; });
    printMasterListing(*company, estadosListing(), {{}, QStringLiteral("99"), {}, 0});
    // A cancelled print dialog leaves no PDF and starts no progress run.
    EXPECT_FALSE(QFile::exists(pdf.pdfFile()));
    EXPECT_EQ(progress.runs, 0);
}

// --- the dialogs ---------------------------------------------------------------

TEST_F(PrintedMasterListingTest, ChartDialogDefaultsAndChoices)
{
    TLstCuentas dialog(nullptr, company);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Listado del Plan Contable"));
    EXPECT_EQ(dialog.HelpTopic(), QStringLiteral("lstcuentas"));
    EXPECT_EQ(dialog.oSeleccion->title(), QStringLiteral("Selección"));
    EXPECT_EQ(dialog.oOpciones->title(), QStringLiteral("Opciones"));
    ASSERT_NE(dialog.oNivel, nullptr);
    // The chart dialog offers five levels, shows "4" by default, and has a button on its
    // lower-bound field.
    EXPECT_EQ(dialog.oNivel->currentText(), QStringLiteral("4"));
    EXPECT_EQ(dialog.oNivel->count(), 5);
    EXPECT_EQ(dialog.oOrden->itemText(1), QStringLiteral("Título"));
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Desde cuenta")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Hasta cuenta")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Ordenar por")));
    EXPECT_NE(dynamic_cast<TEditBtn*>(dialog.oDesde), nullptr);

    dialog.oDesde->SetValue(Value(QStringLiteral("43")));
    dialog.oNivel->setCurrentText(QStringLiteral("6"));
    dialog.oOrden->setCurrentIndex(1);
    // options() gathers the bounds, the level text and the order index, and the upper bound keeps
    // its default 999999.
    const MasterListingOptions options = dialog.options();
    EXPECT_EQ(options.from.trimmed(), QStringLiteral("43"));
    EXPECT_EQ(options.to.trimmed(), QStringLiteral("999999"));
    EXPECT_EQ(options.level, QStringLiteral("6"));
    EXPECT_EQ(options.order, 1);

    // The states dialog has no level combo, defaults its upper bound to "99" and uses a plain edit
    // for the lower bound.
    TLstEstados states(nullptr, company);
    EXPECT_EQ(states.oNivel, nullptr);
    EXPECT_EQ(states.oHasta->GetValue().toText().trimmed(), QStringLiteral("99"));
    EXPECT_EQ(states.oOrden->itemText(1), QStringLiteral("Descripción"));
    EXPECT_EQ(dynamic_cast<TEditBtn*>(states.oDesde), nullptr);
}

TEST_F(PrintedMasterListingTest, SubaccountBoundTypedShortIsExpandedBeforeItIsUsed)
{
    TLstSubcuentas dialog(nullptr, company);
    // An empty bound is accepted.
    EXPECT_TRUE(dialog.DeCuentaExit(*dialog.oDesde));  // empty
    dialog.oHasta->SetValue(Value(QStringLiteral("43.1")));
    // "43.1" expands to 4300000001.
    EXPECT_TRUE(dialog.DeCuentaExit(*dialog.oHasta));
    EXPECT_EQ(dialog.oHasta->GetValue().toText().trimmed(), QStringLiteral("4300000001"));

    // Leaving the field for the other one runs the check, and goes there.
    dialog.show();
    // The dialog must be shown and active for focus to move, so that leaving oHasta runs its
    // check.
    QApplication::setActiveWindow(&dialog);
    dialog.oHasta->setFocus();
    dialog.oHasta->SetValue(Value(QStringLiteral("43.2")));
    dialog.oDesde->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dialog.oHasta->GetValue().toText().trimmed(), QStringLiteral("4300000002"));
    EXPECT_TRUE(dialog.oDesde->hasFocus());

    // Aceptar runs the check too, and takes the expanded code.
    dialog.oHasta->SetValue(Value(QStringLiteral("57.1")));
    // accept runs the check as well, so "57.1" becomes 5700000001 before the dialog closes as
    // accepted.
    dialog.accept();
    EXPECT_EQ(dialog.oHasta->GetValue().toText().trimmed(), QStringLiteral("5700000001"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(PrintedMasterListingTest, ListingFromTheDialogToPaper)
{
    test::whenModal<TLstConceptos>([](TLstConceptos& dialog) {
        // A lower bound of "2" drops concept 01, "Cobro de factura", and prints 02 through 10.
        dialog.oDesde->SetValue(Value(QStringLiteral("2")));
        dialog.oAceptar->click();
    });
    LSTCONCEPTOS(company);
    const QString text = pdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("Listado de conceptos")));
    EXPECT_TRUE(printsRow({"02", "Pago a proveedor"})) << text.toStdString();
    EXPECT_TRUE(printsRow({"10", "Nómina"}));
    EXPECT_FALSE(text.contains(QStringLiteral("Cobro de factura")));
}

TEST_F(PrintedMasterListingTest, CancelledDialogPrintsNothing)
{
    bool printDialogShown = false;
    // The flag records whether the print dialog is reached at all.
    setPrintDialogRunner([&printDialogShown](TImprimir&) {
        printDialogShown = true;
        return false;
    });
    test::whenModal<TLstCuentas>([](TLstCuentas& dialog) { dialog.oCancelar->click(); });
    LSTCUENTAS();
    // Cancelling the listing dialog stops before the print dialog and before any progress run.
    EXPECT_FALSE(printDialogShown);
    EXPECT_EQ(progress.runs, 0);
}

}  // namespace
}  // namespace lodrix
