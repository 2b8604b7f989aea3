#include "core/schema.h"

#include "platform/error.h"

#include <algorithm>

namespace lodrix {

using namespace Qt::StringLiterals;

namespace {

const Value kNone;
const Value kEmpty{QString()};
const Value kBlank{u" "_s};
const Value kZero{0};
const Value kNow{u"CURRENT_TIMESTAMP"_s};
const Value kRandomStamp{u"RANDOM_STAMP"_s};

// An invoice, its bills and its payments are keyed by the same document.
QList<ColumnDef> documentKeyColumns()
{
    return {
        {u"Tipo"_s, 'C', 1, 0, kNone, true},
        {u"Fecha"_s, 'D', 0, 0, kNone, true},
        {u"NumDoc"_s, 'C', 25, 0, kNone, true},
    };
}

const QList<LogInfoPart> kDocumentLogInfo{{u"Tipo"_s, u"Tipo"_s}, {u"Fecha"_s, u"Fecha"_s}, {u"Numdoc"_s, u"Numdoc"_s}};

// A code and its text, as the concepts and the states are kept.
QList<ColumnDef> codeAndDescriptionColumns()
{
    return {
        {u"Codigo"_s, 'C', 2, 0, kNone, true},
        {u"Descri"_s, 'C', 40, 0, kEmpty},
    };
}

QList<ColumnDef> amortizacionesColumns()
{
    return {
        {u"CtaInmovilizado"_s, 'C', 10, 0, kNone, true},
        {u"Periodo"_s, 'N', 2, 0, kNone, true},
        {u"Fecha"_s, 'D', 0, 0, kNone},
        {u"Asiento"_s, 'C', 6, 0, kNone},
        {u"Apunte"_s, 'C', 6, 0, kNone},
        {u"Cuota"_s, 'N', 13, 2, kZero},
        {u"Amortizado"_s, 'N', 13, 2, kZero},
    };
}

QList<ColumnDef> carteraColumns()
{
    return documentKeyColumns() + QList<ColumnDef>{
        {u"NEfecto"_s, 'C', 10, 0, kNone, true},
        {u"Vto"_s, 'D', 0, 0, kNone},
        {u"TipoEfecto"_s, 'C', 1, 0, kEmpty},
        {u"Sujeto"_s, 'C', 10, 0, kEmpty},
        {u"Banco"_s, 'C', 10, 0, kEmpty},
        {u"Concepto"_s, 'C', 50, 0, kEmpty},
        {u"Importe"_s, 'N', 13, 2, kZero},
        {u"Estado"_s, 'C', 2, 0, kEmpty},
        {u"FAsiento"_s, 'D', 0, 0, kNone},
        {u"Asiento"_s, 'C', 6, 0, kEmpty},
        {u"Apunte"_s, 'C', 6, 0, kEmpty},
        {u"Pagado"_s, 'C', 1, 0, kEmpty},
        {u"NRemesa"_s, 'C', 6, 0, kEmpty},
        {u"PRemesa"_s, 'C', 2, 0, kEmpty},
        // The bills subaccount of a bill posted with "Generar asiento" in an
        // earlier fiscal year, whose line is no longer in this journal.
        {u"CtaEfectos"_s, 'C', 10, 0, kEmpty},
    };
}

QList<ColumnDef> configColumns()
{
    QList<ColumnDef> columns{
        {u"Nombre"_s, 'C', 50, 0, kEmpty},
        {u"Fecha"_s, 'D', 0, 0, kNone},
        {u"RazonSocial"_s, 'C', 50, 0, kEmpty},
        {u"NIF"_s, 'C', 9, 0, kEmpty},
        {u"Domicilio"_s, 'C', 40, 0, kEmpty},
        {u"Poblacion"_s, 'C', 30, 0, kEmpty},
        {u"Provincia"_s, 'C', 20, 0, kEmpty},
        {u"CPostal"_s, 'C', 5, 0, kEmpty},
        {u"Telefono"_s, 'C', 9, 0, kEmpty},
        {u"Contacto"_s, 'C', 40, 0, kEmpty},
        {u"EMail"_s, 'C', 40, 0, kEmpty},
        {u"Web"_s, 'C', 40, 0, kEmpty},
        {u"IVASopor"_s, 'C', 10, 0, kEmpty},
        {u"IVAReper"_s, 'C', 10, 0, kEmpty},
        {u"EfCobrar"_s, 'C', 10, 0, kEmpty},
        {u"EfPagar"_s, 'C', 10, 0, kEmpty},
        {u"Retenciones"_s, 'C', 10, 0, kEmpty},
        {u"IRPF"_s, 'C', 10, 0, kEmpty},
        {u"Perd_Gana"_s, 'C', 10, 0, kEmpty},
        {u"PartPend"_s, 'C', 10, 0, kEmpty},
        {u"TiposIva"_s, 'C', 42, 0, kEmpty},
        {u"TiposRec"_s, 'C', 42, 0, kEmpty},
        {u"TiposIgic"_s, 'C', 42, 0, kEmpty},
        {u"TiposRecIgic"_s, 'C', 42, 0, kEmpty},
        {u"FechaCierre"_s, 'D', 0, 0, kNone},
        {u"AsientoAmort"_s, 'C', 6, 0, kEmpty},
        {u"AsientoRegul"_s, 'C', 6, 0, kEmpty},
        {u"AsientoPYG"_s, 'C', 6, 0, kEmpty},
        {u"AsientoCierre"_s, 'C', 6, 0, kEmpty},
    };
    // The first and the last subaccount of each stock group, 30 to 39.
    for (int group = 30; group <= 39; ++group)
        columns << ColumnDef{u"CtaIni%1"_s.arg(group), 'C', 10, 0, kEmpty}
                << ColumnDef{u"CtaFin%1"_s.arg(group), 'C', 10, 0, kEmpty};
    columns << QList<ColumnDef>{
        {u"FSubcue"_s, 'C', 60, 0, kEmpty},
        {u"FDiario"_s, 'C', 60, 0, kEmpty},
        {u"Separ"_s, 'C', 1, 0, kEmpty},
        {u"FormatoDOS"_s, 'C', 1, 0, kEmpty},
        {u"FormatoDatos"_s, 'N', 1, 0, kZero},
        {u"AvisoImportar"_s, 'C', 1, 0, kEmpty},
        {u"SaveDiario"_s, 'C', 1, 0, kEmpty},
        {u"Clave"_s, 'C', 16, 0, kEmpty},
        {u"Titulo"_s, 'C', 80, 0, kEmpty},
        {u"ImpTitulo"_s, 'C', 1, 0, kEmpty},
        {u"ImpFecha"_s, 'C', 1, 0, kEmpty},
        {u"Fuente"_s, 'C', 80, 0, kEmpty},
        {u"Version"_s, 'C', 4, 0, kEmpty},
        {u"VersionDB"_s, 'N', 4, 0, kZero},
        {u"Anterior"_s, 'C', 3, 0, kEmpty},
        {u"Siguiente"_s, 'C', 3, 0, kEmpty},
        {u"PGC2008"_s, 'C', 1, 0, kEmpty},
        {u"Periodic340"_s, 'C', 1, 0, kEmpty},
        // The last declaration of the 347 numbered from this file.
        {u"Declaracion347"_s, 'N', 6, 0, kZero},
        // "S": FSubcue and FDiario were read from another product's files,
        // so the import may read them but never removes them unchosen.
        {u"RutasAjenas"_s, 'C', 1, 0, kEmpty},
        // What tells this company's data from another's whatever its file is
        // called: a copy of it into another company is recorded under it.
        // Each new settings row draws its own, a copy of the file keeps it.
        {u"Sello"_s, 'C', 32, 0, kRandomStamp},
    };
    return columns;
}

QList<ColumnDef> cuentasColumns()
{
    return {
        {u"Codigo"_s, 'C', 6, 0, kNone, true},
        {u"Titulo"_s, 'C', 60, 0, kEmpty},
        {u"Tipo"_s, 'C', 1, 0, kEmpty},
    };
}

QList<ColumnDef> diarioColumns()
{
    return {
        {u"Fecha"_s, 'D', 0, 0, kNone, true},
        {u"Asiento"_s, 'C', 6, 0, kNone, true},
        {u"Apunte"_s, 'C', 6, 0, kNone, true},
        {u"Cuenta"_s, 'C', 10, 0, kEmpty},
        {u"DH"_s, 'C', 1, 0, kEmpty},
        {u"Concepto"_s, 'C', 50, 0, kEmpty},
        {u"Debe"_s, 'N', 13, 2, kZero},
        {u"Haber"_s, 'N', 13, 2, kZero},
        {u"Punteo"_s, 'C', 1, 0, kBlank},
        {u"Enlace"_s, 'C', 4, 0, kEmpty},
        {u"Ctrl347"_s, 'C', 1, 0, kEmpty},
        {u"NumDoc"_s, 'C', 25, 0, kEmpty},
    };
}

QList<ColumnDef> inmovilizadoColumns()
{
    return {
        {u"CtaInmovilizado"_s, 'C', 10, 0, kNone},
        {u"CtaAmortizacion"_s, 'C', 10, 0, kNone},
        {u"CtaGasto"_s, 'C', 10, 0, kNone},
        {u"Descripcion"_s, 'C', 50, 0, kNone},
        {u"FechaAdquisicion"_s, 'D', 0, 0, kNone},
        {u"NFactura"_s, 'C', 20, 0, kNone},
        {u"Proveedor"_s, 'C', 10, 0, kNone},
        {u"ValorAdquisicion"_s, 'N', 13, 2, kNone},
        {u"ValorInicial"_s, 'N', 13, 2, kNone},
        {u"ValorResidual"_s, 'N', 13, 2, kNone},
        {u"Periodo"_s, 'N', 2, 0, kNone},
        {u"FechaInicio"_s, 'D', 0, 0, kNone},
        {u"Acumulado"_s, 'N', 13, 2, kNone},
        {u"Pendiente"_s, 'N', 13, 2, kNone},
    };
}

QList<ColumnDef> libroIvaColumns()
{
    QList<ColumnDef> columns = documentKeyColumns() + QList<ColumnDef>{
        {u"Registro"_s, 'C', 6, 0, kEmpty, true},
        {u"Libro"_s, 'C', 1, 0, kBlank},
        {u"Inversion"_s, 'C', 1, 0, kEmpty},
        {u"Intracomun"_s, 'C', 1, 0, kEmpty},
        {u"IGIC"_s, 'C', 1, 0, kEmpty},
        {u"ISP"_s, 'C', 1, 0, kEmpty},
        {u"CriterioCaja"_s, 'C', 1, 0, kEmpty},
        {u"ClaveFactura"_s, 'C', 2, 0, kEmpty},
        {u"ClaveRegimen"_s, 'C', 2, 0, kEmpty},
        {u"ClaveOper"_s, 'C', 1, 0, kEmpty},
        {u"FechaOper"_s, 'D', 0, 0, kNone},
        {u"CliProv"_s, 'C', 10, 0, kEmpty},
        {u"VentComp"_s, 'C', 10, 0, kEmpty},
        {u"FAsiento"_s, 'D', 0, 0, kNone},
        {u"Asiento"_s, 'C', 6, 0, kEmpty},
        {u"Apunte"_s, 'C', 6, 0, kEmpty},
        {u"Concepto"_s, 'C', 50, 0, kEmpty},
        {u"Base"_s, 'N', 13, 2, kZero},
        {u"IVA"_s, 'N', 13, 2, kZero},
        {u"Recargo"_s, 'N', 13, 2, kZero},
        {u"BaseIRPF"_s, 'N', 13, 2, kZero},
        {u"TipoIRPF"_s, 'N', 5, 2, kZero},
        {u"IRPF"_s, 'N', 13, 2, kZero},
        {u"TotalFact"_s, 'N', 13, 2, kZero},
    };
    // Up to five rates an invoice, each with its base and its quotas.
    for (int rate = 1; rate <= 5; ++rate)
        columns << ColumnDef{u"Base%1"_s.arg(rate), 'N', 13, 2, kZero}
                << ColumnDef{u"TipoIva%1"_s.arg(rate), 'N', 5, 2, kZero}
                << ColumnDef{u"TipoRec%1"_s.arg(rate), 'N', 5, 2, kZero}
                << ColumnDef{u"Iva%1"_s.arg(rate), 'N', 13, 2, kZero}
                << ColumnDef{u"Rec%1"_s.arg(rate), 'N', 13, 2, kZero};
    columns << QList<ColumnDef>{
        {u"NumFacturas"_s, 'N', 3, 0, kZero},
        {u"PriFactura"_s, 'C', 15, 0, kEmpty},
        {u"UltFactura"_s, 'C', 15, 0, kEmpty},
        {u"TipoFacRectif"_s, 'C', 1, 0, kEmpty},
        {u"NumfacRectif"_s, 'C', 15, 0, kEmpty},
        {u"FechaFacRectif"_s, 'D', 0, 0, kNone},
        {u"BaseFacRectif"_s, 'N', 13, 2, kZero},
        {u"IvaFacRectif"_s, 'N', 13, 2, kZero},
        {u"RecFacRectif"_s, 'N', 13, 2, kZero},
        {u"BaseCoste"_s, 'N', 13, 2, kZero},
        {u"Inmueble"_s, 'C', 4, 0, kEmpty},
        {u"SituInmueble"_s, 'C', 1, 0, kEmpty},
        {u"RefCatastral"_s, 'C', 25, 0, kEmpty},
        {u"TipoOper"_s, 'C', 1, 0, kEmpty},
        {u"Estado"_s, 'C', 2, 0, kEmpty},
        {u"PlazoOper"_s, 'N', 3, 0, kZero},
        {u"Descri"_s, 'C', 35, 0, kEmpty},
        {u"DomicOper"_s, 'C', 40, 0, kEmpty},
        {u"PoblaOper"_s, 'C', 22, 0, kEmpty},
        {u"CPOper"_s, 'C', 10, 0, kEmpty},
        {u"OtrasFras"_s, 'C', 50, 0, kEmpty},
        {u"TipoOperacion"_s, 'C', 1, 0, kEmpty},
        {u"CSV"_s, 'C', 64, 0, kEmpty},
    };
    return columns;
}

QList<ColumnDef> pagosIvaColumns()
{
    return documentKeyColumns() + QList<ColumnDef>{
        {u"Registro"_s, 'C', 6, 0, kNone, true},
        {u"Linea"_s, 'I', 4, 0, kNone, true},
        {u"FechaPago"_s, 'D', 0, 0, kNone},
        {u"Importe"_s, 'N', 12, 2, kNone},
        {u"MedioPago"_s, 'C', 1, 0, kNone},
        {u"Cuenta"_s, 'C', 40, 0, kNone},
    };
}

QList<ColumnDef> inmueblesColumns()
{
    return {
        {u"Codigo"_s, 'C', 4, 0, kNone, true},
        {u"Descripcion"_s, 'C', 40, 0, kEmpty},
        {u"SituInmueble"_s, 'C', 1, 0, kEmpty},
        {u"RefCatastral"_s, 'C', 25, 0, kEmpty},
        {u"TipoVia"_s, 'C', 5, 0, kEmpty},
        {u"NombreVia"_s, 'C', 50, 0, kEmpty},
        {u"TipoNum"_s, 'C', 3, 0, kEmpty},
        {u"NumeroDirec"_s, 'C', 5, 0, kEmpty},
        {u"ModNumero"_s, 'C', 3, 0, kEmpty},
        {u"Bloque"_s, 'C', 3, 0, kEmpty},
        {u"Portal"_s, 'C', 3, 0, kEmpty},
        {u"Escalera"_s, 'C', 3, 0, kEmpty},
        {u"Planta"_s, 'C', 3, 0, kEmpty},
        {u"Puerta"_s, 'C', 3, 0, kEmpty},
        {u"Complemento"_s, 'C', 40, 0, kEmpty},
        {u"CMunicipio"_s, 'C', 5, 0, kEmpty},
        {u"Municipio"_s, 'C', 30, 0, kEmpty},
        {u"CPostal"_s, 'C', 5, 0, kEmpty},
        {u"Localidad"_s, 'C', 30, 0, kEmpty},
        {u"Provincia"_s, 'C', 2, 0, kEmpty},
    };
}

QList<ColumnDef> subcuentasColumns()
{
    return {
        {u"Codigo"_s, 'C', 10, 0, kNone, true},
        {u"Titulo"_s, 'C', 60, 0, kEmpty},
        {u"NIF"_s, 'C', 15, 0, kEmpty},
        {u"TipoNIF"_s, 'I', 4, 0, Value(1)},
        {u"RazonSocial"_s, 'C', 50, 0, kEmpty},
        {u"Domicilio"_s, 'C', 50, 0, kEmpty},
        {u"Poblacion"_s, 'C', 50, 0, kEmpty},
        {u"Provincia"_s, 'C', 25, 0, kEmpty},
        {u"CPostal"_s, 'C', 8, 0, kEmpty},
        {u"Pais"_s, 'C', 2, 0, kEmpty},
        {u"EMail"_s, 'C', 80, 0, kEmpty},
        {u"Web"_s, 'C', 80, 0, kEmpty},
        {u"Tipo"_s, 'C', 1, 0, kEmpty},
        {u"Ctrl347"_s, 'C', 1, 0, kEmpty},
        {u"Avisar"_s, 'C', 1, 0, kEmpty},
        {u"Observaciones"_s, 'M', 0, 0, kNone},
    };
}

QList<ColumnDef> usuariosColumns()
{
    return {
        {u"Usuario"_s, 'C', 32, 0, kEmpty, true},
        {u"Nivel"_s, 'C', 1, 0, kEmpty},
        {u"Clave"_s, 'C', 128, 0, kEmpty},
        {u"CambiarClave"_s, 'C', 1, 0, kEmpty},
    };
}

// Each journal file imported, by its size and the SHA-256 of its bytes: a
// file left in place (its removal failed, or the program died between the
// commit and the removal) is refused when it comes again.
QList<ColumnDef> importadosColumns()
{
    return {
        {u"Sha256"_s, 'C', 64, 0, kNone, true},
        {u"Tamano"_s, 'I', 0, 0, kNone, true},
        {u"Fecha"_s, 'T', 0, 0, kNow},
        {u"Fichero"_s, 'C', 254, 0, kEmpty},
    };
}

// Each journal entry posted from an imported file, by a digest of its date
// and lines as read, with the file it came from (Importados.Sha256): an entry
// that comes again in another file (corrected, saved again by an editor) is
// asked about before it is posted twice. Its date and number as the file
// wrote them tell a corrected entry, and the entry it was posted as tells
// whether it is still in the journal (empty in rows older than these).
QList<ColumnDef> asientosImportadosColumns()
{
    return {
        {u"Sha256"_s, 'C', 64, 0, kEmpty},
        {u"Huella"_s, 'C', 32, 0, kEmpty},
        {u"Fecha"_s, 'D', 0, 0, kNone},
        {u"Leido"_s, 'C', 6, 0, kEmpty},
        {u"Asiento"_s, 'C', 6, 0, kEmpty},
    };
}

QList<ColumnDef> logColumns()
{
    return {
        {u"N"_s, 'I', 8, 0, kNone, true},
        {u"Fecha"_s, 'T', 0, 0, kNow},
        {u"Op"_s, 'C', 3, 0, kEmpty},
        {u"Tabla"_s, 'C', 10, 0, kEmpty},
        {u"Reg"_s, 'I', 8, 0, kZero},
        {u"Info"_s, 'C', 40, 0, kEmpty},
    };
}

QList<ColumnDef> registroDatosColumns()
{
    return {
        {u"Fecha"_s, 'T', 0, 0, kNow},
        {u"Usuario"_s, 'C', 40, 0, kNone},
        {u"Dispositivo"_s, 'C', 20, 0, kNone},
        {u"Origen"_s, 'C', 15, 0, kNone},
        {u"Op"_s, 'C', 3, 0, kNone},
        {u"Tabla"_s, 'C', 32, 0, kNone},
        {u"Registro"_s, 'C', 40, 0, kNone},
        {u"Info"_s, 'M', 0, 0, kNone},
    };
}

// One row per copy of another company's data into this one: whose data, of
// which fiscal year, which items, and when; a copy that would repeat one is
// asked about before anything is written.
QList<ColumnDef> importEmpresaColumns()
{
    return {
        {u"Fecha"_s, 'T', 0, 0, kNow},
        {u"Empresa"_s, 'C', 3, 0, kEmpty},
        {u"Nombre"_s, 'C', 60, 0, kEmpty},
        {u"Ejercicio"_s, 'I', 4, 0, kZero},
        {u"Desde"_s, 'D', 0, 0, kNone},
        {u"Hasta"_s, 'D', 0, 0, kNone},
        {u"Tablas"_s, 'C', 8, 0, kEmpty},
        // The source's Config.Sello: the same data under another file name
        // is still the same data.
        {u"Sello"_s, 'C', 32, 0, kEmpty},
    };
}

// A table of codes: indexed by its code and by its text, logged by the code.
TableDef codeTable(const QString& name, const QList<ColumnDef>& columns, const QString& text)
{
    return {name, columns, {{name + u"_Codigo"_s, {u"Codigo"_s}}, {name + u'_' + text, {text}}}, name, false,
            {{u"Codigo"_s, u"Codigo"_s}}};
}

QList<TableDef> buildTables()
{
    return {
        {u"Amortizaciones"_s, amortizacionesColumns(),
         {{u"Amortiz_Cta"_s, {u"CtaInmovilizado"_s}},
          {u"Amortiz_Asiento"_s, {u"Fecha"_s, u"Asiento"_s, u"Apunte"_s, u"CtaInmovilizado"_s}}},
         u"Amortiz"_s, false,
         {{u"Cta"_s, u"CtaInmovilizado"_s}, {u"Fecha"_s, u"Fecha"_s}, {u"Asiento"_s, u"Asiento"_s}}},
        {u"Cartera"_s, carteraColumns(),
         {{u"Cartera_TipoFecha"_s, {u"Tipo"_s, u"Fecha"_s, u"Numdoc"_s}},
          {u"Cartera_Sujeto"_s, {u"Sujeto"_s, u"Vto"_s}},
          {u"Cartera_Banco"_s, {u"Banco"_s, u"Vto"_s}}},
         u"Cartera"_s, false, kDocumentLogInfo},
        codeTable(u"Conceptos"_s, codeAndDescriptionColumns(), u"Descri"_s),
        {u"Config"_s, configColumns(), {}, u"Config"_s, true, {}},
        codeTable(u"Cuentas"_s, cuentasColumns(), u"Titulo"_s),
        {u"Diario"_s, diarioColumns(),
         {{u"Diario_Asiento"_s, {u"Fecha"_s, u"Asiento"_s, u"Apunte"_s}},
          // Ends with the columns the ledger lists, so the whole ledger reads
          // the index alone in its own order: reading each line from the table
          // in account order misses the page cache once the journal outgrows it.
          {u"Diario_Extractos"_s,
           {u"Cuenta"_s, u"Fecha"_s, u"Asiento"_s, u"Apunte"_s, u"Debe"_s, u"Haber"_s, u"Punteo"_s, u"Concepto"_s}}},
         u"Diario"_s, false,
         {{u"Fecha"_s, u"Fecha"_s}, {u"Asiento"_s, u"Asiento"_s}, {u"Apunte"_s, u"Apunte"_s}}},
        codeTable(u"Estados"_s, codeAndDescriptionColumns(), u"Descri"_s),
        {u"Inmovilizado"_s, inmovilizadoColumns(), {{u"Inmovili_Cta"_s, {u"CtaInmovilizado"_s}}},
         u"Inmovili"_s, false, {{u"Cta"_s, u"CtaInmovilizado"_s}}},
        {u"LibroIva"_s, libroIvaColumns(),
         {{u"LibroIva_TipoFecha"_s, {u"Tipo"_s, u"Fecha"_s, u"Numdoc"_s}},
          {u"LibroIva_Registro"_s, {u"Registro"_s}},
          {u"LibroIva_Asiento"_s, {u"FAsiento"_s, u"Asiento"_s, u"Numdoc"_s}},
          {u"LibroIva_Libro"_s, {u"Libro"_s, u"FAsiento"_s, u"Registro"_s, u"Numdoc"_s}}},
         u"LibroIva"_s, false, kDocumentLogInfo},
        {u"PagosIva"_s, pagosIvaColumns(), {}, u"PagosIva"_s, false,
         kDocumentLogInfo + QList<LogInfoPart>{{u"Linea"_s, u"Linea"_s}}},
        {u"Inmuebles"_s, inmueblesColumns(), {}, u"Inmuebles"_s, false, {{u"Codigo"_s, u"Codigo"_s}}},
        codeTable(u"Subcuentas"_s, subcuentasColumns(), u"Titulo"_s),
        {u"Importados"_s, importadosColumns(), {}, {}, false, {}},
        {u"AsientosImportados"_s, asientosImportadosColumns(), {{u"AsientosImp_Huella"_s, {u"Huella"_s}}, {u"AsientosImp_Leido"_s, {u"Fecha"_s, u"Leido"_s}}}, {}, false,
         {}},
        {u"Usuarios"_s, usuariosColumns(), {}, {}, false, {}},
        {u"Log"_s, logColumns(), {}, {}, false, {}},
        {u"RegistroDatos"_s, registroDatosColumns(), {}, {}, false, {}},
        {u"ImportEmpresa"_s, importEmpresaColumns(), {}, {}, false, {}},
    };
}

// The value of a column in a log text: dates as dd/mm/yyyy.
QString logValue(const TableDef& table, const LogInfoPart& part, const QString& row)
{
    const ColumnDef* column = table.column(part.column);
    const QString value = row + u'.' + part.column;
    return column && column->kind == 'D' ? u"dtoc("_s + value + u')' : value;
}

QString logInfoExpression(const TableDef& table, const QString& row)
{
    if (table.logInfo.isEmpty())
        return u"''"_s;
    QString expression;
    for (const LogInfoPart& part : table.logInfo) {
        expression += expression.isEmpty() ? u"'"_s : u"||' "_s;
        expression += part.label + u": '||"_s + logValue(table, part, row);
    }
    return expression;
}

struct TriggerEvent {
    const char16_t* suffix;
    const char16_t* event;
    const char16_t* operation;
    const char16_t* row;
};

constexpr TriggerEvent kInsert{u"_Append", u"INSERT", u"App", u"NEW"};
constexpr TriggerEvent kUpdate{u"_Update", u"UPDATE", u"Upd", u"OLD"};
constexpr TriggerEvent kDelete{u"_Delete", u"DELETE", u"Del", u"OLD"};

QString triggerStatement(const TableDef& table, const TriggerEvent& e)
{
    const QString name = table.triggerPrefix + QString::fromUtf16(e.suffix);
    const QString row = QString::fromUtf16(e.row);
    return u"CREATE TRIGGER "_s + name.leftJustified(18) + u" AFTER "_s + QString::fromUtf16(e.event) + u" ON "_s
           + table.name.leftJustified(15)
           + u" FOR EACH ROW BEGIN INSERT INTO Log(Fecha,Op,Tabla,Reg,Info) VALUES(local_timestamp(),'"_s
           + QString::fromUtf16(e.operation) + u"','"_s + table.name + u"',"_s + row + u".RowId,"_s
           + logInfoExpression(table, row) + u"); END"_s;
}

// The amount of a journal line signed by the nature of its subaccount.
const QString kSigned347 =
    u"CASE WHEN Subcuentas.Tipo='H' THEN Diario.Haber-Diario.Debe ELSE Diario.Debe-Diario.Haber END"_s;

QString sumWhen(const QString& condition)
{
    return u"Sum(CASE WHEN "_s + condition + u" THEN "_s + kSigned347 + u" ELSE 0 END)"_s;
}

QString listado347Statement()
{
    // Received invoices whose VAT the declarant owes as their recipient
    // (reverse charge), outside the cash basis, which has a record of its own.
    const QString reverseCharge =
        u"Ifnull(LibroIva.Tipo,'')='S' AND (LibroIva.ISP='S' OR LibroIva.ClaveOper='I')"
        u" AND Ifnull(LibroIva.CriterioCaja,'')<>'S'"_s;
    QStringList columns{
        u"year(Diario.Fecha) AS Ejercicio"_s,
        u"CASE WHEN Subcuentas.Tipo='H' THEN 'A' ELSE 'B' END AS Clave"_s,
        u"Subcuentas.NIF AS Nif"_s,
        u"Subcuentas.TipoNIF AS TipoNif"_s,
        u"Diario.Cuenta AS Cuenta"_s,
        u"Subcuentas.Titulo AS Titulo"_s,
        u"Subcuentas.RazonSocial AS RazonSocial"_s,
        u"Subcuentas.CPostal AS CPostal"_s,
        u"Subcuentas.Pais AS Pais"_s,
        u"Sum("_s + kSigned347 + u") AS Importe"_s,
    };
    // Cash-basis operations are declared for the whole year only: the
    // quarters hold the others.
    for (int q = 1; q <= 4; ++q)
        columns << sumWhen(u"quarter(Diario.Fecha)=%1 AND Ifnull(LibroIva.CriterioCaja,'')<>'S'"_s.arg(q))
                       + u" AS T%1"_s.arg(q);
    columns << sumWhen(u"LibroIva.CriterioCaja='S'"_s) + u" AS CriterioCaja"_s;
    columns << sumWhen(u"LibroIva.ClaveOper='R'"_s) + u" AS Arrendamiento"_s;
    // The reverse-charge share of the total and of each quarter.
    columns << sumWhen(reverseCharge) + u" AS ISP"_s;
    for (int q = 1; q <= 4; ++q)
        columns << sumWhen(u"quarter(Diario.Fecha)=%1 AND "_s.arg(q) + reverseCharge) + u" AS ISP%1"_s.arg(q);
    // One row per calendar year: the return declares the operations dated
    // in its year, and a line dated outside it is in none.
    return u"CREATE VIEW Listado347 AS SELECT "_s + columns.join(u", "_s)
           + u" FROM Diario LEFT JOIN LibroIva ON LibroIva.Tipo=Substr(Diario.Enlace,3,1)"
             u" AND LibroIva.FAsiento=Diario.Fecha AND LibroIva.Asiento=Diario.Asiento"
             u" AND LibroIva.NumDoc=Diario.NumDoc"
             u" LEFT JOIN Subcuentas ON Subcuentas.Codigo=Diario.Cuenta"
             u" WHERE Diario.Ctrl347='S' AND "_s
           + listado347Counts() + u" GROUP BY Ejercicio, Clave, CASE WHEN Nif='' THEN Cuenta ELSE Nif END"
             u" ORDER BY Ejercicio, Clave, Cuenta"_s;
}

}  // namespace

QString listado347Counts()
{
    // Intra-EU operations belong to the return of intra-EU operations;
    // imports and exports of goods are outside the return.
    return u"Ifnull(LibroIva.Intracomun,'')<>'S'"
           u" AND NOT (Ifnull(LibroIva.Tipo,'')='S' AND Ifnull(LibroIva.ClaveRegimen,'')='09')"
           u" AND NOT (Ifnull(LibroIva.Tipo,'')='S' AND Ifnull(LibroIva.ClaveFactura,'')='F5')"
           u" AND NOT (Ifnull(LibroIva.Tipo,'')='R' AND Ifnull(LibroIva.ClaveRegimen,'')='02'"
           u" AND Ifnull(LibroIva.TipoOperacion,'')<>'S')"_s;
}

const ColumnDef* TableDef::column(const QString& columnName) const
{
    for (const ColumnDef& c : columns)
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const QList<TableDef>& companyTables()
{
    static const QList<TableDef> tables = buildTables();
    return tables;
}

const TableDef& companyTable(const QString& name)
{
    for (const TableDef& t : companyTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    throw Error(u"SCHEMA"_s, u"No existe la tabla "_s + name);
}

QString createIndexStatement(const QString& table, const IndexDef& index)
{
    return u"CREATE INDEX "_s + index.name + u" ON "_s + table + u'(' + index.columns.join(u',') + u')';
}

QStringList triggerStatements(const TableDef& table)
{
    if (table.triggerPrefix.isEmpty())
        return {};
    if (table.updatesOnly)
        return {triggerStatement(table, kUpdate)};
    return {triggerStatement(table, kInsert), triggerStatement(table, kUpdate), triggerStatement(table, kDelete)};
}

QStringList triggerStatements()
{
    QStringList all;
    for (const TableDef& t : companyTables())
        all << triggerStatements(t);
    return all;
}

QStringList viewStatements()
{
    return {
        u"CREATE VIEW _Cuentas3 AS SELECT * FROM Cuentas WHERE Length(Codigo)=3"_s,
        u"CREATE VIEW _Cuentas4 AS SELECT * FROM _Cuentas3 WHERE Codigo NOT IN (SELECT Substr(Codigo,1,3) FROM "
        u"Cuentas WHERE Length(Codigo)>3) UNION SELECT * FROM Cuentas WHERE Length(Codigo)=4"_s,
        u"CREATE VIEW _Cuentas6 AS SELECT * FROM _Cuentas4 WHERE (Codigo NOT IN (SELECT Substr(Codigo,1,3) FROM "
        u"Cuentas WHERE Length(Codigo)>3)) AND (Codigo NOT IN (SELECT Substr(Codigo,1,4) FROM Cuentas WHERE "
        u"Length(Codigo)>4)) UNION SELECT * FROM Cuentas WHERE Length(Codigo)=6"_s,
        listado347Statement(),
    };
}

QString journalSumsMonthExpression(const QString& row)
{
    // Day numbers count from 1899-12-30, Julian day 2415018.5.
    return u"CAST(strftime('%Y%m',"_s + row + u".Fecha+2415018.5) AS INTEGER)"_s;
}

QString journalSumsCentsExpression(const QString& column)
{
    return u"CAST(round(ifnull("_s + column + u",0)*100) AS INTEGER)"_s;
}

QString journalSumsCuentaExpression(const QString& row)
{
    return u"ifnull("_s + row + u".Cuenta,'')"_s;
}

namespace {

// Adds (sign "+") or takes away (sign "-") one line of `row` (NEW or OLD).
QString journalSumsStep(const QString& row, QChar sign)
{
    const QString cuenta = journalSumsCuentaExpression(row);
    const QString mes = journalSumsMonthExpression(row);
    const QString debe = journalSumsCentsExpression(row + u".Debe"_s);
    const QString haber = journalSumsCentsExpression(row + u".Haber"_s);
    if (sign == u'+')
        return u"INSERT INTO SaldosMes(Cuenta,Mes,Debe,Haber,Apuntes) VALUES("_s + cuenta + u',' + mes + u',' + debe
               + u',' + haber
               + u",1) ON CONFLICT(Cuenta,Mes) DO UPDATE SET Debe=Debe+excluded.Debe,Haber=Haber+excluded.Haber,"
                 u"Apuntes=Apuntes+1;"_s;
    const QString key = u" WHERE Cuenta="_s + cuenta + u" AND Mes="_s + mes;
    // A month left without lines leaves no row, so the table is the same
    // whatever order the lines came and went in.
    return u"UPDATE SaldosMes SET Debe=Debe-"_s + debe + u",Haber=Haber-"_s + haber + u",Apuntes=Apuntes-1"_s + key
           + u"; DELETE FROM SaldosMes"_s + key + u" AND Apuntes<=0;"_s;
}

}  // namespace

QString journalSumsTableStatement()
{
    return u"CREATE TABLE SaldosMes( Cuenta TEXT NOT NULL, Mes INTEGER NOT NULL, Debe INTEGER NOT NULL, "
           u"Haber INTEGER NOT NULL, Apuntes INTEGER NOT NULL, PRIMARY KEY (Cuenta,Mes) ) WITHOUT ROWID"_s;
}

QStringList journalSumsTriggerStatements()
{
    return {
        u"CREATE TRIGGER SaldosMes_Append AFTER INSERT ON Diario FOR EACH ROW BEGIN "_s + journalSumsStep(u"NEW"_s, u'+')
            + u" END"_s,
        // Ticks and texts change far more often than amounts: only these
        // columns move a line's sums.
        u"CREATE TRIGGER SaldosMes_Update AFTER UPDATE OF Fecha,Cuenta,Debe,Haber ON Diario FOR EACH ROW BEGIN "_s
            + journalSumsStep(u"OLD"_s, u'-') + u' ' + journalSumsStep(u"NEW"_s, u'+') + u" END"_s,
        u"CREATE TRIGGER SaldosMes_Delete AFTER DELETE ON Diario FOR EACH ROW BEGIN "_s + journalSumsStep(u"OLD"_s, u'-')
            + u" END"_s,
    };
}

QStringList journalSumsTriggerNames()
{
    return {u"SaldosMes_Append"_s, u"SaldosMes_Update"_s, u"SaldosMes_Delete"_s};
}

void refillJournalSums(SqliteDataSource& db)
{
    db.Execute(u"DELETE FROM SaldosMes"_s);
    db.Execute(u"INSERT INTO SaldosMes(Cuenta,Mes,Debe,Haber,Apuntes) SELECT "_s + journalSumsCuentaExpression(u"Diario"_s)
           + u" AS C,"_s + journalSumsMonthExpression(u"Diario"_s) + u" AS M,Sum("_s
           + journalSumsCentsExpression(u"Diario.Debe"_s) + u"),Sum("_s + journalSumsCentsExpression(u"Diario.Haber"_s)
           + u"),count(*) FROM Diario GROUP BY C,M"_s);
}

bool isTemplateCode(const QString& code)
{
    return code == u"---"_s || code.compare(u"pgc"_s, Qt::CaseInsensitive) == 0
           || code.compare(u"pym"_s, Qt::CaseInsensitive) == 0;
}

bool isValidCompanyCode(const QString& code)
{
    if (code.size() != 3)
        return false;
    return std::all_of(code.begin(), code.end(), [](QChar c) {
        return c == u'-' || (c.unicode() < 128 && c.isLetterOrNumber());
    });
}

QString companyFileName(const QString& code)
{
    return u"Conta"_s + code + u".db"_s;
}

int storedSchemaVersion(SqliteDataSource& db)
{
    try {
        return int(db.QueryValue(u"SELECT VersionDB FROM Config"_s, Value(0)).toInt());
    } catch (const Error&) {
        return 0;
    }
}

}  // namespace lodrix
