#pragma once
// The immediate-supply submission file: the invoices of one VAT book not yet
// accepted by the agency's service, their check listing, and the SOAP
// request that carries them.

#include "tax/exportfile.h"
#include "tax/taxinvoice.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace lodrix {

class IniFile;
class ListingSink;
class Progress;
class SqliteDataSource;

enum class SiiLibro { Emitidas = 1, Recibidas = 2 };
enum class SiiModo { Definitivo, Pruebas };

// "Modo" of section "SII" in "Lodrix.ini": "Definitivo" unless "Pruebas".
SiiModo readSiiModo(const IniFile& ini);
bool writeSiiModo(IniFile& ini, SiiModo modo);

// <working folder>/SII/<yyyy-mm-dd>_FE.xml (FR for received invoices).
QString siiFichero(SiiLibro libro, const QDate& today);

struct SiiSeleccion {
    SiiLibro libro = SiiLibro::Emitidas;
    SiiModo modo = SiiModo::Definitivo;
    QDate desde;
    QDate hasta;
};

// The service takes at most this many invoices in one request.
inline constexpr int kSiiMaxFacturas = 10000;

struct SiiData {
    QList<TaxInvoice> invoices;  // the oldest first, at most kSiiMaxFacturas
    qint64 leftOver = 0;          // selected but left for a later file
};

// One row per invoice, whatever its payments: an invoice entered in the
// period, or paid in it; the oldest `limit` of them.
SiiData selectSii(SqliteDataSource& db, const SiiSeleccion& seleccion, int limit = kSiiMaxFacturas);

struct SiiTitular {
    QString nif;
    QString razonSocial;
};

// What the request needs and the books lack, one Spanish sentence each:
// of the holder (no file can be written), and of one invoice (it is left
// out of the file). Empty when nothing is missing.
QStringList siiFaltanTitular(const SiiTitular& titular);
QStringList siiFaltan(const TaxInvoice& invoice);
// Why an invoice is not declared at all, whatever data it has: one
// subject to the Canary Islands' IGIC, not to VAT. Empty when it is.
QString siiNoSeDeclara(const TaxInvoice& invoice);
// Declared and with all the request needs: it goes into the file.
bool siiEnFichero(const TaxInvoice& invoice);

// The Spanish NIFs the file would carry that are not 9 characters long
// even when completed (the holder's first), one text each to show before
// writing.
QStringList siiIncompleteNifs(const SiiTitular& titular, const QList<TaxInvoice>& invoices);

inline const QString kTituloSii = QStringLiteral("Listado de comprobación del SII");
inline const QString kTituloSiiFaltan = kTituloFaltan;
inline const QString kTituloSiiIgic = QStringLiteral("Facturas con IGIC, que no se incluirán en el fichero");
// The selected invoices declared, then a page naming those not declared
// (IGIC) and a page listing, by invoice, the data each one lacks (and
// what the holder lacks). False when cancelled.
bool writeSiiListing(ListingSink& sink, SiiLibro libro, const SiiTitular& titular, const QList<TaxInvoice>& invoices,
                     Progress& progress);

// The three namespace URIs; their hosts are settings of "Lodrix.ini"
// (section "SII", "ServidorSoap" and "ServidorAEAT").
struct SiiNamespaces {
    QString soapenv;
    QString siiLR;
    QString sii;
};
SiiNamespaces siiNamespaces(const IniFile& ini);

// The text of an element: "&", "<", ">" and CR as entities, characters
// XML 1.0 forbids dropped.
QString TEXTO(const QString& text);

// The request: UTF-8, CR LF between lines, one blank per level, no line
// end after the last. Only the invoices siiEnFichero takes.
QByteArray siiRequest(const SiiTitular& titular, const QList<TaxInvoice>& invoices, const SiiNamespaces& ns,
                      Progress* progress = nullptr);

// The request built and written at `path` once complete; nothing is
// written when the holder lacks data or no invoice has all it needs.
ExportOutcome exportSii(const QString& path, const SiiTitular& titular, const QList<TaxInvoice>& invoices,
                        const SiiNamespaces& ns, Progress& progress);

}  // namespace lodrix
