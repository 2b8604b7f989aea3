#pragma once
// Readers of the lines of imported files, without the database: a
// subaccount text line, a journal text line in either layout, and one JSON
// element of a journal file. The invoice figures a line carries are kept
// apart for the assembler.

#include "imports/entryposter.h"

#include <QJsonValue>
#include <optional>

namespace lodrix {

struct TextFormat {
    ImportLayout layout = ImportLayout::Own;
    bool dos = false;  // the file is in the DOS code page
    QString separator = QStringLiteral(";");
};

// A journal line or element the reader refuses: why (the field, its text
// and what is wrong), and the entry it belongs to as the file writes it.
// An empty reason: nothing to read (a blank line).
struct LineRefusal {
    QString reason;
    QString entryKey;
};

// What puts lines in one entry: their date and entry number as read (the
// date's text when it is no date).
QString importEntryKey(const QDate& fecha, const QString& dateText, const QString& asiento);
inline QString importEntryKey(const ImportedLine& l)
{
    return importEntryKey(l.fecha, {}, l.asiento);
}

struct SubaccountFields {
    QString codigo;
    QString titulo;
    QString nif;
    QString tipo;  // "D" or "H" as the line gives it, else "" (taken from the account)
    QString ctrl347;
    QString domicilio;
    QString poblacion;
    QString provincia;
    QString cpostal;
    QString razonSocial;
    QString pais;
};

// Nothing for a line without code or title, and for a line refused (a
// value longer than its column, a code that is no subaccount's, more fields
// than the layout has): `refusal` then says why.
std::optional<SubaccountFields> parseSubaccountLine(const QString& line, const TextFormat& format,
                                                    QString* refusal = nullptr);

// One VAT line as a text file writes it.
struct TextVatLine {
    Amount base;
    double tipoIva = 0;
    double tipoRec = 0;
    Amount ivaRec;  // the file's VAT plus surcharge
};

struct ParsedTextLine {
    ImportedLine line;  // its type lower-cased in the Quembra layout
    QString libro;      // the VAT book letter
    QString cliProv;
    QString ventComp;
    QList<TextVatLine> vat;
    double tipoIrpf = 0;
};

// Nothing when the line is blank or refused: a date that is none, a value
// that cannot be read exactly or is longer than its column, an empty entry
// number, subaccount, side, concept or amount, more fields than the layout
// has, or a number where the layout has none; `refusal` then says why and
// where the line belongs. Only the concept is cut to its column, and the
// line says so.
std::optional<ParsedTextLine> parseJournalTextLine(const QString& line, const TextFormat& format,
                                                   LineRefusal* refusal = nullptr);

struct JsonVatLine {
    Amount base;
    double tipoIva = 0;
    double tipoRec = 0;
    Amount iva;
    Amount rec;
};

struct ParsedJsonLine {
    ImportedLine line;  // its type as "Tipo" writes it
    bool hasInvoice = false;
    bool hasLineas = false;
    QString libro;
    QString claveFactura;
    QString claveRegimen;
    QDate fecha;
    QString ventComp;
    QString cliProv;
    QString concepto;
    bool intracomunitaria = false;
    bool isp = false;
    QList<JsonVatLine> lineas;
    double tipoIrpf = 0;
    std::optional<Amount> irpf;
    std::optional<Amount> total;
};

// Nothing for an element that is not an object (with no reason), and for one
// refused: without "Fecha", "Subcuenta" or "Concepto", or with a value that
// cannot be read exactly.
std::optional<ParsedJsonLine> parseJsonLine(const QJsonValue& element, LineRefusal* refusal = nullptr);

}  // namespace lodrix
