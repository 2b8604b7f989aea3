/*
 * Lists the fixed-asset register into a ListingSink. assetListingStatement builds the SQL with the
 * optional code range bound as parameters: either assets alone in a chosen order, or assets joined
 * to their schedule rows by asset and period. writeAssetListing sets the heading and matching
 * columns, then runs listAssets under a progress window. listAssets counts the rows for the
 * progress maximum and streams them, blanking the repeated asset columns of schedule rows.
 */
#include "assets/assetlisting.h"

#include "core/empresa.h"
#include "core/msgprogress.h"
#include "listing/listingsink.h"
#include "platform/progress.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

namespace {

constexpr int kProgressEvery = 100;
constexpr int kAssetColumns = 5;
const QString kAmountPicture = QStringLiteral("@EZ 999,999,999.99");

BoundStatement condition(const AssetListingOptions& options)
{
    QStringList terms;
    BoundStatement where;
    const QString from = options.from.trimmed();
    const QString to = options.to.trimmed();
    if (!from.isEmpty()) {
        // Bounds are compared as text on the trimmed codes. An empty bound adds neither a term nor
        // a parameter, so params stays in step with the placeholders.
        terms << QStringLiteral("Inmovilizado.CtaInmovilizado >= ?");
        where.params << Value(from);
    }
    if (!to.isEmpty()) {
        terms << QStringLiteral("Inmovilizado.CtaInmovilizado <= ?");
        where.params << Value(to);
    }
    // With neither bound the statement gets no WHERE at all.
    if (!terms.isEmpty())
        where.sql = QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    return where;
}

QString orderColumn(AssetOrder order)
{
    switch (order) {
    case AssetOrder::Description:
        return QStringLiteral("Descripcion");
    case AssetOrder::AcquisitionDate:
        return QStringLiteral("FechaAdquisicion");
    case AssetOrder::Code:
        break;
    }
    // Code order sorts by subaccount, as does any value the switch does not name.
    return QStringLiteral("CtaInmovilizado");
}

void addColumns(ListingSink& sink, bool withSchedule)
{
    const QString center = QStringLiteral("C");
    // The first five columns match the first five selected columns of both statements, in order.
    // The schedule's three extra columns match period, date and quota of the joined query.
    sink.AddColumn(QStringLiteral("Subcuenta"), QStringLiteral("C"), Value(10), {}, {}, center);
    sink.AddColumn(QStringLiteral("Descripción"), QStringLiteral("C"), Value(50), {}, {}, QStringLiteral("L"));
    sink.AddColumn(QStringLiteral("F.Adquis."), QStringLiteral("D"), Value(10), {}, {}, center);
    sink.AddColumn(QStringLiteral("Amort.acum."), QStringLiteral("N"), Value(14), Value(2), kAmountPicture,
                   QStringLiteral("R"));
    sink.AddColumn(QStringLiteral("Pend.amort."), QStringLiteral("N"), Value(14), Value(2), kAmountPicture,
                   QStringLiteral("R"));
    if (!withSchedule)
        return;
    sink.AddColumn(QStringLiteral("Per."), QStringLiteral("N"), Value(3), Value(0), QStringLiteral("@E 999"), center);
    sink.AddColumn(QStringLiteral("Fecha.amort."), QStringLiteral("D"), Value(10), {}, {}, center);
    sink.AddColumn(QStringLiteral("Importe"), QStringLiteral("N"), Value(14), Value(2), kAmountPicture,
                   QStringLiteral("R"));
}

}  // namespace

BoundStatement assetListingStatement(const AssetListingOptions& options)
{
    BoundStatement statement = condition(options);
    // With the schedule the order is fixed to asset then period, and options.order is ignored.
    // listAssets needs each asset's rows to be adjacent to separate and blank them.
    if (options.withSchedule) {
        statement.sql = QStringLiteral("SELECT Inmovilizado.CtaInmovilizado,Descripcion,FechaAdquisicion,Acumulado,"
                                       "Pendiente,Amortizaciones.Periodo,Fecha,Cuota FROM Amortizaciones INNER JOIN "
                                       "Inmovilizado ON Amortizaciones.CtaInmovilizado=Inmovilizado.CtaInmovilizado")
                        + statement.sql
                        + QStringLiteral(" ORDER BY Inmovilizado.CtaInmovilizado,Amortizaciones.Periodo");
    } else {
        statement.sql = QStringLiteral("SELECT CtaInmovilizado, Descripcion, FechaAdquisicion, Acumulado, Pendiente "
                                       "FROM Inmovilizado")
                        + statement.sql + QStringLiteral(" ORDER BY ") + orderColumn(options.order);
    }
    return statement;
}

int listAssets(ListingSink& sink, TEMPRESA& company, const AssetListingOptions& options, Progress& progress)
{
    SqliteDataSource& db = *company.database();
    const BoundStatement select = assetListingStatement(options);
    // The count wraps the same statement as a subquery with the same parameters, so the maximum
    // equals the rows the loop can reach. Value(0) is the default passed when there is no result.
    progress.setMaximum(
        db.QueryValue(QStringLiteral("SELECT count(*) FROM (") + select.sql + u')', Value(0), select.params).toInt());
    Statement rows(db, select.sql, select.params);
    int added = 0;
    QString lastAsset;
    while (rows.step()) {
        // The check runs on rows 100, 200 and so on, passing the row number. A false return from
        // step, a cancel, ends the loop with the rows added so far.
        if ((added + 1) % kProgressEvery == 0 && !progress.step(added + 1))
            break;
        Row row = rows.row();
        if (options.withSchedule) {
            const QString asset = row.value(0).toText();
            // A separator goes before each new asset, but not before the first row of the listing.
            if (added > 0 && asset != lastAsset)
                sink.Separator();
            // Further rows of the same asset lose their first five columns, so only period, date
            // and quota show.
            if (asset == lastAsset)
                for (int i = 0; i < kAssetColumns; ++i)
                    row[i] = Value();
            lastAsset = asset;
        }
        sink.AddRow(row);
        ++added;
    }
    return added;
}

void writeAssetListing(ListingSink& sink, TEMPRESA& company, const AssetListingOptions& options)
{
    sink.setHeading(company.LSTCABECERA());
    addColumns(sink, options.withSchedule);
    // The row count listAssets returns is not used here.
    MSGPROGRESS([&](Progress& progress) { listAssets(sink, company, options, progress); });
    // The empty row is added even when the loop was cancelled.
    sink.AddRow();
}

}  // namespace lodrix
