// The VAT books of a generated year, listed as the user lists them (the
// listing dialog, the print dialog, PDF and spreadsheet), checked against
// sums the database makes itself. LODRIX_VATBOOK_LINES sets the year's
// size: a small year in the test run, a full one through
// `make vatbook-check`.
#include "journal/ui/lstlibroiva.h"
#include "journalfixture.h"

#include "core/ui/tcontrols.h"
#include "listingfixture.h"
#include "pdftools.h"
#include "platform/progress.h"
#include "printing/imprimir.h"
#include "printing/imprimirstate.h"
#include "printing/timprimir.h"
#include "yeargen.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <cstdio>
#include <optional>

namespace lodrix::test {
namespace {

// Titles indexed by summary group: summaryLines writes kGroupTitles[g] for group g, so this order
// has to be the groups' own order for the expected text to match what is printed. Two titles occur
// twice, so a title alone does not tell which group it heads; the readers below only test
// membership.
const char* const kGroupTitles[SummaryGroupCount] = {"Régimen general",      "Operaciones intracomunitarias",
                                                     "Recargo equivalencia", "Retenciones IRPF",
                                                     "Criterio de caja",     "Recargo equivalencia",
                                                     "Retenciones IRPF"};

// Membership test against the titles above, used by both the PDF and the workbook readers so a
// group's title line is kept as text while every other text line is dropped.
bool isGroupTitle(const QString& text)
{
    for (const char* title : kGroupTitles)
        if (text == QString::fromUtf8(title))
            return true;
    return false;
}

// The summary as a sequence of lines: a group's title, "rate base cuota"
// per rate, "base cuota" for a group's total (amounts in cents, rates in
// hundredths).
QStringList summaryLines(const LibroIvaListing& l)
{
    QStringList out;
    // Groups are walked in group order, and an empty group writes nothing, not even its title. For
    // example, a group with rates 2100 and 1000 writes its title, two rate lines and a total line,
    // four lines in all.
    for (int g = 0; g < SummaryGroupCount; ++g) {
        if (l.summary[g].isEmpty())
            continue;
        out << QString::fromUtf8(kGroupTitles[g]);
        qint64 base = 0, cuota = 0;
        for (const RateAmounts& r : l.summary[g]) {
            // The numbers go out base, rate, cuota. They are compared as text with the printed and
            // workbook lines, which are read back token by token in the order they appear, so this
            // is the order both outputs must show.
            out << QStringLiteral("%1 %2 %3").arg(r.base.cents()).arg(r.rate).arg(r.cuota.cents());
            base += r.base.cents();
            cuota += r.cuota.cents();
        }
        // A single rate gets no total line, since that line would only repeat the rate's base and
        // cuota.
        if (l.summary[g].size() > 1)
            out << QStringLiteral("%1 %2").arg(base).arg(cuota);
    }
    return out;
}

// "-1.234,56" -> -123456; nothing when the text is not such an amount.
std::optional<qint64> printedCents(QString text)
{
    // An optional minus, one to three digits, further groups of a dot and three digits, then a
    // comma and exactly two decimals. "21,00" and "-1.234,56" match; "1234,56" and "12,5" do not.
    // It is static, so it is compiled once for the many tokens of a full year.
    static const QRegularExpression amount(QStringLiteral(R"(^-?\d{1,3}(\.\d{3})*,\d\d$)"));
    if (!amount.match(text).hasMatch())
        return std::nullopt;
    // "-1.234,56" becomes "-1234.56". qRound64, rather than a cast, absorbs the error a decimal
    // fraction carries in a double, which truncation would turn into one cent too few.
    text.remove(u'.').replace(u',', u'.');
    return qRound64(text.toDouble() * 100);
}

// The summary lines of a printed listing: what follows its "Resumen".
QStringList printedSummary(const QString& text)
{
    QStringList out;
    bool inSummary = false;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.simplified();
        // Each "Resumen" clears what was gathered, so only what follows the last one counts.
        // Nothing ends the section, so any later line made wholly of amounts is taken as well.
        if (line == QLatin1String("Resumen")) {
            inSummary = true;
            out.clear();
            continue;
        }
        if (!inSummary)
            continue;
        // Titles are kept as they read, the same text summaryLines writes for each group.
        if (isGroupTitle(line)) {
            out << line;
            continue;
        }
        // A line counts only when every token is an amount; one other token, such as a label,
        // drops the whole line. Amounts are rewritten as plain cents so they compare with
        // summaryLines' text, e.g. "21,00" as 2100.
        QStringList numbers;
        for (const QString& token : line.split(u' ', Qt::SkipEmptyParts)) {
            const std::optional<qint64> cents = printedCents(token);
            if (!cents) {
                numbers.clear();
                break;
            }
            numbers << QString::number(*cents);
        }
        // An empty line yields no numbers and adds nothing.
        if (!numbers.isEmpty())
            out << numbers.join(u' ');
    }
    return out;
}

// The numbers that follow the first "Totales" line of a printed listing.
QList<qint64> printedTotals(const QString& text)
{
    // Unlike printedSummary, tokens that are not amounts are skipped rather than dropping the
    // line. The first non-empty line after a "Totales" that holds at least one amount is returned,
    // and a line with none lets the search go on. With no "Totales", or none followed by amounts,
    // the result is empty.
    bool next = false;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.simplified();
        if (line == QLatin1String("Totales")) {
            next = true;
            continue;
        }
        if (!next || line.isEmpty())
            continue;
        QList<qint64> out;
        // Splitting on single spaces leaves no empty tokens, because simplified() has already
        // collapsed runs of whitespace and empty lines were skipped.
        for (const QString& token : line.split(u' '))
            if (const std::optional<qint64> cents = printedCents(token))
                out << *cents;
        if (!out.isEmpty())
            return out;
    }
    return {};
}

