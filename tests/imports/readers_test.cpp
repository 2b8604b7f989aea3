/*
 * Tests the import readers from the text fields up to assembled invoices. Single values (fields,
 * amounts, rates, dates) are checked first. Then whole subaccount, journal and JSON lines are
 * parsed in both text layouts. Last, parsed journal lines are fed in order to an InvoiceAssembler,
 * which appends each line to an entry and attaches an invoice once the lines that complete it have
 * arrived. An invoice left open can be taken off the entry with drop.
 */
#include "imports/invoiceassembler.h"
#include "imports/journalreader.h"
#include "imports/textfields.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace lodrix {
namespace {

// The first line shows how fields are trimmed: trailing spaces, "\r" and "\n" are cut, but the
// leading space of " c" is kept. Two separators in a row give an empty field, and reading past the
// end also gives an empty field.
TEST(TextFields, NextWordWalksTheFields)
{
    const QString line = QStringLiteral("a ;b\r;; c  \n");
    // pos carries over from call to call so each call resumes after the last separator, which is
    // why it is reset before the second string.
    qsizetype pos = 0;
    QStringList fields;
    for (int i = 0; i < 5; ++i)
        fields << NEXTWORD(line, pos, QStringLiteral(";"));
    EXPECT_EQ(fields, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral(" c"),
                                   QString()}));
    // A separator of more than one character is matched whole, so "||" splits "x||y" into two
    // fields.
    pos = 0;
    EXPECT_EQ(NEXTWORD(QStringLiteral("x||y"), pos, QStringLiteral("||")), QStringLiteral("x"));
    EXPECT_EQ(NEXTWORD(QStringLiteral("x||y"), pos, QStringLiteral("||")), QStringLiteral("y"));
}

TEST(TextFields, NumbersAreReadExactlyOrRefused)
{
    using P = ValueProblem;
    // A default NumberMarks allows both point and comma, so a single mark is read as decimal or
    // grouping by what follows it.
    const NumberMarks both;
    // text, marks, problem, cents when read
    struct Case {
        const char* text;
        NumberMarks marks;
        P problem;
        qint64 cents;
    };
    // With both marks allowed, "1.234" and "1,000" are Ambiguous: three digits after one mark
    // could be decimals or a group. A repeated mark, as in "1.234.567", can only be grouping. A
    // third decimal is refused only when it is not zero ("0.125" against "0.500"), and "-0" is
    // refused while "+0" passes.
    const QList<Case> cases = {
        {"12", both, P::None, 1200},
        {" -12.5 ", both, P::None, -1250},
        {"12,5", both, P::None, 1250},
        {"1.234,56", both, P::None, 123456},
        {"1,234.56", both, P::None, 123456},
        {"1.234.567", both, P::None, 123456700},
        {"0.125", both, P::TooManyDecimals, 0},
        {"0.500", both, P::None, 50},
        {".5", both, P::None, 50},
        {"99999999999.99", both, P::None, 9999999999999},
        {"999999999999.99", both, P::None, kMaxImportCents},
        {"1000000000000", both, P::OutOfRange, 0},
        {"-1e13", both, P::NotANumber, 0},
        {"1.234", both, P::Ambiguous, 0},
        {"1,000", both, P::Ambiguous, 0},
        {"1.23.4", both, P::NotANumber, 0},
        {"1,234,5", both, P::NotANumber, 0},
        {"-0", both, P::SignedZero, 0},
        {"-0,00", both, P::SignedZero, 0},
        {"+0", both, P::None, 0},
        {"", both, P::Blank, 0},
        {"abc", both, P::NotANumber, 0},
        {"inf", both, P::NotANumber, 0},
        {"-", both, P::NotANumber, 0},
        // a point alone is the decimal mark and groups nothing
        {"1.234", kPointOnly, P::TooManyDecimals, 0},
        {"1.234.567", kPointOnly, P::NotANumber, 0},
        {"12,50", kPointOnly, P::NotANumber, 0},
        {"12.50", kPointOnly, P::None, 1250},
    };
    // The amount is checked only when no problem is reported, so refused cases say nothing about
    // what readImportAmount leaves in amount.
    for (const Case& c : cases) {
        Amount amount;
        EXPECT_EQ(readImportAmount(QString::fromLatin1(c.text), c.marks, amount), c.problem) << c.text;
        if (c.problem == P::None) {
            EXPECT_EQ(amount.cents(), c.cents) << c.text;
        }
    }
    // With a comma as field separator the comma cannot be a number mark, while with ";" it can.
    EXPECT_EQ(numberMarksFor(QStringLiteral(",")).comma, false);
    EXPECT_EQ(numberMarksFor(QStringLiteral(";")).comma, true);
    // Rates: a percentage either way with two decimals, else refused.
    const QList<std::pair<const char*, P>> rates = {{"21", P::None},          {"-100", P::None},
                                                    {"100", P::None},         {"1,75", P::None},
                                                    {"100.01", P::OutOfRange}, {"6e9", P::NotANumber},
                                                    {"-150", P::OutOfRange},  {"5.2555", P::TooManyDecimals}};
    // A rate must lie between -100 and 100 with at most two decimals, so "100.01" and "-150" are
    // OutOfRange and "5.2555" has TooManyDecimals.
    for (const auto& [text, problem] : rates) {
        double rate = 0;
        EXPECT_EQ(readImportRate(QString::fromLatin1(text), both, rate), problem) << text;
    }
    double rate = 0;
    // Read with both marks allowed, "1,75" takes the comma as its decimal mark and gives 1.75.
    readImportRate(u"1,75", both, rate);
    EXPECT_DOUBLE_EQ(rate, 1.75);
}

