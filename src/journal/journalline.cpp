#include "journal/journalline.h"

namespace lodrix {

QString sideCode(Side side)
{
    return side == Side::Credit ? QStringLiteral("H") : QStringLiteral("D");
}

Side sideFromCode(const QString& code)
{
    return code.trimmed() == u"H" ? Side::Credit : Side::Debit;
}

std::optional<Side> parseSide(const QString& code)
{
    if (code == u"D")
        return Side::Debit;
    if (code == u"H")
        return Side::Credit;
    return std::nullopt;
}

QString tickCode(const QString& typed)
{
    return typed.isEmpty() ? noTick() : typed.left(1);
}

QChar JournalLine::link(LinkPart part) const
{
    const int i = int(part);
    return i <= Enlace.size() ? Enlace.at(i - 1) : QLatin1Char(' ');
}

void JournalLine::setLink(LinkPart part, QChar c)
{
    while (Enlace.size() < 4)
        Enlace += QLatin1Char(' ');
    Enlace[int(part) - 1] = c;
}

QString JournalLine::groupKey() const
{
    if (!isInvoiceLine())
        return {};
    return QString(invoiceKind().toUpper()) + bookType() + NumDoc;
}

QString JournalLine::auditText() const
{
    return QStringList{Cuenta, sideCode(side), Concepto, Debe.toText(), Haber.toText()}.join(QLatin1Char(' '));
}

}  // namespace lodrix
