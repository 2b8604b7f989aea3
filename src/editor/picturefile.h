#pragma once
// Pictures inserted into a document: read with a memory limit, since the
// file may claim any size.

#include <QImage>
#include <QString>

namespace lodrix {

// The largest picture read, in megabytes of decoded image.
inline constexpr int kPictureLimitMB = 128;

// False with a Spanish message naming the file when it cannot be read.
bool readPicture(const QString& path, QImage* image, QString* error);

}  // namespace lodrix
