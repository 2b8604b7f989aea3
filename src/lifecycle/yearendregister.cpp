#include "lifecycle/yearend.h"

#include "accounts/charts/pgc2008.h"
#include "assets/assetstore.h"
#include "assets/premises.h"
#include "assets/schedule.h"
#include "books/books.h"
#include "core/empresa.h"
#include "core/transactionguard.h"
#include "journal/yearendrefs.h"
#include "platform/sqlitedatasource.h"

#include <QSet>

namespace lodrix {

namespace {

// Writes the row over the one of its key (the first column), or adds it.
void writeRow(SqliteDataSource& db, const QString& table, const QStringList& columns, const ValueList& values)
{
    const QStringList others = columns.mid(1);
    db.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + others.join(QStringLiteral("=?,"))
                   + QStringLiteral("=? WHERE ") + columns.first() + QStringLiteral("=?"),
               values.mid(1) << values.first());
    if (db.Changes() > 0)
        return;
    db.Execute(QStringLiteral("INSERT INTO ") + table + QLatin1Char('(') + columns.join(QLatin1Char(','))
                   + QStringLiteral(") VALUES(") + QStringLiteral("?,").repeated(columns.size()).chopped(1)
                   + QLatin1Char(')'),
               values);
}

// The schedule the next company keeps: this year's, except the periods after
// the last day that the next company posted itself (its journal holds those
// entries), with the quotas still free recomputed around them. Whether any
// such period was kept is returned through `keptThere`.
Schedule carriedSchedule(const ScheduleTerms& terms, Schedule here, const Schedule& there, const QDate& lastDay,
                         bool& keptThere)
{
    keptThere = false;
    for (qsizetype k = 0; k < there.size(); ++k) {
        if (!there[k].posted() || there[k].fecha <= lastDay)
            continue;
        while (here.size() <= k)
            here << there[here.size()];
        here[k] = there[k];
        keptThere = true;
    }
    if (!keptThere)
        return here;
    return CalcularTabla(terms, here).value_or(here);
}

QList<books::Books::CopiedPeriod> periodsOf(const QString& asset, const Schedule& schedule)
{
    QList<books::Books::CopiedPeriod> periods;
    for (qsizetype i = 0; i < schedule.size(); ++i) {
        const ScheduleRow& row = schedule.at(i);
        periods << books::Books::CopiedPeriod{{asset, int(i + 1), row.fecha, row.asiento, row.apunte, row.amortizado},
                                              row.cuota};
    }
    return periods;
}

// The closing year's register written into the next company, asset by
// asset, inside the next company's transaction.
class RegisterCarry {
public:
    RegisterCarry(SqliteDataSource& here, SqliteDataSource& there, const QDate& lastDay, bool convert)
        : here_(here), there_(there), books_(there, noAudit_), lastDay_(lastDay), convert_(convert)
    {
    }

    void carryAssets()
    {
        for (const Row& row : here_.QueryArray(QStringLiteral("SELECT ") + assetColumns().join(QLatin1Char(','))
                                               + QStringLiteral(" FROM Inmovilizado ORDER BY CtaInmovilizado")))
            carryAsset(row);
    }

    // Only an asset this year deleted from its register leaves the next
    // one: an asset of the next year's own (acquired and depreciated only
    // after the last day), or one the user recorded there alone with an
    // earlier date, is not the closing year's to remove. Every deletion of
    // an asset leaves a "Del" audit row.
    void deleteAssetsNoLongerHeld()
    {
        QSet<QString> deletedHere;
        for (const Row& row : here_.QueryArray(QStringLiteral(
                 "SELECT DISTINCT Registro FROM RegistroDatos WHERE Op='Del' AND Tabla='Inmovilizado'")))
            deletedHere.insert(codeThere(row.value(0).toText().trimmed()));
        const QList<Row> belonging = there_.QueryArray(
            QStringLiteral("SELECT DISTINCT CtaInmovilizado FROM Inmovilizado I WHERE I.FechaAdquisicion<=? OR EXISTS "
                           "(SELECT 1 FROM Amortizaciones A WHERE A.CtaInmovilizado=I.CtaInmovilizado AND A.Fecha<=?)"),
            {Value(lastDay_), Value(lastDay_)});
        for (const Row& row : belonging) {
            const QString code = row.value(0).toText();
            if (held_.contains(code) || !deletedHere.contains(code))
                continue;
            books_.deleteDepreciationSchedule(code);
            there_.Execute(QStringLiteral("DELETE FROM Inmovilizado WHERE CtaInmovilizado=?"), {Value(code)});
        }
    }

