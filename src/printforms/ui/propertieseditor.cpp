/*
 * Holds the shared property-sheet hook, which edits nothing by default.
 */
#include "printforms/ui/propertieseditor.h"

namespace lodrix {

PropertiesEditor& propertiesEditor()
{
    static PropertiesEditor editor = [](TComponent&, QWidget*) { return false; };
    return editor;
}

}  // namespace lodrix