TEST(TextFields, Dates)
{
    const QDate march(2025, 3, 1);
    // Day first with "/", "." or "-" and the year last; year first with "-", "/" or "."; or eight
    // bare digits read as year, month and day. "25" is read as 2025. Impossible days, a missing
    // day, nine digits or words all give a null QDate.
    const QList<std::pair<const char*, QDate>> cases = {
        {"01/03/2025", march}, {"1/3/2025", march},  {"01.03.2025", march}, {"01-03-2025", march},
        {"20250301", march},   {"2025-03-01", march}, {"2025/03/01", march}, {"2025.3.1", march},
        {"01/03/25", march},   {"2025-02-30", {}},    {"31/02/2025", {}},    {"2025-03", {}},
        {"", {}},              {"hoy", {}},           {"202503011", {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TODATE(Value(QString::fromLatin1(text))), expected) << text;
    // A Value that already holds a QDate is returned as it is.
    EXPECT_EQ(TODATE(Value(march)), march);
}

TEST(SubaccountLines, LayoutsAndDerivedFields)
{
    TextFormat own;
    // In this layout the third field is the tax number, and the short code "4300001" is widened to
    // ten digits by zeros inside it.
    auto s = parseSubaccountLine(QStringLiteral("4300001;Cliente;B12345678"), own);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->codigo, QStringLiteral("4300000001"));
    EXPECT_EQ(s->nif, QStringLiteral("B12345678"));
    // An empty tipo leaves the nature to the account, and ctrl347 falls back to "S" when the line
    // gives no mark.
    EXPECT_EQ(s->tipo, QString());  // the account's
    EXPECT_EQ(s->ctrl347, QStringLiteral("S"));
    EXPECT_EQ(s->domicilio, QString());

    // All eleven fields given: nature, mark, address parts, name and country each come from their
    // place in the line.
    s = parseSubaccountLine(QStringLiteral("5720001;Banco;;H;S;Calle 1;Pueblo;Prov;28001;Razón;ES"), own);
    ASSERT_TRUE(s);
    EXPECT_EQ(QStringList({s->tipo, s->ctrl347, s->domicilio, s->poblacion, s->provincia, s->cpostal, s->razonSocial,
                           s->pais}),
              QStringList({"H", "S", "Calle 1", "Pueblo", "Prov", "28001", "Razón", "ES"}));

    // The other layout has a field after the title and takes no nature or
    // mark from the line.
    TextFormat quembra;
    quembra.layout = ImportLayout::Quembra;
    // Here "x" is skipped, the tax number is the fourth field, "H" and "S" are not read as nature
    // and mark, and ctrl347 comes out as "N".
    s = parseSubaccountLine(QStringLiteral("5720001;Banco;x;B1;H;S;Calle 1"), quembra);
    ASSERT_TRUE(s);
    EXPECT_EQ(QStringList({s->nif, s->tipo, s->ctrl347, s->domicilio}), QStringList({"B1", "", "N", "Calle 1"}));

    // DOS text: 0xA4 is "ñ" there.
    TextFormat dos;
    dos.dos = true;
    // With dos set, the character 0xA4 is turned into "ñ".
    s = parseSubaccountLine(QStringLiteral("4000001;Pe") + QChar(0xA4) + QStringLiteral("a;;D;Z"), dos);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->titulo, QStringLiteral("Peña"));
    EXPECT_EQ(s->ctrl347, QStringLiteral("S"));  // "Z" is no mark: from the code

    // A line with no code or no title is refused.
    EXPECT_FALSE(parseSubaccountLine(QStringLiteral(";Sin código"), own));
    EXPECT_FALSE(parseSubaccountLine(QStringLiteral("4300001;"), own));
}

