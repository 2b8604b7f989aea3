// Not checks: with LODRIX_SCREENSHOT naming a folder (run under a virtual
// display), each settings page, an audit detail and the update offer are written there as
// PNG files for the README.
#include "admin/ui/tconfig.h"
#include "admin/ui/tconfiglocal.h"
#include "admin/ui/tactualizar.h"
#include "admin/ui/tregistrodatos.h"
#include "companyfixture.h"
#include "core/ui/tcontrols.h"
#include "listingfixture.h"
#include "platform/sqldataset.h"

#include <QApplication>
#include <QDir>

namespace lodrix {
namespace {

// Derives from both fixtures, so the dialogs have a company with its database and the listing
// printer set-up as well.
class Screenshots : public test::CompanyFixture, public test::PdfListingPrinter {
protected:
    void SetUp() override
    {
        // An unset or empty variable skips every test before the company is even created, so
        // ordinary runs write no files.
        folder_ = qEnvironmentVariable("LODRIX_SCREENSHOT");
        if (folder_.isEmpty())
            GTEST_SKIP();
        CompanyFixture::SetUp();
    }
    void save(QWidget& window, const QString& name)
    {
        // Showing the window and processing pending events lets the layout settle before grab()
        // renders it.
        window.show();
        QApplication::processEvents();
        // The test fails if the PNG cannot be written into the folder.
        EXPECT_TRUE(window.grab().save(QDir(folder_).filePath(name)));
    }
    QString folder_;
};

TEST_F(Screenshots, SettingsPagesAndAuditDetail)
{
    // Fills the company row with sample name, address, accounts and VAT rates, so the pages show
    // realistic fields rather than blanks.
    db().Execute(QStringLiteral("UPDATE Config SET RazonSocial='Peña y Cía S.L.', NIF='B12345678', "
                                "Domicilio='C/ Mayor 12', Poblacion='Valencia', Provincia='Valencia', CPostal='46001', "
                                "EfCobrar='4310000000', EfPagar='4010000000', IVAReper='4770000000', IVASopor='4720000000', "
                                "TiposIva='21.00|10.00| 4.00| 0.00| 0.00| 0.00| 0.00', CtaIni30='6100000000', CtaFin30='3000000000'"));
    auto config = db().OPENTABLE(QStringLiteral("Config"));
    config->GoTop();
    TConfig settings(nullptr, *company, *config);
    settings.Load();
    // Eight company settings pages are captured, named config-1.png to config-8.png.
    for (int page = 1; page <= 8; ++page) {
        settings.showPage(page);
        save(settings, QStringLiteral("config-%1.png").arg(page));
    }
    settings.close();

    TConfigLocal workstation(nullptr);
    // The workstation dialog has four pages, saved as configlocal-1.png to configlocal-4.png.
    for (int page = 1; page <= 4; ++page) {
        workstation.showPage(page);
        save(workstation, QStringLiteral("configlocal-%1.png").arg(page));
    }
    workstation.close();

    // One audit row whose Info holds two before-and-after lines joined by CR LF, so the detail
    // window has a change to show.
    db().Execute(QStringLiteral(
        "INSERT INTO RegistroDatos(Fecha,Usuario,Dispositivo,Origen,Op,Tabla,Registro,Info) VALUES"
        "('2024-03-14 10:21:07.250','ana','PC-CONTA-01','192.168.1.20','Upd','Subcuentas','4300000001',"
        "'Titulo: Cliente Olivar -> Cliente L''Olivar S.L.' || char(13,10) || 'NIF: B1234567 -> B12345678')"));
    TRegistroDatos viewer(nullptr, *company);
    save(viewer, QStringLiteral("registrodatos.png"));
    // makeDetail(0) builds the detail window for the first row, and the unique_ptr takes ownership
    // of it.
    std::unique_ptr<TFichaRegistroDatos> detail(viewer.makeDetail(0));
    save(*detail, QStringLiteral("registrodatos-detalle.png"));
}

TEST_F(Screenshots, UpdateOffer)
{
    // The version and improvement lines are passed straight to the offer window, so no update
    // check runs.
    TACTUALIZAR offer(nullptr, QStringLiteral("2.10"), QStringLiteral("- Nuevo listado de IVA\n- Copias más rápidas"));
    save(offer, QStringLiteral("actualizar.png"));
}

}  // namespace
}  // namespace lodrix
