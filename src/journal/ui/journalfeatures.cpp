#include "journal/ui/journalfeatures.h"

#include "core/features.h"
#include "journal/ui/lstcartera.h"
#include "journal/ui/tcartera.h"
#include "journal/ui/tdiario.h"

namespace lodrix {

void registerJournalFeatures()
{
    registerFeature(QStringLiteral("DIARIO"), [](TEMPRESA* company) { DIARIO(company); });
    registerFeature(QStringLiteral("CARTERA"), [](TEMPRESA* company) { CARTERA(company); });
    registerFeature(QStringLiteral("LSTCARTERA"), [](TEMPRESA*) { LSTCARTERA(); });
}

}  // namespace lodrix