TEST(JournalTextLines, OwnLayout)
{
    TextFormat own;
    // "RU" is split into the line's tipo "R" and the book "U". Lower-case "h" becomes "H", and the
    // amount lands in haber. The entry number is padded to six digits. Five VAT groups follow the
    // counterpart, and the last field is the withholding rate.
    auto p = parseJournalTextLine(QStringLiteral("EUR;01/03/2024;7;7000001;h;Venta;100.50;RU;F-1;4300000001;"
                                                 "100.50;21;0;21.11;15"),
                                  own);
    ASSERT_TRUE(p);
    const ImportedLine& l = p->line;
    EXPECT_EQ(l.fecha, QDate(2024, 3, 1));
    EXPECT_EQ(l.asiento, QStringLiteral("000007"));
    EXPECT_EQ(l.cuenta, QStringLiteral("7000000001"));
    EXPECT_EQ(l.dh, QStringLiteral("H"));
    EXPECT_EQ(l.haber, Amount::fromCents(10050));
    EXPECT_TRUE(l.debe.isZero());
    EXPECT_EQ(l.tipo, QStringLiteral("R"));
    EXPECT_EQ(p->libro, QStringLiteral("U"));
    EXPECT_EQ(l.numDoc, QStringLiteral("F-1"));
    EXPECT_EQ(p->cliProv, QStringLiteral("4300000001"));
    ASSERT_EQ(p->vat.size(), 5);
    EXPECT_EQ(p->vat.first().base, Amount::fromCents(10050));
    EXPECT_EQ(p->vat.first().ivaRec, Amount::fromCents(2111));
    EXPECT_DOUBLE_EQ(p->tipoIrpf, 15);

    // Books by default; lines not taken.
    p = parseJournalTextLine(QStringLiteral("01/03/2024;1;572;D;Cobro;5;s"), own);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->line.tipo, QStringLiteral("s"));
    EXPECT_EQ(p->libro, QStringLiteral("R"));
    // A line is refused for a bad date, or for a missing entry number, account, debit/credit mark
    // or concept, and an empty line is refused too.
    for (const char* refused : {"31/02/2024;1;572;D;x;5", "01/03/2024;;572;D;x;5", "01/03/2024;1;;D;x;5",
                                "01/03/2024;1;572;;x;5", "01/03/2024;1;572;D;;5", ""})
        EXPECT_FALSE(parseJournalTextLine(QString::fromLatin1(refused), own)) << refused;
}

TEST(JournalTextLines, QuembraLayout)
{
    TextFormat quembra;
    quembra.layout = ImportLayout::Quembra;
    quembra.separator = QStringLiteral("|");
    const auto p = parseJournalTextLine(
        QStringLiteral("12|150324|4000001|H|Compra|x|121|S|C-9|x|x|21|0|x|100|4000000001|6000000001"), quembra);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->line.asiento, QStringLiteral("000012"));
    EXPECT_EQ(p->line.fecha, QDate(2024, 3, 15));
    EXPECT_EQ(p->line.haber, Amount::fromCents(12100));
    EXPECT_EQ(p->line.tipo, QStringLiteral("s"));
    EXPECT_EQ(p->vat.first().base, Amount::fromCents(10000));
    EXPECT_DOUBLE_EQ(p->vat.first().tipoIva, 21);
    EXPECT_EQ(p->cliProv, QStringLiteral("4000000001"));
    EXPECT_EQ(p->ventComp, QStringLiteral("6000000001"));
    // A line too short for the layout is refused.
    EXPECT_FALSE(parseJournalTextLine(QStringLiteral("12|1503|400|H|x"), quembra));
}

// Parses the text as a JSON document and hands its top-level object to parseJsonLine.
std::optional<ParsedJsonLine> json(const char* text)
{
    return parseJsonLine(QJsonDocument::fromJson(QByteArray(text)).object());
}

