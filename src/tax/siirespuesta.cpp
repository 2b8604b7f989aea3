/*
 * Reads the agency's answer to an immediate-supply submission and stores its receipt codes (CSV)
 * in the VAT book. leerRespuestaSii first unwraps the text, which may arrive as a JSON-quoted
 * string. It then walks the SOAP envelope with a depth-checked reader and hands the first element
 * of the single Body to readOperation, which turns each response line into a correct or error
 * entry through classify. guardarCsvSii matches each correct entry to exactly one LibroIva row and
 * saves the CSV there in one write transaction, moving entries it cannot match or store into the
 * errors. siiPaginas and siiEndPoint build the agency's page and service addresses from Lodrix.ini
 * settings.
 */
#include "tax/siirespuesta.h"

#include "books/books.h"
#include "core/schema.h"
#include "core/transactionguard.h"
#include "platform/inifile.h"
#include "platform/sqlitedatasource.h"
#include "tax/euvatnumber.h"
#include "tax/taxfields.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>

namespace lodrix {

namespace {

// Any element deeper than this stops the reader with an error, which also bounds the recursion of
// readValue.
constexpr int kMaxDepth = 64;
// Levels above a line: envelope, body, the operation, the line.
constexpr int kLineDepth = 4;

// The reader's next token; a DTD, or nesting deeper than kMaxDepth, stops
// it with an error. `depth` follows the open elements.
bool next(QXmlStreamReader& reader, int& depth)
{
    // Once at the end or in error this stays false, so every caller's loop stops at the first
    // failure.
    if (reader.atEnd() || reader.hasError())
        return false;
    switch (reader.readNext()) {
    case QXmlStreamReader::DTD:
        reader.raiseError(QStringLiteral("DTD"));
        return false;
    case QXmlStreamReader::StartElement:
        if (++depth > kMaxDepth) {
            reader.raiseError(QStringLiteral("depth"));
            return false;
        }
        break;
    // depth can go below zero: callers start at 0 on the element they stand on and read -1 as that
    // element's own end tag.
    case QXmlStreamReader::EndElement:
        --depth;
        break;
    // Invalid means the reader met an error, including a document that ends early.
    case QXmlStreamReader::Invalid:
        return false;
    default:
        break;
    }
    return true;
}

QString key(const QXmlStreamReader& reader)
{
    // Keys are lowercased, so the lookups in classify and readOperation ignore the case the
    // service used.
    return reader.name().toString().toLower();
}

// The element's value, the reader standing on its start: its text, or the
// map of its children.
QVariant readValue(QXmlStreamReader& reader, int levelsLeft, QString* firstChildText = nullptr);

// Reads up to the end of the element the reader stands on. Character data goes into *text and each
// child into the map under its lowercased name; a repeated name keeps only the last child's value.
QVariantMap readMap(QXmlStreamReader& reader, int levelsLeft, QString* firstChildText, QString* text)
{
    QVariantMap map;
    int depth = 0;
    bool first = true;
    while (next(reader, depth)) {
        // depth is -1 only at this element's own end tag.
        if (reader.isEndElement() && depth < 0)
            return map;
        if (reader.isCharacters())
            *text += reader.text();
        else if (reader.isStartElement()) {
            // levelsLeft 0 allows text but no children; raising the error makes next return false
            // in every enclosing loop.
            if (levelsLeft <= 0) {
                reader.raiseError(QStringLiteral("depth"));
                return map;
            }
            const QString name = key(reader);
            const QVariant value = readValue(reader, levelsLeft - 1);
            // For the first child only, this collects its text, or all its leaves' trimmed texts
            // joined by blanks. Nested maps are walked in key order, not document order, and
            // classify uses the result as the message of an unreadable line.
            if (first && firstChildText) {
                QStringList parts;
                std::function<void(const QVariant&)> flatten = [&](const QVariant& v) {
                    if (v.typeId() == QMetaType::QVariantMap)
                        for (const QVariant& inner : v.toMap())
                            flatten(inner);
                    else if (!v.toString().trimmed().isEmpty())
                        parts << v.toString().trimmed();
                };
                flatten(value);
                *firstChildText = parts.join(u' ');
            }
            first = false;
            map.insert(name, value);
            --depth;  // readValue consumed the end of that child
        }
    }
    return map;
}

QVariant readValue(QXmlStreamReader& reader, int levelsLeft, QString* firstChildText)
{
    QString text;
    const QVariantMap map = readMap(reader, levelsLeft, firstChildText, &text);
    // An element with no children gives its raw, untrimmed text, and an empty one gives an empty
    // string; text mixed with children is dropped.
    if (map.isEmpty())
        return text;
    return map;
}

QString textOf(const QVariant& v)
{
    // A map (an element with children) reads as empty, so structure where text is expected counts
    // as missing.
    return v.typeId() == QMetaType::QVariantMap ? QString() : v.toString().trimmed();
}

QString frame(const QString& csv, bool pruebas)
{
    // In test mode a code is marked, e.g. ABC becomes **ABC**; an empty code stays empty.
    return pruebas && !csv.isEmpty() ? QStringLiteral("**") + csv + QStringLiteral("**") : csv;
}

SiiEntrada unreadable(const QString& message)
{
    // An error entry with "?" as number and date text, no date or NIF, and the given text as its
    // message.
    return {QStringLiteral("?"), QStringLiteral("?"), {}, {}, {}, message};
}

// One line of the answer into its list.
void classify(SiiRespuesta& r, const QVariantMap& line, const QString& firstChildText, bool pruebas)
{
    // Missing elements give empty maps and strings, so an absent IdFactura leads straight to the
    // unreadable case below.
    const QVariantMap id = line.value(QStringLiteral("idfactura")).toMap();
    const QString numero = textOf(id.value(QStringLiteral("numseriefacturaemisor")));
    const QString fechaTexto = textOf(id.value(QStringLiteral("fechaexpedicionfacturaemisor")));
    // Only the form dd-MM-yyyy is accepted; anything else gives an invalid date and the line is
    // unreadable. The entry shows it again as dd/MM/yyyy.
    const QDate fecha = QDate::fromString(fechaTexto, QStringLiteral("dd-MM-yyyy"));
    const QString estado = textOf(line.value(QStringLiteral("estadoregistro")));
    // Without number, date or state the line cannot be matched to the book, so its first child's
    // text becomes the message.
    if (numero.isEmpty() || !fecha.isValid() || estado.isEmpty()) {
        r.errores << unreadable(firstChildText);
        return;
    }
    const QVariantMap emisor = id.value(QStringLiteral("idemisorfactura")).toMap();
    QString nif = textOf(emisor.value(QStringLiteral("nif")));
    // An issuer without a NIF is identified by IDOtro/ID instead.
    if (nif.isEmpty())
        nif = textOf(emisor.value(QStringLiteral("idotro")).toMap().value(QStringLiteral("id")));
    const QString descripcion = textOf(line.value(QStringLiteral("descripcionerrorregistro")));
    SiiEntrada e{numero, fecha.toString(QStringLiteral("dd/MM/yyyy")), fecha, nif, {}, {}};
    // Checks run in order: Correcto first, then a duplicate description whatever the state, then
    // any state beginning with Aceptado; everything else is an error.
    if (estado.compare(QLatin1String("Correcto"), Qt::CaseInsensitive) == 0) {
        r.correctos << e;
    } else if (descripcion.toLower() == QLatin1String("factura duplicada")) {
        e.csv = frame(textOf(line.value(QStringLiteral("csv"))), pruebas);
        e.mensaje = descripcion;
        r.correctos << e;
    } else if (estado.startsWith(QLatin1String("Aceptado"), Qt::CaseInsensitive)) {
        e.mensaje = descripcion;
        r.correctos << e;
    } else {
        e.mensaje = descripcion;
        r.errores << e;
    }
}

// The children of the operation element (the first child of the body).
void readOperation(QXmlStreamReader& reader, SiiRespuesta& r, bool pruebas)
{
    // The operation's name sets the book code used in the LibroIva query: R for issued invoices, S
    // for received ones. If it names neither, libro is left unchanged.
    const QString name = reader.name().toString();
    if (name.contains(QLatin1String("Emitidas"), Qt::CaseInsensitive))
        r.libro = QStringLiteral("R");
    else if (name.contains(QLatin1String("Recibidas"), Qt::CaseInsensitive))
        r.libro = QStringLiteral("S");
    int depth = 0;
    while (next(reader, depth)) {
        if (reader.isEndElement() && depth < 0)
            return;
        if (!reader.isStartElement())
            continue;
        const QString child = key(reader);
        QString firstChildText;
        // Each line may nest kMaxDepth - kLineDepth = 60 more levels, keeping the whole document
        // within kMaxDepth.
        const QVariant value = readValue(reader, kMaxDepth - kLineDepth, &firstChildText);
        // readValue consumed the child's end tag, which this loop's depth never saw.
        --depth;
        if (reader.hasError())
            return;
        // A repeated CSV element keeps the last one.
        if (child == QLatin1String("csv"))
            r.csv = frame(textOf(value), pruebas);
        else if (child == QLatin1String("respuestalinea"))
            classify(r, value.toMap(), firstChildText, pruebas);
        else if (child == QLatin1String("faultstring")) {
            qDebug().noquote() << "SII:" << textOf(value);
            r.errores << unreadable(textOf(value));
        }
    }
}

// The envelope's own elements, by namespace: a page that merely has an
// element named Body is no answer.
bool isSoap(const QXmlStreamReader& reader, const char* name)
{
    // Matches the local name and the SOAP 1.1 or 1.2 envelope namespace; the prefix plays no part.
    const QStringView ns = reader.namespaceUri();
    return reader.name() == QLatin1String(name)
           && (ns == QLatin1String("http://schemas.xmlsoap.org/soap/envelope/")
               || ns == QLatin1String("http://www.w3.org/2003/05/soap-envelope"));
}

const QString kClientePath = QStringLiteral("/static_files/common/internet/dep/explotacion/ws/ClienteWSAEAT2.html");

}  // namespace

SiiPaginas siiPaginas(const IniFile& ini)
{
    auto host = [&](const char* key, const char* def) {
        QString h = ini.readString(QStringLiteral("SII"), QLatin1String(key)).trimmed();
        while (h.endsWith(u'/'))
            h.chop(1);
        return h.isEmpty() ? QString::fromLatin1(def) : h;
    };
    // The values are positional and must follow the order of SiiPaginas' members; the last two are
    // bare hosts that siiEndPoint completes.
    return {host("Portal", "https://sede.agenciatributaria.gob.es") + QStringLiteral("/Sede/tramitacion/G417.shtml"),
            host("Envio", "https://www2.agenciatributaria.gob.es") + kClientePath,
            host("PortalPruebas", "https://www.agenciatributaria.es")
                + QStringLiteral("/PRE-Exteriores/Inicio/_menu_/SII___Suministro_Inmediato_de_Informacion/"
                                 "SII___Suministro_Inmediato_de_Informacion.html"),
            host("EnvioPruebas", "https://prewww2.aeat.es") + kClientePath,
            host("Servicio", "https://www1.agenciatributaria.gob.es"),
            host("ServicioPruebas", "https://prewww1.aeat.es")};
}

QString siiEndPoint(const SiiPaginas& paginas, bool emitidas, bool pruebas)
{
    // Test mode picks the test host; issued invoices go to the fe path and received ones to the fr
    // path.
    return (pruebas ? paginas.servicioPruebas : paginas.servicio)
           + (emitidas ? QStringLiteral("/wlpl/SSII-FACT/ws/fe/SiiFactFEV1SOAP")
                       : QStringLiteral("/wlpl/SSII-FACT/ws/fr/SiiFactFRV1SOAP"));
}

QString SiiRespuesta::estado() const
{
    // E.g. 3 correct and 1 error give "3 registros correctos, 1 errores."; the word is never made
    // singular.
    return QString::number(correctos.size()) + QStringLiteral(" registros correctos, ") + QString::number(errores.size())
           + QStringLiteral(" errores.");
}

QString textoRespuestaSii(const QString& text)
{
    // A quoted answer is taken as one JSON string literal with escapes and &lt;/&gt; entities and
    // turned into plain XML. Unquoted text is only trimmed.
    QString t = text.trimmed();
    if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"')) {
        // Brackets make the literal a one-string JSON array that QJsonDocument can unescape; if it
        // does not parse, the quotes are simply stripped.
        const QJsonDocument doc = QJsonDocument::fromJson((u'[' + t + u']').toUtf8());
        t = doc.isArray() ? doc.array().at(0).toString() : t.mid(1, t.size() - 2);
        // E.g. "&lt;Envelope&gt;", with its quotes, becomes <Envelope>.
        t.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        t = t.trimmed();
    }
    return t;
}

