/*
 * Builds a year with the year generator, checks its book invariants, and records per-account sums
 * and invoice rows. It writes the subaccounts and journal as semicolon text in Windows-1252, and
 * the journal also as JSON. It imports them into fresh companies "002" (text) and "003" (JSON),
 * then compares sums, invoices and invariants with the originals. `journal` and `invoicesByLine`
 * feed both writers; they join each journal line to its invoice through one shared key of date,
 * entry and line.
 */
#include "importfixture.h"

#include "core/companycodes.h"
#include "imports/dataimport.h"
#include "platform/codec.h"
#include "platform/dates.h"
#include "platform/workdir.h"
#include "yeargen.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lodrix::test {
namespace {

// A generated year written out as the program's own text layout and as
// JSON, the way another program would export it, and imported into an empty
// company of the same year.
class RoundTripTest : public ImportFixture {
protected:
    // One journal row, with the debit or credit amount held once in `importe` and the side given
    // by `dh`.
    struct Line {
        QDate fecha;
        QString asiento, apunte, cuenta, dh, concepto, enlace;
        Amount importe;
    };

    QList<Line> journal()
    {
        QList<Line> lines;
        // Debe+Haber reads whichever side the row uses as one amount. Ordering by date, entry and
        // line fixes the order of the written files and so of the imported entries.
        for (const Row& r : db().QueryArray(QStringLiteral("SELECT Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe+Haber,"
                                                           "Enlace FROM Diario ORDER BY Fecha,Asiento,Apunte")))
            lines << Line{r.value(0).toDate(), r.value(1).toText(), r.value(2).toText(), r.value(3).toText(),
                          r.value(4).toText(), r.value(5).toText(), r.value(7).toText(),
                          Amount::fromValue(r.value(6))};
        return lines;
    }

    // The invoices by the line they point at.
    QHash<QString, books::Invoice> invoicesByLine()
    {
        QHash<QString, books::Invoice> invoices;
        const books::ColumnMap<books::Invoice>& map = books::invoiceColumns();
        for (const Row& r : db().QueryArray(QStringLiteral("SELECT ") + map.list() + QStringLiteral(" FROM LibroIva"))) {
            books::Invoice invoice;
            map.read(invoice, r);
            // Date text plus entry plus line number: the journal writers build the same key from
            // each `Line`, so both sides must use `dateToText` to match.
            invoices.insert(dateToText(invoice.fAsiento) + invoice.asiento + invoice.apunte, invoice);
        }
        return invoices;
    }

    // Fixed-decimal text for amounts.
    static QString number(Amount a) { return a.toFixed(); }
    // Rates go through `QString::number` on the double, so they print in their shortest form
    // rather than with fixed decimals.
    static QString rate(Amount a) { return QString::number(a.toDouble()); }

    // Every Subcuentas column as text in SELECT order, one semicolon-separated row per subaccount,
    // ending in CRLF.
    QString subaccountText()
    {
        QString text;
        for (const Row& r : db().QueryArray(QStringLiteral("SELECT Codigo,Titulo,NIF,Tipo,Ctrl347,Domicilio,Poblacion,"
                                                           "Provincia,CPostal,RazonSocial,Pais FROM Subcuentas")))
        {
            QStringList f;
            for (const Value& v : r)
                f << v.toText();
            text += f.join(QLatin1Char(';')) + QStringLiteral("\r\n");
        }
        return text;
    }

