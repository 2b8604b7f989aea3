// The closing killed in a second process at spread moments: every step is
// found either wholly done or not at all, in both companies, and a re-run
// then ends exactly where an uninterrupted run does.

#include "bookguard.h"
#include "childprocess.h"
#include "core/companycodes.h"
#include "journal/invariants.h"
#include "lifecycle/yearendrun.h"
#include "yearendfixture.h"

#include <QFile>
#include <QThread>

namespace lodrix::test {
namespace {

// What a run leaves behind, step by step.
struct Outcome {
    // Keyed by settings column. A column whose entry number is empty adds no key, so a missing key
    // means that step stored nothing.
    QMap<QString, QStringList> entries;  // "AsientoAmort" ... -> the entry's lines; missing when not stored
    // Must stay equal to the state before any run, so a killed run leaves no unnamed entry on the
    // last day.
    QStringList others;                  // last-day entries the settings row does not name
    // One "asset|Amortizado|0 or 1" row per last-day schedule row. The last cell tells whether its
    // Asiento equals the stored AsientoAmort.
    QStringList posted;                  // schedule rows posted
    // The next company's journal, ordered by date, entry and line.
    QStringList opening;
    // The next company's bills as "NumDoc|Importe".
    QStringList bills;
    // The next company's LibroIva rows followed by its PagosIva rows.
    QStringList invoices;
};

class YearEndKillTest : public YearEndFixture {
protected:
    // Each row's values are read with toText and joined with '|', so whole result sets compare as
    // string lists.
    static QStringList rowsOf(SqliteDataSource& d, const QString& sql, const ValueList& params = {})
    {
        QStringList out;
        for (const Row& r : d.QueryArray(sql, params)) {
            QStringList cells;
            for (int i = 0; i < r.size(); ++i)
                cells << r.value(i).toText();
            out << cells.join(u'|');
        }
        return out;
    }

    // A generated year, its bills and cash-basis invoices, and the next
    // year's company linked to it; then both files are kept aside.
    void prepare()
    {
        // A larger year than the fixture's default of 1500 lines.
        generatedCompany(6000);
        // Forty bills, where every third one (i = 0, 3, 6…) is marked paid. There are also forty
        // cash-basis invoices with key 07, each with one payment: 100.00 for odd i, settling the
        // invoice, and 40.00 for even i, leaving 60.00 owing. Registro is i zero-padded to six
        // digits, so i = 7 gives "000007".
        for (int i = 0; i < 40; ++i) {
            test::writeFixtureRows(
                db(),
                QStringLiteral("INSERT INTO Cartera(Tipo,Fecha,NumDoc,NEfecto,Importe,Pagado) VALUES('C',?,?,'1',?,?)"),
                {Value(day(10, 1)), Value(QStringLiteral("B%1").arg(i)), Value(10.0 + i),
                 Value(i % 3 == 0 ? QStringLiteral("S") : QString())});
            test::writeFixtureRows(
                db(),
                QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,ClaveRegimen,TotalFact) "
                               "VALUES('R',?,?,?,'07',100)"),
                {Value(day(11, 1)), Value(QStringLiteral("I%1").arg(i)),
                 Value(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')))});
            test::writeFixtureRows(
                db(),
                QStringLiteral("INSERT INTO PagosIva(Tipo,Fecha,NumDoc,Registro,Linea,Importe) VALUES('R',?,?,?,1,?)"),
                {Value(day(11, 1)), Value(QStringLiteral("I%1").arg(i)),
                 Value(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))), Value(i % 2 ? 100.0 : 40.0)});
        }
        // Links the next company, so the run finds "002" without asking and without the wizard.
        db().Execute(QStringLiteral("UPDATE Config SET Siguiente='002'"));
        ASSERT_TRUE(createCompanyFile(QStringLiteral("002"), QStringLiteral("Siguiente"), 2025, QStringLiteral("S")).isDone());
        // Both companies are closed before "002" is opened on a connection of its own.
        closeAllCompanies();
        {
            TEMPRESA next;
            ASSERT_TRUE(openCompany(next, QStringLiteral("002"), true));
            // The opening's settings check rejects a next company without the pending-items
            // subaccount, so it is created here.
            next.database()->Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('5550000000','Pendientes','D')"));
            next.CLOSE();
        }
        // The ".orig" copies are taken with both files closed, and every round restarts from them.
        for (const char* code : {"001", "002"})
            ASSERT_TRUE(QFile::copy(companyFile(QString::fromLatin1(code)), companyFile(QString::fromLatin1(code)) + QStringLiteral(".orig")));
    }

    // The database file and its journal, WAL and shared-memory side files are removed before
    // copying back. Otherwise SQLite could roll back or replay a killed child's leftovers onto the
    // fresh copy.
    static void restore()
    {
        for (const char* code : {"001", "002"}) {
            const QString file = companyFile(QString::fromLatin1(code));
            for (const char* extra : {"", "-journal", "-wal", "-shm"})
                QFile::remove(file + QString::fromLatin1(extra));
            ASSERT_TRUE(QFile::copy(file + QStringLiteral(".orig"), file));
        }
    }

    // Every step except NuevaEmpresa and Regularizacion. The next company already exists and is
    // linked through Siguiente.
    static YearEndChoices choices()
    {
        YearEndChoices c;
        c.checked.fill(true);
        c.set(Step::NuevaEmpresa, false);
        c.set(Step::Regularizacion, false);
        return c;
    }

