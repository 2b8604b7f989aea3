#pragma once
// The windows and listings of the master files by name ("CUENTAS",
// "LSTESTADOS"...), for the links of the task pane and the listing key of
// the windows that open each other. Those not built yet say so.

#include <QString>
#include <functional>

namespace lodrix {

class TEMPRESA;

using MasterFeature = std::function<void(TEMPRESA* company)>;

// Installs or replaces a feature.
void registerMasterFeature(const QString& name, MasterFeature feature);
bool hasMasterFeature(const QString& name);
// Runs the named feature for the company.
void runMasterFeature(const QString& name, TEMPRESA* company);

}  // namespace lodrix
