#pragma once
// The periodic VAT self-assessment: the VAT books of a range of entry dates
// summed into its 75 boxes, handed to a print form as "Casilla01" to
// "Casilla75".

#include "platform/amount.h"
#include "platform/value.h"
#include "tax/taxinvoice.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <utility>

namespace lodrix {

class SqliteDataSource;

// Rates are boxes too (02, 05, 08, 17, 20, 23): a percentage with two
// decimals, kept in hundredths like the amounts' cents.
struct Boxes303 {
    std::array<Amount, 76> box{};  // box[1]..box[75]; box[0] unused
    Amount& operator[](int n) { return box[std::size_t(n)]; }
    Amount operator[](int n) const { return box[std::size_t(n)]; }
};

struct Result303 {
    Boxes303 boxes;
    QString error;  // a fourth rate: the message naming the rates found
    // Invoices of the range subject to IGIC, which a VAT return does not
    // hold: counted in no box.
    qint64 igicInvoices = 0;
    bool ok() const { return error.isEmpty(); }
};

// What the user is told of the invoices the return leaves out; empty when
// none is.
QString leftOut303(const Result303& result);

// The default range: the calendar quarter of today in its last month, else
// the quarter before; the last quarter of the fiscal year once the year is
// over; clipped to the fiscal year.
std::pair<QDate, QDate> defaultPeriod303(const QDate& today, const QDate& firstDay, const QDate& lastDay);

// One row per invoice and payment whose entry date or payment date lies in
// the range, in no particular order: the boxes do not depend on it.
QList<TaxInvoice> select303(SqliteDataSource& db, const QDate& from, const QDate& to);

Result303 compute303(const QList<TaxInvoice>& rows, const QDate& from, const QDate& to);
// The rows of select303 summed as they are read.
Result303 compute303(SqliteDataSource& db, const QDate& from, const QDate& to);

// "Casilla01" to "Casilla75".
QMap<QString, Value> campos303(const Boxes303& boxes);

// The boxes the built-in form prints.
const QList<int>& printedBoxes303();

class QVImpreso;
inline const QString kForm303File = QStringLiteral("Modelo303.qvfto");
// The form with the boxes in Campos and the working folder as its folder:
// "Modelo303.qvfto" of the working folder when there is one, else the
// built-in "MODELO303".
void load303Form(QVImpreso& form, const Boxes303& boxes);

}  // namespace lodrix
