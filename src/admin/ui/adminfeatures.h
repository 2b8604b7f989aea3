#pragma once
// The settings windows in the feature map: the workstation settings
// ("CONFIGLOCAL") and the audit-register viewer ("REGISTRODATOS").

namespace lodrix {

void registerAdminFeatures();

}  // namespace lodrix
