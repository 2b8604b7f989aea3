// Values of an imported journal file are read exactly or refused: a refused
// line names its field and text, takes its whole entry with it, and the
// other entries of the file are posted.

#include "importfixture.h"

#include "imports/dataimport.h"
#include "imports/importfile.h"
#include "imports/textfields.h"
#include "platform/codec.h"
#include "platform/workdir.h"

#include <QFile>

namespace lodrix::test {
namespace {

// Where a case's value goes, and what becomes of it: the amount read in
// cents, or the refusal's reason after the field's name.
struct Case {
    // The text written into the date field when date is set, otherwise into the debit line's
    // amount field.
    const char* value;
    bool date;
    // Set when the value must read exactly and its entry must post, as cents: 123456700 means
    // 1234567.00. When empty, the entry is refused and reason is expected.
    std::optional<qint64> cents;
    // The refusal's text after the field's name; nullptr for values that read.
    const char* reason;
};

// Added after every refusal row, including rows that only point at the entry's faulty line.
const QString kNotImported = QStringLiteral(" No se ha importado este asiento.");

class BadValuesTest : public ImportFixture {
protected:
    // Writes the bytes under the given name in the working directory, imports that file as the
    // journal with the given layout and separator, and keeps the import's error rows in errors.
    void run(const QString& name, const QByteArray& bytes, ImportLayout layout = ImportLayout::Own,
             const QString& separator = QStringLiteral(";"))
    {
        // A failed write ends only this helper, with a fatal failure recorded; the calling test
        // still runs its checks.
        ASSERT_TRUE(writeBytes(workingFile(name), bytes));
        ImportSettings s;
        s.journalFile = name;
        s.format.layout = layout;
        s.format.separator = separator;
        DataImport import(*company, s, monitor);
        // Like entries of several cases are posted each time.
        Answers again;
        // Every case entry uses the same accounts and concept, so without this answer the later
        // ones could be held back as repeats of the first.
        again.give(kRepeatedEntriesQuestion, true);
        import.run(again);
        errors = import.aError;
    }
    // The good entry that comes before and after the cases.
    void expectGoodEntries(int count)
    {
        // Entries are numbered with six zero-padded digits, so 1 becomes "000001". Each good entry
        // is 10.00 on the debit side and 10.00 on the credit side, dated 2 March.
        for (int i = 1; i <= count; ++i)
            EXPECT_EQ(entryLines(day(3, 2), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))),
                      QStringList({"5720000000 D 10.00", "4300000001 H 10.00"}));
    }
};

// Amounts use the Spanish marks: a point for thousands and a comma for decimals. "1.234.567" can
// only be thousands, but "1.234" could be either, so it is refused.
const QList<Case> kTextCases = {
    {"31/02/2024", true, std::nullopt, "\"31/02/2024\" no es una fecha válida."},
    {"29/02/2023", true, std::nullopt, "\"29/02/2023\" no es una fecha válida."},
    {"1.234.567", false, 123456700, nullptr},
    {"1.234", false, std::nullopt,
     "\"1.234\" admite más de una lectura (el separador puede ser de miles o decimal)."},
    {"12,50", false, 1250, nullptr},
    {"1.234,5", false, 123450, nullptr},
    {"1234.567", false, std::nullopt, "\"1234.567\" tiene más de dos decimales."},
    {"1000000000000", false, std::nullopt, "\"1000000000000\" está fuera del rango admitido."},
    {"-0", false, std::nullopt, "\"-0\" es un cero con signo."},
    {"", false, std::nullopt, "está vacío."},
    {"12 €", false, std::nullopt, "\"12 €\" no es un número con el formato del fichero."},
};

