/*
 * Matches each /proc/self/fd link against the file's canonical path and asks the kernel to read
 * ahead through every match.
 */
#include "platform/filereadahead.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>

namespace lodrix {

bool adviseReadAhead(const QString& fileName)
{
    const QString wanted = QFileInfo(fileName).canonicalFilePath();
    if (wanted.isEmpty())
        return false;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    bool advised = false;
    for (const QString& entry : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const int fd = entry.toInt(&isNumber);
        if (!isNumber || QFileInfo(descriptors.filePath(entry)).symLinkTarget() != wanted)
            continue;
        // A length of 0 covers the file to its end. The call comes before the ||, so every
        // matching descriptor is advised even after one has succeeded.
        advised = posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED) == 0 || advised;
    }
    return advised;
}

}  // namespace lodrix