    // Opens both companies, checks their books and reads what the run left.
    Outcome outcome()
    {
        Outcome o;
        EMPABRIR(QStringLiteral("001"));
        company = OEMPRE();
        EXPECT_NE(company, nullptr);
        // Without an open company, an empty Outcome is returned so nothing dereferences null.
        if (!company)
            return o;
        EXPECT_EQ(checkBookInvariants(db()), QStringList());
        QStringList named;
        // named gathers the stored entry numbers, so the loop below keeps only last-day entries
        // that no setting names.
        for (const char* column : {"AsientoAmort", "AsientoPYG", "AsientoCierre"}) {
            const QString asiento = config(column);
            if (asiento.isEmpty())
                continue;
            named << asiento;
            o.entries.insert(QString::fromLatin1(column), entry(asiento));
        }
        for (const QString& asiento : rowsOf(db(), QStringLiteral("SELECT DISTINCT Asiento FROM Diario WHERE Fecha=?"),
                                             {Value(day(12, 31))}))
            if (!named.contains(asiento))
                o.others << asiento;
        // When AsientoAmort is empty, the comparison is against an empty string, so posted rows
        // show 0 in their last cell.
        o.posted = rowsOf(db(), QStringLiteral("SELECT CtaInmovilizado,Amortizado,Asiento=? FROM Amortizaciones WHERE "
                                               "Fecha=? ORDER BY 1"),
                          {Value(config("AsientoAmort")), Value(day(12, 31))});
        // The next company is opened and closed here on its own object, so its file is free again
        // before the next restore.
        TEMPRESA next;
        EXPECT_TRUE(openCompany(next, QStringLiteral("002"), true));
        SqliteDataSource& n = *next.database();
        EXPECT_EQ(checkBookInvariants(n), QStringList());
        o.opening = rowsOf(n, QStringLiteral("SELECT Fecha,Asiento,Apunte,Cuenta,Debe,Haber FROM Diario ORDER BY 1,2,3"));
        o.bills = rowsOf(n, QStringLiteral("SELECT NumDoc,Importe FROM Cartera ORDER BY 1"));
        o.invoices = rowsOf(n, QStringLiteral("SELECT NumDoc,TotalFact FROM LibroIva ORDER BY 1"))
                     + rowsOf(n, QStringLiteral("SELECT NumDoc,Linea,Importe FROM PagosIva ORDER BY 1,2"));
        next.CLOSE();
        return o;
    }

    // Every part of a killed run is either the whole of the finished run's
    // or not there at all.
    static void expectWholeOrNothing(const Outcome& got, const Outcome& done, const Outcome& before, int round)
    {
        for (auto it = got.entries.begin(); it != got.entries.end(); ++it)
            EXPECT_EQ(it.value(), done.entries.value(it.key())) << it.key().toStdString() << " round " << round;
        EXPECT_EQ(got.others, before.others) << round;
        EXPECT_TRUE(got.posted == done.posted || got.posted == before.posted) << round;
        EXPECT_EQ(got.entries.contains(QStringLiteral("AsientoAmort")), got.posted == done.posted) << round;
        EXPECT_TRUE(got.opening == done.opening || got.opening == before.opening) << round;
        EXPECT_TRUE(got.bills == done.bills || got.bills == before.bills) << round;
        EXPECT_TRUE(got.invoices == done.invoices || got.invoices == before.invoices) << round;
    }
};

TEST_F(YearEndKillTest, AClosingKilledAtAnyMomentLeavesWholeStepsAndARerunFinishesIt)
{
    prepare();
    if (HasFatalFailure())
        return;
    // Two baselines: before is the prepared state, and done is the result of one uninterrupted run
    // in this process.
    const Outcome before = outcome();
    ASSERT_TRUE(runYearEnd(*company, choices(), {}).isDone());
    closeAllCompanies();
    const Outcome done = outcome();
    // A finished run stores all three entry numbers: depreciation, profit and loss, and closing.
    ASSERT_EQ(done.entries.size(), 3);
    ASSERT_FALSE(done.opening.isEmpty());
    ASSERT_FALSE(done.bills.isEmpty());
    ASSERT_FALSE(done.invoices.isEmpty());
    closeAllCompanies();

    // Even a finished run adds no unnamed entry on the last day, so others can be checked against
    // before.
    EXPECT_EQ(done.others, before.others);
    // Killed after reading 0 to 6 progress lines, and some microseconds on.
    for (int round = 0; round < 14; ++round) {
        restore();
        {
            // The child runs the year-end on "001" in a separate process. It says "ready" before
            // any progress line.
            ChildProcess child(QStringLiteral(LIFECYCLE_CHILD), {QStringLiteral("yearend"), QStringLiteral("001")});
            ASSERT_EQ(child.readLine(), QStringLiteral("ready")) << round;
            for (int i = 0; i < round / 2; ++i)
                child.readLine();
            QThread::usleep((round % 2) * 300 + (round * 37) % 200);
            // The kill happens inside the scope, so the ChildProcess object is gone before this
            // process reopens the files.
            child.killNow();
        }
        const Outcome killed = outcome();
        expectWholeOrNothing(killed, done, before, round);
        // The re-run happens in this process, on the company opened by outcome(). It must reach
        // exactly the uninterrupted result, whatever the kill left.
        ASSERT_TRUE(runYearEnd(*company, choices(), {}).isDone()) << round;
        closeAllCompanies();
        const Outcome rerun = outcome();
        EXPECT_EQ(rerun.entries, done.entries) << round;
        EXPECT_EQ(rerun.posted, done.posted) << round;
        EXPECT_EQ(rerun.opening, done.opening) << round;
        EXPECT_EQ(rerun.bills, done.bills) << round;
        EXPECT_EQ(rerun.invoices, done.invoices) << round;
        // Every subaccount of the closed year must again net to zero after the re-run.
        EXPECT_EQ(nonZeroAccounts(), QStringList()) << round;
        closeAllCompanies();
    }
}

}  // namespace
}  // namespace lodrix::test