TEST_F(BadValuesTest, TextValuesAreReadExactlyOrTakeTheirEntry)
{
    // G marks the entry-number field and appears nowhere else in the line, so the replace only
    // numbers the entry.
    const QString good = QStringLiteral("02/03/2024;G;5720000000;D;Bueno;10\r\n02/03/2024;G;4300000001;H;Bueno;10\r\n");
    QString text = QString(good).replace(QLatin1Char('G'), QLatin1Char('1'));
    int line = 2;
    QStringList expectedRows;
    for (int i = 0; i < kTextCases.size(); ++i) {
        const Case& c = kTextCases[i];
        const QString date = c.date ? QString::fromUtf8(c.value) : QStringLiteral("01/03/2024");
        const QString amount = c.date ? QStringLiteral("5") : QString::fromUtf8(c.value);
        // For a value that reads, the credit line repeats it so the entry balances: "12,50" gives
        // 1250 cents and then "12.50".
        const QString other = c.cents ? Amount::fromCents(*c.cents).toFixed() : QStringLiteral("5");
        // Case i is entry 10+i dated 1 March: a debit line, then a credit line.
        text += QStringLiteral("%1;%2;5720000000;D;Caso;%3\r\n%1;%2;4300000001;H;Caso;%4\r\n")
                    .arg(date)
                    .arg(10 + i)
                    .arg(amount, other);
        line += 2;
        if (c.cents)
            continue;
        const QString field = c.date ? QStringLiteral("Campo 1 (Fecha): ") : QStringLiteral("Campo 6 (Importe): ");
        const QString reason = field + QString::fromUtf8(c.reason) + kNotImported;
        // In a date case both lines carry the bad date, so both get the same reason. In an amount
        // case only the debit line is bad, and the credit line names it: "10 La línea 9 de este
        // asiento tiene errores."
        expectedRows << QString::number(line - 1) + QLatin1Char(' ') + reason;
        expectedRows << QString::number(line) + QLatin1Char(' ')
                            + (c.date ? reason
                                      : QStringLiteral("La línea %1 de este asiento tiene errores.").arg(line - 1)
                                            + kNotImported);
    }
    text += QString(good).replace(QLatin1Char('G'), QLatin1Char('2'));
    // The text holds "€", so it is written as Windows-1252 bytes.
    run(QStringLiteral("diario.txt"), toWindows1252(text));

    EXPECT_EQ(monitor.journal.last(), kImportedWithErrorsText);
    EXPECT_EQ(errorTexts(), expectedRows);
    expectGoodEntries(2);
    // The values read exactly are posted in entries of their own.
    QStringList read;
    // Only entries dated 1 March can hold cases, and refused entries post nothing, so these are
    // the debit amounts that were read. Ordering by entry keeps the order of kTextCases.
    for (const Row& r : db().QueryArray(QStringLiteral("SELECT Debe FROM Diario WHERE Fecha=? AND DH='D' ORDER BY "
                                                       "Asiento"),
                                        {Value(day(3, 1))}))
        read << Amount::fromValue(r.value(0)).toFixed();
    EXPECT_EQ(read, QStringList({"1234567.00", "12.50", "1234.50"}));
    // Four lines from the two good entries, plus two lines each for the three entries that were
    // read.
    EXPECT_EQ(count(QStringLiteral("Diario")), 4 + 6);
}

// A comma that separates fields leaves the point as the only decimal mark.
TEST_F(BadValuesTest, TheSeparatorDecidesTheMarks)
{
    // In this layout the entry number comes first, the date is ddmmyy, and the amount is field 7.
    const QString good = QStringLiteral("1,020324,5720000000,D,Bueno,x,10\r\n1,020324,4300000001,H,Bueno,x,10\r\n");
    // Entry 2 is refused in both its lines; entry 3 is a single line. With the comma taken by the
    // separator, "1.234" reads as a decimal with three places.
    run(QStringLiteral("diario.txt"),
        toWindows1252(good
                      + QStringLiteral("2,010324,5720000000,D,Caso,x,1.234.567\r\n2,010324,4300000001,H,Caso,x,5\r\n"
                                       "3,010324,5720000000,D,Caso,x,1.234\r\n")),
        ImportLayout::Quembra, QStringLiteral(","));
    EXPECT_EQ(errorTexts(),
              QStringList({"3 Campo 7 (Importe): \"1.234.567\" no es un número con el formato del fichero." + kNotImported,
                           "4 La línea 3 de este asiento tiene errores." + kNotImported,
                           "5 Campo 7 (Importe): \"1.234\" tiene más de dos decimales." + kNotImported}));
    expectGoodEntries(1);
    EXPECT_EQ(count(QStringLiteral("Diario")), 2);
}

