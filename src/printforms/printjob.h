#pragma once
// The events around a form's print run, the same on every device.

#include <functional>

namespace lodrix {

class PrintCanvas;
class QVImpreso;

// OnBeforePrint; the document starts (`startDocument` answers its canvas,
// or null when it could not start, and then nothing more runs); then
// OnBeginPrint, the page loop, OnEndPrint and `endDocument`. True when the
// document started, its pages were printed and it ended well.
bool printDocument(QVImpreso& form, const std::function<PrintCanvas*()>& startDocument,
                   const std::function<bool()>& endDocument);

}  // namespace lodrix
