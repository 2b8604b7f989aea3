#pragma once
// A push button with a picture whose size follows the display scale.

#include <QIcon>
#include <QPushButton>

namespace lodrix {

class TBtnBmp : public QPushButton {
public:
    explicit TBtnBmp(QWidget* parent = nullptr);
    TBtnBmp(const QString& caption, const QIcon& picture, QWidget* parent = nullptr);

    // The pictures at a size given for scale 100; 1 x 1 means "not set",
    // which becomes 16 x 16. Each side is scaled with SCALEIMAGESIZE.
    void SetBitmaps(const QIcon& pictures, QSize size = QSize(1, 1));
    const QIcon& oBitmaps() const { return bitmaps_; }

    // The picture size SetBitmaps gives for a size at the current scale.
    static QSize scaledPictureSize(QSize size);

private:
    QIcon bitmaps_;
};

}  // namespace lodrix