TEST_F(BadValuesTest, JsonValuesAreReadExactlyOrTakeTheirEntry)
{
    // value as JSON, where it goes, what it reads as or the reason
    struct JsonCase {
        const char* json;
        bool date;
        std::optional<qint64> cents;
        const char* reason;
    };
    // A quoted value is read as text, with the Spanish marks. A bare JSON number is read with the
    // point as its decimal mark, so bare 1.234 has three decimals and 12.5 reads as 1250 cents.
    const QList<JsonCase> cases = {
        {R"("31/02/2024")", true, std::nullopt, "\"31/02/2024\" no es una fecha válida."},
        {R"("2023-02-29")", true, std::nullopt, "\"2023-02-29\" no es una fecha válida."},
        {R"("1.234.567")", false, 123456700, nullptr},
        {R"("1.234")", false, std::nullopt,
         "\"1.234\" admite más de una lectura (el separador puede ser de miles o decimal)."},
        {"1.234", false, std::nullopt, "\"1.234\" tiene más de dos decimales."},
        {R"("12,50")", false, 1250, nullptr},
        {"12.5", false, 1250, nullptr},
        {"1000000000000", false, std::nullopt, "\"1000000000000\" está fuera del rango admitido."},
        {R"("-0")", false, std::nullopt, "\"-0\" es un cero con signo."},
        {R"("")", false, std::nullopt, "está vacío."},
    };
    // fecha and value are pasted in as raw JSON, so strings keep their quotes and numbers stay
    // bare. The side names the amount's key, "Debe" or "Haber".
    const auto element = [](const QString& fecha, const QString& asiento, const char* cuenta, const char* side,
                            const QString& value) {
        return QStringLiteral(R"({"Fecha":%1,"Asiento":"%2","Subcuenta":"%3","Concepto":"Caso","%4":%5})")
            .arg(fecha, asiento, QString::fromLatin1(cuenta), QString::fromLatin1(side), value);
    };
    const auto goodEntry = [&](int n) {
        const QString fecha = QStringLiteral("\"2024-03-02\"");
        return element(fecha, QString::number(n), "5720000000", "Debe", QStringLiteral("10")) + QLatin1Char(',')
               + element(fecha, QString::number(n), "4300000001", "Haber", QStringLiteral("10"));
    };
    QStringList elements{goodEntry(1)};
    QStringList expectedRows;
    // Refusal rows are expected to number array elements from 1, as text rows number lines; the
    // first good entry fills elements 1 and 2.
    int n = 2;
    for (int i = 0; i < cases.size(); ++i) {
        const JsonCase& c = cases[i];
        const QString fecha = c.date ? QString::fromUtf8(c.json) : QStringLiteral("\"2024-03-01\"");
        const QString value = c.date ? QStringLiteral("5") : QString::fromUtf8(c.json);
        const QString other = c.cents ? Amount::fromCents(*c.cents).toFixed() : QStringLiteral("5");
        elements << element(fecha, QString::number(10 + i), "5720000000", "Debe", value)
                 << element(fecha, QString::number(10 + i), "4300000001", "Haber", other);
        n += 2;
        if (c.cents)
            continue;
        // JSON refusals name the key instead of a field number, and an amount case always sits
        // under "Debe".
        const QString reason = (c.date ? QStringLiteral("Clave \"Fecha\": ") : QStringLiteral("Clave \"Debe\": "))
                               + QString::fromUtf8(c.reason) + kNotImported;
        expectedRows << QString::number(n - 1) + QLatin1Char(' ') + reason;
        expectedRows << QString::number(n) + QLatin1Char(' ')
                            + (c.date ? reason
                                      : QStringLiteral("La línea %1 de este asiento tiene errores.").arg(n - 1)
                                            + kNotImported);
    }
    elements << goodEntry(2);
    run(QStringLiteral("diario.json"), (QLatin1Char('[') + elements.join(QStringLiteral(",\n")) + QLatin1Char(']')).toUtf8());

    EXPECT_EQ(monitor.journal.last(), kImportedWithErrorsText);
    EXPECT_EQ(errorTexts(), expectedRows);
    expectGoodEntries(2);
    QStringList read;
    for (const Row& r : db().QueryArray(QStringLiteral("SELECT Debe FROM Diario WHERE Fecha=? AND DH='D' ORDER BY "
                                                       "Asiento"),
                                        {Value(day(3, 1))}))
        read << Amount::fromValue(r.value(0)).toFixed();
    // The three values read are "1.234.567", "12,50" and bare 12.5, in case order.
    EXPECT_EQ(read, QStringList({"1234567.00", "12.50", "12.50"}));
}

