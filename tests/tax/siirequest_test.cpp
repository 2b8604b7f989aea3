// The immediate-supply request for every kind of invoice the books hold,
// checked against the content models of the agency's schema.

#include "companyfixture.h"
#include "taxprint.h"
#include "listing/recordinglistingsink.h"
#include "platform/progress.h"
#include "leftoutpage.h"
#include "siischema.h"
#include "tax/sii.h"

#include <gtest/gtest.h>

#include <QFile>

namespace lodrix {
namespace {

const SiiNamespaces kNs{QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"), QStringLiteral("urn:lr"),
                        QStringLiteral("urn:si")};
const SiiTitular kTitular{QStringLiteral("B12345678"), QStringLiteral("Empresa, S.L.")};

books::RateLine rateLine(qint64 baseCents, qint64 rate, qint64 recHundredths = 0)
{
    const Amount b = Amount::fromCents(baseCents);
    return {b, Amount::fromCents(rate * 100), Amount::fromCents(recHundredths), b.percent(double(rate)), b.percent(double(recHundredths) / 100)};
}

// An ordinary invoice: 1,000.00 at 21 %, a Spanish party, every datum the
// request needs.
TaxInvoice invoice(const char* tipo, const char* numero)
{
    TaxInvoice t;
    t.invoice.tipo = QString::fromLatin1(tipo);
    // issued() is read only after tipo is set, so the book letter follows the kind the caller
    // chose. "R" makes an issued invoice in book E and "S" a received one in book R, as the cases
    // below rely on.
    t.invoice.libro = t.issued() ? QStringLiteral("E") : QStringLiteral("R");
    t.invoice.fAsiento = QDate(2024, 10, 7);
    t.invoice.fecha = QDate(2024, 10, 5);
    t.invoice.numDoc = QString::fromLatin1(numero);
    t.invoice.claveFactura = QStringLiteral("F1");
    t.invoice.claveRegimen = QStringLiteral("01");
    t.invoice.concepto = QStringLiteral("Mercaderías");
    // Only the first of the rate slots is filled. The cases add more slots or blank this one to
    // get several rates or none.
    t.invoice.rates[0] = rateLine(100000, 21);
    t.nif = QStringLiteral("A11111111");
    t.titulo = QStringLiteral("Parte");
    t.razonSocial = QStringLiteral("Parte, S.A.");
    t.pais = QStringLiteral("ES");
    return t;
}

// Sums the rate slots into the invoice's base, VAT and surcharge, then derives the total. Under
// reverse charge the VAT and surcharge stay out of the total, and the withholding is always taken
// off. For example, 1,000.00 at 21 % with 150.00 withheld gives 1000 + 210 − 150 = 1,060.00.
void totals(TaxInvoice& t, bool reverseCharge = false)
{
    // The sums are zeroed first, so calling totals twice on the same invoice does not double them.
    t.invoice.base = t.invoice.iva = t.invoice.recargo = Amount();
    for (const books::RateLine& l : t.invoice.rates) {
        t.invoice.base += l.base;
        t.invoice.iva += l.iva;
        t.invoice.recargo += l.rec;
    }
    t.invoice.totalFact = t.invoice.base + (reverseCharge ? Amount() : t.invoice.iva + t.invoice.recargo) - t.invoice.irpf;
}

// Marks the party as foreign. tipoNif becomes the two-digit IDType in the request, so 3 appears as
// IDType=03.
void foreignParty(TaxInvoice& t, int tipoNif, const char* nif, const char* pais)
{
    t.tipoNif = tipoNif;
    t.nif = QString::fromLatin1(nif);
    t.pais = QString::fromLatin1(pais);
}

// One expectation per invoice. When faltan is not empty, the request must leave the record out and
// present and absent are not checked.
struct Case {
    const char* name;
    TaxInvoice invoice;
    QStringList present;  // pieces of the record's outline
    QStringList absent;   // names of elements it must not hold
    QStringList faltan;   // what it lacks: then it is left out
};

// Builds every case. Each invoice number is unique across the list, because the test finds records
// by number.
QList<Case> cases()
{
    QList<Case> out;
    {
        TaxInvoice t = invoice("R", "RE-1");
        t.invoice.claveFactura = QStringLiteral("R1");
        t.invoice.tipoFacRectif = QStringLiteral("S");
        t.invoice.numFacRectif = QStringLiteral("A-9");
        t.invoice.fechaFacRectif = QDate(2024, 9, 2);
        t.invoice.baseFacRectif = Amount::fromCents(200000);
        t.invoice.ivaFacRectif = Amount::fromCents(42000);
        // A negative line of −500.00 at 21 % gives −105.00 VAT and an ImporteTotal of −605.00. The
        // corrected invoice's own amounts (2,000.00 and 420.00) go into ImporteRectificacion
        // unchanged.
        t.invoice.rates[0] = rateLine(-50000, 21);
        totals(t);
        out << Case{"credit note with the corrected invoice", t,
                    {QStringLiteral("FacturaExpedida(TipoFactura=R1,TipoRectificativa=S,FacturasRectificadas("
                                    "IDFacturaRectificada(NumSerieFacturaEmisor=A-9,FechaExpedicionFacturaEmisor=02-09-2024)),"
                                    "ImporteRectificacion(BaseRectificada=2000.00,CuotaRectificada=420.00,"
                                    "CuotaRecargoRectificado=0.00),ClaveRegimenEspecialOTrascendencia=01,ImporteTotal=-605.00"),
                     QStringLiteral("DetalleIVA(TipoImpositivo=21.00,BaseImponible=-500.00,CuotaRepercutida=-105.00)")},
                    {},
                    {}};
    }
    {
        TaxInvoice t = invoice("R", "RE-2");
        t.invoice.claveFactura = QStringLiteral("R4");
        t.invoice.tipoFacRectif = QStringLiteral("I");
        t.invoice.rates[0] = rateLine(-10000, 21);
        totals(t);
        out << Case{"credit note without the corrected invoice", t,
                    {QStringLiteral("TipoFactura=R4,TipoRectificativa=I,ClaveRegimenEspecialOTrascendencia=01")},
                    {QStringLiteral("FacturasRectificadas"), QStringLiteral("ImporteRectificacion")},
                    {}};
    }
    {
        TaxInvoice t = invoice("R", "EX-2");
        // The two lines at 0 %, 300.00 and 200.00, are expected to merge into a single
        // DetalleExenta of 500.00 with cause E6. The 21 % line stays under NoExenta.
        t.invoice.rates[0] = rateLine(30000, 0);
        t.invoice.rates[1] = rateLine(20000, 0);
        t.invoice.rates[2] = rateLine(100000, 21);
        totals(t);
        out << Case{"two exempt lines", t,
                    {QStringLiteral("TipoDesglose(DesgloseFactura(Sujeta(Exenta(DetalleExenta(CausaExencion=E6,"
                                    "BaseImponible=500.00)),NoExenta(TipoNoExenta=S1,DesgloseIVA(DetalleIVA("
                                    "TipoImpositivo=21.00,BaseImponible=1000.00,CuotaRepercutida=210.00))))))")},
                    {},
                    {}};
    }
    {
        TaxInvoice t = invoice("R", "RES-1");
        t.invoice.claveFactura = QStringLiteral("F4");
        // A summary names its last invoice in NumSerieFacturaEmisorResumenFin. It carries no
        // Contraparte.
        t.invoice.ultFactura = QStringLiteral("RES-99");
        totals(t);
        out << Case{"issued summary F4", t,
                    {QStringLiteral("IDFactura(IDEmisorFactura(NIF=B12345678),NumSerieFacturaEmisor=RES-1,"
                                    "NumSerieFacturaEmisorResumenFin=RES-99,FechaExpedicionFacturaEmisor=05-10-2024)")},
                    {QStringLiteral("Contraparte"), QStringLiteral("FacturasAgrupadas")},
                    {}};
    }
    {
        TaxInvoice t = invoice("S", "AG-1");
        t.invoice.claveFactura = QStringLiteral("F4");
        // priFactura is set but no tickets are. The expectation is ResumenFin=T-40 with no grouped
        // invoices.
        t.invoice.priFactura = QStringLiteral("T-1");
        t.invoice.ultFactura = QStringLiteral("T-40");
        totals(t);
        // A summary entry names the last invoice of its run; grouping is
        // for tickets replaced by an invoice.
        out << Case{"received summary F4", t,
                    {QStringLiteral("IDFactura(IDEmisorFactura(NIF=A11111111),NumSerieFacturaEmisor=AG-1,"
                                    "NumSerieFacturaEmisorResumenFin=T-40,FechaExpedicionFacturaEmisor=05-10-2024)"),
                     QStringLiteral("TipoFactura=F4,ClaveRegimenEspecialOTrascendencia=01")},
                    {QStringLiteral("FacturasAgrupadas")},
                    {}};
    }
    {
        TaxInvoice t = invoice("S", "AG-2");
        t.invoice.claveFactura = QStringLiteral("F3");
        t.invoice.priFactura = QStringLiteral("T-7");
        t.invoice.ultFactura = QStringLiteral("T-7");
        // With one ticket known, FacturasAgrupadas lists it with the ticket's own date
        // (30-09-2024), not the invoice's date.
        t.tickets = {{QStringLiteral("T-7"), QDate(2024, 9, 30)}};
        totals(t);
        out << Case{"received F3 of one invoice", t,
                    {QStringLiteral("FacturasAgrupadas(IDFacturaAgrupada(NumSerieFacturaEmisor=T-7,"
                                    "FechaExpedicionFacturaEmisor=30-09-2024))")},
                    {},
                    {}};
    }
    {
        TaxInvoice t = invoice("S", "FX-1");
        // A document other than a NIF (tipoNif 3) with an empty country makes the invoice
        // incomplete.
        foreignParty(t, 3, "X1234567", "");
        totals(t);
        out << Case{"foreign supplier without country", t, {}, {},
                    {QStringLiteral("Falta el país del proveedor, identificado con un documento distinto del NIF.")}};
    }
    {
        TaxInvoice t = invoice("S", "FX-2");
        // With the country given, the same IDOtro identifies the supplier both as issuer and as
        // other party.
        foreignParty(t, 3, "X1234567", "US");
        totals(t);
        out << Case{"foreign supplier with its country", t,
                    {QStringLiteral("IDEmisorFactura(IDOtro(CodigoPais=US,IDType=03,ID=X1234567))"),
                     QStringLiteral("Contraparte(NombreRazon=Parte, S.A.,IDOtro(CodigoPais=US,IDType=03,ID=X1234567))")},
                    {},
                    {}};
    }
    {
        TaxInvoice t = invoice("S", "ISP-1");
        t.invoice.isp = QStringLiteral("S");
        // Reverse charge leaves the 210.00 out of the total, so ImporteTotal is 1,000.00. The full
        // VAT is still expected as CuotaDeducible.
        totals(t, true);
        out << Case{"received reverse charge", t,
                    {QStringLiteral("DesgloseFactura(InversionSujetoPasivo(DetalleIVA(TipoImpositivo=21.00,"
                                    "BaseImponible=1000.00,CuotaSoportada=210.00)))"),
                     QStringLiteral("CuotaDeducible=210.00"), QStringLiteral("ImporteTotal=1000.00")},
                    {QStringLiteral("DesgloseIVA")},
                    {}};
    }
    {
        TaxInvoice t = invoice("R", "ISP-2");
        t.invoice.isp = QStringLiteral("S");
        totals(t, true);
        // For an issued reverse charge the expected detail is S2 at 0.00 %, with no VAT charged,
        // even though the books hold 21 %.
        out << Case{"issued reverse charge", t,
                    {QStringLiteral("Sujeta(NoExenta(TipoNoExenta=S2,DesgloseIVA(DetalleIVA(TipoImpositivo=0.00,"
                                    "BaseImponible=1000.00,CuotaRepercutida=0.00))))")},
                    {QStringLiteral("Exenta")},
                    {}};
    }
    {
        TaxInvoice t = invoice("S", "AIB-1");
        t.invoice.intracomun = QStringLiteral("S");
        foreignParty(t, 2, "FR12345678901", "FR");
        // An intra-EU acquisition is also totalled as reverse charge. It is expected under key 09
        // in a plain DesgloseIVA, not in InversionSujetoPasivo.
        totals(t, true);
        out << Case{"intra-EU acquisition", t,
                    {QStringLiteral("ClaveRegimenEspecialOTrascendencia=09"),
                     QStringLiteral("DesgloseFactura(DesgloseIVA(DetalleIVA(TipoImpositivo=21.00,BaseImponible=1000.00,"
                                    "CuotaSoportada=210.00)))")},
                    {QStringLiteral("InversionSujetoPasivo")},
                    {}};
    }
    {
        TaxInvoice t = invoice("R", "EIB-1");
        t.invoice.intracomun = QStringLiteral("S");
        // Operation type B with a foreign EU party moves the breakdown under
        // DesgloseTipoOperacion/Entrega. A 0 % line there is exempt with cause E5.
        t.invoice.tipoOperacion = QStringLiteral("B");
        foreignParty(t, 2, "DE123456789", "DE");
        t.invoice.rates[0] = rateLine(100000, 0);
        totals(t);
        out << Case{"intra-EU delivery", t,
                    {QStringLiteral("TipoDesglose(DesgloseTipoOperacion(Entrega(Sujeta(Exenta(DetalleExenta("
                                    "CausaExencion=E5,BaseImponible=1000.00))))))")},
                    {QStringLiteral("NoExenta")},
                    {}};
    }
    {
        TaxInvoice t = invoice("R", "EXP-1");
        // Regime key 02 with a non-EU party at 0 % is expected as exempt with cause E2.
        t.invoice.claveRegimen = QStringLiteral("02");
        foreignParty(t, 4, "P-77", "US");
        t.invoice.rates[0] = rateLine(250000, 0);
        totals(t);
        out << Case{"export", t,
                    {QStringLiteral("ClaveRegimenEspecialOTrascendencia=02"),
                     QStringLiteral("Entrega(Sujeta(Exenta(DetalleExenta(CausaExencion=E2,BaseImponible=2500.00))))")},
                    {},
                    {}};
    }
    {
        TaxInvoice t = invoice("S", "BI-1");
        t.invoice.inversion = QStringLiteral("S");
        // A second slot of 100.00 at 10 % gives 10.00 VAT. The capital goods flag is expected on
        // each DetalleIVA, not just once.
        t.invoice.rates[1] = rateLine(10000, 10);
        totals(t);
        out << Case{"capital goods", t,
                    {QStringLiteral("DesgloseIVA(DetalleIVA(TipoImpositivo=21.00,BaseImponible=1000.00,"
                                    "CuotaSoportada=210.00,BienInversion=S),DetalleIVA(TipoImpositivo=10.00,"
                                    "BaseImponible=100.00,CuotaSoportada=10.00,BienInversion=S))")},
                    {},
                    {}};
    }
    {
        TaxInvoice t = invoice("R", "IRPF-1");
        // 150.00 withheld brings totalFact to 1,060.00. The request's ImporteTotal is still
        // expected to be 1,210.00, base plus VAT, without the withholding.
        t.invoice.irpf = Amount::fromCents(15000);
        totals(t);
        EXPECT_EQ(t.invoice.totalFact, Amount::fromCents(106000));
        out << Case{"withholding", t, {QStringLiteral("ImporteTotal=1210.00")}, {}, {}};
    }
    {
        // The agency's period is the month of the booking, whatever the
        // invoice's date or the fiscal year's first day.
        TaxInvoice t = invoice("R", "FY-1");
        // The booking falls in December and the invoice date in November. Periodo=12 follows the
        // booking.
        t.invoice.fAsiento = QDate(2024, 12, 2);
        t.invoice.fecha = QDate(2024, 11, 29);
        totals(t);
        out << Case{"period of the booking date", t,
                    {QStringLiteral("PeriodoLiquidacion(Ejercicio=2024,Periodo=12)")}, {}, {}};
    }
    {
        TaxInvoice t = invoice("R", "SRV-1");
        t.invoice.tipoOperacion = QStringLiteral("S");
        foreignParty(t, 2, "IT12345678901", "IT");
        totals(t);
        out << Case{"services abroad", t,
                    {QStringLiteral("DesgloseTipoOperacion(PrestacionServicios(Sujeta(NoExenta(TipoNoExenta=S1,"
                                    "DesgloseIVA(DetalleIVA(TipoImpositivo=21.00,BaseImponible=1000.00,"
                                    "CuotaRepercutida=210.00))))))")},
                    {},
                    {}};
    }
    {
        TaxInvoice t = invoice("R", "SRV-2");
        t.invoice.tipoOperacion = QStringLiteral("S");
        foreignParty(t, 2, "IT12345678901", "IT");
        t.invoice.rates[0] = rateLine(100000, 21, 520);
        totals(t);
        out << Case{"services abroad with a surcharge", t, {}, {},
                    {QStringLiteral("Una prestación de servicios a un cliente extranjero no admite recargo de "
                                    "equivalencia.")}};
    }
    {
        // A ticket to the generic cash customer: no identity to give.
        TaxInvoice t = invoice("R", "T-1");
        t.invoice.claveFactura = QStringLiteral("F2");
        // With no NIF and no company name, only the title is left, and no Contraparte may appear.
        t.nif.clear();
        t.razonSocial.clear();
        t.titulo = QStringLiteral("Clientes contado");
        // 100.00 at 21 % gives an ImporteTotal of 121.00.
        t.invoice.rates[0] = rateLine(10000, 21);
        totals(t);
        out << Case{"simplified invoice without a customer", t,
                    {QStringLiteral("FacturaExpedida(TipoFactura=F2,ClaveRegimenEspecialOTrascendencia=01,"
                                    "ImporteTotal=121.00,DescripcionOperacion=Mercaderías,TipoDesglose(DesgloseFactura(")},
                    {QStringLiteral("Contraparte")},
                    {}};
    }
    {
        TaxInvoice t = invoice("R", "T-2");
        t.invoice.claveFactura = QStringLiteral("F2");
        totals(t);
        out << Case{"simplified invoice to an identified customer", t,
                    {QStringLiteral("Contraparte(NombreRazon=Parte, S.A.,NIF=A11111111)")}, {}, {}};
    }
    {
        TaxInvoice t = invoice("R", "T-3");
        t.invoice.claveFactura = QStringLiteral("R5");
        t.invoice.tipoFacRectif = QStringLiteral("I");
        t.nif.clear();
        // A rectified ticket of −10.00 with its NIF cleared must still carry no Contraparte.
        t.invoice.rates[0] = rateLine(-1000, 21);
        totals(t);
        out << Case{"rectified ticket without a customer", t, {QStringLiteral("TipoFactura=R5")},
                    {QStringLiteral("Contraparte")}, {}};
    }
    {
        // The customs document of an import: the holder is its issuer and
        // its other party, whoever supplied the goods.
        TaxInvoice t = invoice("S", "DUA-1");
        t.invoice.claveFactura = QStringLiteral("F5");
        // The foreign party has an empty NIF. The holder's NIF and name are expected both as
        // issuer and as Contraparte, with no IDOtro anywhere. FechaRegContable comes from the
        // booking date, 07-10-2024.
        foreignParty(t, 3, "", "CN");
        totals(t);
        out << Case{"import", t,
                    {QStringLiteral("IDEmisorFactura(NIF=B12345678)"),
                     QStringLiteral("Contraparte(NombreRazon=Empresa, S.L.,NIF=B12345678),FechaRegContable=07-10-2024")},
                    {QStringLiteral("IDOtro")},
                    {}};
    }
    {
        // Services to businesses abroad are supplied where the customer
        // is: not subject here, within the EU or outside it.
        TaxInvoice t = invoice("R", "SRV-CH");
        t.invoice.tipoOperacion = QStringLiteral("S");
        // tipoNif 6 with a non-EU country and a 0 % line is expected as NoSujeta, carrying the
        // whole 1,000.00 base as ImporteTAIReglasLocalizacion.
        foreignParty(t, 6, "CHE-123.456.789", "CH");
        t.invoice.rates[0] = rateLine(100000, 0);
        totals(t);
        out << Case{"services to a Swiss business", t,
                    {QStringLiteral("TipoDesglose(DesgloseTipoOperacion(PrestacionServicios(NoSujeta("
                                    "ImporteTAIReglasLocalizacion=1000.00))))")},
                    {QStringLiteral("Sujeta"), QStringLiteral("Exenta")},
                    {}};
    }
    {
        TaxInvoice t = invoice("R", "SRV-FR");
        t.invoice.tipoOperacion = QStringLiteral("S");
        t.invoice.intracomun = QStringLiteral("S");
        foreignParty(t, 2, "FR12345678901", "FR");
        // The bases split by rate. The 800.00 at 0 % goes to NoSujeta and the 200.00 at 21 %
        // (42.00 VAT) to Sujeta/NoExenta, within the same PrestacionServicios.
        t.invoice.rates[0] = rateLine(80000, 0);
        t.invoice.rates[1] = rateLine(20000, 21);
        totals(t);
        out << Case{"services to a French business", t,
                    {QStringLiteral("PrestacionServicios(Sujeta(NoExenta(TipoNoExenta=S1,DesgloseIVA(DetalleIVA("
                                    "TipoImpositivo=21.00,BaseImponible=200.00,CuotaRepercutida=42.00)))),"
                                    "NoSujeta(ImporteTAIReglasLocalizacion=800.00))")},
                    {QStringLiteral("Exenta")},
                    {}};
    }
    {
        TaxInvoice t = invoice("R", "CERO-1");
        // Every slot is now empty, so all sums are zero and the invoice has no base to declare.
        t.invoice.rates[0] = {};
        totals(t);
        out << Case{"issued without bases", t, {}, {}, {QStringLiteral("La factura no tiene ninguna base imponible.")}};
    }
    {
        TaxInvoice t = invoice("S", "SINCLAVE-1");
        // Two data are missing at once. siiFaltan must list both messages in this order, because
        // the test compares the lists as a whole.
        t.invoice.claveRegimen.clear();
        t.razonSocial.clear();
        t.titulo.clear();
        totals(t);
        out << Case{"type without regime key, party without name", t, {}, {},
                    {QStringLiteral("Falta la clave de régimen especial o trascendencia."),
                     QStringLiteral("Falta el nombre o razón social del proveedor.")}};
    }
    {
        TaxInvoice t = invoice("R", "RE-3");
        // A rectifying key without tipoFacRectif is incomplete.
        t.invoice.claveFactura = QStringLiteral("R2");
        totals(t);
        out << Case{"credit note without its kind", t, {}, {},
                    {QStringLiteral("Falta el tipo de rectificación (S, por sustitución, o I, por diferencias).")}};
    }
    {
        // An invoice replacing tickets goes to its customer like any other,
        // with the tickets when the books know them.
        TaxInvoice t = invoice("R", "F-0801");
        t.invoice.claveFactura = QStringLiteral("F3");
        totals(t);
        out << Case{"issued F3 without the replaced tickets", t,
                    {QStringLiteral("IDFactura(IDEmisorFactura(NIF=B12345678),NumSerieFacturaEmisor=F-0801,"
                                    "FechaExpedicionFacturaEmisor=05-10-2024)"),
                     QStringLiteral("TipoFactura=F3,ClaveRegimenEspecialOTrascendencia=01,ImporteTotal=1210.00"),
                     QStringLiteral("Contraparte(NombreRazon=Parte, S.A.,NIF=A11111111)")},
                    {QStringLiteral("FacturasAgrupadas"), QStringLiteral("NumSerieFacturaEmisorResumenFin")},
                    {}};
        // The Case above took its own copy of t, so reusing t here leaves that case unchanged. The
        // amounts are unchanged too, so totals is not called again.
        t.invoice.numDoc = QStringLiteral("F-0802");
        t.invoice.priFactura = QStringLiteral("T-101");
        t.invoice.ultFactura = QStringLiteral("T-140");
        // Each ticket of its own date, as its book holds it.
        t.tickets = {{QStringLiteral("T-101"), QDate(2024, 10, 2)}, {QStringLiteral("T-140"), QDate(2024, 10, 4)}};
        out << Case{"issued F3 with the replaced tickets", t,
                    {QStringLiteral("TipoFactura=F3,FacturasAgrupadas(IDFacturaAgrupada(NumSerieFacturaEmisor=T-101,"
                                    "FechaExpedicionFacturaEmisor=02-10-2024),IDFacturaAgrupada(NumSerieFacturaEmisor=T-140,"
                                    "FechaExpedicionFacturaEmisor=04-10-2024)),ClaveRegimenEspecialOTrascendencia=01"),
                     QStringLiteral("Contraparte(NombreRazon=Parte, S.A.,NIF=A11111111)")},
                    {QStringLiteral("NumSerieFacturaEmisorResumenFin")},
                    {}};
    }
    {
        // A VAT number of another member state carries its state's code
        // ("EL" for Greece), typed or not.
        const struct {
            const char* tipo;
            const char* numero;
            const char* nif;
            const char* pais;
            const char* idOtro;
        } eu[] = {
            {"R", "F-0702", "12345678901", "FR", "IDOtro(CodigoPais=FR,IDType=02,ID=FR12345678901)"},
            {"R", "F-0703", "094012345", "GR", "IDOtro(CodigoPais=GR,IDType=02,ID=EL094012345)"},
            {"R", "F-0704", "EL094012345", "GR", "IDOtro(CodigoPais=GR,IDType=02,ID=EL094012345)"},
            {"R", "F-0705", "fr 123-456-789-01", "FR", "IDOtro(CodigoPais=FR,IDType=02,ID=FR12345678901)"},
            {"S", "C-0703", "GR094012345", "GR", "IDEmisorFactura(IDOtro(CodigoPais=GR,IDType=02,ID=EL094012345))"},
        };
        // Each row checks how the VAT number is normalised. A missing state prefix is added.
        // Greece's GR becomes EL. Lowercase, spaces and hyphens are reduced, as in "fr
        // 123-456-789-01" becoming FR12345678901. The received row checks the same in
        // IDEmisorFactura.
        for (const auto& e : eu) {
            TaxInvoice t = invoice(e.tipo, e.numero);
            foreignParty(t, 2, e.nif, e.pais);
            totals(t);
            out << Case{e.numero, t, {QString::fromLatin1(e.idOtro)}, {}, {}};
        }
        TaxInvoice t = invoice("R", "F-0706");
        // A German number with France as the country must make the invoice incomplete, with a
        // message quoting both.
        foreignParty(t, 2, "DE123456789", "FR");
        totals(t);
        out << Case{"VAT number of another state", t, {}, {},
                    {QStringLiteral("El NIF-IVA del cliente (DE123456789) es de otro Estado miembro que su país (FR).")}};
    }
    {
        // A retailer under the surcharge regime deducts neither the
        // surcharge nor the VAT it bears.
        TaxInvoice t = invoice("S", "M-1");
        // The sums are 1000 + 500 base, 210 + 50 VAT and 52 + 7 surcharge, giving an ImporteTotal
        // of 1,819.00. CuotaDeducible is expected to be 0.00.
        t.invoice.rates[0] = rateLine(100000, 21, 520);
        t.invoice.rates[1] = rateLine(50000, 10, 140);
        totals(t);
        out << Case{"received with two rates and surcharge", t,
                    {QStringLiteral("DesgloseIVA(DetalleIVA(TipoImpositivo=21.00,BaseImponible=1000.00,CuotaSoportada=210.00,"
                                    "TipoRecargoEquivalencia=5.20,CuotaRecargoEquivalencia=52.00),DetalleIVA(TipoImpositivo=10.00,"
                                    "BaseImponible=500.00,CuotaSoportada=50.00,TipoRecargoEquivalencia=1.40,"
                                    "CuotaRecargoEquivalencia=7.00))"),
                     QStringLiteral("ImporteTotal=1819.00"), QStringLiteral("CuotaDeducible=0.00")},
                    {},
                    {}};
    }
    return out;
}

// The records of a request, by invoice number.
QHash<QString, const test::XmlNode*> records(const test::XmlNode& root)
{
    QList<const test::XmlNode*> all;
    // Issued and received records are both gathered, so one helper serves either book.
    test::collect(root, QStringLiteral("RegistroLRFacturasEmitidas"), all);
    test::collect(root, QStringLiteral("RegistroLRFacturasRecibidas"), all);
    QHash<QString, const test::XmlNode*> out;
    for (const test::XmlNode* r : all)
        for (const test::XmlNode& c : r->children)
            if (c.name == QLatin1String("IDFactura"))
                for (const test::XmlNode& f : c.children)
                    if (f.name == QLatin1String("NumSerieFacturaEmisor"))
                        out.insert(f.text, r);
    return out;
}

// Sends each book's cases through a request, validates the whole request against the schema, then
// checks each case's record against its expected pieces and absent names.
TEST(SiiRequestSchema, EveryKindOfInvoiceAsTheSchemaAsks)
{
    const QList<Case> all = cases();
    QList<TaxInvoice> issued, received;
    // Cases go to the issued or received book by kind, because each request holds one book.
    for (const Case& c : all)
        (c.invoice.issued() ? issued : received) << c.invoice;
    const test::SiiSchema schema;
    for (const QList<TaxInvoice>& book : {issued, received}) {
        // A request is built from the whole book, incomplete invoices included. Those are expected
        // to be left out of it.
        const QByteArray xml = siiRequest(kTitular, book, kNs);
        QString error;
        const test::XmlNode root = test::parseXml(xml, &error);
        // An unparsable request stops this test, since nothing after it can be checked.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QStringList breaches = schema.check(root);
        EXPECT_TRUE(breaches.isEmpty()) << breaches.join(u'\n').toStdString();
        const QHash<QString, const test::XmlNode*> byNumber = records(root);
        for (const Case& c : all) {
            // book.first() requires both books to be non-empty, which the cases guarantee. Cases
            // of the other book are skipped here and checked on its pass.
            if (c.invoice.issued() != book.first().issued())
                continue;
            SCOPED_TRACE(c.name);
            // The list of missing data must match exactly, message by message and in order.
            EXPECT_EQ(siiFaltan(c.invoice), c.faltan);
            // value() gives null when no record has that number. That is the expected result for
            // an incomplete invoice.
            const test::XmlNode* record = byNumber.value(c.invoice.invoice.numDoc);
            if (!c.faltan.isEmpty()) {
                EXPECT_FALSE(record) << "left out";
                continue;
            }
            ASSERT_TRUE(record);
            const QString outline = test::outline(*record);
            // The outline writes elements as Name(children) and Name=text, joined by commas, as
            // the expected pieces show. Each piece must occur as a substring.
            for (const QString& piece : c.present)
                EXPECT_TRUE(outline.contains(piece)) << piece.toStdString() << "\n in " << outline.toStdString();
            // The name must be preceded by "(" or "," and followed by "(" or "=". That way
            // "Exenta" does not match inside "NoExenta", nor NumSerieFacturaEmisor inside
            // NumSerieFacturaEmisorResumenFin.
            for (const QString& name : c.absent)
                EXPECT_FALSE(outline.contains(QRegularExpression(QStringLiteral("[(,]%1[(=]").arg(name))))
                    << name.toStdString() << "\n in " << outline.toStdString();
        }
    }
}

// Checks the page of the check listing that names what is missing: first the holder's data, then
// the invoices left out, each message on its own row.
TEST(SiiRequestSchema, WhatTheBooksLackIsListedByInvoice)
{
    QList<TaxInvoice> received;
    for (const Case& c : cases())
        if (!c.invoice.issued())
            received << c.invoice;
    // A holder name of only spaces must count as missing.
    const SiiTitular sinNombre{QStringLiteral("B12345678"), QStringLiteral("  ")};
    RecordingListingSink sink;
    TestProgressRunner runner;
    ASSERT_TRUE(writeSiiListing(sink, SiiLibro::Recibidas, sinNombre, received, runner));
    // The loop keeps the last new page, which is expected to be the page of missing data.
    qsizetype page = -1;
    for (qsizetype i = 0; i < sink.entries.size(); ++i)
        if (sink.entries[i].kind == RecordingListingSink::Kind::NewPage)
            page = i;
    ASSERT_GE(page, 0);
    EXPECT_EQ(sink.entries[page].title, kTituloSiiFaltan);
    QStringList lines;
    // Group headers become one line each. Data rows give the trimmed invoice number and the
    // message, joined by "|".
    for (qsizetype i = page; i < sink.entries.size(); ++i) {
        const RecordingListingSink::Entry& e = sink.entries[i];
        if (e.kind == RecordingListingSink::Kind::Group)
            lines << e.texts.value_or(QStringList()).join(u' ');
        else if (e.kind == RecordingListingSink::Kind::DataRow)
            lines << e.values[0].toText().trimmed() + u'|' + e.values[3].toText();
    }
    // Only received cases are listed: FX-1 and SINCLAVE-1. A second message for the same invoice,
    // like the holder's own line, has an empty number column.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Sin estos datos de la empresa no se puede generar el fichero"),
                                  QStringLiteral("|Falta la razón social de la empresa."),
                                  QStringLiteral("Facturas que se dejarán fuera del fichero"),
                                  QStringLiteral("FX-1|Falta el país del proveedor, identificado con un documento "
                                                 "distinto del NIF."),
                                  QStringLiteral("SINCLAVE-1|Falta la clave de régimen especial o trascendencia."),
                                  QStringLiteral("|Falta el nombre o razón social del proveedor.")}));

    // No holder name: no file; nothing complete: no file either.
    test::WorkingFolder folder;
    const QString path = siiFichero(SiiLibro::Recibidas, QDate(2024, 11, 2));
    // A blank holder name makes the export fail, even though complete invoices exist.
    EXPECT_EQ(exportSii(path, sinNombre, received, kNs, runner).status, ExportOutcome::Failed);
    QList<TaxInvoice> incomplete;
    for (const TaxInvoice& t : received)
        if (!siiFaltan(t).isEmpty())
            incomplete << t;
    // When every invoice lacks something, the outcome is Empty rather than Failed. The next check
    // shows that neither call left a file at the path.
    EXPECT_EQ(exportSii(path, kTitular, incomplete, kNs, runner).status, ExportOutcome::Empty);
    EXPECT_FALSE(QFile::exists(path));
}

