#pragma once
// The audit text of an entry: what changed between the lines as first
// loaded and the lines now, one item per difference.

#include "journal/journalline.h"

#include <QList>
#include <QString>

namespace lodrix {

// "Borrado: ", "Modificado: " (old line, CR LF, "         -> ", new line)
// and "Nuevo: " items joined with CR LF. Old lines reported removed get
// their `borrado` mark, so later saves still report them once aBorrados is
// emptied.
QString CompararApuntes(QList<JournalLine>& aAnterior, const QList<JournalLine>& aApuntes,
                        const QList<RemovedLine>& aBorrados);

}  // namespace lodrix
