#include "journal/journalline.h"

namespace lodrix {

QChar JournalLine::link(int i) const
{
    return i <= Enlace.size() ? Enlace.at(i - 1) : QLatin1Char(' ');
}

void JournalLine::setLink(int i, QChar c)
{
    while (Enlace.size() < 4)
        Enlace += QLatin1Char(' ');
    Enlace[i - 1] = c;
}

QString JournalLine::groupKey() const
{
    if (!isInvoiceLine())
        return {};
    return QString(link(1).toUpper()) + link(3) + NumDoc;
}

QString JournalLine::auditText() const
{
    return QStringList{Cuenta, DH, Concepto, Debe.toText(), Haber.toText()}.join(QLatin1Char(' '));
}

}  // namespace lodrix
