/*
 * Describes each master-file listing (chart, subaccounts, concepts, states) as a static
 * MasterListingKind. It turns the user's range, level and order into a bound SQL statement. Listar
 * counts the selected rows to set the progress maximum, then streams the select into the sink and
 * stops if progress returns false. writeMasterListing sets the heading and columns before that and
 * appends an empty row after it. The count and the select share condition(), so the progress
 * maximum matches the rows listed.
 */
#include "accounts/masterlisting.h"

#include "core/empresa.h"
#include "core/msgprogress.h"
#include "core/utilfuncs.h"
#include "listing/listingsink.h"
#include "platform/progress.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

namespace {

const QString kCodigo = QStringLiteral("Código");

MasterListingKind codeTableListing(const QString& table, const QString& caption, const QString& what)
{
    // The values follow the field order of MasterListingKind. For code tables this means no level
    // filter, a length of 2, and progress reported on every row.
    return {table,
            caption,
            {},
            QStringLiteral("Desde ") + what,
            QStringLiteral("Hasta  ") + what,
            RangeField::Code,
            QStringLiteral("@K 99"),
            2,
            QStringLiteral("99"),
            false,
            QStringLiteral("Descri"),
            {kCodigo, QStringLiteral("Descripción")},
            caption,
            {{kCodigo, 6, QStringLiteral("C")}, {QStringLiteral("Texto"), 50, QStringLiteral("L")}},
            {},
            1};
}

// The bound as compared: trimmed; a concept or state code zero-filled.
QString bound(const MasterListingKind& kind, const QString& typed)
{
    const QString code = typed.trimmed();
    // Only code and premises bounds are padded, so "5" becomes "05" at length 2. Account and
    // subaccount bounds compare as typed.
    if ((kind.field == RangeField::Code || kind.field == RangeField::Premises) && !code.isEmpty())
        return CEROS(Value(code), kind.length);
    return code;
}

// The condition, or empty when it selects every row. Codes compare as
// text, so an upper bound shorter than a code excludes it ("5" < "50").
BoundStatement condition(const MasterListingKind& kind, const MasterListingOptions& options)
{
    QStringList terms;
    BoundStatement where;
    const QString from = bound(kind, options.from);
    const QString to = bound(kind, options.to);
    if (!from.isEmpty()) {
        terms << QStringLiteral("Codigo >= ?");
        where.params << Value(from);
    }
    // An empty upper bound would select nothing; it stands for no limit,
    // like an empty lower bound.
    if (!to.isEmpty()) {
        terms << QStringLiteral("Codigo <= ?");
        where.params << Value(to);
    }
    // Level "6" needs no filter. Any value not in accountLevels is ignored. Level "3" adds
    // length(Codigo) <= 3, with 3 bound as a number.
    if (kind.hasLevel && accountLevels().contains(options.level) && options.level != QStringLiteral("6")) {
        terms << QStringLiteral("length( Codigo ) <= ?");
        where.params << Value(options.level.toInt());
    }
    if (!terms.isEmpty())
        where.sql = QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    return where;
}

QString orderColumn(const MasterListingKind& kind, const MasterListingOptions& options)
{
    // Any order other than 1 sorts by code.
    return options.order == 1 ? kind.textColumn : QStringLiteral("Codigo");
}

void addColumns(ListingSink& sink, const MasterListingKind& kind)
{
    // Every column is added with type "C"; only the alignment comes from the kind.
    for (const MasterListingColumn& column : kind.columns)
        sink.AddColumn(column.title, QStringLiteral("C"), Value(column.width), {}, {}, column.align);
}

}  // namespace

const MasterListingKind& cuentasListing()
{
    // Only the chart has the level filter. Its length of 6 is used by bound only for code and
    // premises ranges.
    static const MasterListingKind kind{
        QStringLiteral("Cuentas"),
        QStringLiteral("Listado del Plan Contable"),
        QStringLiteral("lstcuentas"),
        QStringLiteral("Desde cuenta"),
        QStringLiteral("Hasta cuenta"),
        RangeField::Account,
        QStringLiteral("@K 999999"),
        6,
        QStringLiteral("999999"),
        true,
        QStringLiteral("Titulo"),
        {kCodigo, QStringLiteral("Título")},
        QStringLiteral("Plan Contable"),
        {{kCodigo, 6, QStringLiteral("L")}, {QStringLiteral("Título"), 65, QStringLiteral("L")},
         {QStringLiteral("Tipo"), 4, QStringLiteral("C")}},
        QStringLiteral("Tipo"),
        100};
    return kind;
}

