/*
 * Test base for the asset tests, built on CompanyFixture. SetUp empties Inmovilizado and
 * Amortizaciones and adds four subaccounts. addAsset writes an asset row and its schedule under
 * one TransactionGuard, deriving the row's totals from the schedule, and then marks the posted
 * periods.
 */
#pragma once
// A company with a few subaccounts of groups 21 and 28, and helpers that
// store an asset row with its schedule straight into the tables.

#include "bookguard.h"
#include "assets/assetstore.h"
#include "companyfixture.h"
#include "core/transactionguard.h"
#include "platform/sqldataset.h"

namespace lodrix::test {

class AssetFixture : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // CompanyFixture::SetUp may have failed an ASSERT, and without this check the deletes and
        // inserts would run on a company that was never set up.
        if (HasFatalFailure())
            return;
        db().Execute(QStringLiteral("DELETE FROM Inmovilizado"));
        test::writeFixtureRows(db(), QStringLiteral("DELETE FROM Amortizaciones"));
        for (const char* code : {"2130000001", "2130000004", "2160000001", "4000000001"})
            addSubaccount(QString::fromLatin1(code), QStringLiteral("Subcuenta ") + QString::fromLatin1(code));
    }

    void addSubaccount(const QString& code, const QString& title, const QString& tipo = QStringLiteral("D"))
    {
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES(?,?,?)"),
                     {Value(code), Value(title), Value(tipo)});
    }

    void addAsset(const QString& code, const QString& description, const QDate& acquired, const Schedule& schedule = {})
    {
        TransactionGuard transaction(db());
        // Acumulado is the posted sum, ValorInicial the whole schedule and Pendiente their
        // difference. For example, rows of 100, 100 and 50 with only the first posted give 100,
        // 250 and 150. ValorResidual is always 0.
        db().Execute(QStringLiteral("INSERT INTO Inmovilizado(CtaInmovilizado,Descripcion,FechaAdquisicion,Acumulado,"
                                    "Pendiente,ValorInicial,ValorResidual) VALUES(?,?,?,?,?,?,0)"),
                     {Value(code), Value(description), Value(acquired), postedSum(schedule).toValue(),
                      (scheduleSum(schedule) - postedSum(schedule)).toValue(), scheduleSum(schedule).toValue()});
        writeSchedule(db(), code, schedule);
        // What the year-end writes when it posts a row.
        for (qsizetype i = 0; i < schedule.size(); ++i)
            if (schedule[i].posted())
                test::writeFixtureRows(db(),
                                       QStringLiteral("UPDATE Amortizaciones SET Amortizado=?,Asiento=?,Apunte=? WHERE "
                                                      "CtaInmovilizado=? AND Periodo=?"),
                                       {schedule[i].amortizado.toValue(), Value(schedule[i].asiento),
                                        Value(schedule[i].apunte), Value(code), Value(int(i + 1))});
        transaction.commit();
    }
};

}  // namespace lodrix::test