TEST(JsonLines, KeysWithoutCaseAndDefaults)
{
    // Keys are matched without regard to case. The entry number falls back to "000001", and giving
    // Haber alone sets dh to "H".
    auto p = json(R"({"fecha":"2025-03-01","SUBCUENTA":"5720000000","Concepto":"x","Haber":100})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->line.fecha, QDate(2025, 3, 1));
    EXPECT_EQ(p->line.asiento, QStringLiteral("000001"));
    EXPECT_EQ(p->line.dh, QStringLiteral("H"));
    EXPECT_EQ(p->line.haber, Amount::fromCents(10000));
    EXPECT_FALSE(p->hasInvoice);

    // Tipo "S" gives book "U" and key "F1". Intracomunitaria gives regime "09", and the line's
    // account becomes ventComp while cliProv falls back to "4000000000". A line's VAT is worked
    // out from its base: 21% of 100 is 21.00.
    p = json(R"({"Fecha":"01/03/2025","Subcuenta":"4000000001","Concepto":"Compra","Haber":121,
                 "Factura":{"Tipo":"S","Numero":"C-1","Intracomunitaria":true,"Lineas":[{"Base":100,"TipoIva":21}]}})");
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->hasInvoice && p->hasLineas);
    EXPECT_EQ(QStringList({p->libro, p->claveFactura, p->claveRegimen, p->cliProv, p->ventComp, p->line.numDoc}),
              QStringList({"U", "F1", "09", "4000000000", "4000000001", "C-1"}));
    ASSERT_EQ(p->lineas.size(), 1);
    EXPECT_EQ(p->lineas.first().iva, Amount::fromCents(2100));

    // Keys given are kept; books give their regime.
    p = json(R"({"Fecha":"20250301","Subcuenta":"7000000000","Concepto":"c","Factura":{"Tipo":"r","Libro":"f","ClaveFactura":"F2"}})");
    ASSERT_TRUE(p);
    EXPECT_EQ(QStringList({p->line.tipo, p->libro, p->claveFactura, p->claveRegimen, p->cliProv}),
              QStringList({"r", "F", "F2", "08", "4300000000"}));

    // Date, account and concept are each required, and month 13 makes the date invalid.
    for (const char* refused : {R"({"Subcuenta":"1","Concepto":"c"})", R"({"Fecha":"2025-03-01","Concepto":"c"})",
                                R"({"Fecha":"2025-03-01","Subcuenta":"1"})",
                                R"({"Fecha":"2025-13-01","Subcuenta":"1","Concepto":"c"})"})
        EXPECT_FALSE(json(refused)) << refused;
    // A value that is not an object is refused.
    EXPECT_FALSE(parseJsonLine(QJsonValue(3)));
}

TEST(InvoiceAssembly, TextInvoiceIsCompletedByItsLine)
{
    TextFormat own;
    InvoiceAssembler assembler;
    ImportedLines entry;
    // Received intra-EU: the total leaves the VAT out; the file's VAT one
    // cent off is taken.
    assembler.addText(*parseJournalTextLine(QStringLiteral("01/03/2024;1;6000000000;D;Compra;100;SU;C-1;4000000001;"
                                                           "100;21;0;21.01"),
                                            own),
                      entry, own.layout);
    ASSERT_EQ(entry.size(), 1);
    ASSERT_TRUE(entry.first().iva);
    const books::Invoice& r = *entry.first().iva;
    // This line had VAT groups, so the invoice was completed by its own line and nothing is left
    // open.
    EXPECT_FALSE(assembler.hasOpenInvoice());
    EXPECT_EQ(QStringList({r.tipo, r.libro, r.intracomun, r.claveRegimen, r.numDoc, r.cliProv, r.ventComp}),
              QStringList({"S", "U", "S", "09", "C-1", "4000000001", "6000000000"}));
    EXPECT_EQ(r.iva, Amount::fromCents(2101));
    EXPECT_EQ(r.totalFact, Amount::fromCents(10000));

    // An invoice never completed is dropped from its line.
    assembler.addText(*parseJournalTextLine(QStringLiteral("01/03/2024;1;7000000000;H;Venta;100;R"), own), entry,
                      own.layout);
    EXPECT_TRUE(assembler.hasOpenInvoice());
    EXPECT_TRUE(entry.last().iva);
    // drop takes the unfinished invoice off the entry's last line and closes it in the assembler.
    assembler.drop(entry);
    EXPECT_FALSE(entry.last().iva);
    EXPECT_FALSE(assembler.hasOpenInvoice());
}

