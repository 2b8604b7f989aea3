#include "tax/sii.h"

#include "core/pathfuncs.h"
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
const QString kSoapHost = QStringLiteral("http://schemas.xmlsoap.org");
const QString kAgencyHost = QStringLiteral("https://www2.agenciatributaria.gob.es");
const QString kSchemaPath = QStringLiteral("/static_files/common/internet/dep/aplicaciones/es/aeat/ssii/fact/ws/");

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
    void open(const char* name, const QList<std::pair<const char*, QString>>& attributes = {})
    {
        QString tag = QStringLiteral("<") + QLatin1String(name);
        for (const auto& [attribute, value] : attributes)
            tag += u' ' + QLatin1String(attribute) + QStringLiteral("=\"") + TEXTO(value).replace(u'"', QStringLiteral("&quot;")) + u'"';
        line(tag + u'>');
        open_ << name;
    }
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
    void rate(const char* name, qint64 hundredths) { element(name, Amount::fromCents(hundredths).toFixed()); }
    void date(const char* name, const QDate& d) { element(name, d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString()); }
    QByteArray bytes() const { return out_; }

private:
    void line(const QString& text)
    {
        if (!out_.isEmpty())
            out_ += "\r\n";
        out_ += QByteArray(open_.size(), ' ') + text.toUtf8();
    }
    QByteArray out_;
    QList<const char*> open_;
};

bool isF3F4(const QString& key)
{
    return key == QLatin1String("F3") || key == QLatin1String("F4");
}

bool isForeign(const TaxInvoice& t)
{
    return (t.tipoNif >= 2 && t.tipoNif <= 6) || t.nif.trimmed().startsWith(u'N');
}

void idOtro(SoapLines& x, const TaxInvoice& t)
{
    x.open("sii:IDOtro");
    x.element("sii:CodigoPais", t.pais);
    x.element("sii:IDType", t.nif.trimmed().isEmpty() ? QStringLiteral("07") : QString::number(t.tipoNif).rightJustified(2, u'0'));
    x.element("sii:ID", t.nif);
    x.close();
}

void Contraparte(SoapLines& x, const TaxInvoice& t)
{
    x.open("sii:Contraparte");
    x.element("sii:NombreRazon", t.razonSocial.trimmed().isEmpty() ? t.titulo : t.razonSocial);
    if (t.tipoNif <= 1)
        x.element("sii:NIF", GETNIF(t.nif));
    else
        idOtro(x, t);
    x.close();
}

QList<const TaxRateLine*> linesWithBase(const TaxInvoice& t)
{
    QList<const TaxRateLine*> out;
    for (const TaxRateLine& l : t.lines)
        if (!l.base.isZero())
            out << &l;
    return out;
}

void surcharge(SoapLines& x, const TaxRateLine& l)
{
    if (l.tipoRec != 0) {
        x.rate("sii:TipoRecargoEquivalencia", l.tipoRec);
        x.amount("sii:CuotaRecargoEquivalencia", l.rec);
    }
}

