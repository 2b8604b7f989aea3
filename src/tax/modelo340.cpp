/*
 * Builds the periodic return of the registered books: a file of fixed 500-byte records and a check
 * listing, both read from the VAT book rows of a calendar month or quarter. walk340 streams the
 * rows (one per invoice and payment) and hands each to a visitor. export340 walks twice. The
 * unordered first pass builds every record, which stops the export on a field that does not fit
 * before the file is opened, and sums the totals of the type 1 record. The ordered second pass
 * writes the records with running numbers per book family. Rows that faltan340 rejects are left
 * out of the file and named once in the listing.
 */
#include "tax/modelo340.h"

#include "core/empresa.h"
#include "core/pathfuncs.h"
#include "journal/invoicereading.h"
#include "journal/vatkeys.h"
#include "listing/listingsink.h"
#include "platform/inifile.h"
#include "platform/progress.h"
#include "platform/sqldataset.h"
#include "platform/sqlitedatasource.h"
#include "tax/taxfields.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace lodrix {

namespace {

// The length of every record. The last intra-EU field starts at 352 and takes kRecord - 351 = 149
// characters, so it ends at byte 500.
constexpr int kRecord = 500;

// Built from the date's numbers: a format text would be parsed for every
// date of every record.
QString yyyymmdd(const QDate& d)
{
    if (!d.isValid())
        return QStringLiteral("00000000");
    // 5 March 2012 gives 2012*10000 + 3*100 + 5 = 20120305. The padding keeps eight digits for
    // years below 1000.
    return QString::number(d.year() * 10000 + d.month() * 100 + d.day()).rightJustified(8, u'0');
}

// The intra-EU test is made first, so an issued intra-EU invoice gets "U" even under IGIC. A
// received intra-EU invoice falls through to "R" or "S".
QString bookLetter(const TaxInvoice& t)
{
    const bool igic = t.invoice.igic == QLatin1String("S");
    if (t.invoice.intracomun == QLatin1String("S") && t.issued())
        return QStringLiteral("U");
    if (t.issued())
        return igic ? QStringLiteral("F") : QStringLiteral("E");
    return igic ? QStringLiteral("S") : QStringLiteral("R");
}

// The key the user stored, when the design's list for the invoice's book
// has it; "C" and "Z" are left to the count of rate lines.
QString storedOperationKey(const TaxInvoice& t)
{
    const QString key = t.invoice.claveOper.trimmed();
    // "C" and "Z" are dropped here because operationKey derives them from the number of records
    // and the cash basis.
    if (key.isEmpty() || key == QLatin1String("C") || key == QLatin1String("Z"))
        return {};
    // The list is the received books' one when the invoice is not issued. A key not found in that
    // list is ignored, as if none were stored.
    const QStringList items = vatKeyItems(VatKeyList::ClaveOper, !t.issued());
    return vatKeyIndex(VatKeyList::ClaveOper, items, key) >= 0 ? key : QString();
}

// The operation key at 100: the one stored, else the cash-basis keys, then
// a credit note, an intra-EU acquisition (its reverse charge is implied),
// another reverse charge and several records.
QString operationKey(const TaxInvoice& t, const InvoiceReading& r, int records)
{
    if (const QString stored = storedOperationKey(t); !stored.isEmpty())
        return stored;
    // Several records means the invoice has more than one rate line.
    const bool several = records > 1;
    // The order of the tests decides: a cash-basis invoice gets "2" or "Z" even when it is also a
    // credit note or a reverse charge.
    if (r.cashBasis)
        return several ? QStringLiteral("2") : QStringLiteral("Z");
    if (r.correction())
        return QStringLiteral("D");
    if (r.intraEuAcquisition)
        return QStringLiteral("P");
    if (r.reverseCharge)
        return QStringLiteral("I");
    // An ordinary invoice with two rate lines gets "C"; with one line the key is a blank.
    return several ? QStringLiteral("C") : QStringLiteral(" ");
}

// The number of the invoice a rectifying invoice corrects, at 326-365.
QString rectifiedInvoice(const TaxInvoice& t, const InvoiceReading& r)
{
    // Blank unless the reading marks the invoice as rectifying, whatever numFacRectif holds.
    return r.rectifying ? VALIDSTR(t.invoice.numFacRectif) : QString();
}

// The family of a book letter whose records share one running number.
QChar numberingBook(const QString& letter)
{
    // F shares numbers with E and S with R, so IGIC and VAT invoices of the same side are numbered
    // together. "U" keeps its own sequence.
    if (letter == QLatin1String("F"))
        return u'E';
    if (letter == QLatin1String("S"))
        return u'R';
    return letter.isEmpty() ? QChar(u' ') : letter.front();
}

// The payment block of a cash-basis row: date, amount, means and account;
// 21 zeros for other invoices and for a cash-basis one without payments.
void paymentBlock(FixedRecord& r, int at, const TaxInvoice& t)
{
    // Both a cash-basis invoice and a valid payment date are needed. The 21 zeros cover the
    // 8-digit date and the 13-digit amount.
    if (t.cashBasis() && t.payment.fechaPago.isValid())
        r.exact(at, 8, yyyymmdd(t.payment.fechaPago))
            .exact(at + 8, 13, NUM(t.payment.importe, 13, QStringLiteral("importe del cobro o pago")))
            .text(at + 21, 1, t.payment.medioPago)
            .text(at + 22, 33, VALIDSTR(t.payment.cuenta));
    else
        r.zeros(at, 21);
}

QString aeatFolder(int year)
{
    // <home>/AEAT/340_<year>, shared by folder340 and defaultProgram340.
    return QDir::homePath() + QStringLiteral("/AEAT/340_") + QString::number(year);
}

// The book headings of the check listing, by the stored book.
QString bookHeading(const QString& libro)
{
    if (libro == QLatin1String("E"))
        return QStringLiteral("Libro de facturas expedidas");
    if (libro == QLatin1String("F"))
        return QStringLiteral("Libro de facturas expedidas (IGIC)");
    if (libro == QLatin1String("R"))
        return QStringLiteral("Libro de facturas recibidas");
    if (libro == QLatin1String("S"))
        return QStringLiteral("Libro de facturas recibidas (IGIC)");
    if (libro == QLatin1String("U"))
        return QStringLiteral("Libro de operaciones intracomunitarias");
    return QStringLiteral("Libro ") + libro;
}

// Months (or quarters) counted from year 0, so that consecutive periods
// differ by one across the turn of a year.
int periodIndex(const QDate& d, bool mensual)
{
    // Monthly, March 2011 is 2011*12 + 2 = 24134, and December 2010 (24131) is followed by January
    // 2011 (24132). Quarterly, March 2011 is 2011*4 + 0 = 8044.
    return mensual ? d.year() * 12 + d.month() - 1 : d.year() * 4 + (d.month() - 1) / 3;
}

CalendarPeriod340 periodAt(int index, bool mensual)
{
    const int perYear = mensual ? 12 : 4;
    // The inverse of periodIndex: 24134 / 12 = 2011 and 24134 % 12 + 1 = 3 give March 2011.
    return {index / perYear, {mensual, index % perYear + 1}};
}

// One key per invoice, whatever its payment rows.
QString invoiceKey(const TaxInvoice& t)
{
    // The date is taken as its Julian day and the parts are joined by newlines, so the payment
    // rows of one invoice give the same key. Left-out invoices are counted and named once through
    // it.
    return t.invoice.tipo + u'\n' + QString::number(t.invoice.fecha.toJulianDay()) + u'\n' + t.invoice.numDoc + u'\n'
           + t.invoice.registro;
}

}  // namespace