// A workbook read in one pass, however large: per sheet its row count,
// the first rows, the column titles, per column the count of filled cells
// and the sum of the numbers below the titles (totals left out), and the
// rows under each "Totales". Numbers come as {"cents": n}.
const char* const kWorkbookSums = R"(
import json, sys, datetime, openpyxl
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
def cell(v):
    if isinstance(v, bool) or v is None or isinstance(v, str):
        return v
    if isinstance(v, (int, float)):
        return {'cents': round(v * 100)}
    if isinstance(v, (datetime.datetime, datetime.date)):
        return v.strftime('%Y-%m-%d')
    return str(v)
sheets = []
for ws in book.worksheets:
    rows, sums, counts, totals = [], {}, {}, []
    header, after_total, n = None, False, 0
    for values in ws.iter_rows(values_only=True):
        n += 1
        row = [cell(v) for v in values]
        while row and row[-1] is None:
            row.pop()
        if len(rows) < 400:
            rows.append(row)
        filled = [v for v in row if v is not None]
        if after_total:
            totals.append(row)
            after_total = False
            continue
        if filled == ['Totales']:
            after_total = True
            continue
        if header is None:
            if len(filled) >= 3 and all(isinstance(v, str) for v in filled):
                header = row
            continue
        for i, v in enumerate(row):
            if v is None:
                continue
            counts[str(i)] = counts.get(str(i), 0) + 1
            if isinstance(v, dict):
                sums[str(i)] = sums.get(str(i), 0) + v['cents']
    sheets.append({'name': ws.title, 'count': n, 'rows': rows if n <= 400 else [], 'header': header or [],
                   'sums': sums, 'counts': counts, 'totals': totals})
print(json.dumps({'sheets': sheets}))
)";

// Runs the script above with python3 and openpyxl on the file, waiting with no time limit. A
// process that fails to start, crashes or exits non-zero records a test failure with the script's
// error output and returns an empty array, which the caller's size check reports again. Output
// that is not JSON likewise yields an empty array.
QJsonArray workbookSheets(const QString& fileName)
{
    QProcess process;
    // With -c, the script sees the file name as sys.argv[1].
    process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kWorkbookSums), fileName});
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        ADD_FAILURE() << process.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object().value(QStringLiteral("sheets")).toArray();
}

