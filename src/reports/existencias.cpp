/*
 * Regularizes stock in two ways. stockRows reads every group-3 subaccount with its balance up to a
 * date, keeping it as both importe and inicial. AsientoExistencias turns the rows whose importe
 * differs from inicial into balanced line pairs against each subgroup's configured opening and
 * closing accounts. StockSimulation instead changes one column's formula variables: run applies,
 * in a fixed order, the opening transfers, the clearing of group-3 variables, the new stock, the
 * closing transfers, the profit and loss, and the equity transfers. Natures looked up in the
 * database are cached per code for the simulation's life.
 */
#include "reports/existencias.h"

#include "core/empresa.h"
#include "platform/sqlitedatasource.h"
#include "reports/balanceformula.h"
#include "reports/journalsums.h"
#include "reports/yearendentries.h"

namespace lodrix {

namespace {

// The prefixes, not the whole code: the subaccount itself and its accounts.
const int kPrefixLengths[] = {6, 4, 3, 2, 1};

QString subgroupOf(const QString& code)
{
    // The first two digits, used as the key into CtaIni and CtaFin.
    return code.left(2);
}

Amount byNature(const QString& tipo, Amount debe, Amount haber)
{
    // "H" gives credit minus debit; any other nature, empty included, gives debit minus credit.
    return tipo == u"H" ? haber - debe : debe - haber;
}

void addPair(QList<StockEntryLine>& lines, const QString& stock, bool stockDebit, const QString& other, Amount amount)
{
    // addPair builds two lines of equal amount on opposite sides, so each pair balances.
    const auto line = [](const QString& cuenta, bool debit, Amount a) {
        StockEntryLine l;
        l.cuenta = cuenta;
        l.dh = debit ? QStringLiteral("D") : QStringLiteral("H");
        (debit ? l.debe : l.haber) = a;
        return l;
    };
    lines << line(stock, stockDebit, amount) << line(other, !stockDebit, amount);
}

QString missingSetting(const QString& which, const QString& subgroup, const QString& field)
{
    // The field is named with the subgroup appended, e.g. CtaIni followed by 30.
    return QStringLiteral("Falta en la configuración de la empresa la subcuenta de existencias ") + which
           + QStringLiteral(" del subgrupo ") + subgroup + QStringLiteral(" (") + field + subgroup
           + QStringLiteral("): no se genera el asiento de regularización de existencias.");
}

}  // namespace

std::span<const EquityTransfer> equityTransfers()
{
    // Prefix to target pairs, applied in this order by run through Regularizar1. Several prefixes
    // share a target, so their balances add up in it.
    static constexpr EquityTransfer kTransfers[] = {
        {"80", "1330000000"},  {"810", "1340000000"}, {"811", "1341000000"}, {"812", "1340000000"},
        {"813", "1341000000"}, {"82", "1350000000"},  {"830", "1330000000"}, {"833", "1330000000"},
        {"834", "1370000000"}, {"835", "1370000000"}, {"836", "1370000000"}, {"837", "1370000000"},
        {"838", "1330000000"}, {"840", "1300000000"}, {"841", "1310000000"}, {"842", "1320000000"},
        {"85", "1150000000"},  {"86", "1360000000"},  {"89", "1330000000"},  {"90", "1330000000"},
        {"910", "1340000000"}, {"911", "1341000000"}, {"912", "1340000000"}, {"913", "1341000000"},
        {"92", "1350000000"},  {"940", "1300000000"}, {"941", "1310000000"}, {"942", "1320000000"},
        {"95", "1150000000"},  {"96", "1360000000"},  {"99", "1330000000"},
    };
    return kTransfers;
}

QList<StockRow> stockRows(TEMPRESA& company, const QDate& date)
{
    SqliteDataSource& db = *company.database();
    LineCondition condition;
    // With no date, the stock is taken to the fiscal year's last day.
    const QDate to = date.isValid() ? date : company.lastDay();
    // The stock of this fiscal year's books, which alone this file keeps.
    if (company.firstDay().isValid())
        condition.addFrom(company.firstDay());
    if (to.isValid())
        condition.addTo(to);
    else
        condition.add(QStringLiteral("Fecha<=?"), {Value(to)});
    // The text bounds from "3" to before "4" keep exactly the group-3 codes.
    condition.addCuentaFrom(QStringLiteral("3"));
    condition.addCuentaBefore(QStringLiteral("4"));
    YearEndEntries closing = YearEndEntries::of(company);
    // Only the closing entry is left out, and only when the company has one; the profit and loss
    // entry stays in.
    closing.asientoPyg.clear();
    if (!closing.asientoCierre.isEmpty())
        closing.exclude(condition);
    QHash<QString, SubaccountSums> sums;
    for (const SubaccountSums& s : sumsPerSubaccount(db, condition))
        sums.insert(s.cuenta, s);
    QList<StockRow> rows;
    for (const Row& r : db.QueryArray(
             QStringLiteral("SELECT Codigo,Titulo,Tipo FROM Subcuentas WHERE Codigo LIKE '3%' ORDER BY rowid"))) {
        StockRow row;
        row.codigo = r.value(0).toText().trimmed();
        row.titulo = r.value(1).toText().trimmed();
        row.tipo = r.value(2).toText().trimmed();
        const SubaccountSums s = sums.value(row.codigo);
        // A subaccount without lines has zero sums and so a zero balance. Here only "D" means
        // debit minus credit.
        row.importe = row.tipo == u"D" ? s.debe - s.haber : s.haber - s.debe;
        // The read balance is kept so AsientoExistencias can tell which rows were changed.
        row.inicial = row.importe;
        rows << row;
    }
    return rows;
}

StockAccounts StockAccounts::of(TEMPRESA& company)
{
    const StockSettings stock = company.settings().stock;
    return {stock.ctaIni, stock.ctaFin, stock.perdGana};
}

StockEntry AsientoExistencias(const QList<StockRow>& rows, const StockAccounts& accounts)
{
    StockEntry entry;
    for (const StockRow& row : rows) {
        // An unchanged row produces no lines, even if it is not zero.
        if (row.importe == row.inicial)
            continue;
        const QString subgroup = subgroupOf(row.codigo);
        const bool debitNature = row.tipo == u"D";
        // Removes the opening stock. Example: a "D" subaccount with inicial 500 has a positive
        // amount, so the stock is credited 500 and the CtaIni account debited 500. A negative
        // amount swaps the sides.
        if (!row.inicial.isZero()) {
            const QString a = accounts.ctaIni.value(subgroup);
            // The first subgroup without a setting ends the work with no lines and only the
            // message.
            if (a.isEmpty())
                return {{}, missingSetting(QStringLiteral("iniciales"), subgroup, QStringLiteral("CtaIni"))};
            addPair(entry.lines, row.codigo, debitNature == (row.inicial.cents() < 0), a, row.inicial.abs());
        }
        if (!row.importe.isZero()) {
            const QString b = accounts.ctaFin.value(subgroup);
            if (b.isEmpty())
                return {{}, missingSetting(QStringLiteral("finales"), subgroup, QStringLiteral("CtaFin"))};
            // Books the new stock. Example: a "D" subaccount with importe 800 is debited 800 and
            // the CtaFin account credited 800.
            addPair(entry.lines, row.codigo, debitNature == (row.importe.cents() > 0), b, row.importe.abs());
        }
    }
    return entry;
}

// --- balance mode ---------------------------------------------------------

StockSimulation::StockSimulation(BalanceFormulas& formulas, SqliteDataSource& db, bool second, bool hasOther,
                                 StockAccounts accounts)
    : f_(formulas), db_(db), second_(second), hasOther_(hasOther), accounts_(std::move(accounts))
{
}

void StockSimulation::run(const QList<StockRow>& rows)
{
    // Subgroups without a CtaIni account give an empty target, which grabarWithPrefixes ignores.
    for (int g = 30; g <= 39; ++g)
        Regularizar1(QString::number(g), accounts_.ctaIni.value(QString::number(g)));
    // Group-3 variables are zeroed before the new stock is written, so they hold only the new
    // amounts.
    LimpiarExistencias();
    GrabarExistencias(rows);
    // This runs after the new stock is written, because Regularizar2 reads the subgroup variables
    // that step filled.
    for (int g = 30; g <= 39; ++g)
        Regularizar2(QString::number(g), accounts_.ctaFin.value(QString::number(g)));
    // Runs after the stock transfers, since it reads the group 6 and 7 variables they may have
    // changed.
    PerdidasYGanancias();
    for (const EquityTransfer& t : equityTransfers())
        Regularizar1(QString::fromLatin1(t.prefix), QString::fromLatin1(t.target));
}

QString StockSimulation::natureOf(const QString& code)
{
    // Empty results are cached too, so a code with no row is queried only once.
    const auto cached = natures_.constFind(code);
    if (cached != natures_.constEnd())
        return *cached;
    // A code of ten characters is looked up in Subcuentas, any other length in Cuentas.
    const QString table = code.size() == 10 ? QStringLiteral("Subcuentas") : QStringLiteral("Cuentas");
    const QList<Row> rows =
        db_.QueryArray(QStringLiteral("SELECT Tipo FROM ") + table + QStringLiteral(" WHERE Codigo=?"), {Value(code)});
    // A code without a row (an unset setting too) is empty: ignored.
    QString nature;
    if (!rows.isEmpty()) {
        nature = rows.first().value(0).toText().trimmed();
        if (nature.isEmpty())
            nature = QStringLiteral("?");  // a row without nature is still there
    }
    natures_.insert(code, nature);
    return nature;
}

Amount StockSimulation::seedBalance(const QString& code, bool second) const
{
    const CompanyBalances& b = f_.balances(second);
    const auto& list = code.size() == 10 ? b.saldos : b.cuentas;
    const auto it = list.constFind(code);
    // The period balance by its nature; a code not in the balances is 0.
    return it == list.constEnd() ? Amount() : byNature(it->tipo, it->debe, it->haber);
}

// A code with no chart row is ignored. A variable created here is seeded from the period balance,
// in both columns when there is another. Later changes then add to that balance rather than to 0.
// The amount is added when its nature matches the code's own nature, and subtracted otherwise.
// Example: own "H", nature "D", amount 100 lowers the value by 100.
void StockSimulation::Grabar(const QString& code, Amount amount, const QString& seed, const QString& nature)
{
    if (code.isEmpty())
        return;
    const QString own = natureOf(code);
    if (own.isEmpty())
        return;
    int i = f_.variable(code);
    if (i < 0) {
        i = f_.addVariable(code);
        if (!seed.isEmpty()) {
            f_.value(i, second_) = FormulaValue::of(seedBalance(seed, second_));
            if (hasOther_)
                f_.value(i, !second_) = FormulaValue::of(seedBalance(seed, !second_));
        }
    }
    FormulaValue& v = f_.value(i, second_);
    if (v.isText)
        return;  // a text the format put there stays as it is
    v = FormulaValue::of(nature == own ? v.number + amount : v.number - amount);
}

// Writes the code and each shorter prefix among lengths 6, 4, 3, 2 and 1. A ten-digit code touches
// six variables; a three-digit code touches itself, its 2- and its 1-digit prefix.
void StockSimulation::grabarWithPrefixes(const QString& code, Amount amount, bool seeded, const QString& nature)
{
    if (code.isEmpty())
        return;
    Grabar(code, amount, seeded ? code : QString(), nature);
    for (int length : kPrefixLengths)
        if (code.size() > length)
            Grabar(code.left(length), amount, seeded ? code.left(length) : QString(), nature);
}

std::pair<QString, Amount> StockSimulation::accountByNature(const QString& prefix) const
{
    const PeriodSums* account = f_.balances(second_).account(prefix);
    // A missing account counts as debit nature with a zero balance; an empty nature also counts as
    // debit.
    if (!account)
        return {QStringLiteral("D"), Amount()};
    const QString nature = account->tipo.isEmpty() ? QStringLiteral("D") : account->tipo;
    return {nature, byNature(nature, account->debe, account->haber)};
}

void StockSimulation::Regularizar1(const QString& prefix, const QString& target)
{
    const auto [nature, amount] = accountByNature(prefix);
    grabarWithPrefixes(target, amount, true, nature);
}

void StockSimulation::Regularizar2(const QString& prefix, const QString& target)
{
    auto [nature, amount] = accountByNature(prefix);
    // The variable, once numeric, replaces the period balance, so the amount written as the new
    // stock is the one moved out.
    if (const FormulaValue* v = f_.find(prefix, second_); v && !v->isText)
        amount = v->number;
    grabarWithPrefixes(target, -amount, true, nature);
}

void StockSimulation::LimpiarExistencias()
{
    // Zeroes every variable starting with 3, including ones the format set, but only in this
    // column.
    for (int i = 0; i < f_.aVars.size(); ++i)
        if (f_.aVars.at(i).startsWith(u'3'))
            f_.value(i, second_) = FormulaValue::of(Amount());
}

void StockSimulation::GrabarExistencias(const QList<StockRow>& rows)
{
    for (const StockRow& row : rows)
        grabarWithPrefixes(row.codigo, row.importe, false, row.tipo);
}

void StockSimulation::PerdidasYGanancias()
{
    const auto groupBalance = [this](const QString& group) {
        // Uses the group variable when it holds a number, else the group's period balance.
        if (const FormulaValue* v = f_.find(group, second_); v && !v->isText)
            return v->number;
        return accountByNature(group).second;
    };
    // Expenses minus income, written as debit nature. Example: expenses 900 and income 1000 give
    // -100. An "H" account has a different nature, so the -100 is subtracted and the account rises
    // by 100.
    grabarWithPrefixes(accounts_.perdGana, groupBalance(QStringLiteral("6")) - groupBalance(QStringLiteral("7")), true,
                       QStringLiteral("D"));
}

}  // namespace lodrix