QList<CalendarPeriod340> periods340(const QDate& firstDay, const QDate& lastDay, bool mensual)
{
    QList<CalendarPeriod340> out;
    // The bounds are inclusive. A fiscal year from July 2011 to June 2012, taken by quarters,
    // gives indexes 8046 to 8049: 3T and 4T of 2011, then 1T and 2T of 2012.
    for (int i = periodIndex(firstDay, mensual); i <= periodIndex(lastDay, mensual); ++i)
        out << periodAt(i, mensual);
    return out;
}

CalendarPeriod340 defaultPeriod340(const QDate& today, const QDate& firstDay, const QDate& lastDay, bool mensual)
{
    const int before = periodIndex(today, mensual) - 1;
    // On 15 January 2012, monthly with a calendar fiscal year 2012, the month before (December
    // 2011) is clamped up to January 2012. A today past the year's end is clamped to its last
    // period.
    return periodAt(std::clamp(before, periodIndex(firstDay, mensual), periodIndex(lastDay, mensual)), mensual);
}

std::pair<QDate, QDate> periodDates340(int year, const Periodo340& p)
{
    // Quarter q starts in month 3q - 2. Quarter 3 runs from 1 July to 1 July + 3 months - 1 day,
    // which is 30 September.
    const QDate from = p.mensual ? QDate(year, p.numero, 1) : QDate(year, 3 * p.numero - 2, 1);
    return {from, from.addMonths(p.mensual ? 1 : 3).addDays(-1)};
}

