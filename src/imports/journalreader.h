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

// Nothing for a line without code or title.
std::optional<SubaccountFields> parseSubaccountLine(const QString& line, const TextFormat& format);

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

// Nothing when the line is not accepted (no valid date, or an empty entry
// number, subaccount, side or concept).
std::optional<ParsedTextLine> parseJournalTextLine(const QString& line, const TextFormat& format);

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

// Nothing for an element that is not an object or lacks "Fecha", "Subcuenta"
// or "Concepto" (or whose date is not one).
std::optional<ParsedJsonLine> parseJsonLine(const QJsonValue& element);

}  // namespace lodrix