// A {"cents": n} cell gives n. A text, an empty cell or a missing one gives 0, since none of them
// holds such an object.
qint64 cellCents(const QJsonValue& v)
{
    return v.toObject().value(QStringLiteral("cents")).toInteger();
}

// The index comes back as text because the script keys sums and counts by str(i). The header is
// the first row of at least three filled cells, all of them text. A title not found there fails
// the test and returns an empty key, whose lookups then give 0.
QString columnOf(const QJsonObject& sheet, const QString& title)
{
    const QJsonArray header = sheet.value(QStringLiteral("header")).toArray();
    for (int i = 0; i < header.size(); ++i)
        if (header.at(i).toString() == title)
            return QString::number(i);
    ADD_FAILURE() << "no column " << title.toStdString();
    return {};
}

// The script passes rows only for a sheet of at most 400 rows, so a longer summary sheet gives an
// empty list. A row holding a single text that is a group title gives that title, and a row of
// numbers with no text gives them joined as cents. Column headings and labelled rows are dropped.
QStringList workbookSummary(const QJsonObject& sheet)
{
    QStringList out;
    for (const QJsonValue& value : sheet.value(QStringLiteral("rows")).toArray()) {
        QStringList numbers;
        QStringList texts;
        for (const QJsonValue& v : value.toArray()) {
            if (v.isObject())
                numbers << QString::number(cellCents(v));
            else if (v.isString())
                texts << v.toString();
        }
        if (texts.size() == 1 && numbers.isEmpty() && isGroupTitle(texts.first()))
            out << texts.first();
        else if (texts.isEmpty() && !numbers.isEmpty())
            out << numbers.join(u' ');
    }
    return out;
}

using RateSums = QMap<qint64, QPair<qint64, qint64>>;  // rate -> base, cuota

// Adds the chosen groups' lines up per rate. The QMap orders by rate, so the comparison with SQL
// does not depend on the order in which the listing holds its rates, and a rate listed twice is
// summed. Each call here names one group.
RateSums listedSums(const LibroIvaListing& l, std::initializer_list<SummaryGroup> groups)
{
    RateSums sums;
    for (SummaryGroup g : groups)
        for (const RateAmounts& r : l.summary[g]) {
            sums[r.rate].first += r.base.cents();
            sums[r.rate].second += r.cuota.cents();
        }
    return sums;
}

// Cents of a column of money, as an integer.
QString cents(const QString& column)
{
    // SQL for a money column as integer cents, e.g. 1210.5 gives 121050. The parentheses keep a
    // sum such as IVA+Recargo together before it is scaled.
    return QStringLiteral("CAST(Round((%1)*100) AS INTEGER)").arg(column);
}

// Cents of `amount` x PagoCents / TotalCents rounded half away from zero,
// 0 for a total of 0 (the cents of the payment and of the invoice).
QString prorated(const QString& amountCents)
{
    // n is amount × payment, with the total's sign taken out, so a credit note's negative payments
    // prorate its negative amounts as negative. Worked example: amount -10000, payment -6050 and
    // total -12100 give n = -60,500,000, which ends as -5000.
    const QString n = QStringLiteral("((%1)*PagoCents*(CASE WHEN TotalCents<0 THEN -1 ELSE 1 END))").arg(amountCents);
    // Integer division truncates toward zero, so adding |total| with n's sign before dividing by
    // 2|total| rounds n/|total| half away from zero. Worked example: amount 2100, payment 6050 and
    // total 12100 give (25,410,000 + 12,100) / 24,200 = 1050. Likewise n = 1 with total 2 gives 4
    // / 4 = 1, and n = -1 gives -1.
    return QStringLiteral("(CASE WHEN TotalCents=0 THEN 0 ELSE (2*%1+(CASE WHEN %1>=0 THEN abs(TotalCents) ELSE "
                          "-abs(TotalCents) END))/(2*abs(TotalCents)) END)")
        .arg(n);
}

