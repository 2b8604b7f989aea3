/*
 * Pays a payable bill or collects a receivable one. PagarEfecto opens one transaction in which it
 * reloads the bill and, when the window's read version is given, checks the bill against it. It
 * then asks paymentRefusal, which covers a vanished or already paid bill and then the date and the
 * counterpart. Only when there is no refusal does it append the two lines, settling the posted
 * bills subaccount or else the subject, and mark the bill paid. proposedPaymentDate is separate;
 * it only suggests the date the window offers.
 */
#include "journal/carterapago.h"

#include "books/books.h"
#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "journal/cartera.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"

#include <algorithm>

namespace lodrix {

QDate proposedPaymentDate(const TEMPRESA& company, const QDate& vto)
{
    const QDate wanted = vto.isValid() ? vto : QDate::currentDate();
    if (!company.firstDay().isValid() || !company.lastDay().isValid())
        return wanted;
    // std::clamp needs firstDay not after lastDay; with a year of 1 January to 31 December, a due
    // date of 10 January of the next year becomes 31 December, and one of 15 March stays.
    return std::clamp(wanted, company.firstDay(), company.lastDay());
}

QString paymentRefusal(TEMPRESA& company, const books::Bill& bill, const PagoEfecto& pago)
{
    // A row id of 0 is taken as a bill no longer stored, so it is refused before anything else is
    // looked at.
    if (bill.rowId == 0)
        return QStringLiteral("El efecto ya no existe.");
    if (bill.pagado == QLatin1String("S"))
        return bill.tipo == QLatin1String("C") ? QStringLiteral("Este efecto ya está cobrado.")
                                                 : QStringLiteral("Este efecto ya está pagado.");
    return billPostingRefusal(company, pago.fecha, pago.cuenta);
}

std::optional<BillLink> PagarEfecto(TEMPRESA& company, const PagoEfecto& pago, Outcome& paid)
{
    paid = Outcome::done();
    LODRIX_PROCEDURE();
    SqliteDataSource& db = *company.database();
    QString refusal;
    std::optional<BillLink> link;
    const Outcome written = saveTransaction(db, [&] {
        // Read inside the transaction: another workstation may have paid it meanwhile.
        const books::Bill bill = loadBill(db, pago.billRowId);
        if (pago.read) {
            // The version check works on a copy that carries the requested row id, whatever the
            // load returned.
            books::Bill shown = bill;
            shown.rowId = pago.billRowId;
            books::Books(company).requireBillAsRead(shown, *pago.read);
        }
        refusal = paymentRefusal(company, bill, pago);
        if (refusal.isEmpty()) {
            company.SAVELOG(QStringLiteral("Cobrar/pagar efecto"));
            const BillLink posted = appendBillLines(company, bill, pago.fecha, pago.asiento, pago.cuenta, false,
                                                    postedBillsSubaccount(company, bill));
            books::Books(company).setBillPaid(pago.billRowId, true);
            link = posted;
        }
    }, QStringLiteral("El cobro o pago del efecto no se ha registrado."));
    // A failed transaction keeps nothing and its outcome is handed back as it is; a refusal writes
    // nothing either, returns no link and leaves its text in paid.
    if (!written.isDone()) {
        paid = written;
        return std::nullopt;
    }
    if (!refusal.isEmpty())
        paid = Outcome::refused(refusal);
    return link;
}

}  // namespace lodrix
