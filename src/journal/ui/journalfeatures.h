#pragma once
// The journal's windows in the feature map: DIARIO.

namespace lodrix {

void registerJournalFeatures();

}  // namespace lodrix
