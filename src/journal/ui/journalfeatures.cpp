#include "journal/ui/journalfeatures.h"

#include "core/features.h"
#include "journal/ui/tdiario.h"

namespace lodrix {

void registerJournalFeatures()
{
    registerFeature(QStringLiteral("DIARIO"), [](TEMPRESA* company) { DIARIO(company); });
}

}  // namespace lodrix
