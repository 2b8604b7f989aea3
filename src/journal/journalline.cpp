/*
 * Splits a journal line's link text into single codes and writes them back, builds the key that
 * ties the lines of one invoice together, and copies the line's fields into the stored-line record
 * the books write.
 */
#include "journal/journalline.h"

namespace lodrix {

QChar JournalLine::link(LinkPart part) const
{
    return linkCode(Enlace, part);
}

void JournalLine::setLink(LinkPart part, QChar c)
{
    Enlace = withLinkCode(Enlace, part, c);
}

QString JournalLine::groupKey() const
{
    if (!isInvoiceLine())
        return {};
    // The kind is upper-cased, so lines whose kinds differ only in case share one key.
    return QString(invoiceKind().toUpper()) + bookType() + NumDoc;
}

QString JournalLine::auditText() const
{
    return QStringList{Cuenta, sideCode(side), Concepto, Debe.toText(), Haber.toText()}.join(QLatin1Char(' '));
}

books::Line JournalLine::stored() const
{
    books::Line l;
    l.rowId = RowId;
    l.apunte = Apunte;
    l.cuenta = Cuenta;
    l.side = side;
    l.concepto = Concepto;
    l.debe = Debe;
    l.haber = Haber;
    l.ctrl347 = Ctrl347 != 0;
    l.tick = Punteo;
    l.enlace = Enlace;
    l.numDoc = NumDoc;
    return l;
}

}  // namespace lodrix
