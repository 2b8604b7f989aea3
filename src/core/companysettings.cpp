/*
 * Fills a CompanySettings from the current row of a dataset on Config. Each column is read by name
 * through helpers that differ only in how they convert it: as raw text, as trimmed text, or as a
 * flag that is on only for "S". A column the row lacks reads as nil, so a file of an older schema
 * still gives settings, with blanks, zeros and false where columns are missing.
 */
#include "core/companysettings.h"

#include "platform/sqldataset.h"

namespace lodrix {

namespace {

// A column of the row; nil when the row has no such column (a file of an
// older schema opened for reading).
Value column(const SqliteDataset& row, const QString& name)
{
    return row.FieldGet(row.FieldPos(name));
}

QString text(const SqliteDataset& row, const QString& name)
{
    return column(row, name).toText();
}

QString trimmed(const SqliteDataset& row, const QString& name)
{
    return text(row, name).trimmed();
}

bool on(const SqliteDataset& row, const QString& name)
{
    // Not trimmed, so only exactly "S" is on; "s", " S" and an empty column are off.
    return text(row, name) == QLatin1String("S");
}

}  // namespace

CompanySettings readCompanySettings(const SqliteDataset& row)
{
    CompanySettings s;
    // In the field order of InvoiceAccounts: IVASopor, IVAReper, IRPF, then Retenciones.
    s.invoiceAccounts = {trimmed(row, QStringLiteral("IVASopor")), trimmed(row, QStringLiteral("IVAReper")),
                         trimmed(row, QStringLiteral("IRPF")), trimmed(row, QStringLiteral("Retenciones"))};
    s.efCobrar = trimmed(row, QStringLiteral("EfCobrar"));
    s.efPagar = trimmed(row, QStringLiteral("EfPagar"));
    s.partPend = trimmed(row, QStringLiteral("PartPend"));
    s.plan = trimmed(row, QStringLiteral("PGC2008"));
    s.versionDb = column(row, QStringLiteral("VersionDB")).toInt();

    CompanyIdentity& id = s.identity;
    // The identity texts keep their blanks, unlike most values here.
    id.nombre = text(row, QStringLiteral("Nombre"));
    id.nif = text(row, QStringLiteral("NIF"));
    id.razonSocial = text(row, QStringLiteral("RazonSocial"));
    id.titulo = text(row, QStringLiteral("Titulo"));
    id.telefono = text(row, QStringLiteral("Telefono"));
    id.contacto = text(row, QStringLiteral("Contacto"));
    // Trimmed before the comparison, so "M " also means monthly; any other value is false.
    s.monthly340 = trimmed(row, QStringLiteral("Periodic340")) == QLatin1String("M");

    YearEndSettings& y = s.yearEnd;
    // The struct takes an invalid date to mean that the year is not closed.
    y.fechaCierre = column(row, QStringLiteral("FechaCierre")).toDate();
    y.asientoAmort = trimmed(row, QStringLiteral("AsientoAmort"));
    y.asientoRegul = trimmed(row, QStringLiteral("AsientoRegul"));
    y.asientoPyg = trimmed(row, QStringLiteral("AsientoPYG"));
    y.asientoCierre = trimmed(row, QStringLiteral("AsientoCierre"));
    y.anterior = trimmed(row, QStringLiteral("Anterior"));
    y.siguiente = trimmed(row, QStringLiteral("Siguiente"));

    // Ten subgroups, 30 to 39, each keyed by its number as text; subgroup 30 reads the columns
    // "CtaIni30" and "CtaFin30".
    for (int g = 30; g <= 39; ++g) {
        const QString subgroup = QString::number(g);
        s.stock.ctaIni.insert(subgroup, trimmed(row, QStringLiteral("CtaIni") + subgroup));
        s.stock.ctaFin.insert(subgroup, trimmed(row, QStringLiteral("CtaFin") + subgroup));
    }
    s.stock.perdGana = trimmed(row, QStringLiteral("Perd_Gana"));

    ImportFileSettings& im = s.imports;
    im.subaccountFile = trimmed(row, QStringLiteral("FSubcue"));
    im.journalFile = trimmed(row, QStringLiteral("FDiario"));
    im.formatoDatos = column(row, QStringLiteral("FormatoDatos")).toInt();
    im.formatoDos = on(row, QStringLiteral("FormatoDOS"));
    // Kept as stored: trimming would turn a separator made of blanks into an empty text.
    im.separ = text(row, QStringLiteral("Separ"));
    im.rutasAjenas = on(row, QStringLiteral("RutasAjenas"));
    im.avisoImportar = on(row, QStringLiteral("AvisoImportar"));

    s.heading.fuente = trimmed(row, QStringLiteral("Fuente"));
    s.heading.impTitulo = on(row, QStringLiteral("ImpTitulo"));
    s.heading.impFecha = on(row, QStringLiteral("ImpFecha"));
    return s;
}

}  // namespace lodrix
