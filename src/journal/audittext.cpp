/*
 * Builds an audit text by walking the old lines in order while a cursor `j` moves through the new
 * lines, pairing them by RowId. New lines that come before an old line's match are reported as
 * new. A paired line is reported only when differs finds a change. New lines left after the last
 * old line are reported as new at the end.
 */
#include "journal/audittext.h"

#include <QSet>

namespace lodrix {

namespace {

// Only account, side, concept, debit and credit count as a change. Edits to any other field
// produce no item.
bool differs(const JournalLine& a, const JournalLine& b)
{
    return a.Cuenta != b.Cuenta || a.side != b.side || a.Concepto != b.Concepto || a.Debe != b.Debe
        || a.Haber != b.Haber;
}

}  // namespace

QString CompararApuntes(QList<JournalLine>& aAnterior, const QList<JournalLine>& aApuntes,
                        const QList<RemovedLine>& aBorrados)
{
    QSet<qint64> removed;
    for (const RemovedLine& r : aBorrados)
        removed.insert(r.rowId);
    QStringList items;
    qsizetype j = 0;
    for (JournalLine& old : aAnterior) {
        // An old line counts as removed when the new lines are used up, when it was marked
        // earlier, or when its row id is in aBorrados.
        if (j >= aApuntes.size() || old.borrado || removed.contains(old.RowId)) {
            old.borrado = true;
            items << QStringLiteral("Borrado: ") + old.auditText();
            continue;
        }
        // New lines before the old one are reported until its own line comes.
        while (j < aApuntes.size() && aApuntes.at(j).RowId != old.RowId)
            items << QStringLiteral("Nuevo: ") + aApuntes.at(j++).auditText();
        // No new line carried this row id, so the loop above reported every remaining new line as
        // new. This old line, and every later one, is reported as removed.
        if (j >= aApuntes.size()) {
            old.borrado = true;
            items << QStringLiteral("Borrado: ") + old.auditText();
            continue;
        }
        const JournalLine& now = aApuntes.at(j++);
        if (differs(old, now))
            items << QStringLiteral("Modificado: ") + old.auditText() + QStringLiteral("\r\n         -> ")
                         + now.auditText();
    }
    // Reports the new lines that follow the last paired old line.
    for (; j < aApuntes.size(); ++j)
        items << QStringLiteral("Nuevo: ") + aApuntes.at(j).auditText();
    return items.join(QStringLiteral("\r\n"));
}

}  // namespace lodrix