class VatBookYearTest : public JournalFixture {
protected:
    VatBookYearTest()
    {
        // destination is read each time a dialog runs, not when the runner is set, so
        // listThroughTheDialog can change it before each listing.
        setPrintDialogRunner([this](TImprimir& dialog) {
            dialog.state().setDestination(destination);
            return dialog.state().accept({});
        });
    }
    // The runner captures this, so it is cleared before the fixture goes away.
    ~VatBookYearTest() override { setPrintDialogRunner({}); }

    // The rows "rate, base, cuota" of the statements added up per rate.
    RateSums sqlSums(const QStringList& statements, const ValueList& params)
    {
        // The rows of every statement land in one map, so the five per-rate-line statements merge
        // into one sum per rate.
        RateSums sums;
        for (const QString& statement : statements)
            for (const Row& r : db().QueryArray(statement, params)) {
                sums[r.value(0).toInt()].first += r.value(1).toInt();
                sums[r.value(0).toInt()].second += r.value(2).toInt();
            }
        return sums;
    }
    // A statement once per rate line, "%1" its number.
    static QStringList perRateLine(const QString& statement)
    {
        // Five statements, with %1 replaced by 1 to 5 wherever it occurs. The %1 that cents() and
        // prorated() put into the text survives until here, because QString::arg does not rescan
        // the text it inserts.
        QStringList out;
        for (int i = 1; i <= 5; ++i)
            out << statement.arg(i);
        return out;
    }

    // The book's invoices outside the cash basis, of the period.
    static QString invoices(const char* more = "")
    {
        // Binds the type, then the first and last day, in that order. The period goes by entry
        // date. Cash-basis invoices are left out; payments() counts those by payment date. `more`
        // carries further conditions and the grouping.
        return QStringLiteral(" FROM LibroIva WHERE Tipo=? AND Ifnull(CriterioCaja,'')<>'S' AND FAsiento BETWEEN ? "
                              "AND ? ")
            + QString::fromLatin1(more);
    }

    // The payments of the period of the book's cash-basis invoices, with
    // the cents of the payment and of the invoice's total.
    static QString payments(const char* where, const char* group = " GROUP BY 1")
    {
        // Each payment row carries its invoice's columns, so the outer WHERE and the prorating can
        // reach the rate lines. It binds the same three parameters in the same order as
        // invoices(), so one ValueList serves both. The default grouping is by the first column
        // selected, the rate.
        return QStringLiteral(" FROM (SELECT L.*,") + cents(QStringLiteral("P.Importe")) + QStringLiteral(" AS PagoCents,")
            + cents(QStringLiteral("L.TotalFact"))
            + QStringLiteral(" AS TotalCents FROM PagosIva P JOIN LibroIva L ON P.Tipo=L.Tipo AND P.Fecha=L.Fecha AND "
                             "P.NumDoc=L.NumDoc AND P.Registro=L.Registro WHERE L.Tipo=? AND L.CriterioCaja='S' AND "
                             "P.FechaPago BETWEEN ? AND ?) WHERE ")
            + QString::fromLatin1(where) + QString::fromLatin1(group);
    }

