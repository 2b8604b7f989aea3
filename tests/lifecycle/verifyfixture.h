/*
 * A test fixture for the verification that builds a small book. `SetUp` builds it in one
 * transaction: the chart rows, the subaccounts, invoice F-12 and its three-line entry 000001, and
 * a plain entry 000002. Tests then change the books through `line`, `invoice`, `payment`, `sql` or
 * `useSmallCompanyChart`, and run `verify`. `verify` drives a `Verifier` with the shared
 * `RecordingVerifyProgress`. Results are read through `texts`, or by comparing two `dump`
 * snapshots. `blockWrites` adds temporary triggers so that every write to the book tables aborts.
 */
#pragma once
// A small company that verifies clean: a chart whose hierarchy is whole,
// the subaccounts the journal uses, and one issued invoice of 1,210.00 with
// its entry (the invoice dated 28/02, its entry 01/03). Each anomaly of the
// verification is one change to it.

#include "bookguard.h"
#include "companyfixture.h"
#include "journal/invariants.h"
#include "lifecycle/verifier.h"
#include "platform/amount.h"

#include <QStringList>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace lodrix::test {

// A progress that records the text and cancels at the n-th check (0: never).
class RecordingVerifyProgress : public VerifyProgress {
public:
    // Text builds up across runs: `verify` resets the counters but never clears `shown`.
    void append(const QString& text) override { shown += text; }
    // Each call counts as one check. With `cancelAt` 3, calls 1 and 2 return false, and call 3 and
    // every later call return true, because the test is `>=`.
    bool cancelled() override
    {
        ++checks;
        return cancelAt > 0 && checks >= cancelAt;
    }
    QString shown;
    qint64 cancelAt = 0;
    qint64 checks = 0;
};

class VerifyFixture : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        if (HasFatalFailure())
            return;
        db().BeginTrans();
        // Clears the chart flag, which `useSmallCompanyChart` can later set to 'S'. Also points
        // pending items at 5550000000, which is created among the subaccounts below.
        db().Execute(QStringLiteral("UPDATE Config SET PGC2008='',PartPend='5550000000'"));
        // Each text is "code,type". For example, "430,D" becomes account 430 titled "Cuenta 430"
        // with type D. Every level from group to three digits is listed, so the hierarchy has no
        // gaps.
        for (const char* row : {"4,D", "40,H", "400,H", "43,D", "430,D", "4300,D", "47,D", "470,D", "472,D", "477,H",
                                "5,D", "50,H", "55,D", "550,D", "555,D", "57,D", "570,D", "572,D", "6,D", "60,D",
                                "600,D", "7,H", "70,H", "700,H"}) {
            const QStringList cells = QString::fromLatin1(row).split(u',');
            db().Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES(?,?,?)"),
                         {Value(cells.at(0)), Value(QStringLiteral("Cuenta ") + cells.at(0)), Value(cells.at(1))});
        }
        // The code is taken before the comma and the type after it. Each subaccount is titled
        // "Subcuenta " plus its code.
        for (const char* row : {"4000000000,H", "4000000001,H", "4300000000,D", "4300000001,D", "4720000000,D",
                                "4770000000,H", "5550000000,D", "5720000000,D", "6000000000,D", "7000000000,H"})
            subaccount(QString::fromLatin1(row).section(u',', 0, 0), QString::fromLatin1(row).section(u',', 1, 1));
        // The issued invoice F-12 and its entry.
        line(day(3, 1), "000001", "000002", "4300000001", 121000, 0, "I R ", "F-12");
        // The amounts are in cents. Debit 121000 (1,210.00) equals credit 100000 plus 21000
        // (1,000.00 plus 210.00), so entry 000001 balances.
        line(day(3, 1), "000001", "000004", "7000000000", 0, 100000, "I R ", "F-12");
        line(day(3, 1), "000001", "000006", "4770000000", 0, 21000, "I R ", "F-12");
        invoice("R", day(2, 28), "F-12", day(3, 1), "000001", "000002");
        // A plain entry.
        line(day(3, 5), "000002", "000002", "6000000000", 10000, 0);
        line(day(3, 5), "000002", "000004", "5720000000", 0, 10000);
        db().CommitTrans();
        // After the commit, the company's config table is refreshed so it sees the changed Config
        // row.
        company->configTable()->Refresh();
    }

