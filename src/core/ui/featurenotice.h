#pragma once
// An option of the feature map that nobody registered says it is not
// available yet in an information box.

namespace lodrix {

void installFeatureNotice();

}  // namespace lodrix
