/*
 * Prepares a company for the year-end closing's tests and reads back what the closing leaves.
 * SetUp points the settings row at a result subaccount and a pending-items subaccount, clears the
 * closing date and the four stored entry numbers, and creates the pending-items subaccount.
 * generatedCompany builds on that with a generated year, two assets with a schedule, and equity
 * lines. nonZeroAccounts, entry and config read the books back. runAll checks the settings, then
 * removes previous entries before posting three steps in order. openNextCompany makes and opens
 * company "002", and swapped mirrors an entry's lines.
 */
#pragma once
// A company with control subaccounts for the year-end's tests, a generated
// year with assets and equity lines, and the next fiscal year's company.

#include "bookguard.h"
#include "core/empresas.h"
#include "lifecycle/yearend.h"
#include "reportfixture.h"

#include <QStringList>

namespace lodrix::test {

using Step = YearEndStep;
// The steps runAll checks, removes and posts, listed in the order they are posted.
inline const QList<Step> kAllSteps = {Step::Amortizaciones, Step::PerdidasGanancias, Step::Cierre};

class YearEndFixture : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // If the base SetUp stopped on a fatal assertion, there is no usable company, so no SQL
        // should run.
        if (HasFatalFailure())
            return;
        // Blanking FechaCierre and the four Asiento columns makes each test start as if no
        // year-end step had ever been posted.
        db().Execute(QStringLiteral("UPDATE Config SET Perd_Gana='1290000000',PartPend='5550000000',FechaCierre=NULL,"
                                    "AsientoAmort='',AsientoRegul='',AsientoPYG='',AsientoCierre=''"));
        // PartPend names this subaccount, so it must exist. generatedCompany later rewrites its
        // title through INSERT OR REPLACE.
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('5550000000','Pendientes','D')"));
    }

    // A generated year with control subaccounts, income and expenses in
    // equity, and one asset to depreciate on the last day.
    void generatedCompany(int lines = 1500)
    {
        generatedYear(lines);
        // INSERT OR REPLACE overwrites subaccounts the generated year may already hold instead of
        // failing on them. Both assets share one accumulated-depreciation subaccount and one
        // expense subaccount.
        db().ExecuteScript(QStringLiteral(
            "INSERT OR REPLACE INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('1290000000','Resultado','H'),"
            "('5550000000','Partidas pendientes','D'),('8300000001','Impuesto diferido','D'),"
            "('9400000000','Subvenciones','H'),('1330000000','Ajustes','H'),('1300000000','Subvenciones','H'),"
            "('2810000000','Amortización acumulada','H'),('6810000000','Amortización','D');"
            "INSERT INTO Inmovilizado(CtaInmovilizado,CtaAmortizacion,CtaGasto,Descripcion,ValorInicial,"
            "ValorResidual) VALUES('2130000000','2810000000','6810000000','Torno',1200.00,0),"
            "('2130000001','2810000000','6810000000','Fresa',500.00,0)"));
        // The parameters are bound in this order: asset, period, date, entry, line, quota, amount
        // depreciated.
        const QString schedule = QStringLiteral("INSERT INTO Amortizaciones(CtaInmovilizado,Periodo,Fecha,Asiento,"
                                                "Apunte,Cuota,Amortizado) VALUES(?,?,?,?,?,?,?)");
        // Held until the function returns, so it spans every schedule row and journal line written
        // below.
        const FixtureRows fixtureRows(db());
        db().Execute(schedule, {Value(QStringLiteral("2130000000")), Value(1), Value(day(6, 30)),
                                Value(QStringLiteral("000950")), Value(QStringLiteral("000002")), Value(100.0), Value(100.0)});
        // Period 2 falls on the last day and is unposted: no entry and 0 depreciated. This leaves
        // the depreciation step 100.00 to post.
        db().Execute(schedule, {Value(QStringLiteral("2130000000")), Value(2), Value(day(12, 31)), Value(QString()),
                                Value(QString()), Value(100.0), Value(0.0)});
        // The second asset's only period has a zero quota.
        db().Execute(schedule, {Value(QStringLiteral("2130000001")), Value(1), Value(day(12, 31)), Value(QString()),
                                Value(QString()), Value(0.0), Value(0.0)});
        // The first period, posted on its expense line.
        line(db(), day(6, 30), "000950", "000002", "6810000000", 10000, 0);
        // The counterpart on accumulated depreciation balances the 100.00 expense.
        line(db(), day(6, 30), "000950", "000004", "2810000000", 0, 10000);
        // Entry 000900 moves 40.00 between two equity-side subaccounts, so the closing has those
        // balances to deal with as well.
        line(db(), day(6, 1), "000900", "000002", "8300000001", 4000, 0);
        line(db(), day(6, 1), "000900", "000004", "9400000000", 0, 4000);
    }

    // Balances of every subaccount at the last day that are not zero.
    QStringList nonZeroAccounts()
    {
        // Rounding to cents keeps floating-point residue from counting as a balance. An empty list
        // means every subaccount sums to zero up to the last day, closing entry included.
        QStringList codes;
        for (const Row& r : db().QueryArray(QStringLiteral("SELECT Cuenta FROM Diario WHERE Fecha<=? GROUP BY Cuenta "
                                                           "HAVING Round(Sum(Debe)-Sum(Haber),2)<>0"),
                                            {Value(day(12, 31))}))
            codes << r.value(0).toText();
        return codes;
    }

    // An entry's lines as "Cuenta DH Concepto Debe Haber", in order.
    QStringList entry(const QString& asiento)
    {
        // Only the last day's lines are read. Each line has six cells with the line number first,
        // and amounts are fixed-point text so lists compare as strings.
        QStringList lines;
        for (const Row& r : db().QueryArray(QStringLiteral("SELECT Apunte,Cuenta,DH,Concepto,Debe,Haber FROM Diario "
                                                           "WHERE Fecha=? AND Asiento=? ORDER BY Apunte"),
                                            {Value(day(12, 31)), Value(asiento)}))
            lines << QStringList{r.value(0).toText(), r.value(1).toText(), r.value(2).toText(), r.value(3).toText(),
                                 amount(r.value(4)).toFixed(), amount(r.value(5)).toFixed()}
                         .join(u' ');
        return lines;
    }

    // The column name is spliced into the SQL text, so callers pass only literal column names.
    QString config(const char* column) { return valueOf(QStringLiteral("SELECT %1 FROM Config").arg(QLatin1String(column))); }

    struct Numbers {
        QString amort, pyg, cierre;
    };
    // EXPECT_EQ rather than ASSERT, so a settings failure is reported and the posting still runs.
    // In a braced list the calls are evaluated left to right, which fixes the order depreciation,
    // profit and loss, closing.
    Numbers runAll(YearEndClosing& closing)
    {
        EXPECT_EQ(closing.checkSettings(kAllSteps), QString());
        closing.removePrevious(kAllSteps);
        return {closing.postDepreciation(), closing.postProfitAndLoss(), closing.postClosing()};
    }

    // Text appended by the run hooks of derived fixtures; YearEndRunTest's hooks add each step's
    // progress line here.
    QString progress;
};

