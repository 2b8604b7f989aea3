/*
 * Builds the SOAP request that submits a book of issued or received invoices to the SII, along
 * with its check listing. selectSii takes the oldest invoices of a period not yet sent, up to a
 * limit. siiNoSeDeclara and siiFaltan decide which of them can go, and writeSiiListing reports the
 * same split. siiRequest writes one RegistroLR per invoice that can go, grouping consecutive
 * issued or received invoices under one Suministro block with its header. SoapLines writes the XML
 * line by line and keeps the stack of open elements, so each close() ends the innermost one. The
 * test/final mode and the namespace hosts come from the INI section "SII".
 */
#include "tax/sii.h"

#include "core/pathfuncs.h"
#include "journal/invoicereading.h"
#include "listing/listingsink.h"
#include "platform/inifile.h"
#include "platform/progress.h"
#include "platform/sqlitedatasource.h"
#include "platform/workdir.h"
#include "tax/taxfields.h"

#include <algorithm>

namespace lodrix {

namespace {

const QString kSection = QStringLiteral("SII");
// These defaults can be overridden by the INI keys ServidorSoap and ServidorAEAT; see
// siiNamespaces.
const QString kSoapHost = QStringLiteral("http://schemas.xmlsoap.org");
const QString kAgencyHost = QStringLiteral("https://www2.agenciatributaria.gob.es");
const QString kSchemaPath = QStringLiteral("/static_files/common/internet/dep/aplicaciones/es/aeat/ssii/fact/ws/");

// The Char ranges of XML 1.0. Any other code point is dropped by TEXTO.
bool allowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// The lines of the request. Names and attribute names come from this file
// only; every value goes through TEXTO.
class SoapLines {
public:
    void declaration() { line(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")); }
    // Attribute values go through TEXTO, and double quotes are escaped as well, since every value
    // here is quoted with them. The element name is pushed after its line is written.
    void open(const char* name, const QList<std::pair<const char*, QString>>& attributes = {})
    {
        QString tag = QStringLiteral("<") + QLatin1String(name);
        for (const auto& [attribute, value] : attributes)
            tag += u' ' + QLatin1String(attribute) + QStringLiteral("=\"") + TEXTO(value).replace(u'"', QStringLiteral("&quot;")) + u'"';
        line(tag + u'>');
        open_ << name;
    }
    // The name is popped before the line is written, so the closing tag gets the same indentation
    // as its opening tag.
    void close()
    {
        const char* name = open_.takeLast();
        line(QStringLiteral("</") + QLatin1String(name) + u'>');
    }
    void empty(const char* name) { line(QStringLiteral("<") + QLatin1String(name) + QStringLiteral("/>")); }
    void element(const char* name, const QString& text)
    {
        const QLatin1String n(name);
        line(u'<' + n + u'>' + TEXTO(text) + QStringLiteral("</") + n + u'>');
    }
    void amount(const char* name, Amount a) { element(name, a.toFixed()); }
    void rate(const char* name, Amount percent) { amount(name, percent); }
    // An invalid date writes an empty element rather than leaving the element out.
    void date(const char* name, const QDate& d) { element(name, d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString()); }
    QByteArray bytes() const { return out_; }

private:
    // Lines are joined by CR LF with none after the last one, and each is indented one space per
    // element still open.
    void line(const QString& text)
    {
        if (!out_.isEmpty())
            out_ += "\r\n";
        out_ += QByteArray(open_.size(), ' ') + text.toUtf8();
    }
    QByteArray out_;
    QList<const char*> open_;
};


QString tipoFactura(const TaxInvoice& t)
{
    // A blank invoice type defaults to F1.
    const QString key = t.invoice.claveFactura.trimmed();
    return key.isEmpty() ? QStringLiteral("F1") : key;
}

bool isForeign(const TaxInvoice& t)
{
    // Document types 2 to 6, or a NIF beginning with 'N', make the party foreign.
    return (t.tipoNif >= 2 && t.tipoNif <= 6) || t.nif.trimmed().startsWith(u'N');
}

// Whom the record names as the other party: nobody on an issued summary or
// on a simplified invoice to an unidentified customer (a ticket), the
// holder itself on an import (its customs document is the holder's own).
// An invoice replacing tickets goes to its customer like any other.
enum class Counterpart { None, Party, Holder };

Counterpart counterpart(const TaxInvoice& t)
{
    const InvoiceReading r = readInvoice(t.invoice);
    if (r.issued) {
        if (r.summary)
            return Counterpart::None;
        // A simplified issued invoice with no customer NIF names nobody. With a NIF, it names the
        // customer.
        return r.simplified && t.nif.trimmed().isEmpty() ? Counterpart::None : Counterpart::Party;
    }
    return r.import ? Counterpart::Holder : Counterpart::Party;
}

// The breakdown by kind of operation is for a customer identified abroad.
bool foreignCustomer(const TaxInvoice& t)
{
    return counterpart(t) == Counterpart::Party && isForeign(t);
}

// The VAT is due by the buyer: on an issued invoice the supplier charges
// none; on a received one it goes in its own block.
bool reverseCharge(const TaxInvoice& t)
{
    return readInvoice(t.invoice).reverseCharge;
}

bool intraEu(const TaxInvoice& t)
{
    return readInvoice(t.invoice).intraEu;
}

// Received intra-EU acquisitions always carry the agency's key 09.
QString claveRegimen(const TaxInvoice& t)
{
    // An invoice with no ClaveFactura takes a fixed key that depends only on the book.
    // selectionWhere admits such invoices only within the fixed dates selectSii passes.
    if (t.invoice.claveFactura.trimmed().isEmpty())
        return t.issued() ? QStringLiteral("16") : QStringLiteral("14");
    // A received intra-EU invoice always takes 09, whatever key is stored.
    if (!t.issued() && intraEu(t))
        return QStringLiteral("09");
    return t.invoice.claveRegimen.trimmed();
}

bool isInmueble(const TaxInvoice& t)
{
    const QString r = claveRegimen(t);
    // Only issued invoices with regime keys 11, 12 or 13 carry property data.
    return t.issued() && (r == QLatin1String("11") || r == QLatin1String("12") || r == QLatin1String("13"));
}

// Services abroad have their own block, which holds no surcharge.
bool isServiciosExtranjero(const TaxInvoice& t)
{
    return t.issued() && foreignCustomer(t) && t.invoice.tipoOperacion == QLatin1String("S");
}

QString causaExencion(const TaxInvoice& t)
{
    // The checks are made in order, so an intra-EU invoice gets E5 even when its regime key is 02.
    if (intraEu(t))
        return QStringLiteral("E5");
    if (claveRegimen(t) == QLatin1String("02"))
        return QStringLiteral("E2");
    return QStringLiteral("E6");
}

void idOtro(SoapLines& x, const TaxInvoice& t)
{
    x.open("sii:IDOtro");
    x.element("sii:CodigoPais", t.pais);
    // IDType is "07" when no NIF is typed. Otherwise it is the document type padded to two digits,
    // e.g. 2 gives "02".
    x.element("sii:IDType", t.nif.trimmed().isEmpty() ? QStringLiteral("07") : QString::number(t.tipoNif).rightJustified(2, u'0'));
    x.element("sii:ID", foreignId(t));
    x.close();
}

QString nombreContraparte(const TaxInvoice& t)
{
    return t.razonSocial.trimmed().isEmpty() ? t.titulo : t.razonSocial;
}

void Contraparte(SoapLines& x, const SiiTitular& titular, const TaxInvoice& t)
{
    const Counterpart who = counterpart(t);
    // With no counterpart, the Contraparte element is left out entirely.
    if (who == Counterpart::None)
        return;
    x.open("sii:Contraparte");
    if (who == Counterpart::Holder) {
        x.element("sii:NombreRazon", titular.razonSocial);
        x.element("sii:NIF", GETNIF(titular.nif));
    } else {
        x.element("sii:NombreRazon", nombreContraparte(t));
        // Document types 0 and 1 go as a Spanish NIF; any higher type goes under IDOtro.
        if (t.tipoNif <= 1)
            x.element("sii:NIF", GETNIF(t.nif));
        else
            idOtro(x, t);
    }
    x.close();
}

QList<const books::RateLine*> linesWithBase(const TaxInvoice& t)
{
    // Points into t.invoice.rates, so the list is valid only while t is.
    QList<const books::RateLine*> out;
    for (const books::RateLine& l : t.invoice.rates)
        if (!l.base.isZero())
            out << &l;
    return out;
}

void surcharge(SoapLines& x, const books::RateLine& l)
{
    if (!l.tipoRec.isZero()) {
        x.rate("sii:TipoRecargoEquivalencia", l.tipoRec);
        x.amount("sii:CuotaRecargoEquivalencia", l.rec);
    }
}

void desgloseEmitida(SoapLines& x, const TaxInvoice& t)
{
    // A foreign customer takes the breakdown by kind of operation, one level deeper, under Entrega
    // or PrestacionServicios. That extra level is closed again at the end.
    const bool foreign = foreignCustomer(t);
    const bool servicios = foreign && t.invoice.tipoOperacion == QLatin1String("S");
    x.open("sii:TipoDesglose");
    if (foreign) {
        x.open("sii:DesgloseTipoOperacion");
        x.open(servicios ? "sii:PrestacionServicios" : "sii:Entrega");
    } else {
        x.open("sii:DesgloseFactura");
    }
    const QList<const books::RateLine*> lines = linesWithBase(t);
    // Under reverse charge, every line with a base goes as taxed with key S2, and its rate and
    // quota are written as 0 whatever the books hold.
    if (reverseCharge(t)) {
        // The buyer accounts for the VAT: rate and quota go as 0.
        x.open("sii:Sujeta");
        x.open("sii:NoExenta");
        x.element("sii:TipoNoExenta", QStringLiteral("S2"));
        x.open("sii:DesgloseIVA");
        for (const books::RateLine* l : lines) {
            x.open("sii:DetalleIVA");
            x.rate("sii:TipoImpositivo", Amount());
            x.amount("sii:BaseImponible", l->base);
            x.amount("sii:CuotaRepercutida", Amount());
            x.close();
        }
        x.close();
        x.close();
        x.close();  // Sujeta
    } else {
        // A service to a customer abroad without VAT is supplied where the
        // customer is (the place-of-supply rules): not subject here, unless
        // it is exempt as an export. One exempt block; the books give one
        // cause per invoice, so its lines are one detail.
        const bool located = servicios && causaExencion(t) != QLatin1String("E2");
        Amount exenta;
        Amount noSujeta;
        bool anyExenta = false;
        bool anyNoSujeta = false;
        // Only zero-rate lines are summed into the single exempt or not-subject amount. Lines with
        // a rate go one by one under NoExenta.
        for (const books::RateLine* l : lines)
            if (l->tipoIva.isZero()) {
                (located ? noSujeta : exenta) += l->base;
                (located ? anyNoSujeta : anyExenta) = true;
            }
        const bool anyTaxed =
            std::any_of(lines.begin(), lines.end(), [](const books::RateLine* l) { return !l->tipoIva.isZero(); });
        // Sujeta is written only when something falls under it. An invoice whose lines are all not
        // subject gets only the NoSujeta block.
        if (anyExenta || anyTaxed) {
            x.open("sii:Sujeta");
            if (anyExenta) {
                x.open("sii:Exenta");
                x.open("sii:DetalleExenta");
                x.element("sii:CausaExencion", causaExencion(t));
                x.amount("sii:BaseImponible", exenta);
                x.close();
                x.close();
            }
            if (anyTaxed) {
                x.open("sii:NoExenta");
                x.element("sii:TipoNoExenta", QStringLiteral("S1"));
                x.open("sii:DesgloseIVA");
                for (const books::RateLine* l : lines)
                    if (!l->tipoIva.isZero()) {
                        x.open("sii:DetalleIVA");
                        x.rate("sii:TipoImpositivo", l->tipoIva);
                        x.amount("sii:BaseImponible", l->base);
                        x.amount("sii:CuotaRepercutida", l->iva);
                        surcharge(x, *l);
                        x.close();
                    }
                x.close();
                x.close();
            }
            x.close();  // Sujeta
        }
        if (anyNoSujeta) {
            x.open("sii:NoSujeta");
            x.amount("sii:ImporteTAIReglasLocalizacion", noSujeta);
            x.close();
        }
    }
    if (foreign)
        x.close();
    x.close();  // DesgloseFactura or DesgloseTipoOperacion
    x.close();  // TipoDesglose
}

void desgloseRecibida(SoapLines& x, const SiiTitular& titular, const TaxInvoice& t)
{
    x.open("sii:DesgloseFactura");
    // Reverse-charge details go under InversionSujetoPasivo instead of the ordinary DesgloseIVA;
    // each detail has the same content either way.
    x.open(reverseCharge(t) ? "sii:InversionSujetoPasivo" : "sii:DesgloseIVA");
    QList<const books::RateLine*> lines = linesWithBase(t);
    const books::RateLine none;
    // With no line carrying a base, a default-constructed line stands in, so the block always
    // holds at least one detail.
    if (lines.isEmpty())
        lines << &none;
    // The equivalence surcharge borne is never deductible, nor is the VAT
    // of an invoice that carries one.
    const bool deducted = readInvoice(t.invoice).inputDeducted();
    Amount deducible;
    for (const books::RateLine* l : lines) {
        x.open("sii:DetalleIVA");
        x.rate("sii:TipoImpositivo", l->tipoIva);
        x.amount("sii:BaseImponible", l->base);
        x.amount("sii:CuotaSoportada", l->iva);
        surcharge(x, *l);
        // The capital-goods mark is repeated on every detail of the invoice.
        if (t.invoice.inversion == QLatin1String("S"))
            x.element("sii:BienInversion", QStringLiteral("S"));
        x.close();
        // The deductible quota sums the VAT of every detail, but only when the invoice's input VAT
        // is deducted. The surcharge is never added.
        if (deducted)
            deducible += l->iva;
    }
    x.close();
    x.close();
    // On a received invoice, the counterpart, the accounting date and the deductible quota follow
    // the breakdown, in that order.
    Contraparte(x, titular, t);
    x.date("sii:FechaRegContable", t.invoice.fAsiento);
    x.amount("sii:CuotaDeducible", deducible);
}

void registro(SoapLines& x, const SiiTitular& titular, const TaxInvoice& t)
{
    const bool issued = t.issued();
    const QString tipo = tipoFactura(t);
    x.open(issued ? "siiLR:RegistroLRFacturasEmitidas" : "siiLR:RegistroLRFacturasRecibidas");
    // The agency's periods are calendar months, whatever the fiscal year.
    x.open("sii:PeriodoLiquidacion");
    // Year and month of the accounting date, padded to four and two digits: an entry in March goes
    // as period "03".
    x.element("sii:Ejercicio", QString::number(t.invoice.fAsiento.year()).rightJustified(4, u'0'));
    x.element("sii:Periodo", QString::number(t.invoice.fAsiento.month()).rightJustified(2, u'0'));
    x.close();
    x.open("siiLR:IDFactura");
    x.open("sii:IDEmisorFactura");
    // The issuer is the holder on every issued invoice and on an import. Otherwise the issuer is
    // the supplier, by Spanish NIF or by IDOtro.
    if (issued || counterpart(t) == Counterpart::Holder)
        x.element("sii:NIF", GETNIF(titular.nif));
    else if (t.tipoNif <= 1)
        x.element("sii:NIF", GETNIF(t.nif));
    else
        idOtro(x, t);
    x.close();
    x.element("sii:NumSerieFacturaEmisor", t.invoice.numDoc);
    // A summary invoice also gives the number of its last invoice.
    if (readInvoice(t.invoice).summary)
        x.element("sii:NumSerieFacturaEmisorResumenFin", t.invoice.ultFactura);
    x.date("sii:FechaExpedicionFacturaEmisor", t.invoice.fecha);
    x.close();
    x.open(issued ? "siiLR:FacturaExpedida" : "siiLR:FacturaRecibida");
    x.element("sii:TipoFactura", tipo);
    // Corrective types start with 'R'. The corrected invoice is named only when both its number
    // and a valid date are present, and the corrected amounts go only with type S.
    if (tipo.startsWith(u'R')) {
        x.element("sii:TipoRectificativa", t.invoice.tipoFacRectif);
        if (!t.invoice.numFacRectif.trimmed().isEmpty() && t.invoice.fechaFacRectif.isValid()) {
            x.open("sii:FacturasRectificadas");
            x.open("sii:IDFacturaRectificada");
            x.element("sii:NumSerieFacturaEmisor", t.invoice.numFacRectif);
            x.date("sii:FechaExpedicionFacturaEmisor", t.invoice.fechaFacRectif);
            x.close();
            x.close();
        }
        if (t.invoice.tipoFacRectif == QLatin1String("S")) {
            x.open("sii:ImporteRectificacion");
            x.amount("sii:BaseRectificada", t.invoice.baseFacRectif);
            x.amount("sii:CuotaRectificada", t.invoice.ivaFacRectif);
            x.amount("sii:CuotaRecargoRectificado", t.invoice.recFacRectif);
            x.close();
        }
    } else if (readInvoice(t.invoice).groupsTickets && !t.tickets.isEmpty()) {
        // A grouped ticket has a number and a date only: the first and the
        // last of the run, each of its own date.
        x.open("sii:FacturasAgrupadas");
        for (const TaxInvoice::Ticket& ticket : t.tickets) {
            x.open("sii:IDFacturaAgrupada");
            x.element("sii:NumSerieFacturaEmisor", ticket.numero);
            x.date("sii:FechaExpedicionFacturaEmisor", ticket.fecha);
            x.close();
        }
        x.close();
    }
    x.element("sii:ClaveRegimenEspecialOTrascendencia", claveRegimen(t));
    // The invoice's total, before the withholding the books take off it.
    x.amount("sii:ImporteTotal", t.invoice.totalFact + t.invoice.irpf);
    // The cost base goes only with regime key 06.
    if (claveRegimen(t) == QLatin1String("06"))
        x.amount("sii:BaseImponibleACoste", t.invoice.baseCoste);
    x.element("sii:DescripcionOperacion", t.invoice.concepto);
    if (issued) {
        // Only issued invoices carry property data and a breakdown by customer. A received
        // invoice's counterpart is written inside desgloseRecibida.
        if (isInmueble(t)) {
            x.open("sii:DatosInmueble");
            x.open("sii:DetalleInmueble");
            x.element("sii:SituacionInmueble", t.invoice.situInmueble);
            if (!t.invoice.refCatastral.trimmed().isEmpty())
                x.element("sii:ReferenciaCatastral", t.invoice.refCatastral);
            x.close();
            x.close();
        }
        Contraparte(x, titular, t);
        desgloseEmitida(x, t);
    } else {
        desgloseRecibida(x, titular, t);
    }
    x.close();  // Factura
    x.close();  // RegistroLR
}

// The first and the last ticket an F3 replaces, each with the date its
// book holds for it: the latest ticket of that number issued by the date of
// the invoice (from its supplier, for a received one).
QList<TaxInvoice::Ticket> groupedTickets(SqliteDataSource& db, const books::Invoice& f)
{
    QList<TaxInvoice::Ticket> out;
    // For a received invoice the ticket must also come from the same supplier.
    const QString received = f.isReceived() ? QStringLiteral(" AND CliProv=?") : QString();
    for (const QString& numero : {f.priFactura.trimmed(), f.ultFactura.trimmed()}) {
        // A blank number is skipped, and so is a last number equal to the first, so the list holds
        // zero, one or two tickets, first one first.
        if (numero.isEmpty() || std::any_of(out.begin(), out.end(), [&](const auto& t) { return t.numero == numero; }))
            continue;
        ValueList params{Value(f.tipo), Value(numero), Value(f.fecha)};
        if (!received.isEmpty())
            params << Value(f.cliProv);
        const Value fecha = db.QueryValue(QStringLiteral("SELECT Max(Fecha) FROM LibroIva WHERE Tipo=? AND NumDoc=?"
                                                         " AND Fecha<=?")
                                              + received,
                                          Value(), params);
        // A number with no matching entry on or before the invoice date gives no ticket.
        if (!fecha.isNil() && fecha.toDate().isValid())
            out.append({numero, fecha.toDate()});
    }
    return out;
}

QString selectionWhere()
{
    // The parameters, in order: book type; the test flag; the fixed window for invoices without
    // ClaveFactura; the period for FAsiento; and the period for payments. In Definitivo mode (flag
    // 0), an invoice whose CSV starts with "**" is taken again; in Pruebas only an empty CSV
    // qualifies. An invoice qualifies by its entry date or by any payment dated in the period.
    return QStringLiteral(
        " FROM LibroIva LEFT JOIN Subcuentas ON LibroIva.CliProv=Subcuentas.Codigo"
        " WHERE LibroIva.Tipo=?"
        " AND (Ifnull(LibroIva.CSV,'')='' OR (?=0 AND substr(LibroIva.CSV,1,2)='**'))"
        " AND (Ifnull(LibroIva.ClaveFactura,'')<>'' OR (LibroIva.FAsiento>=? AND LibroIva.FAsiento<=?))"
        " AND ((LibroIva.FAsiento>=? AND LibroIva.FAsiento<=?) OR EXISTS(SELECT 1 FROM PagosIva"
        " WHERE PagosIva.Tipo=LibroIva.Tipo AND PagosIva.Fecha=LibroIva.Fecha AND PagosIva.NumDoc=LibroIva.NumDoc"
        " AND PagosIva.Registro=LibroIva.Registro AND PagosIva.FechaPago>=? AND PagosIva.FechaPago<=?))");
}

}  // namespace

SiiModo readSiiModo(const IniFile& ini)
{
    // Only "Pruebas", trimmed and compared without case, selects test mode. A missing or any other
    // value gives Definitivo.
    return ini.readString(kSection, QStringLiteral("Modo")).trimmed().compare(QStringLiteral("Pruebas"), Qt::CaseInsensitive) == 0
               ? SiiModo::Pruebas
               : SiiModo::Definitivo;
}

bool writeSiiModo(IniFile& ini, SiiModo modo)
{
    return ini.writeString(kSection, QStringLiteral("Modo"),
                           modo == SiiModo::Pruebas ? QStringLiteral("Pruebas") : QStringLiteral("Definitivo"));
}

QString siiFichero(SiiLibro libro, const QDate& today)
{
    // The file name is the day's date plus _FE or _FR under SII in the working folder, so two
    // exports of the same book on one day share a path.
    return MERGEPATH(workingFolder(), QStringLiteral("SII/") + today.toString(QStringLiteral("yyyy-MM-dd"))
                                          + (libro == SiiLibro::Emitidas ? QStringLiteral("_FE") : QStringLiteral("_FR"))
                                          + QStringLiteral(".xml"));
}

SiiData selectSii(SqliteDataSource& db, const SiiSeleccion& s, int limit)
{
    const ValueList params{Value(s.libro == SiiLibro::Emitidas ? QStringLiteral("R") : QStringLiteral("S")),
                           Value(s.modo == SiiModo::Pruebas ? 1 : 0),
                           Value(QDate(2017, 1, 1)),
                           Value(QDate(2017, 6, 30)),
                           Value(s.desde),
                           Value(s.hasta),
                           Value(s.desde),
                           Value(s.hasta)};
    SiiData data;
    // The count uses the same conditions without the limit. With 1200 matches and a limit of 1000,
    // leftOver is 200; it is never negative.
    const qint64 count = db.QueryValue(QStringLiteral("SELECT Count(*)") + selectionWhere(), Value(0), params).toInt();
    data.leftOver = std::max<qint64>(0, count - limit);
    // Ordering by entry date before the LIMIT means the oldest invoices are the ones taken. The
    // limit is written into the SQL text, not bound as a parameter.
    Statement q(db,
                QStringLiteral("SELECT ") + taxInvoiceColumns(false) + selectionWhere()
                    + QStringLiteral(" ORDER BY LibroIva.FAsiento,LibroIva.Registro,LibroIva.NumDoc LIMIT ")
                    + QString::number(limit),
                params);
    while (q.step())
        data.invoices << readTaxInvoice(q, false);
    // Tickets are looked up only for invoices that group them, after every row has been read.
    for (TaxInvoice& t : data.invoices)
        if (readInvoice(t.invoice).groupsTickets)
            t.tickets = groupedTickets(db, t.invoice);
    // The oldest were taken; the file lists them by book as the books do.
    std::stable_sort(data.invoices.begin(), data.invoices.end(),
                     [](const TaxInvoice& a, const TaxInvoice& b) { return a.invoice.libro < b.invoice.libro; });
    return data;
}

QStringList siiFaltanTitular(const SiiTitular& titular)
{
    QStringList out;
    if (titular.razonSocial.trimmed().isEmpty())
        out << QStringLiteral("Falta la razón social de la empresa.");
    // The NIF is tested after GETNIF, so a value that formats to blank counts as missing.
    if (GETNIF(titular.nif).trimmed().isEmpty())
        out << QStringLiteral("Falta el NIF de la empresa.");
    return out;
}

QStringList siiFaltan(const TaxInvoice& t)
{
    QStringList out;
    const QString tipo = tipoFactura(t);
    // Messages name the customer on issued invoices and the supplier on received ones.
    const QString quien = t.issued() ? QStringLiteral("del cliente") : QStringLiteral("del proveedor");
    if (t.invoice.numDoc.trimmed().isEmpty())
        out << QStringLiteral("Falta el número de la factura.");
    if (!t.invoice.fecha.isValid())
        out << QStringLiteral("Falta la fecha de la factura.");
    if (claveRegimen(t).isEmpty())
        out << QStringLiteral("Falta la clave de régimen especial o trascendencia.");
    if (t.invoice.concepto.trimmed().isEmpty())
        out << QStringLiteral("Falta el concepto (descripción de la operación).");
    // Any corrective type needs S or I. A blank or any other value is reported.
    if (tipo.startsWith(u'R') && t.invoice.tipoFacRectif != QLatin1String("S") && t.invoice.tipoFacRectif != QLatin1String("I"))
        out << QStringLiteral("Falta el tipo de rectificación (S, por sustitución, o I, por diferencias).");
    if (readInvoice(t.invoice).summary && t.invoice.ultFactura.trimmed().isEmpty())
        out << QStringLiteral("Falta el número de la última factura del resumen.");
    if (isInmueble(t) && t.invoice.situInmueble.trimmed().isEmpty())
        out << QStringLiteral("Falta la situación del inmueble.");
    // Party data is checked only when the invoice names the other party: not on a summary, a
    // ticket or an import.
    if (counterpart(t) == Counterpart::Party) {
        if (nombreContraparte(t).trimmed().isEmpty())
            out << QStringLiteral("Falta el nombre o razón social ") + quien + u'.';
        if (t.tipoNif <= 1 && GETNIF(t.nif).trimmed().isEmpty())
            out << QStringLiteral("Falta el NIF ") + quien + u'.';
        if (const QString country = lacksCountry(t.tipoNif, t.pais, t.issued()); !country.isEmpty())
            out << country;
        if (t.tipoNif > 1 && t.nif.trimmed().isEmpty())
            out << QStringLiteral("Falta el número de identificación ") + quien + u'.';
        if (const QString vat = foreignIdFalta(t); !vat.isEmpty())
            out << vat;
    }
    // The base and surcharge checks apply to issued invoices only.
    if (t.issued()) {
        const QList<const books::RateLine*> lines = linesWithBase(t);
        if (lines.isEmpty())
            out << QStringLiteral("La factura no tiene ninguna base imponible.");
        if (isServiciosExtranjero(t) && !reverseCharge(t)
            && std::any_of(lines.begin(), lines.end(), [](const books::RateLine* l) { return !l->tipoRec.isZero(); }))
            out << QStringLiteral("Una prestación de servicios a un cliente extranjero no admite recargo de equivalencia.");
    }
    return out;
}

QString siiNoSeDeclara(const TaxInvoice& t)
{
    // The service takes the operations subject to VAT; those of a Canary
    // Islands establishment, under IGIC, are never reported.
    if (t.invoice.igic == QLatin1String("S"))
        return QStringLiteral("Factura con IGIC: el SII solo recoge las operaciones sujetas al IVA.");
    return {};
}

bool siiEnFichero(const TaxInvoice& t)
{
    // The single test that siiRequest and exportSii share for putting an invoice in the file.
    return siiNoSeDeclara(t).isEmpty() && siiFaltan(t).isEmpty();
}

QStringList siiIncompleteNifs(const SiiTitular& titular, const QList<TaxInvoice>& invoices)
{
    QStringList out;
    // The holder is always checked, and a blank NIF shows as "Empresa: " alone.
    if (!isCompleteNif(titular.nif))
        out << QStringLiteral("Empresa: ") + titular.nif.trimmed();
    for (const TaxInvoice& t : invoices)
        if (siiNoSeDeclara(t).isEmpty() && counterpart(t) == Counterpart::Party && t.tipoNif <= 1 && !isCompleteNif(t.nif))
            out << t.invoice.numDoc.trimmed() + QStringLiteral(" ") + t.titulo.trimmed() + QStringLiteral(": ") + t.nif.trimmed();
    out.removeDuplicates();
    return out;
}

bool writeSiiListing(ListingSink& sink, SiiLibro libro, const SiiTitular& titular, const QList<TaxInvoice>& invoices,
                     Progress& progress)
{
    TaxCheckListing listing(sink);
    listing.beginBook(libro == SiiLibro::Emitidas ? QStringLiteral("Libro de facturas emitidas")
                                                  : QStringLiteral("Libro de facturas recibidas"));
    progress.setMaximum(invoices.size());
    qint64 n = 0;
    QList<LeftOutInvoice> faltan;
    QList<LeftOutInvoice> igic;
    // IGIC invoices stay out of the book and go to a page of their own. Every other invoice is
    // listed even when it lacks data, and its gaps are collected for the final page.
    for (const TaxInvoice& t : invoices) {
        if (const QString why = siiNoSeDeclara(t); !why.isEmpty()) {
            igic.append({t.invoice.numDoc, t.invoice.fecha, t.titulo, {why}});
        } else {
            listing.add(t);
            if (QStringList f = siiFaltan(t); !f.isEmpty())
                faltan.append({t.invoice.numDoc, t.invoice.fecha, t.titulo, f});
        }
        // A cancel returns false before the book is closed and before either page of invoices left
        // out.
        if (++n % 100 == 0 && !progress.step(n))
            return false;
    }
    listing.endBook();
    listing.end();
    if (!igic.isEmpty()) {
        beginLeftOutPage(sink, kTituloSiiIgic, QStringLiteral("Motivo"));
        writeLeftOutGroup(sink, QStringLiteral("%1 facturas que no se declaran en el SII").arg(igic.size()), igic);
    }
    // The holder's gaps are passed along with the invoices' gaps; the two go on the same page.
    writeLeftOut(sink, siiFaltanTitular(titular), faltan);
    return true;
}

SiiNamespaces siiNamespaces(const IniFile& ini)
{
    auto host = [&](const char* key, const QString& def) {
        QString h = ini.readString(kSection, QLatin1String(key), def).trimmed();
        // Trailing slashes are stripped, so a host ending in "//" loses both, and a value left
        // blank falls back to the default.
        while (h.endsWith(u'/'))
            h.chop(1);
        return h.isEmpty() ? def : h;
    };
    const QString agency = host("ServidorAEAT", kAgencyHost);
    // Both schema namespaces share the agency host and the schema path, and differ only in their
    // file name.
    return {host("ServidorSoap", kSoapHost) + QStringLiteral("/soap/envelope/"),
            agency + kSchemaPath + QStringLiteral("SuministroLR.xsd"),
            agency + kSchemaPath + QStringLiteral("SuministroInformacion.xsd")};
}

QString TEXTO(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char32_t code = c.unicode();
        // A high surrogate followed by a low one is kept as a pair. Every such pair encodes a code
        // point from 0x10000 up, all of which XML allows.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        // Lone surrogates and code points outside the XML ranges are dropped silently: "A&B"
        // followed by U+0001 becomes "A&amp;B".
        if (c.isSurrogate() || !allowedInXml(code))
            continue;
        switch (code) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        // Double quotes are not escaped here; only attribute values need that, and SoapLines::open
        // does it.
        case u'\r': out += QStringLiteral("&#13;"); break;  // a reader would turn a bare CR into LF
        default: out += c;
        }
    }
    return out;
}

QByteArray siiRequest(const SiiTitular& titular, const QList<TaxInvoice>& invoices, const SiiNamespaces& ns,
                      Progress* progress)
{
    SoapLines x;
    x.declaration();
    x.open("soapenv:Envelope", {{"xmlns:soapenv", ns.soapenv}, {"xmlns:siiLR", ns.siiLR}, {"xmlns:sii", ns.sii}});
    x.empty("soapenv:Header");
    x.open("soapenv:Body");
    QList<const TaxInvoice*> written;
    // Invoices that cannot go are skipped here, with no message; the check listing names them.
    for (const TaxInvoice& t : invoices)
        if (siiEnFichero(t))
            written << &t;
    qsizetype i = 0;
    qint64 n = 0;
    // Each run of consecutive invoices of the same direction gets its own Suministro block and
    // Cabecera. Mixed input in the order issued, received, issued would give three blocks.
    while (i < written.size()) {
        const bool issued = written[i]->issued();
        x.open(issued ? "siiLR:SuministroLRFacturasEmitidas" : "siiLR:SuministroLRFacturasRecibidas");
        x.open("sii:Cabecera");
        x.element("sii:IDVersionSii", QStringLiteral("1.1"));
        x.open("sii:Titular");
        x.element("sii:NombreRazon", titular.razonSocial);
        x.element("sii:NIF", GETNIF(titular.nif));
        x.close();
        x.element("sii:TipoComunicacion", QStringLiteral("A0"));
        x.close();
        for (; i < written.size() && written[i]->issued() == issued; ++i) {
            registro(x, titular, *written[i]);
            // Progress is optional. A cancel, checked every 100 records, returns an empty array
            // rather than a partial request.
            if (progress && ++n % 100 == 0 && !progress->step(n))
                return {};
        }
        x.close();
    }
    // The two final closes end Body and Envelope. With no invoice that can go, the body is left
    // empty.
    x.close();
    x.close();
    return x.bytes();
}

ExportOutcome exportSii(const QString& path, const SiiTitular& titular, const QList<TaxInvoice>& invoices,
                        const SiiNamespaces& ns, Progress& progress)
{
    if (const QStringList faltan = siiFaltanTitular(titular); !faltan.isEmpty())
        return exportFailed(faltan.join(u' '));
    // No invoice that can go is reported as Empty rather than Failed, and no file is written.
    if (std::none_of(invoices.begin(), invoices.end(), siiEnFichero))
        return {ExportOutcome::Empty, QStringLiteral("Ninguna factura tiene todos los datos que pide el SII; el listado "
                                                     "de comprobación dice cuáles faltan.")};
    progress.setMaximum(invoices.size());
    const QByteArray bytes = siiRequest(titular, invoices, ns, &progress);
    // The request always starts with the XML declaration, so empty bytes can only mean a cancel.
    if (progress.cancelled() || bytes.isEmpty())
        return exportCancelled();
    ExportFile file(path);
    // The file counts as written only when open, write and commit all succeed; otherwise its own
    // failure text is returned.
    if (!file.open() || !file.write(bytes) || !file.commit())
        return exportFailed(file.failure());
    return {ExportOutcome::Written, {}};
}

}  // namespace lodrix
