/*
 * Prints the asset register and the premises listing into a PDF collector, then checks the text on
 * its pages. The fixture's constructor installs a print-dialog runner that picks the printer and
 * accepts, so each listing goes straight to the PdfListingPrinter member. The destructor clears
 * that runner. Tests fill each options dialog through whenModal, queued before the listing call
 * that shows it.
 */
#include "assetfixture.h"
#include "assets/ui/lstinmovilizado.h"
#include "core/ui/tcontrols.h"
#include "listingfixture.h"
#include "printing/imprimir.h"
#include "printing/imprimirstate.h"
#include "printing/timprimir.h"
#include "whenmodal.h"

#include <QCheckBox>
#include <QPushButton>

namespace lodrix::test {
namespace {

class PrintedAssetListingsTest : public AssetFixture {
protected:
    PrintedAssetListingsTest()
    {
        setPrintDialogRunner([](TImprimir& dialog) {
            dialog.state().setDestination(PrintDestination::Impresora);
            return dialog.state().accept({});
        });
    }
    ~PrintedAssetListingsTest() override { setPrintDialogRunner({}); }

    // Pages are joined with a form feed, so one text search covers the whole printout.
    QString pdfText() const { return pdf.pdfPages().join(u'\f'); }
    // The printed lines with their runs of blanks collapsed.
    QStringList lines() const
    {
        QStringList out;
        for (const QString& line : pdfText().split(u'\n'))
            out << line.simplified();
        return out;
    }

    PdfListingPrinter pdf;
};

TEST_F(PrintedAssetListingsTest, RegisterWithItsScheduleToPaper)
{
    addAsset(QStringLiteral("2130000001"), QStringLiteral("Prensa"), QDate(2021, 2, 1),
             *CalcularTabla({Amount::fromCents(120000), {}, 3, QDate(2021, 1, 1)}));
    whenModal<TLstInmovilizado>([](TLstInmovilizado& dialog) {
        dialog.oCuadro->setChecked(true);
        dialog.oAceptar->click();
    });
    LSTINMOVILIZADO(company);
    const QStringList printed = lines();
    EXPECT_TRUE(pdfText().contains(QStringLiteral("Inmovilizado")));
    EXPECT_TRUE(printed.contains(QStringLiteral("2130000001 Prensa 01/02/2021 1.200,00 1 31/12/2021 400,00")))
        << pdfText().toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("3 31/12/2023 400,00")));
}

TEST_F(PrintedAssetListingsTest, PremisesFromTheDialogToPaper)
{
    for (const char* code : {"0001", "0002"})
        db().Execute(QStringLiteral("INSERT INTO Inmuebles(Codigo,Descripcion,RefCatastral) VALUES(?,?,?)"),
                     {Value(QString::fromLatin1(code)), Value(QStringLiteral("Local ") + QString::fromLatin1(code)),
                      Value(QStringLiteral("REF") + QString::fromLatin1(code))});
    whenModal<TLstInmuebles>([](TLstInmuebles& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Listado de inmuebles"));
        EXPECT_EQ(dialog.oHasta->GetValue().toText(), QStringLiteral("9999"));
        // "2" becomes the lower bound 0002 against the default upper bound 9999, so 0001 is left
        // out of the print.
        dialog.oDesde->SetValue(Value(QStringLiteral("2")));
        dialog.oAceptar->click();
    });
    LSTINMUEBLES(company);
    EXPECT_TRUE(pdfText().contains(QStringLiteral("Listado de inmuebles")));
    EXPECT_TRUE(lines().contains(QStringLiteral("0002 Local 0002 REF0002"))) << pdfText().toStdString();
    EXPECT_FALSE(pdfText().contains(QStringLiteral("Local 0001")));
}

}  // namespace
}  // namespace lodrix::test
