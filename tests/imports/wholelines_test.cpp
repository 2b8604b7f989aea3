// Every line of an imported file is read, and read whole: each line end
// ends a line, a value longer than its column, a line whose fields have
// shifted or a kind that is none is an error row that takes its entry, and
// UTF-16 files are read. One table per reader.

#include "importfixture.h"

#include "imports/dataimport.h"
#include "imports/importfile.h"
#include "platform/codec.h"
#include "platform/workdir.h"

#include <QStringEncoder>

namespace lodrix::test {
namespace {

// Appended to every refused journal row, including the rows for the other lines of a refused
// entry.
const QString kNotImported = QStringLiteral(" No se ha importado este asiento.");
// A balanced entry 9, with 7 on each side, added to most files. Each case therefore also shows
// that the lines after a refused one are still posted.
const QString kGood = QStringLiteral("01/03/2024;9;5720000000;D;Bueno;7\r\n01/03/2024;9;4300000001;H;Bueno;7\r\n");
// How check() renders kGood from Diario: subaccount, side, amount to two decimals, then concept.
const QStringList kGoodLines{"5720000000 D 7.00 Bueno", "4300000001 H 7.00 Bueno"};

// Puts the byte-order mark for the chosen order in front, so the reader can tell UTF-16 and its
// byte order from the first two bytes.
QByteArray utf16(const QString& text, bool little)
{
    QStringEncoder encoder(little ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
    const QByteArray bom = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    return bom + QByteArray(encoder.encode(text));
}

struct FileCase {
    // Shown by SCOPED_TRACE when a case fails.
    const char* name;
    QByteArray bytes;
    QStringList stored;  // what the file posted: journal lines, then invoices
    QStringList rows;    // "line text", " *" after a note
    // The last status the monitor recorded for the file, or the empty string if it recorded none.
    QString status;
    // The field separator the settings give; the comma case sets ",".
    QString separator = QStringLiteral(";");
    bool dos = false;  // the settings say the file is in the DOS code page
};

class WholeLinesTest : public ImportFixture {
protected:
    // Adds account 430, to which the 430... subaccounts in the cases belong, on top of what
    // ImportFixture sets up.
    void SetUp() override
    {
        ImportFixture::SetUp();
        // A fatal failure in the base SetUp leaves no usable database, so the insert is skipped.
        if (HasFatalFailure())
            return;
        db().Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES('430','Clientes','D')"));
    }

    // Imports the case's file as the journal (or the subaccount file) and
    // checks what it stored, its rows and its status.
    void check(const FileCase& c, bool subaccounts = false)
    {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("fichero.txt");
        // Every case overwrites the same fichero.txt in the working folder.
        ASSERT_TRUE(writeBytes(workingFile(name), c.bytes));
        // The highest rowid before the import, or 0 for an empty table through ifnull, so only the
        // rows this case adds are read back below.
        const qint64 lastLine = valueOf(QStringLiteral("SELECT ifnull(max(rowid),0) FROM Diario")).toLongLong();
        const qint64 lastInvoice = valueOf(QStringLiteral("SELECT ifnull(max(rowid),0) FROM LibroIva")).toLongLong();
        const qint64 lastSubaccount = valueOf(QStringLiteral("SELECT ifnull(max(rowid),0) FROM Subcuentas")).toLongLong();
        // Default settings, apart from the file name, separator and DOS flag.
        ImportSettings s;
        (subaccounts ? s.subaccountFile : s.journalFile) = name;
        s.format.separator = c.separator;
        s.format.dos = c.dos;
        RecordingMonitor m;
        // Each case is a file of its own, never a later version of another
        // case's file: what cases share is posted as each case's own.
        db().Execute(QStringLiteral("DELETE FROM AsientosImportados"));
        DataImport import(*company, s, m);
        import.run();
        // Kept in the fixture for errorTexts(), whose output is compared with the case's rows.
        errors = import.aError;
        QStringList stored;
        if (subaccounts) {
            for (const Row& r : db().QueryArray(QStringLiteral("SELECT Codigo,Titulo,NIF FROM Subcuentas WHERE rowid>? "
                                                               "ORDER BY rowid"),
                                                {Value(lastSubaccount)}))
                stored << r.value(0).toText() + QLatin1Char(' ') + r.value(1).toText() + QLatin1Char(' ')
                              + r.value(2).toText();
        } else {
            // Debe+Haber is the line's single amount, since each expected line shows one side
            // only, as in 4300000001 H 10.00.
            for (const Row& r : db().QueryArray(QStringLiteral("SELECT Cuenta,DH,Debe+Haber,Concepto FROM Diario WHERE "
                                                               "rowid>? ORDER BY rowid"),
                                                {Value(lastLine)}))
                stored << r.value(0).toText() + QLatin1Char(' ') + r.value(1).toText() + QLatin1Char(' ')
                              + Amount::fromValue(r.value(2)).toFixed() + QLatin1Char(' ') + r.value(3).toText();
            // Invoices follow the journal lines. An empty CriterioCaja leaves a trailing space, as
            // in Factura S followed by the document and then 121.00 01 and a space.
            for (const Row& r : db().QueryArray(QStringLiteral("SELECT Tipo,NumDoc,TotalFact,ClaveRegimen,CriterioCaja FROM "
                                                               "LibroIva WHERE rowid>? ORDER BY rowid"),
                                                {Value(lastInvoice)}))
                stored << QStringLiteral("Factura ") + r.value(0).toText() + QLatin1Char(' ') + r.value(1).toText()
                              + QLatin1Char(' ') + Amount::fromValue(r.value(2)).toFixed() + QLatin1Char(' ')
                              + r.value(3).toText() + QLatin1Char(' ') + r.value(4).toText();
        }
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(errorTexts(), c.rows);
        const QStringList& statuses = subaccounts ? m.subaccounts : m.journal;
        // Only the last status counts; an empty list compares as the empty string.
        EXPECT_EQ(statuses.isEmpty() ? QString() : statuses.last(), c.status);
    }
};

// A three-line entry: 15 on the debit side against 10 and 5 on the credit side.
const QString kCobro = QStringLiteral("01/03/2024;1;5720000000;D;Cobro;15");
const QString kCobro1 = QStringLiteral("01/03/2024;1;4300000001;H;Cobro;10");
const QString kCobro2 = QStringLiteral("01/03/2024;1;4000000001;H;Cobro;5");
const QStringList kCobroLines{"5720000000 D 15.00 Cobro", "4300000001 H 10.00 Cobro", "4000000001 H 5.00 Cobro"};

TEST_F(WholeLinesTest, TextJournalFiles)
{
    // 25 characters fill the document column exactly; one more character makes the 26 that is
    // refused.
    const QString longDoc = QString(25, QLatin1Char('A'));
    const QString compra = QStringLiteral("01/03/2024;%1;6000000000;D;Compra;100;S;%2;4000000001;100;21;0;21\r\n");
    // Entry 2, with the 25-character document, posts 100 to 6000000000, 21 of VAT to 4720000000
    // and 121 to 4000000001, plus its invoice; entry 3 is refused.
    const QString purchase = compra.arg(QStringLiteral("2"), longDoc) + compra.arg(QStringLiteral("3"), longDoc + QLatin1Char('2'));
    // refused(n, reason) is the row for the line that failed. follows(n, bad) is the row for
    // another line of that entry: follows(2, 1) gives "2 La línea 1 de este asiento tiene
    // errores." followed by kNotImported.
    const auto refused = [](int line, const QString& reason) { return QString::number(line) + QLatin1Char(' ') + reason + kNotImported; };
    const auto follows = [](int line, int bad) {
        return QString::number(line) + QStringLiteral(" La línea %1 de este asiento tiene errores.").arg(bad) + kNotImported;
    };
    // kCobro has 6 fields; 34 more separators and a final 1 make 40, one more than the 39 of the
    // layout.
    const QString fortyFields = kCobro + QString(34, QLatin1Char(';')) + QStringLiteral("1");
    const QString compañía = QStringLiteral("01/03/2024;1;5720000000;D;Compañía;10\r\n01/03/2024;1;4300000001;H;Compañía;10\r\n");
    // 60 characters, of which the concept column keeps 50.
    const QString sixty = QString(60, QLatin1Char('c'));
    // With the comma separator, 12,50 splits into fields 6 and 7, so 50 lands in field 7 and is
    // refused as an invoice type on both lines. Entry numbers over 6 digits refuse each line on
    // its own, so no follows rows appear. In unused fields, zeros and blanks pass, while 7 or
    // 12,50 there shows that the fields have shifted. In the mixed-encoding cases each line is
    // read in its own encoding, and a Ctrl-Z as the last byte is dropped.
    const QList<FileCase> cases{
        {"CR LF", toWindows1252(kCobro + "\r\n" + kCobro1 + "\r\n" + kCobro2 + "\r\n"), kCobroLines, {}, kImportedText},
        {"LF", toWindows1252(kCobro + "\n" + kCobro1 + "\n" + kCobro2 + "\n"), kCobroLines, {}, kImportedText},
        {"CR", toWindows1252(kCobro + "\r" + kCobro1 + "\r" + kCobro2 + "\r"), kCobroLines, {}, kImportedText},
        {"a lone CR in a CR LF file", toWindows1252(kCobro + "\r\n" + kCobro1 + "\r" + kCobro2 + "\r\n"), kCobroLines, {},
         kImportedText},
        {"no line end at the end", toWindows1252(kCobro + "\r\n" + kCobro1 + "\r\n" + kCobro2), kCobroLines, {},
         kImportedText},
        {"subaccount longer than its column",
         toWindows1252(QStringLiteral("01/03/2024;1;60000000001;D;Compra;10\r\n01/03/2024;1;4000000001;H;Compra;10\r\n") + kGood),
         kGoodLines,
         {refused(1, QStringLiteral("Campo 3 (Subcuenta): \"60000000001\" tiene más de 10 caracteres (tiene 11).")),
          follows(2, 1)},
         kImportedWithErrorsText},
        {"entry numbers longer than their column",
         toWindows1252(QStringLiteral("01/03/2024;1000002;5720000000;D;x;5\r\n01/03/2024;1000002;4300000001;H;x;5\r\n"
                                      "01/03/2024;1000003;5720000000;D;y;6\r\n01/03/2024;1000003;4300000001;H;y;6\r\n")
                       + kGood),
         kGoodLines,
         {refused(1, QStringLiteral("Campo 2 (Asiento): \"1000002\" tiene más de 6 caracteres (tiene 7).")),
          refused(2, QStringLiteral("Campo 2 (Asiento): \"1000002\" tiene más de 6 caracteres (tiene 7).")),
          refused(3, QStringLiteral("Campo 2 (Asiento): \"1000003\" tiene más de 6 caracteres (tiene 7).")),
          refused(4, QStringLiteral("Campo 2 (Asiento): \"1000003\" tiene más de 6 caracteres (tiene 7)."))},
         kImportedWithErrorsText},
        {"document number longer than its column", toWindows1252(purchase),
         {"6000000000 D 100.00 Compra", "4720000000 D 21.00 Compra", "4000000001 H 121.00 Compra",
          "Factura S " + longDoc + " 121.00 01 "},
         {refused(2, QStringLiteral("Campo 8 (Documento): \"%1\" tiene más de 25 caracteres (tiene 26).")
                         .arg(longDoc + QLatin1Char('2')))},
         kImportedWithErrorsText},
        {"separator \",\" with a decimal comma",
         toWindows1252(QStringLiteral("01/03/2024,1,5720000000,D,Cobro,12,50\r\n01/03/2024,1,4300000001,H,Cobro,12,50\r\n")
                       + QString(kGood).replace(QLatin1Char(';'), QLatin1Char(','))),
         kGoodLines,
         {refused(1, QStringLiteral("Campo 7 (Tipo de factura): \"50\" no es un tipo de factura (S o R, con una letra de "
                                    "libro E, R, I, U, F, J o S).")),
          refused(2, QStringLiteral("Campo 7 (Tipo de factura): \"50\" no es un tipo de factura (S o R, con una letra de "
                                    "libro E, R, I, U, F, J o S)."))},
         kImportedWithErrorsText, QStringLiteral(",")},
        {"more fields than the layout has", toWindows1252(fortyFields + "\r\n" + kGood), kGoodLines,
         {refused(1, QStringLiteral("La línea tiene 40 campos y su formato tiene 39: ¿el separador de campos aparece "
                                    "dentro de un valor (un importe con coma decimal, por ejemplo)?"))},
         kImportedWithErrorsText},
        {"a number in a field the layout does not use",
         toWindows1252(QStringLiteral("01/03/2024;1;5720000000;D;Cobro;15;;;;;;;;;7\r\n") + kGood), kGoodLines,
         {refused(1, QStringLiteral("Campo 15 (sin uso): \"7\" es un número en un campo que este formato no usa: los "
                                    "campos de la línea están desplazados."))},
         kImportedWithErrorsText},
        {"zeros and blanks in the fields the layout does not use",
         toWindows1252(kCobro + ";;;;;;;;;0\r\n" + kCobro1 + ";;;;;;;;;0,00;\r\n" + kCobro2
                       + ";;;;;;;;;;;;;;0.00;\r\n"),
         kCobroLines, {}, kImportedText},
        {"an amount in a field the layout does not use",
         toWindows1252(QStringLiteral("01/03/2024;1;5720000000;D;Cobro;15;;;;;;;;;12,50\r\n") + kGood), kGoodLines,
         {refused(1, QStringLiteral("Campo 15 (sin uso): \"12,50\" es un número en un campo que este formato no usa: "
                                    "los campos de la línea están desplazados."))},
         kImportedWithErrorsText},
        {"codes with letters",
         toWindows1252(QStringLiteral("01/03/2024;1;57200000XX;D;Cobro;10\r\n01/03/2024;1;4300000001;H;Cobro;10\r\n"
                                      "01/03/2024;2;6000000000;D;Compra;10;S;C-1;60000ABCDE;10;21;0;2,10\r\n")
                       + kGood),
         kGoodLines,
         {refused(1, QStringLiteral("Campo 3 (Subcuenta): \"57200000XX\" no es un código de subcuenta de 10 dígitos.")),
          follows(2, 1),
          refused(3, QStringLiteral("Campo 9 (Cliente/Proveedor): \"60000ABCDE\" no es un código de subcuenta de 10 "
                                    "dígitos."))},
         kImportedWithErrorsText},
        {"a code of another length where the layout does not expand it",
         toWindows1252(QStringLiteral("01/03/2024;2;6000000000;D;Compra;10;S;C-1;4300001;10;21;0;2,10\r\n") + kGood),
         kGoodLines,
         {refused(1, QStringLiteral("Campo 9 (Cliente/Proveedor): \"4300001\" no es un código de subcuenta de 10 "
                                    "dígitos."))},
         kImportedWithErrorsText},
        {"a UTF-8 file with one Windows-1252 line",
         compañía.toUtf8() + toWindows1252(QStringLiteral("01/03/2024;2;5720000000;D;Peña;5\r\n"))
             + QStringLiteral("01/03/2024;2;4300000001;H;Peña;5\r\n").toUtf8(),
         {"5720000000 D 10.00 Compañía", "4300000001 H 10.00 Compañía", "5720000000 D 5.00 Peña",
          "4300000001 H 5.00 Peña"},
         {}, kImportedText},
        {"a Windows-1252 file with one UTF-8 line",
         toWindows1252(compañía) + QStringLiteral("01/03/2024;2;5720000000;D;Peña;5\r\n").toUtf8()
             + toWindows1252(QStringLiteral("01/03/2024;2;4300000001;H;Peña;5\r\n")),
         {"5720000000 D 10.00 Compañía", "4300000001 H 10.00 Compañía", "5720000000 D 5.00 Peña",
          "4300000001 H 5.00 Peña"},
         {}, kImportedText},
        {"a DOS file with one UTF-8 line",
         QByteArray("01/03/2024;1;5720000000;D;Compa\xA4\xA1" "a;10\r\n")
             + QStringLiteral("01/03/2024;1;4300000001;H;Compañía;10\r\n").toUtf8(),
         {"5720000000 D 10.00 Compañía", "4300000001 H 10.00 Compañía"}, {}, kImportedText, QStringLiteral(";"),
         true},
        {"a side that is neither D nor H",
         toWindows1252(QStringLiteral("01/03/2024;1;5720000000;Debe;Cobro;15\r\n") + kGood), kGoodLines,
         {refused(1, QStringLiteral("Campo 4 (D/H): \"Debe\" no es D (debe) ni H (haber)."))}, kImportedWithErrorsText},
        {"UTF-16 LE", utf16(compañía, true), {"5720000000 D 10.00 Compañía", "4300000001 H 10.00 Compañía"}, {},
         kImportedText},
        {"UTF-16 BE", utf16(compañía, false), {"5720000000 D 10.00 Compañía", "4300000001 H 10.00 Compañía"}, {},
         kImportedText},
        {"a concept longer than its column, cut as the layout says",
         toWindows1252(QStringLiteral("01/03/2024;1;5720000000;D;%1;10\r\n01/03/2024;1;4300000001;H;Cobro;10\r\n").arg(sixty)),
         {"5720000000 D 10.00 " + sixty.left(50), "4300000001 H 10.00 Cobro"}, {},
         kImportedText + QStringLiteral("\n1 concepto tenía más de 50 caracteres y se ha recortado.")},
        {"UTF-32", QByteArray("\xFF\xFE\x00\x00", 4) + QByteArray("0\0\0\0", 4), {}, {},
         QStringLiteral("El fichero está codificado en UTF-32, que no se puede importar. No se han importado datos.")},
        // The end-of-file mark in the last byte is no part of the data.
        {"Ctrl-Z after the last line end", toWindows1252(kGood) + '\x1A', kGoodLines, {}, kImportedText},
        {"Ctrl-Z right after the last amount", toWindows1252(kGood.chopped(2)) + '\x1A', kGoodLines, {}, kImportedText},
    };
    // All cases share one database, and check() empties AsientosImportados first, so each case
    // reads back only its own rows. The GLOB count after the loop covers every case at once.
    for (const FileCase& c : cases)
        check(c);
    // No code with letters became a subaccount.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT count(*) FROM Subcuentas WHERE Codigo GLOB '*[^0-9]*'")),
              QStringLiteral("0"));
}

TEST_F(WholeLinesTest, JsonJournalFiles)
{
    // Builds one journal object. side is the key that holds the amount, Debe or Haber, and more is
    // spliced in before the closing brace.
    const auto element = [](const QString& asiento, const QString& cuenta, const char* side, int amount,
                            const QString& more = {}) {
        // The string arguments go in one arg() call; the int amount and then more go in two
        // further calls, filling %4 and %5 in turn.
        return QStringLiteral(R"({"Fecha":"2024-03-01","Asiento":"%1","Subcuenta":"%2","Concepto":"Caso","%3":%4%5})")
            .arg(asiento, cuenta, QString::fromLatin1(side))
            .arg(amount)
            .arg(more);
    };
    // Entry 9, with 7 on each side: the JSON counterpart of kGood.
    const QString good = element(QStringLiteral("9"), QStringLiteral("5720000000"), "Debe", 7) + QLatin1Char(',')
                         + element(QStringLiteral("9"), QStringLiteral("4300000001"), "Haber", 7);
    const QStringList goodLines{"5720000000 D 7.00 Caso", "4300000001 H 7.00 Caso"};
    // Every file ends with the good elements, so each case also posts entry 9.
    const auto file = [&](const QStringList& elements) {
        return (QLatin1Char('[') + (elements + QStringList{good}).join(QStringLiteral(",\n")) + QLatin1Char(']')).toUtf8();
    };
    const auto refused = [](int line, const QString& reason) { return QString::number(line) + QLatin1Char(' ') + reason + kNotImported; };
    const auto follows = [](int line, int bad) {
        return QString::number(line) + QStringLiteral(" La línea %1 de este asiento tiene errores.").arg(bad) + kNotImported;
    };
    const QString longDoc = QString(25, QLatin1Char('A'));
    // An invoice for supplier 4000000001 with one VAT line, base 100 at rate 21, which posts 21 to
    // 4720000000 and 121 to the supplier.
    const auto invoice = [](const QString& factura) {
        return QStringLiteral(R"(,"Factura":{"Tipo":"S","Sujeto":"4000000001",%1,"Lineas":[{"Base":100,"TipoIva":21}]})")
            .arg(factura);
    };
    const auto purchase = [&](const char* asiento, const QString& numero) {
        return element(QString::fromLatin1(asiento), QStringLiteral("6000000000"), "Debe", 100,
                       invoice(QStringLiteral("\"Numero\":\"%1\"").arg(numero)));
    };
    // How a purchase of 100 at 21 posts. With ClaveRegimen 07, the invoice also gets S in
    // CriterioCaja.
    const QStringList purchaseLines{"6000000000 D 100.00 Caso", "4720000000 D 21.00 Caso", "4000000001 H 121.00 Caso"};
    // Entry 1, with 10 on each side, used alone, without the good elements, in the encoding cases.
    const QString asRead = element(QStringLiteral("1"), QStringLiteral("5720000000"), "Debe", 10) + QLatin1Char(',')
                           + element(QStringLiteral("1"), QStringLiteral("4300000001"), "Haber", 10);
    const QList<FileCase> cases{
        {"subaccount longer than its column",
         file({element(QStringLiteral("1"), QStringLiteral("60000000001"), "Debe", 10),
               element(QStringLiteral("1"), QStringLiteral("4000000001"), "Haber", 10)}),
         goodLines,
         {refused(1, QStringLiteral("Clave \"Subcuenta\": \"60000000001\" tiene más de 10 caracteres (tiene 11).")),
          follows(2, 1)},
         kImportedWithErrorsText},
        {"entry numbers longer than their column",
         file({element(QStringLiteral("1000002"), QStringLiteral("5720000000"), "Debe", 5),
               element(QStringLiteral("1000003"), QStringLiteral("4300000001"), "Haber", 5)}),
         goodLines,
         {refused(1, QStringLiteral("Clave \"Asiento\": \"1000002\" tiene más de 6 caracteres (tiene 7).")),
          refused(2, QStringLiteral("Clave \"Asiento\": \"1000003\" tiene más de 6 caracteres (tiene 7)."))},
         kImportedWithErrorsText},
        {"document number longer than its column",
         file({purchase("2", longDoc), purchase("3", longDoc + QLatin1Char('2'))}),
         purchaseLines + goodLines + QStringList{"Factura S " + longDoc + " 121.00 01 "},
         {refused(2, QStringLiteral("Clave \"Factura.Numero\": \"%1\" tiene más de 25 caracteres (tiene 26).")
                         .arg(longDoc + QLatin1Char('2')))},
         kImportedWithErrorsText},
        {"an invoice type that is none",
         file({element(QStringLiteral("1"), QStringLiteral("6000000000"), "Debe", 10,
                       QStringLiteral(R"(,"Factura":{"Tipo":"X","Numero":"C-1"})"))}),
         goodLines,
         {refused(1, QStringLiteral("Clave \"Factura.Tipo\": \"X\" no es un tipo de factura (S o R, con una letra de "
                                    "libro E, R, I, U, F, J o S)."))},
         kImportedWithErrorsText},
        {"more VAT lines than an invoice has",
         file({element(QStringLiteral("1"), QStringLiteral("6000000000"), "Debe", 600,
                       QStringLiteral(R"(,"Factura":{"Tipo":"S","Numero":"C-6","Lineas":[{"Base":100},{"Base":100},)"
                                      R"({"Base":100},{"Base":100},{"Base":100},{"Base":100}]})"))}),
         goodLines,
         {refused(1, QStringLiteral("Clave \"Factura.Lineas\": tiene 6 líneas de IVA y una factura admite 5."))},
         kImportedWithErrorsText},
        {"regime 07 is cash basis",
         file({element(QStringLiteral("2"), QStringLiteral("6000000000"), "Debe", 100,
                       invoice(QStringLiteral(R"("Numero":"C-7","ClaveRegimen":"07")")))}),
         purchaseLines + goodLines + QStringList{"Factura S C-7 121.00 07 S"}, {}, kImportedText},
        {"a code with letters",
         file({element(QStringLiteral("1"), QStringLiteral("60000ABCDE"), "Debe", 10),
               element(QStringLiteral("1"), QStringLiteral("4300000001"), "Haber", 10)}),
         goodLines,
         {refused(1, QStringLiteral("Clave \"Subcuenta\": \"60000ABCDE\" no es un código de subcuenta de 10 dígitos.")),
          follows(2, 1)},
         kImportedWithErrorsText},
        {"a code of another length",
         file({element(QStringLiteral("1"), QStringLiteral("5720001"), "Debe", 10),
               element(QStringLiteral("1"), QStringLiteral("4300000001"), "Haber", 10)}),
         goodLines,
         {refused(1, QStringLiteral("Clave \"Subcuenta\": \"5720001\" no es un código de subcuenta de 10 dígitos.")),
          follows(2, 1)},
         kImportedWithErrorsText},
        {"a key given twice",
         file({element(QStringLiteral("1"), QStringLiteral("5720000000"), "Debe", 10, QStringLiteral(R"(,"Debe":20)")),
               element(QStringLiteral("1"), QStringLiteral("4300000001"), "Haber", 10)}),
         goodLines, {refused(1, QStringLiteral("Clave \"Debe\": está repetida en el mismo objeto.")), follows(2, 1)},
         kImportedWithErrorsText},
        {"a key given twice in another case",
         file({element(QStringLiteral("1"), QStringLiteral("5720000000"), "Debe", 10),
               element(QStringLiteral("1"), QStringLiteral("4300000001"), "Haber", 10,
                       QStringLiteral(R"(,"subcuenta":"4300000002")"))}),
         goodLines,
         {follows(1, 2), refused(2, QStringLiteral("Clave \"subcuenta\": está repetida en el mismo objeto."))},
         kImportedWithErrorsText},
        {"a key given twice, once with an escape",
         file({element(QStringLiteral("1"), QStringLiteral("5720000000"), "Debe", 10, QStringLiteral(R"(,"D\u0065BE":20)")),
               element(QStringLiteral("1"), QStringLiteral("4300000001"), "Haber", 10)}),
         goodLines, {refused(1, QStringLiteral("Clave \"DeBE\": está repetida en el mismo objeto.")), follows(2, 1)},
         kImportedWithErrorsText},
        {"a key given twice in the invoice",
         file({element(QStringLiteral("1"), QStringLiteral("6000000000"), "Debe", 100,
                       invoice(QStringLiteral(R"("Numero":"C-1","numero":"C-2")")))}),
         goodLines, {refused(1, QStringLiteral("Clave \"numero\": está repetida en el mismo objeto."))},
         kImportedWithErrorsText},
        {"UTF-16 LE", utf16(QLatin1Char('[') + asRead + QLatin1Char(']'), true),
         {"5720000000 D 10.00 Caso", "4300000001 H 10.00 Caso"}, {}, kImportedText},
        {"UTF-16 BE", utf16(QLatin1Char('[') + asRead + QLatin1Char(']'), false),
         {"5720000000 D 10.00 Caso", "4300000001 H 10.00 Caso"}, {}, kImportedText},
        {"CR LF and Ctrl-Z after the list", (QLatin1Char('[') + asRead + QStringLiteral("]\r\n")).toUtf8() + '\x1A',
         {"5720000000 D 10.00 Caso", "4300000001 H 10.00 Caso"}, {}, kImportedText},
        // Numbers printed after adding in binary floating point are the
        // cent they are within a millionth of a cent of; others are refused.
        {"amounts printed by binary arithmetic",
         file({QStringLiteral(R"({"Fecha":"2024-03-01","Asiento":"1","Subcuenta":"6000000000","Concepto":"Caso",)"
                              R"("Debe":3.9699999999999998,"Factura":{"Tipo":"S","Numero":"C-3","Sujeto":"4000000001",)"
                              R"("Lineas":[{"Base":3.9699999999999998,"TipoIva":21.000000000000004}]}})"),
               QStringLiteral(R"({"Fecha":"2024-03-01","Asiento":"2","Subcuenta":"5720000000","Concepto":"Caso",)"
                              R"("Debe":0.30000000000000004})"),
               QStringLiteral(R"({"Fecha":"2024-03-01","Asiento":"2","Subcuenta":"4300000001","Concepto":"Caso",)"
                              R"("Haber":0.30000000000000004})")}),
         QStringList{"6000000000 D 3.97 Caso", "4720000000 D 0.83 Caso", "4000000001 H 4.80 Caso",
                     "5720000000 D 0.30 Caso", "4300000001 H 0.30 Caso"}
             + goodLines + QStringList{"Factura S C-3 4.80 01 "},
         {}, kImportedText},
        {"an amount with half a cent",
         file({QStringLiteral(R"({"Fecha":"2024-03-01","Asiento":"1","Subcuenta":"5720000000","Concepto":"Caso",)"
                              R"("Debe":12.505})"),
               QStringLiteral(R"({"Fecha":"2024-03-01","Asiento":"1","Subcuenta":"4300000001","Concepto":"Caso",)"
                              R"("Haber":12.505})")}),
         goodLines,
         {refused(1, QStringLiteral("Clave \"Debe\": \"12.505\" tiene más de dos decimales.")),
          refused(2, QStringLiteral("Clave \"Haber\": \"12.505\" tiene más de dos decimales."))},
         kImportedWithErrorsText},
    };
    // The same loop as for the text cases; each case's errors and stored rows stand alone.
    for (const FileCase& c : cases)
        check(c);
}

// A file that starts as JSON and does not parse is one row naming what
// breaks it and where, never a row per line read as text.
TEST_F(WholeLinesTest, BrokenJsonFiles)
{
    // Two elements without Asiento keys. They are never posted here, since every case breaks the
    // file before they could be.
    const QString good = QStringLiteral(R"({"Fecha":"2024-03-01","Subcuenta":"5720000000","Concepto":"Caso","Debe":7},)"
                                        R"({"Fecha":"2024-03-01","Subcuenta":"4300000001","Concepto":"Caso","Haber":7})");
    // The line goes in twice, at the start of the row and inside the position; the column goes in
    // last.
    const auto row = [](int line, int column, const char* reason) {
        return QStringLiteral("%1 El fichero JSON no es válido: %2 (línea %1, columna %3). No se han importado datos.")
            .arg(line)
            .arg(QString::fromUtf8(reason))
            .arg(column);
    };
    // With good of length n, [ is column 1, good spans columns 2 to n + 1 and ] is column n + 2.
    // In "] x", the x therefore sits at end + 2.
    const int end = int(good.size()) + 2;  // the column just past the array's last element
    const QList<FileCase> cases{
        {"a comma after the last element", ('[' + good + ",\n]").toUtf8(), {},
         {row(2, 1, "falta un valor antes de \"]\" (¿una coma de más?)")}, kFailedText},
        {"a list that never closes", ('[' + good + '\n').toUtf8(), {},
         {row(2, 1, "la lista no se cierra con \"]\"")}, kFailedText},
        {"something after the list", ('[' + good + "] x").toUtf8(), {},
         {row(1, end + 2, "sobran caracteres tras el cierre de la lista")}, kFailedText},
        {"a key without its colon", "[\n{\"Fecha\" \"2024-03-01\"}]", {},
         {row(2, 11, "falta \":\" tras una clave")}, kFailedText},
        {"nesting too deep", ("[{\"Fecha\":" + QString(2000, u'[') + QString(2000, u']') + "}]").toUtf8(), {},
         {row(1, 1034, "hay demasiados niveles de objetos o listas anidados")}, kFailedText},
        {"an object, not a list", QByteArray("\xEF\xBB\xBF  ") + good.first(good.indexOf(u'}') + 1).toUtf8(), {},
         {row(1, 3, "el fichero es un objeto y debe ser una lista de apuntes entre \"[\" y \"]\"")}, kFailedText},
    };
    for (const FileCase& c : cases)
        check(c);
    // No case posted a line: a single parse error stops the whole file.
    EXPECT_EQ(count(QStringLiteral("Diario")), 0);
}

TEST_F(WholeLinesTest, SubaccountFiles)
{
    // The suffix of every refused subaccount row.
    const QString notImported = QStringLiteral(" No se ha importado esta subcuenta.");
    const auto refused = [&](int line, const QString& reason) { return QString::number(line) + QLatin1Char(' ') + reason + notImported; };
    // Three subaccounts, each ended by a lone CR. The 7-digit codes are stored as 10 digits, with
    // 4300021 becoming 4300000021.
    const QString three = QStringLiteral("4300021;Cliente uno;B11111111\r4300022;Cliente dos;B22222222\r"
                                         "4300023;Cliente tres;B33333333\r");
    const QStringList threeStored{"4300000021 Cliente uno B11111111", "4300000022 Cliente dos B22222222",
                                  "4300000023 Cliente tres B33333333"};
    // A journal file read as subaccounts takes the date in field 1 as a code and refuses both
    // lines, so nothing is imported. A NIF of 16 characters, over the 15 of its column, refuses
    // that line while the next one posts.
    const QList<FileCase> cases{
        {"CR", toWindows1252(three), threeStored, {}, kImportedText},
        {"mixed encodings",
         QStringLiteral("4300007;Compañía siete;B7\r\n").toUtf8() + toWindows1252(QStringLiteral("4300008;Peña ocho;B8\r\n")),
         {"4300000007 Compañía siete B7", "4300000008 Peña ocho B8"}, {}, kImportedText},
        {"a journal file", toWindows1252(kCobro + "\r\n" + kCobro1 + "\r\n"), {},
         {refused(1, QStringLiteral("Campo 1 (Subcuenta): \"01/03/2024\" no es un código de subcuenta de 10 dígitos.")),
          refused(2, QStringLiteral("Campo 1 (Subcuenta): \"01/03/2024\" no es un código de subcuenta de 10 dígitos."))},
         kNothingImportedText},
        {"a NIF longer than its column",
         toWindows1252(QStringLiteral("4300004;Cliente cuatro;B444444444444444\r\n4300005;Cliente cinco;B5\r\n")),
         {"4300000005 Cliente cinco B5"},
         {refused(1, QStringLiteral("Campo 3 (NIF): \"B444444444444444\" tiene más de 15 caracteres (tiene 16)."))},
         kImportedWithErrorsText},
        {"UTF-16 LE", utf16(QStringLiteral("4300006;Compañía;B6\r\n"), true), {"4300000006 Compañía B6"}, {},
         kImportedText},
        {"Ctrl-Z right after the last field", toWindows1252(QStringLiteral("4300009;Cliente nueve;B9")) + '\x1A',
         {"4300000009 Cliente nueve B9"}, {}, kImportedText},
    };
    // Passes true, so check() uses the subaccount setting, the Subcuentas table and the subaccount
    // statuses.
    for (const FileCase& c : cases)
        check(c, true);
}

}  // namespace
}  // namespace lodrix::test
