/*
 * Builds one subaccount's statement from the Diario table. The title and nature come from
 * Subcuentas, and the sums of all lines before the from date make the previous balance. The
 * period's lines are then read in code, date, entry and line order, each with a running balance by
 * nature. loadStatement and neighbourSubaccount filter through the same addPeriodAndTicks, so a
 * neighbour that is found has at least one line its own statement would list. The remaining
 * functions only format the heading and previous-balance texts.
 */
#include "reports/accountstatement.h"

#include "platform/sqlitedatasource.h"
#include "reports/journalsums.h"
#include "reports/tickfilter.h"

namespace lodrix {

namespace {

// The period and tick conditions shared by the lines and the neighbours.
void addPeriodAndTicks(LineCondition& condition, const StatementRequest& r)
{
    // Both bounds are inclusive, and an invalid date leaves that side open, so a request with
    // neither date covers the whole journal.
    if (r.from.isValid())
        condition.add(QStringLiteral("Fecha>=?"), {Value(r.from)});
    if (r.to.isValid())
        condition.add(QStringLiteral("Fecha<=?"), {Value(r.to)});
    addTickCondition(condition, r.punteo);
}

void readPreviousSums(SqliteDataSource& db, AccountStatement& s, const StatementRequest& r)
{
    // Without a from date every line falls in the period, so the previous sums stay zero.
    if (!r.from.isValid())
        return;
    LineCondition previous;
    previous.addCuenta(r.cuenta);
    // Ends the day before from, so a line dated on from itself is listed in the period instead of
    // also being counted in the previous balance.
    previous.addTo(r.from.addDays(-1));
    for (const SubaccountSums& sums : sumsPerSubaccount(db, previous)) {
        s.previousDebe += sums.debe;
        s.previousHaber += sums.haber;
    }
}

}  // namespace

SubaccountInfo subaccountInfo(SqliteDataSource& db, const QString& cuenta)
{
    SubaccountInfo info;
    const Row row = db.QueryRow(QStringLiteral("SELECT Titulo,Tipo FROM Subcuentas WHERE Codigo=?"), {Value(cuenta)});
    if (row.isEmpty())
        return info;
    info.titulo = row.value(0).toText().trimmed();
    // Any nature other than a trimmed "H", an empty one included, keeps the default "D".
    if (row.value(1).toText().trimmed() == u"H")
        info.tipo = QStringLiteral("H");
    return info;
}

AccountStatement loadStatement(SqliteDataSource& db, const StatementRequest& r)
{
    AccountStatement s;
    s.cuenta = r.cuenta;
    const SubaccountInfo info = subaccountInfo(db, r.cuenta);
    s.titulo = info.titulo;
    s.tipo = info.tipo;
    readPreviousSums(db, s, r);
    LineCondition condition;
    condition.add(QStringLiteral("Cuenta=?"), {Value(r.cuenta)});
    addPeriodAndTicks(condition, r);
    Statement query(db,
                    QStringLiteral("SELECT Fecha,Asiento,Concepto,Debe,Haber,Ctrl347,Punteo,Enlace,Cuenta,Apunte,RowId "
                                   "FROM Diario")
                        + condition.where() + QStringLiteral(" ORDER BY Cuenta,Fecha,Asiento,Apunte"),
                    condition.params);
    // The running sums start from the previous ones: a debit-nature subaccount with previous debe
    // 100 and haber 40 starts at 70 and shows 80 after a line of debe 10.
    Amount runningDebe = s.previousDebe;
    Amount runningHaber = s.previousHaber;
    while (query.step()) {
        StatementLine line;
        line.fecha = query.value(0).toDate();
        line.asiento = query.value(1).toText();
        line.concepto = query.value(2).toText();
        line.debe = Amount::fromValue(query.value(3));
        line.haber = Amount::fromValue(query.value(4));
        line.ctrl347 = query.value(5).toText() == u"S";
        line.punteo = query.value(6).toText();
        line.enlace = query.value(7).toText();
        line.cuenta = query.value(8).toText();
        line.apunte = query.value(9).toText();
        line.rowId = query.value(10).toInt();
        runningDebe += line.debe;
        runningHaber += line.haber;
        line.saldo = s.balanceByNature(runningDebe, runningHaber);
        s.debe += line.debe;
        s.haber += line.haber;
        s.lines.append(std::move(line));
    }
    return s;
}

QString neighbourSubaccount(SqliteDataSource& db, const StatementRequest& r, Direction direction, bool outermost)
{
    // Next and outermost asks for the last code, Previous and outermost for
    // the first one: the search then runs from the other end.
    const bool ascending = (direction == Direction::Next) != outermost;
    LineCondition condition;
    // With outermost the code bound is dropped, so the answer can be request.cuenta itself when it
    // is the first or last code with lines.
    if (!outermost)
        condition.add(direction == Direction::Next ? QStringLiteral("Cuenta>?") : QStringLiteral("Cuenta<?"),
                      {Value(r.cuenta)});
    // When no line passes, QueryValue falls back to the empty string given below.
    addPeriodAndTicks(condition, r);
    // Walks the (Cuenta, Fecha, ...) index and stops at the first line that passes.
    return db
        .QueryValue(QStringLiteral("SELECT Cuenta FROM Diario INDEXED BY Diario_Extractos") + condition.where()
                        + QStringLiteral(" ORDER BY Cuenta") + (ascending ? QString() : QStringLiteral(" DESC"))
                        + QStringLiteral(" LIMIT 1"),
                    Value(QString()), condition.params)
        .toText()
        .trimmed();
}

QString statementHeading(const QString& cuenta, const QString& titulo)
{
    return QStringLiteral("Cuenta: ") + cuenta + QStringLiteral("  ") + titulo;
}

QString previousBalanceConcept()
{
    // Pads on the left to 50 characters; a longer text is kept whole.
    return QStringLiteral("Saldo anterior...").rightJustified(50);
}

}  // namespace lodrix