// The reader must stand on an element's start; the function returns that element's children keyed
// by lowercased name and discards its own text.
QVariantMap XMLTOHASH(QXmlStreamReader& reader, int maxDepth)
{
    QString text;
    return readMap(reader, maxDepth, nullptr, &text);
}

std::optional<SiiRespuesta> leerRespuestaSii(const QString& text, bool pruebas)
{
    const QString xml = textoRespuestaSii(text);
    // nullopt means there was no text at all; every other failure returns a SiiRespuesta without
    // leida set here.
    if (xml.isEmpty())
        return std::nullopt;
    SiiRespuesta r;
    // An oversize answer is not parsed: it is returned empty and not marked read.
    if (xml.size() > kSiiMaxRespuesta)
        return r;
    QXmlStreamReader reader(xml);
    int depth = 0;
    bool envelope = false;
    bool inBody = false;
    int bodies = 0;
    while (next(reader, depth)) {
        // A depth-2 element has just closed, so the Body, if it was one, is over.
        if (reader.isEndElement() && depth == 1)
            inBody = false;
        if (!reader.isStartElement())
            continue;
        // Only a root that is a SOAP Envelope lets a Body be looked for.
        if (depth == 1) {
            envelope = isSoap(reader, "Envelope");
        } else if (envelope && depth == 2 && isSoap(reader, "Body")) {
            // Every Body is counted, but only the first one's content is read.
            inBody = ++bodies == 1;
        } else if (inBody && depth == 3) {
            // Only the first element in the Body is read, up to its end tag. --depth balances the
            // start counted here, and clearing inBody skips any later sibling.
            readOperation(reader, r, pruebas);
            --depth;
            inBody = false;
        }
    }
    // Any XML error, a root that is not an Envelope, or a missing Body discards whatever was read.
    if (reader.hasError() || !envelope || bodies == 0)
        return SiiRespuesta{};
    if (bodies > 1) {
        // Which of the two is the agency's cannot be told: nothing is stored.
        SiiRespuesta twice;
        twice.errores << unreadable(QStringLiteral("La respuesta tiene más de un cuerpo SOAP (Body); no se ha guardado nada."));
        return twice;
    }
    // Only an answer that gets this far is marked read.
    r.leida = true;
    return r;
}

