/*
 * Keeps a button's icon and sets its icon size from a base size, each side scaled with
 * SCALEIMAGESIZE.
 */
#include "core/ui/tbtnbmp.h"

#include "core/ui/displayscale.h"


namespace lodrix {

TBtnBmp::TBtnBmp(QWidget* parent) : QPushButton(parent) {}

TBtnBmp::TBtnBmp(const QString& caption, const QIcon& picture, QWidget* parent) : QPushButton(caption, parent)
{
    SetBitmaps(picture);
}

QSize TBtnBmp::scaledPictureSize(QSize size)
{
    // The default argument 1 x 1 marks "no size given", so the 16 x 16 base is used instead.
    if (size == QSize(1, 1))
        return {SCALEIMAGESIZE(16), SCALEIMAGESIZE(16)};
    return {SCALEIMAGESIZE(size.width()), SCALEIMAGESIZE(size.height())};
}

void TBtnBmp::SetBitmaps(const QIcon& pictures, QSize size)
{
    bitmaps_ = pictures;
    setIconSize(scaledPictureSize(size));
    setIcon(pictures);
}

}  // namespace lodrix
