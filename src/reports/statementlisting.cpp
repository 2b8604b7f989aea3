/*
 * Writes one subaccount's statement to a sink. It adds six columns and a group heading, then a
 * previous-balance row when that balance is not zero. Each line follows with its running balance,
 * and "Total cuenta" closes the listing. Progress is stepped every hundred lines, and a cancel
 * ends the listing without its total.
 */
#include "reports/statementlisting.h"

#include "listing/listingsink.h"
#include "platform/dates.h"
#include "platform/progress.h"
#include "reports/accountstatement.h"

namespace lodrix {

namespace {

void addColumns(ListingSink& sink)
{
    const QString amountPicture = QStringLiteral("@EZ ###,###,###.##");
    sink.AddColumn(QStringLiteral("Fecha"), QStringLiteral("D"), Value(10), {}, {}, QStringLiteral("C"));
    sink.AddColumn(QStringLiteral("Asiento"), QStringLiteral("C"), Value(8), {}, {}, QStringLiteral("C"));
    sink.AddColumn(QStringLiteral("Concepto"), QStringLiteral("C"), Value(50), {}, {}, QStringLiteral("L"));
    sink.AddColumn(QStringLiteral("Debe"), QStringLiteral("N"), Value(14), Value(2), amountPicture, QStringLiteral("R"));
    sink.AddColumn(QStringLiteral("Haber"), QStringLiteral("N"), Value(14), Value(2), amountPicture, QStringLiteral("R"));
    sink.AddColumn(QStringLiteral("Saldo"), QStringLiteral("N"), Value(14), Value(2), QStringLiteral("@E ###,###,###.##"),
                   QStringLiteral("R"));
}

}  // namespace

QString statementListingTitle(const QDate& from, const QDate& to)
{
    return QStringLiteral("Extracto  (Del ") + dateToText(from) + QStringLiteral(" al ") + dateToText(to) + u')';
}

qint64 writeStatementListing(ListingSink& sink, const AccountStatement& s, Progress& progress)
{
    addColumns(sink);
    sink.AddGroup({statementHeading(s.cuenta, s.titulo)});
    // A zero previous balance gets no row at all.
    if (!s.saldoAnterior().isZero())
        sink.AddRow({Value(), Value(), Value(previousBalanceConcept()), Value(), Value(), s.saldoAnterior().toValue()});
    qint64 written = 0;
    for (const StatementLine& line : s.lines) {
        // The counter already includes the line that is not written, so a cancel seen at the 250th
        // line returns 249, and no total is written.
        if ((++written % 100 == 0 && !progress.step(written)) || progress.cancelled())
            return written - 1;
        sink.AddRow({Value(line.fecha), Value(line.asiento), Value(line.concepto), line.debe.toValue(),
                     line.haber.toValue(), line.saldo.toValue()});
    }
    // The balance as the footer shows it, without its sign.
    sink.AddTotal(QStringLiteral("Total cuenta"),
                  {Value(), Value(), Value(), s.debe.toValue(), s.haber.toValue(), s.footerBalance().abs().toValue()});
    // Counts only the lines, not the previous-balance row.
    return written;
}

}  // namespace lodrix
