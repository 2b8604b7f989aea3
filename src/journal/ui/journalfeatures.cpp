/*
 * Registers the journal's five windows under their feature names, so each can be opened by name
 * for a company.
 */
#include "journal/ui/journalfeatures.h"

#include "core/features.h"
#include "journal/ui/lstcartera.h"
#include "journal/ui/lstlibroiva.h"
#include "journal/ui/tcartera.h"
#include "journal/ui/tdiario.h"
#include "journal/ui/tlibroiva.h"

namespace lodrix {

void registerJournalFeatures()
{
    registerFeature(QStringLiteral("DIARIO"), [](TEMPRESA* company) { DIARIO(company); });
    registerFeature(QStringLiteral("CARTERA"), [](TEMPRESA* company) { CARTERA(company); });
    // The listing dialogs ignore the company passed in: called without a caller, they use the
    // active company themselves.
    registerFeature(QStringLiteral("LSTCARTERA"), [](TEMPRESA*) { LSTCARTERA(); });
    registerFeature(QStringLiteral("LIBROIVA"), [](TEMPRESA* company) { LIBROIVA(company); });
    registerFeature(QStringLiteral("LSTLIBROIVA"), [](TEMPRESA*) { LSTLIBROIVA(); });
}

}  // namespace lodrix
