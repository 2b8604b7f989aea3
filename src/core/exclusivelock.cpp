#include "core/exclusivelock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lodrix {

namespace {

// Whether the path still names the file open on fd: a holder that releases
// the lock removes the file, so a lock taken on a removed file is worthless.
bool pathNamesDescriptor(const QByteArray& path, int fd)
{
    struct stat byPath {};
    struct stat byFd {};
    return ::stat(path.constData(), &byPath) == 0 && ::fstat(fd, &byFd) == 0 && byPath.st_dev == byFd.st_dev
           && byPath.st_ino == byFd.st_ino;
}

}  // namespace

ExclusiveLockFile::ExclusiveLockFile(const QString& path) : path_(path)
{
    const QByteArray native = QFile::encodeName(path);
    for (int attempt = 0; attempt < 3 && fd_ < 0; ++attempt) {
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        // flock, not fcntl: its locks belong to the open file, so a second
        // build inside this same process is refused as well.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return;
        }
        if (pathNamesDescriptor(native, fd))
            fd_ = fd;
        else
            ::close(fd);
    }
}

ExclusiveLockFile::~ExclusiveLockFile()
{
    if (fd_ < 0)
        return;
    // Removed while still locked, so nobody can lock it between the two steps.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
}

}  // namespace lodrix
