#pragma once
// Paying a payable bill or collecting a receivable one: its two lines
// between the subject and a bank or cash subaccount, and the paid mark,
// in one transaction.

#include "books/readversion.h"
#include "journal/carteraposting.h"
#include "platform/outcome.h"

#include <optional>

namespace lodrix {

struct PagoEfecto {
    qint64 billRowId = 0;
    QDate fecha;
    QString asiento = QStringLiteral("??????");
    QString cuenta;  // bank or cash subaccount
    // The bill as the window read it: refused when another workstation
    // changed or removed it since.
    std::optional<books::ReadVersion> read = {};
};

// The date the payment proposes: the due date (today when the bill has
// none) moved into the fiscal year.
QDate proposedPaymentDate(const TEMPRESA& company, const QDate& vto);

// Why the bill cannot be paid that way; empty when it can.
QString paymentRefusal(TEMPRESA& company, const books::Bill& bill, const PagoEfecto& pago);

// Posts the payment and marks the bill paid; none when not done, `paid`
// then refused with the text to show (a database error is reported and
// nothing is kept; a bill changed elsewhere is said).
std::optional<BillLink> PagarEfecto(TEMPRESA& company, const PagoEfecto& pago, Outcome& paid);

}  // namespace lodrix
