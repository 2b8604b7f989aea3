/*
 * Sets up listing tests. A PDF backend reports 4 mm margins, and PdfListingPrinter installs a
 * TPrinter that writes each listing to one PDF in its own folder. The readers call pdftotext,
 * pdfinfo and python3 with openpyxl, then parse what those tools print. Every tool call goes
 * through run, so a tool that fails or runs past a minute fails the test and gives empty output.
 */
#include "listingfixture.h"

#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

namespace lodrix::test {

namespace {

// Returns the tool's standard output. If the tool runs past 60 s or exits nonzero, this records a
// non-fatal failure with its stderr and returns empty text, so callers parse nothing and carry on.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Run through python3 -c with the workbook path as argv[1]. It prints one JSON object covering
// every sheet: its name, whether it is active, and its non-empty cells with value, type and number
// format.
const char* workbookDumper = R"(
import json, sys, datetime, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for ws in book.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            v = c.value
            if isinstance(v, (datetime.datetime, datetime.date)):
                v = v.strftime('%Y-%m-%d')
            cells[c.coordinate] = {'value': v, 'type': c.data_type, 'format': c.number_format}
    sheets.append({'name': ws.title, 'cells': cells, 'active': book.active.title == ws.title})
print(json.dumps({'sheets': sheets}))
)";

}  // namespace

PageFormat PdfPrinterBackend::pageFormat(const PrinterSettings& settings)
{
    PageFormat format = pdfPageFormat(settings);
    // A printer that cannot print the outer 4 mm, as real ones do.
    format.layout.setMinimumMargins(QMarginsF(4, 4, 4, 4));
    // The units must be millimetres before setMargins, which reads its values in the layout's
    // current units.
    format.layout.setUnits(QPageLayout::Millimeter);
    format.layout.setMargins(QMarginsF(4, 4, 4, 4));
    return format;
}

PdfListingPrinter::PdfListingPrinter() : printer(std::make_unique<TPrinter>(std::make_unique<PdfPrinterBackend>()))
{
    // Listings go to this printer until the destructor installs null.
    installPrinter(printer.get());
    printer->cPdfDestination = pdfFile();
}

PdfListingPrinter::~PdfListingPrinter()
{
    installPrinter(nullptr);
}

ListingTest::~ListingTest()
{
    // Fails any test that left a message recorded, and lists all of them in the failure.
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(u'\n').toStdString();
}

QStringList PdfListingPrinter::pdfPages() const
{
    // pdftotext ends each page with a form feed, so the last piece after splitting is blank and is
    // dropped.
    QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile(), QStringLiteral("-")})
                            .split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString PdfListingPrinter::pageNumberText(int page) const
{
    const QString n = QString::number(page);
    const QString boxes = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), n,
                                                            QStringLiteral("-l"), n, pdfFile(), QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    // Stays negative until the word "Página" is found; the first word after it is taken as the
    // page number.
    double labelEnd = -1;
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(3) == QStringLiteral("Página")) {
            labelEnd = m.captured(2).toDouble();
        } else if (labelEnd >= 0) {
            const double start = m.captured(1).toDouble();
            // The number's own width divided by its length gives the blank width. For example, a
            // label ending at x=100 and a two-digit number from 118 to 130 give 6 points a
            // character, so (118-100)/6 = 3 blanks.
            const double charWidth = (m.captured(2).toDouble() - start) / m.captured(3).size();
            return QStringLiteral("Página") + QString(qRound((start - labelEnd) / charWidth), u' ') + m.captured(3);
        }
    }
    return {};
}

QList<QSizeF> PdfListingPrinter::pdfPageSizes() const
{
    // Pages 1 to 9999 make pdfinfo print every page's size, not just the first.
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                         QStringLiteral("-l"), QStringLiteral("9999"), pdfFile()});
    static const QRegularExpression size(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"));
    QList<QSizeF> sizes;
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

QJsonObject readWorkbook(const QString& fileName)
{
    const QString json = run(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-c"), QString::fromLatin1(workbookDumper), fileName});
    // Returns an empty object if the script failed or printed no valid JSON.
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

}  // namespace lodrix::test