    // Checks each summary group per rate, then the count, totals and cash paid, against sums that
    // SQL builds from LibroIva and PagosIva alone.
    void checkAgainstSql(const LibroIvaListing& l, const char* tipo)
    {
        const ValueList p{Value(QString::fromLatin1(tipo)), Value(company->firstDay()), Value(company->lastDay())};
        // Builds "SELECT rate,Sum(base),Sum(cuota) FROM ..." with %1 still in it and runs it once
        // per rate line.
        const auto sums = [&](const QString& rate, const QString& base, const QString& cuota, const QString& from) {
            return sqlSums(perRateLine(QStringLiteral("SELECT ") + rate + QStringLiteral(",Sum(") + base
                                       + QStringLiteral("),Sum(") + cuota + QStringLiteral(")") + from),
                           p);
        };
        // Rates are compared in hundredths, e.g. a TipoIva1 of 21.00 becomes 2100. A rate line
        // with a zero base is left out.
        EXPECT_EQ(listedSums(l, {RegimenGeneral}),
                  sums(QStringLiteral("Round(TipoIva%1*100)"), cents(QStringLiteral("Base%1")),
                       cents(QStringLiteral("Iva%1")),
                       invoices("AND Ifnull(Intracomun,'')<>'S' AND Base%1<>0 GROUP BY 1")))
            << tipo;
        EXPECT_EQ(listedSums(l, {Intracomunitarias}),
                  sums(QStringLiteral("Round(TipoIva%1*100)"), cents(QStringLiteral("Base%1")),
                       cents(QStringLiteral("Iva%1")), invoices("AND Intracomun='S' AND Base%1<>0 GROUP BY 1")))
            << tipo;
        // Intracommunity invoices are not excluded here. Only lines with a surcharge rate count,
        // each base paired with its Rec.
        EXPECT_EQ(listedSums(l, {RecargoEquivalencia}),
                  sums(QStringLiteral("Round(TipoRec%1*100)"), cents(QStringLiteral("Base%1")),
                       cents(QStringLiteral("Rec%1")), invoices("AND Base%1<>0 AND TipoRec%1<>0 GROUP BY 1")))
            << tipo;
        // Each payment prorates each line's base and VAT separately, rounding them before they are
        // summed. Lines with a zero VAT rate are left out even when they carry amounts.
        EXPECT_EQ(listedSums(l, {CriterioCaja}),
                  sums(QStringLiteral("Round(TipoIva%1*100)"), prorated(cents(QStringLiteral("Base%1"))),
                       prorated(cents(QStringLiteral("Iva%1"))),
                       payments("(Base%1<>0 OR Iva%1<>0) AND TipoIva%1<>0")))
            << tipo;
        // Same payments, with the surcharge rate and Rec. A line is taken when its base or VAT is
        // nonzero, whatever its surcharge amount.
        EXPECT_EQ(listedSums(l, {CajaRecargo}),
                  sums(QStringLiteral("Round(TipoRec%1*100)"), prorated(cents(QStringLiteral("Base%1"))),
                       prorated(cents(QStringLiteral("Rec%1"))),
                       payments("(Base%1<>0 OR Iva%1<>0) AND TipoRec%1<>0")))
            << tipo;
        // Withholding is one per invoice: counted once, not per rate line.
        const auto once = [&](const QString& statement) { return sqlSums({statement}, p); };
        // The base here is the invoice's whole Base, not BaseIrpf, unlike the cash-basis group
        // below.
        EXPECT_EQ(listedSums(l, {RetencionesIrpf}),
                  once(QStringLiteral("SELECT Round(TipoIRPF*100),Sum(") + cents(QStringLiteral("Base"))
                       + QStringLiteral("),Sum(") + cents(QStringLiteral("IRPF")) + QStringLiteral(")")
                       + invoices("AND IRPF<>0 GROUP BY 1")))
            << tipo;
        EXPECT_EQ(listedSums(l, {CajaIrpf}),
                  once(QStringLiteral("SELECT Round(TipoIrpf*100),Sum(") + prorated(cents(QStringLiteral("BaseIrpf")))
                       + QStringLiteral("),Sum(") + prorated(cents(QStringLiteral("Irpf"))) + QStringLiteral(")")
                       + payments("(BaseIrpf<>0 OR Irpf<>0)")))
            << tipo;

        // An aggregate without GROUP BY gives one row even when nothing matches, so value(0) is
        // that row. Each invoice's IVA+Recargo is rounded to cents as one amount.
        const Row totals = db().QueryArray(QStringLiteral("SELECT count(*),Sum(") + cents(QStringLiteral("Base"))
                                               + QStringLiteral("),Sum(") + cents(QStringLiteral("IVA+Recargo"))
                                               + QStringLiteral("),Sum(") + cents(QStringLiteral("TotalFact"))
                                               + QStringLiteral(")") + invoices(),
                                           p)
                               .value(0);
        EXPECT_EQ(l.invoices.size(), totals.value(0).toInt()) << tipo;
        EXPECT_EQ(l.totalBase.cents(), totals.value(1).toInt()) << tipo;
        EXPECT_EQ(l.totalCuota.cents(), totals.value(2).toInt()) << tipo;
        EXPECT_EQ(l.totalFactura.cents(), totals.value(3).toInt()) << tipo;
        // The condition "1" with no grouping adds up every payment of the period in one sum.
        EXPECT_EQ(l.cashPaid.cents(), db().QueryValue(QStringLiteral("SELECT Sum(PagoCents)") + payments("1", ""),
                                                      Value(0), p)
                                          .toInt())
            << tipo;
    }

