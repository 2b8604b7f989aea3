/*
 * Reads a picture file through QImageReader under a decoded-size limit; on failure only, it writes
 * a message naming the file, not its path, into error.
 */
#include "editor/picturefile.h"

#include <QFileInfo>
#include <QImageReader>

namespace lodrix {

bool readPicture(const QString& path, QImage* image, QString* error)
{
    QImageReader reader(path);
    reader.setAllocationLimit(kPictureLimitMB);
    if (reader.read(image))
        return true;
    *error = QStringLiteral("No se puede leer la imagen %1: %2").arg(QFileInfo(path).fileName(), reader.errorString());
    return false;
}

}  // namespace lodrix
