/*
 * Copies the shown entry to another date as a new entry and derives the document numbers its
 * copied invoices take. Copiar first saves any pending changes. It then strips every line of its
 * stored identity and bill, and gives each invoice group a new document number with one invoice
 * record on its first line. Finally it saves through BtnSaveClick under a new entry number,
 * leaving the source entry as it was.
 */
#include "journal/entrycopy.h"

#include "core/empresa.h"
#include "journal/entrymodel.h"
#include "platform/dates.h"

namespace lodrix {

QString nextDocumentNumber(const QString& numDoc)
{
    const QChar last = numDoc.isEmpty() ? QChar() : numDoc.back();
    // Only uppercase ASCII letters advance: "F-12a" ends in a lowercase letter and becomes
    // "F-12aA", and an empty number becomes "A".
    if (last >= QLatin1Char('A') && last < QLatin1Char('Z'))
        return numDoc.chopped(1) + QChar(last.unicode() + 1);
    if (last == QLatin1Char('Z'))
        return numDoc.chopped(1) + QStringLiteral("AA");
    return numDoc + QLatin1Char('A');
}

Outcome EntryModel::Copiar(const QDate& target)
{
    if (s_.aApuntes.isEmpty() || !isBalanced() || !company_.ACCEDER(QStringLiteral("Diario")))
        return Outcome::refused();
    if (!company_.inFiscalYear(target))
        return Outcome::refused(QStringLiteral("La fecha no corresponde al ejercicio"));
    if (s_.lModificado)
        if (Outcome saved = BtnSaveClick(false); !saved.isDone())
            return saved;
    company_.SAVELOG(QStringLiteral("Copiar asiento ") + dateToText(s_.fecha) + QLatin1Char(' ') + s_.asiento);

    QString groupKey;
    QString newNumDoc;
    for (int i = 0; i < lineCount(); ++i) {
        JournalLine& l = s_.aApuntes[i];
        const QString key = l.groupKey();
        // A group's first line, whose key differs from the line before, fixes the group's new
        // number and keeps the invoice; the other lines of the group drop theirs, so one invoice
        // is saved per group.
        if (!key.isEmpty() && key != groupKey) {
            newNumDoc = nextDocumentNumber(l.NumDoc);
            if (!l.iva)
                holdStoredInvoice(i);
            if (l.iva) {
                l.iva->rowId = 0;
                l.iva->numDoc = newNumDoc;
                // A copy is another invoice: a received one takes its own register number.
                if (l.iva->isReceived())
                    l.iva->registro = QString();
            }
        } else {
            l.iva.reset();
        }
        groupKey = key;
        if (!key.isEmpty())
            l.NumDoc = newNumDoc;
        l.modif = true;
        l.RowId = 0;
        l.ApunteCargado.clear();
        // The link keeps only the invoice kind and the book type, so no bill mark is carried over;
        // the bill itself is dropped on the next line.
        l.Enlace = QString(l.invoiceKind()) + u' ' + l.bookType();
        l.efecto.reset();
    }
    s_.aBorrados.clear();
    s_.aAnterior.clear();
    s_.nRegistroDatos = 0;
    s_.dFecha = target;
    s_.cAsiento = QStringLiteral("??????");
    s_.fecha = target;
    s_.asiento = QStringLiteral("??????");
    s_.lModificado = true;
    return BtnSaveClick(true);
}

}  // namespace lodrix