    // Lists the book in the layout through the dialog to the destination;
    // returns the file.
    QString listThroughTheDialog(const char* tipo, PrintDestination where, int layout = 1)
    {
        // Set before the dialog opens, since the runner reads it then.
        destination = where;
        // One file per book and layout, e.g. "S-1.pdf" and "S-6.pdf", so the detailed and
        // summary-only PDFs of a book exist side by side for the width comparison.
        const QString pdfFile = pdf.folder.file(QStringLiteral("%1-%2.pdf").arg(QString::fromLatin1(tipo)).arg(layout));
        pdf.printer->cPdfDestination = pdfFile;
        // Counted before listing, so the URL this listing opens is the one found at that index.
        const int opened = int(opener.opened.size());
        TLstLibroIva dialog(nullptr, company);
        (QString::fromLatin1(tipo) == QLatin1String("R") ? dialog.oRepercutido : dialog.oSoportado)->setChecked(true);
        // Layouts are counted from 1, the combo's entries from 0.
        dialog.oTipoListado->setCurrentIndex(layout - 1);
        dialog.Listar();
        // A spreadsheet listing opens one URL. If none was opened, value() gives an empty URL and
        // an empty path, and reading that path fails the test later.
        if (where != PrintDestination::Excel)
            return pdfFile;
        EXPECT_EQ(opener.opened.size(), opened + 1);
        return opener.opened.value(opened).toLocalFile();
    }

    // Prints PDFs into its folder; cPdfDestination chooses each listing's file.
    PdfListingPrinter pdf;
    // Records the URLs a listing opens instead of opening them.
    RecordingUrlOpener opener;
    PrintDestination destination = PrintDestination::Impresora;
};