const MasterListingKind& subcuentasListing()
{
    static const MasterListingKind kind{
        QStringLiteral("Subcuentas"),
        QStringLiteral("Listado de Subcuentas"),
        QStringLiteral("lstsubcuentas"),
        QStringLiteral("Desde subcuenta"),
        QStringLiteral("Hasta  subcuenta"),
        RangeField::Subaccount,
        QStringLiteral("@K ##########"),
        10,
        QStringLiteral("9999999999"),
        false,
        QStringLiteral("Titulo"),
        {kCodigo, QStringLiteral("Título")},
        QStringLiteral("Listado de Subcuentas"),
        {{kCodigo, 10, QStringLiteral("C")}, {QStringLiteral("Título"), 65, QStringLiteral("L")},
         {QStringLiteral("Tipo"), 4, QStringLiteral("C")}},
        QStringLiteral("Tipo"),
        100};
    return kind;
}

const MasterListingKind& conceptosListing()
{
    static const MasterListingKind kind =
        codeTableListing(QStringLiteral("Conceptos"), QStringLiteral("Listado de conceptos"), QStringLiteral("concepto"));
    return kind;
}

const MasterListingKind& estadosListing()
{
    static const MasterListingKind kind =
        codeTableListing(QStringLiteral("Estados"), QStringLiteral("Listado de estados"), QStringLiteral("estado"));
    return kind;
}

const QStringList& accountLevels()
{
    static const QStringList levels = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                       QStringLiteral("4"), QStringLiteral("6")};
    return levels;
}

BoundStatement masterListingStatement(const MasterListingKind& kind, const MasterListingOptions& options)
{
    BoundStatement statement = condition(kind, options);
    const QString columns =
        QStringLiteral("Codigo,") + kind.textColumn + (kind.extraColumn.isEmpty() ? QString() : u',' + kind.extraColumn);
    // statement.sql from condition holds only the WHERE part, or nothing, so it goes between the
    // table name and ORDER BY.
    statement.sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + kind.table + statement.sql
                    + QStringLiteral(" ORDER BY ") + orderColumn(kind, options);
    return statement;
}

BoundStatement masterListingCount(const MasterListingKind& kind, const MasterListingOptions& options)
{
    BoundStatement statement = condition(kind, options);
    statement.sql = QStringLiteral("SELECT count(*) FROM ") + kind.table + statement.sql;
    return statement;
}

int Listar(ListingSink& sink, TEMPRESA& company, const MasterListingKind& kind, const MasterListingOptions& options,
           Progress& progress)
{
    SqliteDataSource& db = *company.database();
    const BoundStatement count = masterListingCount(kind, options);
    // The default Value(0) is used when the count query returns nothing.
    progress.setMaximum(db.QueryValue(count.sql, Value(0), count.params).toInt());
    const BoundStatement select = masterListingStatement(kind, options);
    Statement rows(db, select.sql, select.params);
    int added = 0;
    while (rows.step()) {
        // progress.step gets the running count on every progressEvery-th row, for example rows 100
        // and 200 of the chart. A false result stops the loop before that row is added.
        if ((added + 1) % kind.progressEvery == 0 && !progress.step(added + 1))
            break;
        sink.AddRow(rows.row());
        ++added;
    }
    // This is the number of rows added, which is less than the count when the loop stopped early.
    return added;
}

void writeMasterListing(ListingSink& sink, TEMPRESA& company, const MasterListingKind& kind,
                        const MasterListingOptions& options)
{
    sink.setHeading(company.LSTCABECERA());
    addColumns(sink, kind);
    // Listar's return value is not used here.
    MSGPROGRESS([&](Progress& progress) { Listar(sink, company, kind, options, progress); });
    // The empty row is appended after progress finishes, even when the listing was cut short.
    sink.AddRow();
}

}  // namespace lodrix
