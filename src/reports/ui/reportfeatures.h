#pragma once
// Registers the report features (trial balance, journal listings, profit
// and loss, balance sheets) in the feature map, so their menu entries open them.

namespace lodrix {

void registerReportFeatures();

}  // namespace lodrix