public:
    void sql(const QString& statement) { test::writeFixtureRows(db(), statement); }

    void subaccount(const QString& code, const QString& tipo)
    {
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES(?,?,?)"),
                     {Value(code), Value(QStringLiteral("Subcuenta ") + code), Value(tipo)});
    }

    // The side is taken from `debe`: any nonzero debit gives 'D', otherwise 'H'. For example,
    // `debe` 0 and `haber` 10000 gives 'H' with 100.00 credit. The concept is always 'Línea' and
    // the check mark is always a blank.
    void line(const QDate& fecha, const char* asiento, const char* apunte, const char* cuenta, qint64 debe,
              qint64 haber, const char* enlace = "", const char* numDoc = "")
    {
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber,Punteo,"
                           "Enlace,NumDoc) VALUES(?,?,?,?,?,'Línea',?,?,' ',?,?)"),
            {Value(fecha), Value(QString::fromLatin1(asiento)), Value(QString::fromLatin1(apunte)),
             Value(QString::fromLatin1(cuenta)), Value(QString::fromLatin1(debe ? "D" : "H")),
             Amount::fromCents(debe).toValue(), Amount::fromCents(haber).toValue(), Value(QString::fromLatin1(enlace)),
             Value(QString::fromLatin1(numDoc))});
    }

    // An invoice of base 1,000.00 at 21 %.
    void invoice(const char* tipo, const QDate& fecha, const char* numDoc, const QDate& fAsiento, const char* asiento,
                 const char* apunte, const char* registro = "")
    {
        // Customer, sales account and amounts are fixed. Base 1000, VAT 210 and total 1210 are
        // written as plain numbers, not cents, and match entry 000001.
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,FAsiento,Asiento,Apunte,CliProv,"
                           "VentComp,Base,IVA,TotalFact,Base1,TipoIva1,Iva1) "
                           "VALUES(?,?,?,?,?,?,?,'4300000001','7000000000',1000,210,1210,1000,21,210)"),
            {Value(QString::fromLatin1(tipo)), Value(fecha), Value(QString::fromLatin1(numDoc)),
             Value(QString::fromLatin1(registro)), Value(fAsiento), Value(QString::fromLatin1(asiento)),
             Value(QString::fromLatin1(apunte))});
    }

    // Writes one payment line (Linea 1) of 1210 by transfer. The invoice date is bound twice: once
    // as its date and once as the payment date.
    void payment(const char* tipo, const QDate& fecha, const char* numDoc, const char* registro = "")
    {
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO PagosIva(Tipo,Fecha,NumDoc,Registro,Linea,FechaPago,Importe,MedioPago,"
                           "Cuenta) VALUES(?,?,?,?,1,?,1210,'T','Banco')"),
            {Value(QString::fromLatin1(tipo)), Value(fecha), Value(QString::fromLatin1(numDoc)),
             Value(QString::fromLatin1(registro)), Value(fecha)});
    }

    // The small-company chart of the 2008 plan as the company's plan.
    void useSmallCompanyChart()
    {
        // This runs outside any transaction, then refreshes so the config table reads 'S'.
        db().Execute(QStringLiteral("UPDATE Config SET PGC2008='S'"));
        company->configTable()->Refresh();
    }

protected:
    // The check counter starts at zero for each run, so `cancelAt` counts from that run's first
    // check. `corregir` is passed straight to the `Verifier`.
    VerifyResult verify(bool corregir, qint64 cancelAt = 0)
    {
        progress.cancelAt = cancelAt;
        progress.checks = 0;
        Verifier verifier(*company, progress, corregir);
        return verifier.run();
    }

    // Keeps the findings' texts in the order the result lists them.
    static QStringList texts(const VerifyResult& r)
    {
        QStringList list;
        for (const VerifyFinding& f : r.findings)
            list << f.text;
        return list;
    }

    // Makes every change to the books fail, as a locked or damaged file would.
    void blockWrites()
    {
        // Six tables times three events gives 18 temporary triggers, named like
        // block_Diario_UPDATE. Each aborts with 'bloqueado'. Config is not among the tables.
        for (const char* table : {"Cuentas", "Subcuentas", "Diario", "LibroIva", "PagosIva", "SaldosMes"})
            for (const char* event : {"INSERT", "UPDATE", "DELETE"})
                db().Execute(QStringLiteral("CREATE TEMP TRIGGER block_%1_%2 BEFORE %2 ON %1 BEGIN "
                                            "SELECT RAISE(ABORT,'bloqueado'); END")
                                 .arg(QString::fromLatin1(table), QString::fromLatin1(event)));
    }

    // Every table but the log, row by row, for comparing before and after.
    QStringList dump()
    {
        QStringList rows;
        // Leaves out Log and sqlite_sequence. Each row becomes "table|cell|cell…", so rows from
        // different tables never compare equal.
        for (const Row& t : db().QueryArray(QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type='table' AND name NOT IN ('Log','sqlite_sequence') "
                 "ORDER BY name"))) {
            const QString name = t.value(0).toText();
            // Sorted in memory: a table without rowid (the monthly sums) has no insertion order to follow.
            QStringList tableRows;
            for (const Row& r : db().QueryArray(QStringLiteral("SELECT * FROM ") + name)) {
                QStringList cells{name};
                for (const Value& v : r)
                    cells << v.toDisplayText();
                tableRows << cells.join(u'|');
            }
            tableRows.sort();
            rows << tableRows;
        }
        return rows;
    }

    // Every fixture date falls in 2024.
    static QDate day(int month, int d) { return QDate(2024, month, d); }

    // One progress object is shared by every `verify` call in a test.
    RecordingVerifyProgress progress;
};

}  // namespace lodrix::test