// The next fiscal year's company, open beside this one with the same chart.
inline TEMPRESA* openNextCompany()
{
    // Returns nullptr when the file cannot be created, or when no open company with code "002" is
    // found after EMPABRIR.
    if (!createCompanyFile(QStringLiteral("002"), QStringLiteral("Peña y Cía"), 2025, QStringLiteral("S")).isDone())
        return nullptr;
    EMPABRIR(QStringLiteral("002"));
    // The pointer comes from the open-companies list, so it stays valid only while that company is
    // open.
    for (const auto& open : openCompanies())
        if (open->code() == u"002")
            return open.get();
    return nullptr;
}

// Turns closing lines into their opening mirror. For each line, the third cell (D or H) flips and
// the last two cells (Debe and Haber) swap. These positions hold even when the Concepto has
// spaces. Example: "000002 5720000000 D Cierre 600.00 0.00" becomes "000002 5720000000 H Cierre
// 0.00 600.00".
inline QStringList swapped(QStringList lines)
{
    for (QString& l : lines) {
        QStringList cells = l.split(u' ');
        cells[2] = cells[2] == u"D" ? QStringLiteral("H") : QStringLiteral("D");
        cells.swapItemsAt(cells.size() - 2, cells.size() - 1);
        l = cells.join(u' ');
    }
    return lines;
}

}  // namespace lodrix::test