// A Canary Islands establishment's invoices bear IGIC: the service takes
// none of them, whatever their regime key, and the check listing says so.
TEST(SiiRequestSchema, IgicInvoicesStayOutOfTheRequest)
{
    // Builds an IGIC invoice at 7 % in the books F (issued) or S (received), with the regime key
    // given. Key 08 checks that no key brings it into the request.
    auto igic = [](const char* tipo, const char* numero, qint64 base, const char* claveRegimen) {
        TaxInvoice t = invoice(tipo, numero);
        t.invoice.igic = QStringLiteral("S");
        t.invoice.libro = t.issued() ? QStringLiteral("F") : QStringLiteral("S");
        t.invoice.claveRegimen = QString::fromLatin1(claveRegimen);
        t.invoice.rates[0] = rateLine(base, 7);
        totals(t);
        return t;
    };
    const QList<TaxInvoice> issued{igic("R", "IG-1", 250000, "01"), invoice("R", "IVA-1"), igic("R", "IG-2", 150000, "08")};
    const QList<TaxInvoice> received{igic("S", "IG-3", 400000, "01")};
    for (const TaxInvoice& t : issued + received) {
        SCOPED_TRACE(t.invoice.numDoc.toStdString());
        // IGIC invoices are complete. They are not missing data, but declared out of scope by
        // siiNoSeDeclara.
        EXPECT_EQ(siiFaltan(t), QStringList());
        // The reason is empty only for invoices whose igic flag does not start with "S", which
        // here is IVA-1 alone.
        EXPECT_EQ(siiNoSeDeclara(t).isEmpty(), !t.invoice.igic.startsWith(u'S'));
    }

    QString error;
    const test::XmlNode root = test::parseXml(siiRequest(kTitular, issued, kNs), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(test::SiiSchema().check(root), QStringList());
    // Of the three issued invoices, only the VAT one may reach the request.
    EXPECT_EQ(records(root).keys(), QList<QString>{QStringLiteral("IVA-1")});

    RecordingListingSink sink;
    TestProgressRunner runner;
    ASSERT_TRUE(writeSiiListing(sink, SiiLibro::Emitidas, kTitular, issued, runner));
    QStringList listed;
    // Invoice rows of this listing have twelve values, with the number in the sixth. Rows of other
    // pages are filtered out by that count.
    for (const RecordingListingSink::Entry& e : sink.entries)
        if (e.kind == RecordingListingSink::Kind::DataRow && e.values.size() == 12)
            listed << e.values[5].toText();
    EXPECT_EQ(listed, QStringList{QStringLiteral("IVA-1")});
    const QString why = QStringLiteral("Factura con IGIC: el SII solo recoge las operaciones sujetas al IVA.");
    // The IGIC page opens with a count, then one row per invoice with the same reason.
    EXPECT_EQ(test::leftOutPage(sink, kTituloSiiIgic),
              (QStringList{QStringLiteral("2 facturas que no se declaran en el SII"), QStringLiteral("IG-1|") + why,
                           QStringLiteral("IG-2|") + why}));

    // A book of IGIC invoices only: no file.
    test::WorkingFolder folder;
    const QString path = siiFichero(SiiLibro::Recibidas, QDate(2024, 11, 2));
    // A book holding only IGIC invoices gives Empty and writes no file.
    EXPECT_EQ(exportSii(path, kTitular, received, kNs, runner).status, ExportOutcome::Empty);
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace lodrix