TEST(InvoiceAssembly, QuembraInvoicesReopenAndNumber)
{
    TextFormat q;
    q.layout = ImportLayout::Quembra;
    // The callback reports 4 as the highest number the VAT book already uses for this date prefix.
    InvoiceAssembler assembler([](const QString& prefix) { return prefix == QLatin1String("15032024-") ? 4 : 0; });
    ImportedLines entry;
    const auto add = [&](const char* line) { assembler.addText(*parseJournalTextLine(QString::fromLatin1(line), q), entry, q.layout); };
    // The first two lines share C-1 and merge into one invoice on the first line: base 100 + 50 =
    // 150, VAT 21 + 5 = 26, with the 10% rate kept as its own group.
    add("1;150324;6000000000;D;Compra;x;100;S;C-1;x;x;21;0;x;100;4000000001;6000000000");
    add("1;150324;6000000000;D;Compra;x;50;S;C-1;x;x;10;0;x;50;4000000001;6000000000");
    add("1;150324;4000000001;H;Compra;x;155;S;;x;x;0;0;x;0;4000000001;6000000000");
    add("1;150324;4000000001;H;Compra;x;1;S;;x;x;0;0;x;0;4000000001;6000000000");
    ASSERT_EQ(entry.size(), 4);
    ASSERT_TRUE(entry.at(0).iva);
    EXPECT_FALSE(entry.at(1).iva);
    const books::Invoice& r = *entry.at(0).iva;
    EXPECT_EQ(r.base, Amount::fromCents(15000));
    EXPECT_EQ(r.iva, Amount::fromCents(2600));
    EXPECT_EQ(r.rates[1].base, Amount::fromCents(5000));
    // Numbers made from the date: after the VAT book's, then the entry's.
    EXPECT_EQ(entry.at(2).numDoc, QStringLiteral("15032024-5"));
    EXPECT_EQ(entry.at(3).numDoc, QStringLiteral("15032024-6"));
    EXPECT_TRUE(entry.at(2).iva);
}

TEST(InvoiceAssembly, JsonInvoices)
{
    InvoiceAssembler assembler;
    ImportedLines entry;
    const auto add = [&](const char* text) { assembler.addJson(*json(text), entry); };
    // Opened without lines, its lines taken from the file, completed later.
    add(R"({"Fecha":"2024-03-01","Subcuenta":"6000000000","Concepto":"Compra","Debe":100,"Factura":{"Tipo":"S"}})");
    add(R"({"Fecha":"2024-03-01","Subcuenta":"6000000001","Concepto":"Compra","Debe":50,"Factura":{"Tipo":"S","Numero":"C-1",
           "Sujeto":"4000000001","ISP":true,"TipoIRPF":15,"Lineas":[{"Base":150,"TipoIva":21,"Iva":31.49}]}})");
    ASSERT_EQ(entry.size(), 2);
    EXPECT_EQ(entry.at(0).tipo, QStringLiteral("s"));
    EXPECT_EQ(entry.at(1).tipo, QStringLiteral("s"));
    // generate stays unset on the line that completed an invoice opened earlier.
    EXPECT_FALSE(entry.at(1).generate.has_value());
    ASSERT_TRUE(entry.at(0).iva);
    const books::Invoice& r = *entry.at(0).iva;
    // The invoice stays on the first line, and ventComp is that line's account rather than the
    // second line's.
    EXPECT_EQ(QStringList({r.numDoc, r.cliProv, r.isp, r.ventComp}), QStringList({"C-1", "4000000001", "S", "6000000000"}));
    // The given Iva of 31.49 is taken over 21% of 150.
    EXPECT_EQ(r.iva, Amount::fromCents(3149));
    // 15% of the base of 150 gives 22.50.
    EXPECT_EQ(r.irpf, Amount::fromCents(2250));
    EXPECT_EQ(r.totalFact, Amount::fromCents(12750));  // 150 - 22.50, the VAT left out

    // A lower-case "Tipo" with its lines: the file's lines only.
    add(R"({"Fecha":"2024-03-02","Subcuenta":"7000000000","Concepto":"Venta","Haber":100,"Factura":{"Tipo":"r","Numero":"V-1","Lineas":[]}})");
    EXPECT_EQ(entry.last().tipo, QStringLiteral("r"));
    EXPECT_EQ(entry.last().generate, std::optional<bool>(false));
    EXPECT_TRUE(entry.last().iva);
}

}  // namespace
}  // namespace lodrix