    void carryPremises()
    {
        const QStringList& columns = premisesColumns();
        for (const Row& row : here_.QueryArray(QStringLiteral("SELECT ") + columns.join(QLatin1Char(','))
                                               + QStringLiteral(" FROM Inmuebles ORDER BY Codigo")))
            writeRow(there_, QStringLiteral("Inmuebles"), columns, row);
    }

    // The subaccounts the carried assets post to, as the next company names them.
    const QStringList& subaccounts() const { return subaccounts_; }
    // Each of them as this company names it.
    const QHash<QString, QString>& sources() const { return sources_; }

private:
    // A code the 2008 plan does not convert keeps its own, as the
    // adaptation of the next company's register left it.
    QString codeThere(const QString& code) const
    {
        const QString converted = convert_ ? CONVERTIRCTA(code) : QString();
        return converted.isEmpty() ? code : converted;
    }

    void carryAsset(const Row& row)
    {
        const QStringList& columns = assetColumns();
        const auto column = [&](const char* name) { return row.value(columns.indexOf(QLatin1String(name))); };
        Row values = row;
        for (const char* name : {"CtaInmovilizado", "CtaAmortizacion", "CtaGasto", "Proveedor"}) {
            const QString code = column(name).toText().trimmed();
            if (code.isEmpty())
                continue;
            values[columns.indexOf(QLatin1String(name))] = Value(codeThere(code));
            subaccounts_ << codeThere(code);
            sources_.insert(codeThere(code), code);
        }
        const QString code = column("CtaInmovilizado").toText();
        const QString asset = codeThere(code);
        held_.insert(asset);
        writeRow(there_, QStringLiteral("Inmovilizado"), columns, values);
        const ScheduleTerms terms{Amount::fromValue(column("ValorInicial")), Amount::fromValue(column("ValorResidual")),
                                  int(column("Periodo").toInt()), column("FechaInicio").toDate()};
        bool keptThere = false;
        const Schedule schedule =
            carriedSchedule(terms, loadSchedule(here_, code), loadSchedule(there_, asset), lastDay_, keptThere);
        books_.copyDepreciationSchedule(asset, periodsOf(asset, schedule));
        if (keptThere)
            recomputeAssetTotals(there_, QStringLiteral("CtaInmovilizado=?"), {Value(asset)});
    }

    SqliteDataSource& here_;
    SqliteDataSource& there_;
    // The register is this company's, not a change the next one made.
    books::NoAudit noAudit_;
    books::Books books_;
    QDate lastDay_;
    bool convert_;
    QSet<QString> held_;
    QStringList subaccounts_;
    QHash<QString, QString> sources_;
};

}  // namespace

void YearEndClosing::carryAssetRegister(TEMPRESA& next)
{
    SqliteDataSource& n = *next.database();
    next.SAVELOG(QStringLiteral("Traspasar fichas de inmovilizado e inmuebles"));
    inWriteTransaction(n, [&] {
        RegisterCarry carry(db_, n, lastDay(), convertsTo2008Plan(next));
        carry.carryAssets();
        carry.deleteAssetsNoLongerHeld();
        createMissingSubaccounts(next, carry.subaccounts(), carry.sources(), QStringLiteral("Inmovilizado"));
        carry.carryPremises();
    });
}

}  // namespace lodrix
