#pragma once
// A company with a small chart of every level and journal lines written
// straight into the table, for the reports' tests.

#include "bookguard.h"
#include "companyfixture.h"
#include "listing/recordinglistingsink.h"
#include "platform/amount.h"
#include "platform/progress.h"
#include "yeargen.h"

#include <ostream>

// Readable strings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace lodrix {
inline void PrintTo(const Amount& amount, std::ostream* os)
{
    *os << amount.toFixed().toStdString();
}
}  // namespace lodrix

namespace lodrix::test {

class ReportFixture : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        if (HasFatalFailure())
            return;
        fillChart(db());
    }

    // Groups 4, 5, 6, 7 with "430" subdivided down to 6 digits and "572",
    // "600", "700", "705" not subdivided.
    static void fillChart(SqliteDataSource& d)
    {
        for (const auto& [code, title, tipo] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
                 {"1", "Financiación básica", "H"}, {"12", "Resultados pendientes", "H"},
                 {"129", "Resultado del ejercicio", "H"},
                 {"4", "Acreedores y deudores", "D"}, {"43", "Clientes", "D"}, {"430", "Clientes", "D"},
                 {"4300", "Clientes (euros)", "D"}, {"430000", "Clientes nacionales", "D"},
                 {"5", "Cuentas financieras", "D"}, {"57", "Tesorería", "D"}, {"572", "Bancos", "D"},
                 {"6", "Compras y gastos", "D"}, {"60", "Compras", "D"}, {"600", "Compras de mercaderías", "D"},
                 {"62", "Servicios exteriores", "D"}, {"621", "Arrendamientos", "D"},
                 {"7", "Ventas e ingresos", "H"}, {"70", "Ventas", "H"}, {"700", "Ventas de mercaderías", "H"},
                 {"705", "Prestaciones de servicios", "H"}})
            d.Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES(?,?,?)"),
                      {Value(QString::fromUtf8(code)), Value(QString::fromUtf8(title)), Value(QString::fromUtf8(tipo))});
        for (const auto& [code, title, tipo] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
                 {"1290000000", "Resultado del ejercicio", "H"}, {"4300000001", "Cliente Peña", "D"}, {"4300000002", "Cliente L'Olivar", "D"},
                 {"5720000000", "Banco", "D"}, {"6000000000", "Compras", "D"}, {"6210000000", "Alquiler", "D"},
                 {"7000000000", "Ventas", "H"}, {"7050000001", "Servicios", "H"}})
            d.Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES(?,?,?)"),
                      {Value(QString::fromUtf8(code)), Value(QString::fromUtf8(title)), Value(QString::fromUtf8(tipo))});
    }

    static void line(SqliteDataSource& d, const QDate& date, const char* asiento, const char* apunte, const char* cuenta,
                     qint64 debeCents, qint64 haberCents, const char* concepto = "Línea")
    {
        test::writeFixtureRows(
            d,
            QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber,Punteo) "
                           "VALUES(?,?,?,?,?,?,?,?,' ')"),
            {Value(date), Value(QString::fromLatin1(asiento)), Value(QString::fromLatin1(apunte)),
             Value(QString::fromLatin1(cuenta)), Value(QString::fromLatin1(debeCents ? "D" : "H")),
             Value(QString::fromUtf8(concepto)), Amount::fromCents(debeCents).toValue(),
             Amount::fromCents(haberCents).toValue()});
    }
    void line(const QDate& date, const char* asiento, const char* apunte, const char* cuenta, qint64 debeCents,
              qint64 haberCents)
    {
        line(db(), date, asiento, apunte, cuenta, debeCents, haberCents);
    }

    // The opening entry: the bank against a customer, 1,000.00.
    void openingEntry()
    {
        line(day(1, 1), "000000", "000002", "5720000000", 100000, 0);
        line(day(1, 1), "000000", "000004", "4300000001", 0, 100000);
    }

    // The opening entry and three more: a sale to customer 1 (121.00), a
    // purchase paid by bank (50.00) and the customer paying the sale.
    void openingAndThreeEntries()
    {
        openingEntry();
        line(day(2, 10), "000001", "000002", "4300000001", 12100, 0);
        line(day(2, 10), "000001", "000004", "7000000000", 0, 12100);
        line(day(3, 5), "000002", "000002", "6000000000", 5000, 0);
        line(day(3, 5), "000002", "000004", "5720000000", 0, 5000);
        line(day(4, 7), "000003", "000002", "5720000000", 12100, 0);
        line(day(4, 7), "000003", "000004", "4300000001", 0, 12100);
    }

    // A generated year of about `lines` lines in place of the journal and
    // the subaccounts.
    void generatedYear(int lines)
    {
        test::writeFixtureRows(db(), QStringLiteral("DELETE FROM Diario"));
        db().Execute(QStringLiteral("DELETE FROM Subcuentas"));
        YearOptions year;
        year.lines = lines;
        year.bulkFrom = 0;
        generateYear(*company, year);
    }

    // Another company of the same year, open beside this one, with the same
    // chart and an empty journal; nullptr when it could not be made.
    static TEMPRESA* openSecondCompany(const QString& code)
    {
        if (!createCompanyFile(code, QStringLiteral("Segunda"), 2024, QStringLiteral("S")).isDone())
            return nullptr;
        EMPABRIR(code);
        for (const auto& open : openCompanies())
            if (open->code() == code) {
                SqliteDataSource& d = *open->database();
                for (const char* table : {"Cuentas", "Subcuentas", "Diario"})
                    test::writeFixtureRows(d, QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
                fillChart(d);
                return open.get();
            }
        return nullptr;
    }

    static QDate day(int month, int d) { return QDate(2024, month, d); }
    static Amount cents(qint64 c) { return Amount::fromCents(c); }
    static Amount amount(const Value& v) { return Amount::fromValue(v); }

    // The first cell of each data row.
    static QStringList firstCells(const RecordingListingSink& sink)
    {
        QStringList cells;
        for (const ValueList& row : sink.rows())
            cells << (row.isEmpty() ? QString() : row.first().toText());
        return cells;
    }

    // Databases on the connection besides "main" and "temp", and temporary tables.
    QStringList leftovers()
    {
        QStringList names;
        for (const Row& r : db().QueryArray(QStringLiteral("PRAGMA database_list")))
            if (r.value(1).toText() != u"main" && r.value(1).toText() != u"temp")
                names << r.value(1).toText();
        for (const Row& r : db().QueryArray(QStringLiteral("SELECT name FROM temp.sqlite_master")))
            names << r.value(0).toText();
        return names;
    }
};

}  // namespace lodrix::test