    // Invoice lines the program generated are written once, on the line the
    // invoice points at, with the invoice's figures.
    QString journalText()
    {
        const QHash<QString, books::Invoice> invoices = invoicesByLine();
        QString text;
        for (const Line& l : journal()) {
            const auto it = invoices.constFind(dateToText(l.fecha) + l.asiento + l.apunte);
            // A line with no invoice keyed to it but an Enlace starting with 'I' is dropped; the
            // invoice line it belongs to carries the figures instead.
            if (it == invoices.constEnd() && l.enlace.startsWith(QLatin1Char('I')))
                continue;
            QStringList f = {dateToText(l.fecha), l.asiento, l.cuenta, l.dh, l.concepto, l.importe.toFixed()};
            if (it != invoices.constEnd()) {
                const books::Invoice& r = *it;
                // An intracommunity invoice is written with book "U" in place of its own `libro`.
                const QString libro = r.intracomun == QLatin1String("S") ? QStringLiteral("U") : r.libro;
                f << r.tipo + libro << r.numDoc << r.cliProv;
                // Each of the `kRateLines` rate slots adds six fields, zero bases included: base,
                // VAT rate, surcharge rate, VAT plus surcharge, the IRPF rate (first slot only)
                // and an empty field.
                for (int n = 0; n < books::kRateLines; ++n) {
                    const books::RateLine& v = r.rates[n];
                    f << number(v.base) << rate(v.tipoIva) << rate(v.tipoRec) << (v.iva + v.rec).toFixed()
                      << (n == 0 ? rate(r.tipoIrpf) : QString()) << QString();
                }
            }
            text += f.join(QLatin1Char(';')) + QStringLiteral("\r\n");
        }
        return text;
    }

    QByteArray journalJson()
    {
        const QHash<QString, books::Invoice> invoices = invoicesByLine();
        QJsonArray elements;
        for (const Line& l : journal()) {
            const auto it = invoices.constFind(dateToText(l.fecha) + l.asiento + l.apunte);
            // Same join and skip as in `journalText`, so both files carry the same lines.
            if (it == invoices.constEnd() && l.enlace.startsWith(QLatin1Char('I')))
                continue;
            QJsonObject o{{QStringLiteral("Fecha"), l.fecha.toString(Qt::ISODate)},
                          {QStringLiteral("Asiento"), l.asiento},
                          {QStringLiteral("Subcuenta"), l.cuenta},
                          {QStringLiteral("Concepto"), l.concepto},
                          {l.dh == QLatin1String("D") ? QStringLiteral("Debe") : QStringLiteral("Haber"),
                           l.importe.toDouble()}};
            if (it != invoices.constEnd()) {
                const books::Invoice& r = *it;
                QJsonArray lineas;
                for (const books::RateLine& v : r.rates) {
                    // Rate lines with a zero base are left out of "Lineas", unlike the text
                    // layout, which writes every slot.
                    if (v.base.isZero())
                        continue;
                    lineas << QJsonObject{{QStringLiteral("Base"), v.base.toDouble()},
                                          {QStringLiteral("TipoIva"), v.tipoIva.toDouble()},
                                          {QStringLiteral("TipoRec"), v.tipoRec.toDouble()},
                                          {QStringLiteral("Iva"), v.iva.toDouble()},
                                          {QStringLiteral("Rec"), v.rec.toDouble()}};
                }
                o.insert(QStringLiteral("Factura"),
                         QJsonObject{{QStringLiteral("Tipo"), r.tipo},
                                     {QStringLiteral("Numero"), r.numDoc},
                                     {QStringLiteral("Libro"), r.libro},
                                     {QStringLiteral("ClaveRegimen"), r.claveRegimen},
                                     {QStringLiteral("Fecha"), r.fecha.toString(Qt::ISODate)},
                                     {QStringLiteral("Subcuenta"), r.ventComp},
                                     {QStringLiteral("Sujeto"), r.cliProv},
                                     {QStringLiteral("Concepto"), r.concepto},
                                     {QStringLiteral("Intracomunitaria"), r.intracomun == QLatin1String("S")},
                                     {QStringLiteral("ISP"), r.isp == QLatin1String("S")},
                                     {QStringLiteral("TipoIRPF"), r.tipoIrpf.toDouble()},
                                     {QStringLiteral("IRPF"), r.irpf.toDouble()},
                                     {QStringLiteral("Total"), r.totalFact.toDouble()},
                                     {QStringLiteral("Lineas"), lineas}});
            }
            elements << o;
        }
        return QJsonDocument(elements).toJson();
    }

