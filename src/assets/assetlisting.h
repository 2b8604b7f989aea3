#pragma once
// The register of fixed assets as a listing: one row per asset, or each
// asset followed by its schedule, written to a listing sink.

#include "accounts/masterlisting.h"

#include <QString>

namespace lodrix {

class ListingSink;
class Progress;
class TEMPRESA;

enum class AssetOrder { Code, Description, AcquisitionDate };

struct AssetListingOptions {
    QString from = QStringLiteral("2000000000");
    QString to = QStringLiteral("2299999999");
    bool withSchedule = false;  // "Imprimir el cuadro de amortización"
    AssetOrder order = AssetOrder::Code;  // without the schedule only
};

// The rows to list, with the codes bound; an empty bound is no limit. With
// the schedule, by asset and period whatever the order chosen.
BoundStatement assetListingStatement(const AssetListingOptions& options);

// The row loop: the progress moves every 100 rows and a cancel stops it.
// With the schedule, an asset's first row carries all its columns (after a
// rule, but for the very first) and its further rows only period, date and
// quota. Returns the rows added.
int listAssets(ListingSink& sink, TEMPRESA& company, const AssetListingOptions& options, Progress& progress);

// Heading, columns, the rows inside the progress window, an empty row. The
// caller ends the sink.
void writeAssetListing(ListingSink& sink, TEMPRESA& company, const AssetListingOptions& options);

}  // namespace lodrix
