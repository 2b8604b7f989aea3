#include "core/exclusivelock.h"

#include "core/companycodes.h"
#include "platform/workdir.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lodrix {

namespace {

// Whether the path still names the file open on fd: a holder that releases
// the lock last removes the file, so a lock taken on a removed file is
// worthless.
bool pathNamesDescriptor(const QByteArray& path, int fd)
{
    struct stat byPath {};
    struct stat byFd {};
    return ::stat(path.constData(), &byPath) == 0 && ::fstat(fd, &byFd) == 0 && byPath.st_dev == byFd.st_dev
           && byPath.st_ino == byFd.st_ino;
}

// Who holds a lock that an exclusive request could not have: when a shared
// lock can be had, only shared holders are there.
LockFile::Refusal holderOf(int fd, LockMode wanted)
{
    if (wanted == LockMode::Shared)
        return LockFile::Refusal::HeldExclusive;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        return LockFile::Refusal::HeldExclusive;
    ::flock(fd, LOCK_UN);
    return LockFile::Refusal::HeldShared;
}

// A live holder's lock tells a scratch file in use (they are made only on
// this machine's disks, where every lock is seen); the age covers only the
// instant between its making and its lock.
constexpr qint64 kAbandonedAfterSeconds = 10;

bool abandoned(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat info {};
    bool gone = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
        && ::time(nullptr) - info.st_mtime > kAbandonedAfterSeconds && pathNamesDescriptor(path, fd)) {
        // Removed while locked, so nobody takes it up in between.
        gone = ::unlink(path.constData()) == 0;
    }
    ::close(fd);
    return gone;
}

}  // namespace

LockFile::LockFile(const QString& path, LockMode mode) : path_(path), mode_(mode)
{
    const QByteArray native = QFile::encodeName(path);
    // flock, not fcntl: its locks belong to the open file, so a second
    // holder inside this same process is refused as well, and closing this
    // descriptor never touches SQLite's own locks on the company file.
    const int operation = (mode == LockMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    refusal_ = Refusal::NotCreated;
    for (int attempt = 0; attempt < 3 && fd_ < 0; ++attempt) {
        const unsigned fileMode = privateFileMode(QFileInfo(path).absolutePath());
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, fileMode);
        if (fd < 0) {
            creationError_ = errno;
            return;
        }
        // The umask may have taken the group's rights of a shared folder; a
        // file another user made is left as it is.
        ::fchmod(fd, fileMode);
        if (::flock(fd, operation) != 0) {
            refusal_ = holderOf(fd, mode);
            ::close(fd);
            return;
        }
        if (pathNamesDescriptor(native, fd)) {
            fd_ = fd;
            refusal_ = Refusal::None;
        } else {
            ::close(fd);
        }
    }
}

LockFile::~LockFile()
{
    release();
}

void LockFile::release()
{
    if (fd_ < 0)
        return;
    // The last holder removes the file, while still locked, so nobody can
    // lock it between the two steps. A shared holder is the last one when
    // it can turn its lock exclusive.
    if (mode_ == LockMode::Exclusive || ::flock(fd_, LOCK_EX | LOCK_NB) == 0)
        ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
}

void holdScratchFile(int fd)
{
    // Whoever looks whether it is abandoned holds it for an instant, so a
    // refusal is tried again for a while; without the lock, the file's age
    // alone keeps it.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
            return;
        ::usleep(1000);
    }
}

int removeAbandonedScratchFiles(const QString& folder, const QString& pattern)
{
    const QDir dir(folder);
    int removed = 0;
    for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System))
        removed += abandoned(QFile::encodeName(dir.filePath(name))) ? 1 : 0;
    return removed;
}

QString buildLockFileName(const QString& code)
{
    return QStringLiteral("Conta") + code + QStringLiteral(".$$$");
}

QString companyLockFile(const QString& companyFile)
{
    // Beside the file a link leads to, so that every code and folder that
    // reaches one file shares its lock.
    const QFileInfo info(realCompanyFile(companyFile));
    return info.dir().filePath(buildLockFileName(companyCodeOfFile(info.fileName())));
}

QString lockNotCreatedText(const LockFile& lock)
{
    return QStringLiteral("No se puede crear el fichero de bloqueo ") + QDir::toNativeSeparators(lock.path())
           + QStringLiteral(": ") + fileErrorText(lock.creationError()) + u'.';
}

QString companyInUseText(const QString& code)
{
    return QStringLiteral("La empresa ") + code
           + QStringLiteral(" está siendo utilizada por otro proceso.\r\nInténtelo de nuevo más tarde.");
}

}  // namespace lodrix