// Returns the transaction's outcome, which is also kept in r.guardado; entries are moved only when
// it succeeds.
bool guardarCsvSii(SqliteDataSource& db, SiiRespuesta& r, const QString& nifEmpresa)
{
    // A supplier's VAT number typed without its state's code went out with
    // it, and comes back so.
    auto sentAs = [](const Row& row, const SiiEntrada& e) {
        // Only a supplier whose NIF type is 2 is checked. memberStateVat rebuilds its number from
        // NIF, country and invoice date, and the result is compared with the answer's NIF.
        if (row.value(2).toInt() != 2)
            return false;
        const QString vat = memberStateVat(row.value(1).toText(), row.value(3).toText(), e.date, false).number;
        return !vat.isEmpty() && vat.compare(e.nif.trimmed(), Qt::CaseInsensitive) == 0;
    };
    const QString companyNif = GETNIF(nifEmpresa);
    auto sameNif = [](const QString& a, const QString& b) {
        // NIFs are equal after GETNIF, or as typed, ignoring blanks at the ends and case.
        return GETNIF(a) == GETNIF(b) || a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
    };
    // The width of the CSV column comes from the schema; a longer code is never stored.
    const int csvWidth = companyTable(QStringLiteral("LibroIva")).column(QStringLiteral("CSV"))->length;
    int updates = 0;
    QList<int> unmatched;  // indexes into correctos, ascending
    QList<int> tooLong;
    books::NoAudit noAudit;
    books::Books books(db, noAudit);
    const bool ok = writeTransaction(db, [&] {
        // The counters are reset inside the body so they describe only its last run.
        updates = 0;
        unmatched.clear();
        tooLong.clear();
        for (int i = 0; i < r.correctos.size(); ++i) {
            const SiiEntrada& e = r.correctos[i];
            QList<qint64> rows;
            // For issued invoices (R) the answer's NIF must be the company's, while received ones
            // (S) are always queried. An unknown book queries nothing, so every entry ends up
            // unmatched.
            if (!r.libro.isEmpty() && (r.libro != QLatin1String("R") || sameNif(e.nif, companyNif))) {
                // The query finds rows of that book with the same date and number, trimmed on the
                // book side, plus the supplier's NIF data when there is a supplier.
                const QList<Row> found = db.QueryArray(
                    QStringLiteral("SELECT LibroIva.rowid, Ifnull(Subcuentas.NIF,''), Subcuentas.TipoNIF, Subcuentas.Pais"
                                   " FROM LibroIva LEFT JOIN Subcuentas"
                                   " ON LibroIva.CliProv=Subcuentas.Codigo WHERE LibroIva.Tipo=? AND LibroIva.Fecha=?"
                                   " AND Trim(LibroIva.NumDoc)=?"),
                    {Value(r.libro), Value(e.date), Value(e.factura)});
                // A received invoice's row must also carry the answer's NIF, either as typed or as
                // sent with a country code.
                for (const Row& row : found)
                    if (r.libro == QLatin1String("R") || sameNif(row.value(1).toText(), e.nif) || sentAs(row, e))
                        rows << row.value(0).toInt();
            }
            // No candidate or several: the CSV is not guessed.
            if (rows.size() != 1) {
                unmatched << i;
                continue;
            }
            const QString csv = e.csv.isEmpty() ? r.csv : e.csv;
            // With no code in either the line or the submission, the entry stays correct but
            // nothing is stored or counted.
            if (csv.isEmpty())
                continue;
            // Stored whole or not at all: a cut code names no receipt.
            if (csv.size() > csvWidth) {
                tooLong << i;
                continue;
            }
            books.setReceiptCode(rows.first(), csv);
            ++updates;
        }
    });
    r.guardado = ok;
    // On a failed transaction nothing is reported as stored.
    r.guardados = ok ? updates : 0;
    if (ok) {
        QList<std::pair<int, QString>> moved;
        for (int i : unmatched)
            moved.append({i, QStringLiteral("No se encuentra una sola factura con ese número, fecha y NIF en el libro de IVA.")});
        for (int i : tooLong)
            moved.append({i, QStringLiteral("El CSV de la respuesta no cabe en el libro de IVA; no se ha guardado.")});
        // Each list is ascending, but the two interleave, so they are merged by index.
        std::sort(moved.begin(), moved.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Taking from the highest index keeps lower indexes valid, and inserting each entry at 0
        // leaves them ascending at the front. For example, moved 1 and 4 take 4 and then 1, giving
        // errores [e1, e4, ...].
        for (qsizetype k = moved.size() - 1; k >= 0; --k) {
            SiiEntrada e = r.correctos.takeAt(moved[k].first);
            // The entry's CSV is dropped and its message is replaced by the reason.
            e.csv.clear();
            e.mensaje = moved[k].second;
            r.errores.insert(0, e);
        }
        // The submission's CSV shows on the lines that took it.
        for (SiiEntrada& e : r.correctos)
            if (e.csv.isEmpty())
                e.csv = r.csv;
    }
    return ok;
}

}  // namespace lodrix
