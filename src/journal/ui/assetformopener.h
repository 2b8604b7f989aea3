#pragma once
// The fixed-asset form as the invoice form reaches it for a capital-goods
// invoice: the asset windows sit above the journal, so they install the
// opener at start-up; until then the button says the option is missing.

#include <QString>
#include <functional>

class QWidget;

namespace lodrix {

class TEMPRESA;

// Opens the asset form modally on the asset whose subaccount is given (a new
// one with that subaccount filled in when none exists) and saves it when the
// user accepts. True when it was saved.
using AssetFormOpener = std::function<bool(TEMPRESA& company, const QString& assetSubaccount, QWidget* parent)>;

void setAssetFormOpener(AssetFormOpener opener);
bool openAssetForm(TEMPRESA& company, const QString& assetSubaccount, QWidget* parent);

}  // namespace lodrix
