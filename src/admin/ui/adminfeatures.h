#pragma once
// The settings windows in the feature map: the workstation settings
// ("CONFIGLOCAL"), the audit-register viewer ("REGISTRODATOS") and the
// forced update check ("ACTUALIZAR").

namespace lodrix {

void registerAdminFeatures();

}  // namespace lodrix