void desgloseEmitida(SoapLines& x, const TaxInvoice& t)
{
    x.open("sii:TipoDesglose");
    if (isForeign(t)) {
        x.open("sii:DesgloseTipoOperacion");
        x.open(t.tipoOperacion == QLatin1String("S") ? "sii:PrestacionServicios" : "sii:Entrega");
    } else {
        x.open("sii:DesgloseFactura");
    }
    x.open("sii:Sujeta");
    const QList<const TaxRateLine*> lines = linesWithBase(t);
    for (const TaxRateLine* l : lines)
        if (l->tipoIva == 0) {
            x.open("sii:Exenta");
            x.open("sii:DetalleExenta");
            x.element("sii:CausaExencion", QStringLiteral("E6"));
            x.amount("sii:BaseImponible", l->base);
            x.close();
            x.close();
        }
    if (std::any_of(lines.begin(), lines.end(), [](const TaxRateLine* l) { return l->tipoIva != 0; })) {
        x.open("sii:NoExenta");
        x.element("sii:TipoNoExenta", QStringLiteral("S1"));
        x.open("sii:DesgloseIVA");
        for (const TaxRateLine* l : lines)
            if (l->tipoIva != 0) {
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
    if (isForeign(t))
        x.close();
    x.close();  // DesgloseFactura or DesgloseTipoOperacion
    x.close();  // TipoDesglose
}

void desgloseRecibida(SoapLines& x, const TaxInvoice& t)
{
    x.open("sii:DesgloseFactura");
    x.open("sii:DesgloseIVA");
    QList<const TaxRateLine*> lines = linesWithBase(t);
    const TaxRateLine none;
    if (lines.isEmpty())
        lines << &none;
    Amount deducible;
    for (const TaxRateLine* l : lines) {
        x.open("sii:DetalleIVA");
        x.rate("sii:TipoImpositivo", l->tipoIva);
        x.amount("sii:BaseImponible", l->base);
        x.amount("sii:CuotaSoportada", l->iva);
        surcharge(x, *l);
        x.close();
        deducible += l->iva + l->rec;
    }
    x.close();
    x.close();
    Contraparte(x, t);
    x.date("sii:FechaRegContable", t.fAsiento);
    x.amount("sii:CuotaDeducible", deducible);
}

void registro(SoapLines& x, const SiiTitular& titular, const TaxInvoice& t)
{
    const bool issued = t.issued();
    const QString tipoFactura = t.claveFactura.trimmed().isEmpty() ? QStringLiteral("F1") : t.claveFactura.trimmed();
    x.open(issued ? "siiLR:RegistroLRFacturasEmitidas" : "siiLR:RegistroLRFacturasRecibidas");
    x.open("sii:PeriodoLiquidacion");
    x.element("sii:Ejercicio", QString::number(titular.year).rightJustified(4, u'0'));
    x.element("sii:Periodo", QString::number(t.fAsiento.month()).rightJustified(2, u'0'));
    x.close();
    x.open("siiLR:IDFactura");
    x.open("sii:IDEmisorFactura");
    if (issued)
        x.element("sii:NIF", GETNIF(titular.nif));
    else if (t.tipoNif <= 1)
        x.element("sii:NIF", GETNIF(t.nif));
    else
        idOtro(x, t);
    x.close();
    x.element("sii:NumSerieFacturaEmisor", t.numDoc);
    if (issued && isF3F4(tipoFactura))
        x.element("sii:NumSerieFacturaEmisorResumenFin", t.ultFactura);
    x.date("sii:FechaExpedicionFacturaEmisor", t.fecha);
    x.close();
    x.open(issued ? "siiLR:FacturaExpedida" : "siiLR:FacturaRecibida");
    x.element("sii:TipoFactura", tipoFactura);
    if (tipoFactura.startsWith(u'R')) {
        x.element("sii:TipoRectificativa", t.tipoFacRectif);
        x.open("sii:FacturasRectificadas");
        x.open("sii:IDFacturaRectificada");
        x.element("sii:NumSerieFacturaEmisor", t.numFacRectif);
        x.date("sii:FechaExpedicionFacturaEmisor", t.fechaFacRectif);
        x.close();
        x.close();
        if (t.tipoFacRectif != QLatin1String("I")) {
            x.open("sii:ImporteRectificacion");
            x.amount("sii:BaseRectificada", t.baseFacRectif);
            x.amount("sii:CuotaRectificada", t.ivaFacRectif);
            x.amount("sii:CuotaRecargoRectificado", t.recFacRectif);
            x.close();
        }
    } else if (!issued && isF3F4(tipoFactura)) {
        x.open("sii:FacturasAgrupadas");
        x.open("sii:IDFacturaAgrupada");
        x.element("sii:NumSerieFacturaEmisor", t.priFactura);
        x.element("sii:NumSerieFacturaEmisorResumenFin", t.ultFactura);
        x.date("sii:FechaExpedicionFacturaEmisor", t.fecha);
        x.close();
        x.close();
    }
    x.element("sii:ClaveRegimenEspecialOTrascendencia",
              t.claveFactura.trimmed().isEmpty() ? (issued ? QStringLiteral("16") : QStringLiteral("14")) : t.claveRegimen);
    x.amount("sii:ImporteTotal", t.totalFact);
    if (t.claveRegimen == QLatin1String("06"))
        x.amount("sii:BaseImponibleACoste", t.baseCoste);
    x.element("sii:DescripcionOperacion", t.concepto);
    if (issued) {
        if (t.claveRegimen == QLatin1String("11") || t.claveRegimen == QLatin1String("12")
            || t.claveRegimen == QLatin1String("13")) {
            x.open("sii:DatosInmueble");
            x.open("sii:DetalleInmueble");
            x.element("sii:SituacionInmueble", t.situInmueble);
            x.element("sii:ReferenciaCatastral", t.refCatastral);
            x.close();
            x.close();
        }
        if (!isF3F4(tipoFactura))
            Contraparte(x, t);
        desgloseEmitida(x, t);
    } else {
        desgloseRecibida(x, t);
    }
    x.close();  // Factura
    x.close();  // RegistroLR
}

QString selectionWhere()
{
    return QStringLiteral(
        " FROM LibroIva LEFT JOIN Subcuentas ON LibroIva.CliProv=Subcuentas.Codigo"
        " WHERE LibroIva.Tipo=? AND Ifnull(LibroIva.Inversion,'')='' AND Ifnull(LibroIva.Intracomun,'')=''"
        " AND (Ifnull(LibroIva.CSV,'')='' OR (?=0 AND substr(LibroIva.CSV,1,2)='**'))"
        " AND (Ifnull(LibroIva.ClaveFactura,'')<>'' OR (LibroIva.FAsiento>=? AND LibroIva.FAsiento<=?))"
        " AND ((LibroIva.FAsiento>=? AND LibroIva.FAsiento<=?) OR EXISTS(SELECT 1 FROM PagosIva"
        " WHERE PagosIva.Tipo=LibroIva.Tipo AND PagosIva.Fecha=LibroIva.Fecha AND PagosIva.NumDoc=LibroIva.NumDoc"
        " AND PagosIva.Registro=LibroIva.Registro AND PagosIva.FechaPago>=? AND PagosIva.FechaPago<=?))");
}

}  // namespace

SiiModo readSiiModo(const IniFile& ini)
{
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
    const qint64 count = db.QueryValue(QStringLiteral("SELECT Count(*)") + selectionWhere(), Value(0), params).toInt();
    data.leftOver = std::max<qint64>(0, count - limit);
    Statement q(db,
                QStringLiteral("SELECT ") + taxInvoiceColumns(false) + selectionWhere()
                    + QStringLiteral(" ORDER BY LibroIva.FAsiento,LibroIva.Registro,LibroIva.NumDoc LIMIT ")
                    + QString::number(limit),
                params);
    while (q.step())
        data.invoices << readTaxInvoice(q, false);
    // The oldest were taken; the file lists them by book as the books do.
    std::stable_sort(data.invoices.begin(), data.invoices.end(),
                     [](const TaxInvoice& a, const TaxInvoice& b) { return a.libro < b.libro; });
    return data;
}

bool writeSiiListing(ListingSink& sink, SiiLibro libro, const QList<TaxInvoice>& invoices, Progress& progress)
{
    TaxCheckListing listing(sink);
    listing.beginBook(libro == SiiLibro::Emitidas ? QStringLiteral("Libro de facturas emitidas")
                                                  : QStringLiteral("Libro de facturas recibidas"));
    progress.setMaximum(invoices.size());
    qint64 n = 0;
    for (const TaxInvoice& t : invoices) {
        listing.add(t);
        if (++n % 100 == 0 && !progress.step(n))
            return false;
    }
    listing.endBook();
    listing.end();
    return true;
}

SiiNamespaces siiNamespaces(const IniFile& ini)
{
    auto host = [&](const char* key, const QString& def) {
        QString h = ini.readString(kSection, QLatin1String(key), def).trimmed();
        while (h.endsWith(u'/'))
            h.chop(1);
        return h.isEmpty() ? def : h;
    };
    const QString agency = host("ServidorAEAT", kAgencyHost);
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
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        if (c.isSurrogate() || !allowedInXml(code))
            continue;
        switch (code) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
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
    qsizetype i = 0;
    qint64 n = 0;
    while (i < invoices.size()) {
        const bool issued = invoices[i].issued();
        x.open(issued ? "siiLR:SuministroLRFacturasEmitidas" : "siiLR:SuministroLRFacturasRecibidas");
        x.open("sii:Cabecera");
        x.element("sii:IDVersionSii", QStringLiteral("1.1"));
        x.open("sii:Titular");
        x.element("sii:NombreRazon", titular.razonSocial);
        x.element("sii:NIF", GETNIF(titular.nif));
        x.close();
        x.element("sii:TipoComunicacion", QStringLiteral("A0"));
        x.close();
        for (; i < invoices.size() && invoices[i].issued() == issued; ++i) {
            registro(x, titular, invoices[i]);
            if (progress && ++n % 100 == 0 && !progress->step(n))
                return {};
        }
        x.close();
    }
    x.close();
    x.close();
    return x.bytes();
}

ExportOutcome exportSii(const QString& path, const SiiTitular& titular, const QList<TaxInvoice>& invoices,
                        const SiiNamespaces& ns, Progress& progress)
{
    progress.setMaximum(invoices.size());
    const QByteArray bytes = siiRequest(titular, invoices, ns, &progress);
    if (progress.cancelled() || bytes.isEmpty())
        return exportCancelled();
    ExportFile file(path);
    if (!file.open() || !file.write(bytes) || !file.commit())
        return exportFailed(file.failure());
    return {ExportOutcome::Written, {}};
}

}  // namespace lodrix