QString periodCode340(const Periodo340& p)
{
    // Quarter 2 gives "06" (its last month); month 3 gives "03".
    return QString::number(p.mensual ? p.numero : 3 * p.numero).rightJustified(2, u'0');
}

QString periodName340(const Periodo340& p)
{
    // Month 2 gives "02"; quarter 2 gives "2T".
    return p.mensual ? QString::number(p.numero).rightJustified(2, u'0') : QString::number(p.numero) + u'T';
}

QString folder340(int year)
{
    const QDir aeat(aeatFolder(year));
    // The AEAT folder is chosen only when it exists and holds at least one ".html" file directly
    // inside it.
    if (aeat.exists() && !aeat.entryList({QStringLiteral("*.html")}, QDir::Files).isEmpty())
        return aeat.path();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString fichero340(const QString& folder, const QString& nif, int year, const Periodo340& p)
{
    // The NIF is cleaned by GETNIF and trimmed before it becomes part of the file name.
    return ADDSLASH(folder) + GETNIF(nif).trimmed() + u'_' + QString::number(year) + u'_' + periodName340(p)
           + QStringLiteral(".340");
}

QString defaultProgram340(int year)
{
    // year % 100 loses the leading zero: 2009 gives "nre9340t", and 2010 gives "nre10340t", which
    // left(8) cuts to "nre10340".
    const QString name = (QStringLiteral("nre") + QString::number(year % 100) + QStringLiteral("340t")).left(8);
    return aeatFolder(year) + QStringLiteral("/Programa/") + name + QStringLiteral(".html");
}

QString programPath340(int year)
{
    // Any year without a stored key falls back to defaultProgram340 of that year.
    return IniFile::program().readString(QStringLiteral("MODELO340"), QString::number(year), defaultProgram340(year));
}

bool storeProgramPath340(int year, const QString& path)
{
    // The program's ini file, written under the year as key; the answer is whether the write
    // succeeded.
    IniFile ini = IniFile::program();
    return ini.writeString(QStringLiteral("MODELO340"), QString::number(year), path);
}

Declarant340 declarant340(const TEMPRESA& company)
{
    Declarant340 d;
    // Only the year is taken from the fiscal year; the caller replaces it with the declared
    // period's year.
    d.year = company.firstDay().year();
    const CompanyIdentity id = company.settings().identity;
    d.nif = id.nif;
    d.razonSocial = id.razonSocial;
    d.titulo = id.titulo;
    d.telefono = id.telefono;
    d.contacto = id.contacto;
    return d;
}

QStringList faltanDeclarante340(const Declarant340& d)
{
    // The same fallback as position 18 of the type 1 record: titulo stands in for a blank
    // razonSocial. The sentence is given only when both are blank.
    if (VALIDSTR(d.razonSocial.trimmed().isEmpty() ? d.titulo : d.razonSocial).trimmed().isEmpty())
        return {QStringLiteral("Falta la razón social de la empresa.")};
    return {};
}

QStringList faltan340(const TaxInvoice& t)
{
    // At most one sentence comes back: a missing country is reported before a missing foreign
    // identifier.
    if (const QString country = lacksCountry(t.tipoNif, t.pais, t.issued()); !country.isEmpty())
        return {country};
    if (const QString vat = foreignIdFalta(t); !vat.isEmpty())
        return {vat};
    return {};
}

bool monthly340(const TEMPRESA& company)
{
    return company.settings().monthly340;
}

void storeMonthly340(TEMPRESA& company, bool mensual)
{
    // Stored as "M" or "T" straight in the Config table, then the table is refreshed; monthly340
    // reads the flag back through company.settings().
    company.database()->Execute(QStringLiteral("UPDATE Config SET Periodic340=?"),
                               {Value(mensual ? QStringLiteral("M") : QStringLiteral("T"))});
    company.configTable()->Refresh();
}

bool isProgram340(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    // A blank path is refused even if it happened to name a file. The suffix test ignores case, so
    // ".HTML" passes.
    return !path.trimmed().isEmpty() && info.isFile() && (suffix == QLatin1String("htm") || suffix == QLatin1String("html"));
}

QByteArray record340Type1(const Declarant340& d, const Periodo340& p, const Totals340& t)
{
    const QString year = NUM(d.year, 4, 0, QStringLiteral("Ejercicio"));
    const QString field = QStringLiteral("Totales de la declaración");
    FixedRecord r(kRecord);
    // Positions are 1-based (start, length). The declaration number at 108 is "340", the year, the
    // period code and "0001", 13 characters: year 2011, second quarter gives "3402011060001".
    r.exact(1, 4, QStringLiteral("1340"))
        .exact(5, 4, year)
        .text(9, 9, GETNIF(d.nif))
        .text(18, 40, VALIDSTR(d.razonSocial.trimmed().isEmpty() ? d.titulo : d.razonSocial))
        .exact(58, 1, QStringLiteral("T"))
        .text(59, 9, digitsOf(d.telefono))
        .text(68, 40, VALIDSTR(d.contacto))
        .exact(108, 13, QStringLiteral("340") + year + periodCode340(p) + QStringLiteral("0001"))
        .blanks(121, 2)
        .zeros(123, 13)
        .exact(136, 2, periodName340(p))
        .exact(138, 9, NUM(double(t.records), 9, 0, QStringLiteral("Número de registros")))
        .exact(147, 18, NUMSIG(t.base, 18, field))
        .exact(165, 18, NUMSIG(t.cuota, 18, field))
        .exact(183, 18, NUMSIG(t.total, 18, field));
    return r.bytes();
}

namespace {

// The fields are named without their invoice, which record340Type2 adds
// to the one that does not fit: names are not made for every record.
QByteArray invoiceRecord340(const Declarant340& d, const QString& year, const TaxInvoice& t, const InvoiceReading& reading,
                            const QList<books::RateLine>& lines, int k, qint64 number)
{
    // k must be a valid line index; rowRecords only calls with k below the line count.
    const books::RateLine& l = lines[k];
    const int n = int(lines.size());
    auto field = [](const char* name) { return QString::fromLatin1(name); };
    // Foreign parties leave the Spanish NIF field blank and put their own identifier at 79
    // instead.
    const bool foreign = t.tipoNif > 1;
    const QString letter = bookLetter(t);
    // The key is derived from the row's line count, so every record of one invoice carries the
    // same key.
    const QString key = operationKey(t, reading, n);
    FixedRecord r(kRecord);
    // The entry date at 109 is written only when it differs from the invoice date; otherwise it is
    // eight zeros.
    r.exact(1, 4, QStringLiteral("2340"))
        .exact(5, 4, year)
        .text(9, 9, GETNIF(d.nif))
        .text(18, 9, foreign ? QString() : GETNIF(t.nif))
        .blanks(27, 9)
        .text(36, 40, VALIDSTR(t.razonSocial.trimmed().isEmpty() ? t.titulo : t.razonSocial))
        .text(76, 2, t.pais.trimmed().isEmpty() ? QStringLiteral("ES") : t.pais.trimmed())
        .exact(78, 1, NUM(double(t.tipoNif), 1, 0, field("tipo de NIF")))
        .text(79, 20, foreign ? foreignId(t).trimmed() : QString())
        .exact(99, 1, letter)
        .exact(100, 1, key)
        .exact(101, 8, yyyymmdd(t.invoice.fecha))
        .exact(109, 8, t.invoice.fAsiento == t.invoice.fecha ? QStringLiteral("00000000") : yyyymmdd(t.invoice.fAsiento))
        .exact(117, 5, NUM(l.tipoIva, 5, field("tipo de IVA")))
        .exact(122, 14, NUMSIG(l.base, 14, field("base imponible")))
        .exact(136, 14, NUMSIG(l.iva, 14, field("cuota de IVA")))
        .exact(150, 14, NUMSIG(l.base + l.iva + l.rec, 14, field("importe total")))
        .exact(164, 14, NUMSIG(Amount(), 14))
        .text(178, 40, VALIDSTR(t.invoice.numDoc))
        .text(218, 18, QString::number(number));
    // Issued books. The year-dependent block below always ends at 444, so the payment block starts
    // at 445 in both layouts.
    if (letter == QLatin1String("E") || letter == QLatin1String("F")) {
        r.exact(236, 8, QStringLiteral("00000001"))
            .exact(244, 2, QStringLiteral("0") + QString::number(n))
            .blanks(246, 80)
            .text(326, 40, rectifiedInvoice(t, reading))
            .exact(366, 5, NUM(l.tipoRec, 5, field("tipo de recargo")))
            .exact(371, 14, NUMSIG(l.rec, 14, field("cuota de recargo")));
        // From 2012 positions 385-444 hold a "0" flag followed by blank and zero fields; earlier
        // years leave all 60 blank.
        if (d.year >= 2012)
            r.exact(385, 1, QStringLiteral("0")).blanks(386, 25).zeros(411, 15).zeros(426, 4).zeros(430, 15);
        else
            r.blanks(385, 60);
        paymentBlock(r, 445, t);
    } else if (letter == QLatin1String("R") || letter == QLatin1String("S")) {
        // Received books: the payment block sits at 350 instead of 445.
        r.zeros(236, 17)
            .exact(253, 1, QStringLiteral("1"))
            .exact(254, 1, QStringLiteral("0"))
            .exact(255, 1, QString::number(n))
            .blanks(256, 80)
            .exact(336, 14, NUMSIG(Amount(), 14));
        paymentBlock(r, 350, t);
    } else {
        // The intra-EU book carries the operation's own fields instead of a payment block; the
        // direction is "D" when issued, "R" when received.
        r.text(236, 1, t.invoice.tipoOper)
            .exact(237, 1, t.issued() ? QStringLiteral("D") : QStringLiteral("R"))
            .text(238, 2, t.invoice.estado)
            .exact(240, 3, NUM(double(t.invoice.plazoOper), 3, 0, field("plazo")))
            .text(243, 35, VALIDSTR(t.invoice.descri))
            .text(278, 42, VALIDSTR(t.invoice.domicOper))
            .text(320, 22, VALIDSTR(t.invoice.poblaOper))
            .text(342, 10, VALIDSTR(t.invoice.cpOper))
            .text(352, kRecord - 351, VALIDSTR(t.invoice.otrasFras));  // cut where the record ends
    }
    return r.bytes();
}

}  // namespace

namespace {

// Records of lines [from, to) of the row; all when `to` is negative.
QList<QByteArray> rowRecords(const Declarant340& d, const TaxInvoice& t, int from, int to, qint64 firstNumber)
{
    // The declarant's year, named as such.
    const QString year = NUM(d.year, 4, 0, QStringLiteral("Ejercicio"));
    // The reading is made once per row and shared by the line list and every record.
    const InvoiceReading reading = readInvoice(t.invoice);
    const QList<books::RateLine> lines = taxLines(t.invoice, reading);
    QList<QByteArray> out;
    try {
        // A `to` past the last line is cut to the line count, so an out-of-range k yields no
        // record and record340Type2 answers an empty array. Records of one row are numbered
        // consecutively from firstNumber.
        for (int k = from; k < (to < 0 ? lines.size() : std::min<qsizetype>(to, lines.size())); ++k)
            out << invoiceRecord340(d, year, t, reading, lines, k, firstNumber + k - from);
    } catch (const TaxFieldError& e) {
        // The error is thrown again with the invoice number in front, so export340's message names
        // both the invoice and the field.
        throw TaxFieldError(QStringLiteral("Factura ") + t.invoice.numDoc.trimmed() + QStringLiteral(": ") + e.field());
    }
    return out;
}

}  // namespace

QByteArray record340Type2(const Declarant340& d, const TaxInvoice& t, int k, qint64 number)
{
    return rowRecords(d, t, k, k + 1, number).value(0);
}

QList<QByteArray> records340(const Declarant340& d, const TaxInvoice& t, qint64 firstNumber)
{
    return rowRecords(d, t, 0, -1, firstNumber);
}

bool walk340(SqliteDataSource& db, const QDate& from, const QDate& to, Progress& progress,
             const std::function<void(const TaxInvoice&)>& visit, bool ordered)
{
    // The unordered form serves passes that only check and sum, where the order does not matter.
    Statement q(db, periodRowsSql(ordered), periodRowsParams(from, to));
    qint64 n = 0;
    while (q.step()) {
        visit(readTaxInvoice(q, true));
        // Progress is stepped every 100 rows; a refused step ends the walk at once with false.
        if (++n % 100 == 0 && !progress.step(n))
            return false;
    }
    // A cancel arriving after the last step still turns the walk into a failure.
    return !progress.cancelled();
}

ExportOutcome export340(SqliteDataSource& db, const QString& path, const Declarant340& d, const Periodo340& p,
                        Progress& progress)
{
    // Checked before any row is read: without a company name no file is started.
    if (const QStringList faltan = faltanDeclarante340(d); !faltan.isEmpty())
        return exportFailed(faltan.join(u' '));
    const auto [from, to] = periodDates340(d.year, p);
    Totals340 totals;
    QSet<QString> leftOut;
    // First pass: the totals of the type 1 record, and every record built
    // once so a field that does not fit stops before anything is written.
    // Neither needs the rows in order: they are not sorted for it.
    try {
        // First pass, unordered; a TaxFieldError from any row ends the export before the file
        // exists.
        const bool complete = walk340(db, from, to, progress, [&](const TaxInvoice& t) {
            if (!faltan340(t).isEmpty()) {
                leftOut.insert(invoiceKey(t));
                return;
            }
            // The records are discarded; building them only proves every field fits before
            // anything is written.
            records340(d, t, 0);
            // Counted over the same taxLines that records340 turns into records, so totals.records
            // equals the number of type 2 records written.
            for (const books::RateLine& l : taxLines(t.invoice, readInvoice(t.invoice))) {
                ++totals.records;
                totals.base += l.base;
                // The quota sums the VAT and the equivalence surcharge of each line.
                totals.cuota += l.iva + l.rec;
                totals.total += l.base + l.iva + l.rec;
            }
        }, false);
        if (!complete)
            return exportCancelled();
    } catch (const TaxFieldError& e) {
        return exportFailed(QStringLiteral("No se puede exportar: el valor de ") + e.field()
                            + QStringLiteral(" no cabe en su campo del fichero o no es un número."));
    }
    // No records at all: the message says either that the period is empty or that every invoice
    // lacked data.
    if (totals.records == 0)
        return {ExportOutcome::Empty,
                leftOut.isEmpty() ? kSinRegistros340
                                  : QStringLiteral("Ninguna factura del periodo tiene todos los datos que pide el modelo "
                                                   "340; el listado de comprobación dice cuáles faltan.")};

    ExportFile file(path);
    if (!file.open() || !file.write(record340Type1(d, p, totals)))
        return exportFailed(file.failure());
    // Once a write fails, the && skips the remaining writes, and the failure is reported after the
    // walk.
    bool written = true;
    // One running number for the issued books, one for the received books
    // and one for the intra-EU book: a received intra-EU invoice, stored in
    // the intra-EU book, goes on with the numbers of the received books.
    QHash<QChar, qint64> numbers;
    progress.setMaximum(totals.records);
    // Second pass, in the return's order, so the running numbers follow that order.
    const bool complete = walk340(db, from, to, progress, [&](const TaxInvoice& t) {
        if (!faltan340(t).isEmpty())
            return;
        // A family seen for the first time starts at 0, so its first record is numbered 1.
        qint64& number = numbers[numberingBook(bookLetter(t))];
        const QList<QByteArray> records = records340(d, t, number + 1);
        // An issued invoice with two lines takes numbers 1 and 2; the next issued invoice starts
        // at 3.
        number += records.size();
        for (const QByteArray& record : records)
            written = written && file.write(record);
    });
    if (!complete)
        return exportCancelled();
    if (!written || !file.commit())
        return exportFailed(file.failure());
    if (leftOut.isEmpty())
        return {ExportOutcome::Written, {}};
    // The count is of distinct invoices through invoiceKey, not of payment rows.
    return {ExportOutcome::Written, QStringLiteral("%1 facturas se han dejado fuera del fichero por faltarles datos; el "
                                                   "listado de comprobación dice cuáles.")
                                        .arg(leftOut.size())};
}

bool write340Listing(SqliteDataSource& db, ListingSink& sink, const Declarant340& d, const QDate& from, const QDate& to,
                     Progress& progress)
{
    TaxCheckListing listing(sink);
    QString libro;
    bool open = false;
    QList<LeftOutInvoice> leftOut;
    QSet<QString> named;
    const bool complete = walk340(db, from, to, progress, [&](const TaxInvoice& t) {
        // Rows come in the return's order, so a change of stored book closes the previous book and
        // opens a new heading.
        if (!open || t.invoice.libro != libro) {
            if (open)
                listing.endBook();
            libro = t.invoice.libro;
            open = true;
            listing.beginBook(bookHeading(libro));
        }
        listing.add(t);
        // Every row is listed, but an invoice lacking data is named on the left-out page only
        // once, whatever its payment rows.
        if (const QStringList faltan = faltan340(t); !faltan.isEmpty() && !named.contains(invoiceKey(t))) {
            named.insert(invoiceKey(t));
            leftOut.append({t.invoice.numDoc, t.invoice.fecha, t.titulo, faltan});
        }
    });
    if (!complete)
        return false;
    // A walk that found no rows opened no book, so there is none to close.
    if (open)
        listing.endBook();
    listing.end();
    // The declarant's own lacks are written together with the invoices the file would leave out.
    writeLeftOut(sink, faltanDeclarante340(d), leftOut);
    return true;
}

}  // namespace lodrix