// An over-long line is refused with the rest of its entry.
TEST_F(BadValuesTest, AnOverLongLineTakesItsEntry)
{
    // Entry 7 has three lines. Its second line's concept is padded with kMaxImportLineLength
    // characters, so that line is longer than allowed, and the lines before and after it are
    // refused with it.
    const QString text = QStringLiteral("02/03/2024;1;5720000000;D;Bueno;10\r\n02/03/2024;1;4300000001;H;Bueno;10\r\n"
                                        "01/03/2024;7;5720000000;D;Cobro;15\r\n01/03/2024;7;4300000001;H;Cobro ")
                         + QString(kMaxImportLineLength, QLatin1Char('x'))
                         + QStringLiteral(";10\r\n01/03/2024;7;4300000002;H;Cobro;5\r\n");
    run(QStringLiteral("diario.txt"), toWindows1252(text));
    EXPECT_EQ(monitor.journal.last(), kImportedWithErrorsText);
    EXPECT_EQ(errorTexts(),
              QStringList({"3 La línea 4 de este asiento tiene errores." + kNotImported,
                           "4 La línea tiene más de 8192 caracteres." + kNotImported,
                           "5 La línea 4 de este asiento tiene errores." + kNotImported}));
    expectGoodEntries(1);
    EXPECT_EQ(count(QStringLiteral("Diario")), 2);
}

// Text without a byte-order mark is UTF-8 when it is valid UTF-8; JSON must
// be UTF-8 and says where it is not.
TEST_F(BadValuesTest, Encodings)
{
    // "ñ" is not ASCII, so reading the UTF-8 bytes correctly shows up in the stored concept.
    const QString text = QStringLiteral("01/03/2024;1;5720000000;D;Compañía;10\r\n01/03/2024;1;4300000001;H;Compañía;10\r\n");
    run(QStringLiteral("utf8.txt"), text.toUtf8());
    EXPECT_EQ(monitor.journal.last(), kImportedText);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Concepto,'|') FROM Diario")), QStringLiteral("Compañía|Compañía"));
    // the same text in Windows-1252 reads the same
    run(QStringLiteral("ansi.txt"), toWindows1252(text));
    // Both imports posted their two lines with the concept read the same way.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT count(*) FROM Diario WHERE Concepto='Compañía'")), QStringLiteral("4"));

    // In Windows-1252 the "ñ" is the single byte 0xF1, which is not valid UTF-8 at that point.
    const QByteArray json = toWindows1252(
        QStringLiteral(R"([{"Fecha":"2024-03-01","Subcuenta":"5720000000","Concepto":"Compañía","Debe":10}])"));
    // indexOf counts from 0, but the message counts bytes from 1, hence at + 1.
    const qsizetype at = json.indexOf('\xF1');
    run(QStringLiteral("ansi.json"), json);
    EXPECT_EQ(monitor.journal.last(),
              QStringLiteral("El fichero JSON no está codificado en UTF-8: el byte %1 (0xF1) no es UTF-8 válido. No se "
                             "han importado datos.")
                  .arg(at + 1));
    // A refused file is left in place.
    EXPECT_TRUE(QFile::exists(workingFile(QStringLiteral("ansi.json"))));
    // Still only the four lines of the two text imports; the JSON file added none.
    EXPECT_EQ(count(QStringLiteral("Diario")), 4);
}

}  // namespace
}  // namespace lodrix::test
