/*
 * Changes a statement line's 347 mark and tick inside one write transaction, after checking access
 * and that the stored line still matches what the statement showed. The line in memory is updated
 * only after the transaction returns, so a thrown error leaves it as it was.
 */
#include "reports/statementedit.h"

#include "books/books.h"
#include "core/empresa.h"
#include "core/transactionguard.h"
#include "platform/sqlitedatasource.h"
#include "reports/accountstatement.h"

namespace lodrix {

namespace {

bool mayEdit(const TEMPRESA& company)
{
    // Needs an open database and access to "Extractos".
    return company.database() && company.ACCEDER(QStringLiteral("Extractos"));
}

// The statement may have been read long ago: its marks go only on the line
// it shows, never on another that took its row id.
void requireShown(books::Books& books, const StatementLine& line)
{
    books::Line shown;
    shown.rowId = line.rowId;
    shown.apunte = line.apunte;
    shown.cuenta = line.cuenta;
    shown.concepto = line.concepto;
    shown.debe = line.debe;
    shown.haber = line.haber;
    books.requireLineAsShown({line.fecha, line.asiento}, shown);
}


}  // namespace

bool isValid347Entry(const QString& text)
{
    static const QString kAccepted = QStringLiteral("S35N-");
    // Exactly one character from "S35N-"; "SN" fails on its size.
    return text.isEmpty() || (text.size() == 1 && kAccepted.contains(text.at(0)));
}

bool saveStatementLine(TEMPRESA& company, StatementLine& line, const QString& ctrl347, const QString& punteo)
{
    if (!mayEdit(company))
        return false;
    // "N", "-", empty text and anything else clear the mark.
    const bool marked = ctrl347 == u"S" || ctrl347 == u"3" || ctrl347 == u"5";
    const QString tick = punteo.isEmpty() ? QStringLiteral(" ") : punteo.left(1);
    inWriteTransaction(*company.database(), [&] {
        books::Books books(company);
        requireShown(books, line);
        books.set347Mark(line.rowId, marked);
        books.setTick(line.rowId, tick);
    });
    line.ctrl347 = marked;
    line.punteo = tick;
    return true;
}

bool toggleCtrl347(TEMPRESA& company, StatementLine& line)
{
    if (!mayEdit(company))
        return false;
    inWriteTransaction(*company.database(), [&] {
        books::Books books(company);
        requireShown(books, line);
        // Writes the opposite of the value in memory; the line flips only once the write has
        // succeeded.
        books.set347Mark(line.rowId, !line.ctrl347);
    });
    line.ctrl347 = !line.ctrl347;
    return true;
}

}  // namespace lodrix
