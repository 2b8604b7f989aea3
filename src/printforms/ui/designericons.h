#pragma once
// The designer's pictures: the desktop theme's where it has one, else drawn.

#include "printforms/items.h"

#include <QIcon>

namespace lodrix {

enum class DesignerPicture { Save, SaveAs, Forward, Backward, ToFront, ToBack, Background };

QIcon designerPicture(DesignerPicture picture);
QIcon itemKindPicture(ItemKind kind);

}  // namespace lodrix
