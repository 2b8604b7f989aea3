#pragma once
// The record forms of the asset windows by class name, and the asset form
// as the invoice form opens it.

#include <QString>

class QWidget;

namespace lodrix {

class TEMPRESA;

// Registers "TFichaInmovilizado" and "TFichaInmuebles" (once).
void registerAssetForms();

// Opens the asset form modally on the asset of that subaccount (a new one
// with it filled in when there is none) and saves it on "Aceptar". True
// when saved.
bool editAssetOfSubaccount(TEMPRESA& company, const QString& assetSubaccount, QWidget* parent);

}  // namespace lodrix