TEST_F(VatBookYearTest, ListingsOfAGeneratedYearAddUpToTheDatabaseSums)
{
    YearOptions year;
    year.lines = qEnvironmentVariableIntValue("LODRIX_VATBOOK_LINES");
    // An unset, non-numeric or non-positive LODRIX_VATBOOK_LINES leaves the default of 2500 lines.
    if (year.lines <= 0)
        year.lines = 2500;
    // A fixed seed makes every run generate the same year.
    year.seed = 24;
    year.bulkFrom = 0;  // the listing is under test, not the journal's save
    const YearResult made = generateYear(*company, year);
    // Printed so that a full-size run shows how big a year it checked.
    std::printf("%lld lines, %lld invoices\n", made.lines, made.invoices);
    // The year has no earlier cash-basis invoices, so the pending section adds nothing.
    ASSERT_EQ(db().QueryValue(QStringLiteral("SELECT count(*) FROM LibroIva WHERE Fecha<?"), Value(0),
                              {Value(company->firstDay())})
                  .toInt(),
              0);

    // The two books, picked in the dialog through oSoportado and oRepercutido.
    for (const char* tipo : {"S", "R"}) {
        LibroIvaListingOptions o;
        o.tipo = QString::fromLatin1(tipo);
        o.desde = company->firstDay();
        o.hasta = company->lastDay();
        o.inicioEjercicio = company->firstDay();
        TestProgressRunner progress;
        // Computed directly, without the dialog. This listing is what the SQL sums, the PDF and
        // the workbook are all measured against.
        const LibroIvaListing l = computeLibroIvaListing(db(), o, progress);
        ASSERT_FALSE(l.invoices.isEmpty()) << tipo;
        if (o.tipo == QLatin1String("S")) {  // the year's cash-basis invoices are received ones
            ASSERT_FALSE(l.cash.isEmpty());
        }
        checkAgainstSql(l, tipo);
        const QStringList summary = summaryLines(l);

        const QString detailed = listThroughTheDialog(tipo, PrintDestination::Impresora);
        const QString text = pdfPageTexts(detailed).join(u'\n');
        EXPECT_EQ(printedSummary(text), summary) << tipo;
        // The first three amounts after "Totales" must be base, cuota and invoice total, in that
        // order.
        EXPECT_EQ(printedTotals(text),
                  (QList<qint64>{l.totalBase.cents(), l.totalCuota.cents(), l.totalFactura.cents()}))
            << tipo;

        // The summary alone stands between wider margins, so in a smaller type.
        LibroIvaListingOptions resumen = o;
        // The expected summary is computed from the same layout as the summary-only print.
        resumen.layout = 6;
        const QString summaryOnly = listThroughTheDialog(tipo, PrintDestination::Impresora, 6);
        EXPECT_EQ(printedSummary(pdfPageTexts(summaryOnly).join(u'\n')),
                  summaryLines(computeLibroIvaListing(db(), resumen, progress)))
            << tipo;
        EXPECT_LT(pdfWordBox(summaryOnly, QStringLiteral("Imponible")).width(),
                  pdfWordBox(detailed, QStringLiteral("Imponible")).width())
            << tipo;

        // The detailed layout, sent to a spreadsheet.
        const QJsonArray sheets = workbookSheets(listThroughTheDialog(tipo, PrintDestination::Excel));
        ASSERT_GE(sheets.size(), 3) << tipo;  // invoices, cash basis, ..., summary
        // Invoices come first and the summary last.
        const QJsonObject invoicesSheet = sheets.first().toObject();
        const QJsonObject sums = invoicesSheet.value(QStringLiteral("sums")).toObject();
        // The script's sums leave out the row after each "Totales", so the total row is not
        // counted on top of the invoices it adds up.
        EXPECT_EQ(sums.value(columnOf(invoicesSheet, QStringLiteral("Total Fra."))).toInteger(), l.totalFactura.cents());
        EXPECT_EQ(sums.value(columnOf(invoicesSheet, QStringLiteral("Base Imp."))).toInteger(), l.totalBase.cents());
        // One filled Documento cell per invoice row. The heading is not counted, since counting
        // starts below it.
        EXPECT_EQ(invoicesSheet.value(QStringLiteral("counts"))
                      .toObject()
                      .value(columnOf(invoicesSheet, QStringLiteral("Documento")))
                      .toInteger(),
                  l.invoices.size());
        // The first row after the first "Totales". With no such row, the empty array gives 0 and
        // the check fails.
        const QJsonArray total = invoicesSheet.value(QStringLiteral("totals")).toArray().at(0).toArray();
        EXPECT_EQ(cellCents(total.at(columnOf(invoicesSheet, QStringLiteral("Total Fra.")).toInt())),
                  l.totalFactura.cents());
        // Compared with the same lines as the PDF summary, so the listing, the PDF and the
        // workbook all show one summary.
        EXPECT_EQ(workbookSummary(sheets.last().toObject()), summary) << tipo;
    }
}

}  // namespace
}  // namespace lodrix::test