    static QStringList rows(SqliteDataSource& source, const char* sql)
    {
        QStringList all;
        for (const Row& r : source.QueryArray(QString::fromLatin1(sql))) {
            QStringList values;
            for (const Value& v : r)
                values << (v.isNumber() ? Amount::fromValue(v).toFixed() : v.toDisplayText());
            all << values.join(QLatin1Char('|'));
        }
        return all;
    }
    // One row per account with its total debit and credit: the journal's balance, whatever the
    // entry numbering.
    static constexpr const char* kSums =
        "SELECT Cuenta,Sum(Debe),Sum(Haber) FROM Diario GROUP BY Cuenta ORDER BY Cuenta";
    // Invoice rows ordered by type, number and date, so the comparison does not depend on
    // insertion order.
    static constexpr const char* kInvoices =
        "SELECT Tipo,Fecha,NumDoc,CliProv,VentComp,Base,IVA,Recargo,IRPF,TotalFact,ISP,Intracomun FROM LibroIva "
        "ORDER BY Tipo,NumDoc,Fecha";
};

TEST_F(RoundTripTest, AGeneratedYearComesBackThroughTextAndJson)
{
    YearOptions options;
    options.lines = 400;
    options.seed = 11;
    options.thirdParties = 6;
    generateYear(*company, options);
    // The source books must be consistent before export; otherwise a mismatch after import would
    // prove nothing.
    ASSERT_TRUE(checkBookInvariants(db()).isEmpty());
    const QStringList sums = rows(db(), kSums);
    const QStringList invoices = rows(db(), kInvoices);
    // More than 20 invoices, so the invoice fields of both layouts are actually exercised.
    ASSERT_GT(invoices.size(), 20);
    ASSERT_TRUE(writeBytes(workingFile(QStringLiteral("subcuentas.txt")), toWindows1252(subaccountText())));
    ASSERT_TRUE(writeBytes(workingFile(QStringLiteral("diario.txt")), toWindows1252(journalText())));
    ASSERT_TRUE(writeBytes(workingFile(QStringLiteral("diario.json")), journalJson()));
    // The control columns, in this order, are bound positionally to the UPDATE placeholders below.
    const Row controls = db().QueryRow(QStringLiteral("SELECT IVASopor,IVAReper,IRPF,Retenciones,PartPend FROM Config"));

    // Code "002" imports the text journal and "003" the JSON one; each gets its own new company
    // for 2024.
    for (const char* code : {"002", "003"}) {
        const bool json = QLatin1String(code) == QLatin1String("003");
        SCOPED_TRACE(json ? "JSON" : "text");
        ASSERT_TRUE(createTestCompany(QString::fromLatin1(code), QStringLiteral("Importada"), 2024));
        TEMPRESA target;
        ASSERT_TRUE(openCompany(target, QString::fromLatin1(code), true));
        // The target takes the source's Config controls before importing, so both companies run
        // with the same settings.
        target.database()->Execute(QStringLiteral("UPDATE Config SET IVASopor=?,IVAReper=?,IRPF=?,Retenciones=?,PartPend=?"),
                                  controls);
        // Refreshed so the company's config table holds the values just written before the import
        // reads it.
        target.configTable()->Refresh();
        ImportSettings settings;
        settings.subaccountFile = QStringLiteral("subcuentas.txt");
        settings.journalFile = json ? QStringLiteral("diario.json") : QStringLiteral("diario.txt");
        // The import puts its files in the trash: keep copies for the next.
        QFile::copy(workingFile(settings.subaccountFile), workingFile(QStringLiteral("s.bak")));
        RecordingMonitor targetMonitor;
        DataImport import(target, settings, targetMonitor);
        import.run();
        // Restores subcuentas.txt for the JSON pass.
        QFile::rename(workingFile(QStringLiteral("s.bak")), workingFile(settings.subaccountFile));
        QStringList rowsSeen;
        for (const ImportErrorRow& e : import.aError)
            rowsSeen << QString::number(e.line) + QLatin1Char(' ') + e.text;
        // Compared with an empty list so that any error rows are printed on failure.
        EXPECT_EQ(rowsSeen, QStringList());
        EXPECT_EQ(targetMonitor.journal.last(), QStringLiteral("Los datos han sido importados correctamente."));
        // Sums per account, invoice rows and invariants must all match the generated year exactly.
        EXPECT_EQ(rows(*target.database(), kSums), sums);
        EXPECT_EQ(rows(*target.database(), kInvoices), invoices);
        EXPECT_EQ(checkBookInvariants(*target.database()), QStringList());
        // Closed before the next pass opens its own company.
        target.CLOSE();
    }
}

}  // namespace
}  // namespace lodrix::test
