#pragma once
// The agency's answer to an immediate-supply submission, as its web page
// shows it: the accepted invoices and the errors, and the receipt codes
// (CSV) stored on the accepted invoices of the VAT book.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class QXmlStreamReader;

namespace lodrix {

class IniFile;
class SqliteDataSource;

// The agency's pages and service addresses. Their hosts are settings of
// "Lodrix.ini", section "SII": "Portal", "Envio", "PortalPruebas",
// "EnvioPruebas" (the pages) and "Servicio", "ServicioPruebas" (the end
// points), each a scheme and host such as "https://prewww2.aeat.es".
struct SiiPaginas {
    QString portal;
    QString envio;
    QString portalPruebas;
    QString envioPruebas;
    QString servicio;
    QString servicioPruebas;
};
SiiPaginas siiPaginas(const IniFile& ini);
// The end point of the book's service, on the test host in test mode.
QString siiEndPoint(const SiiPaginas& paginas, bool emitidas, bool pruebas);

struct SiiEntrada {
    QString factura;  // "?" when the line could not be read
    QString fecha;    // dd/mm/yyyy, or "?"
    QDate date;
    QString nif;      // the issuer's, as the answer gives it
    QString csv;      // what is stored on the invoice
    QString mensaje;
};

struct SiiRespuesta {
    bool leida = false;  // false: not XML, or not a SOAP answer
    QString libro;       // "R" issued, "S" received, empty when unknown
    QString csv;         // the submission's, framed in test mode
    QList<SiiEntrada> correctos;
    QList<SiiEntrada> errores;
    // Set by guardarCsvSii.
    int guardados = 0;
    bool guardado = false;

    QString estado() const;  // "N registros correctos, M errores."
};

// An answer's text, longer than this, is not read.
inline constexpr qsizetype kSiiMaxRespuesta = 64 * 1024 * 1024;

// The text of the page's answer element as XML: trimmed; a quoted string
// (a script's JSON result) unquoted with its escapes and "&lt;", "&gt;"
// decoded. Empty when there is no answer yet.
QString textoRespuestaSii(const QString& text);

// Each child of the element the reader stands on, by its local name in
// lower case: its text, or the map of its own children; a later child of
// a name replaces an earlier one. The reader ends past the element. Deeper
// than `maxDepth` levels it stops with an error.
QVariantMap XMLTOHASH(QXmlStreamReader& reader, int maxDepth = 32);

// The answer read: nothing when the text is empty (the page has not
// answered yet). The answer is the first child of the Body of a SOAP
// envelope, both known by their namespace. Refuses a DTD and nesting deeper
// than 64; an unreadable text, or one that is no SOAP envelope, gives a
// response that is not `leida`, with empty lists; a second Body, one that
// is not `leida` with that error listed.
std::optional<SiiRespuesta> leerRespuestaSii(const QString& text, bool pruebas);

// Stores the CSV of each accepted entry on its invoice, found by book,
// number, date and the issuer's NIF (the company's for an issued invoice,
// the supplier's subaccount's for a received one), in one transaction.
// An entry that matches no invoice or several, or whose CSV is longer than
// the column holds (it is never cut), is moved to the errors. On
// a database error (reported) nothing is stored and the lists stay.
bool guardarCsvSii(SqliteDataSource& db, SiiRespuesta& respuesta, const QString& nifEmpresa);

}  // namespace lodrix
