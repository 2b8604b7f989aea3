/*
 * Writes a zip archive of company files through minizip. The zip's file functions are routed to a
 * descriptor that PendingArchive owns, so the destination name appears only once the archive is
 * complete. BackupWriter::run sums the files' sizes for the progress and hands them to a
 * BackupJob. Its run opens the pending archive, copies each file as a deflated entry and commits
 * with fsync and rename. Each copy refuses unsuitable files, takes the company's exclusive lock,
 * lets SQLite roll back an interrupted write, and then streams the file in blocks while checking
 * for a cancel.
 */
#include "lifecycle/backupwriter.h"

#include "core/companycodes.h"
#include "core/exclusivelock.h"
#include "core/tsqlitedatasource.h"
#include "platform/error.h"
#include "platform/workdir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lodrix {

namespace {

// Files of this size or more need zip64 entries; copyOpened asks for them by the file's size.
constexpr ZPOS64_T kZip64From = 0xffffffffULL;
constexpr uLong kDosReadOnly = 1;
// DOS attribute bits for the entry's external attributes: archive is always set, read-only only
// when nobody may write the file.
constexpr uLong kDosArchive = 32;

QString archiveWriteText(const QString& destination)
{
    return QStringLiteral("Error escribiendo en el fichero comprimido ") + destination + QStringLiteral(".");
}

// The archive while it is written: a file of the destination's folder that
// has no name until it is complete (or, where the file system cannot do
// that, a hidden temporary name), so a backup killed at any moment leaves
// nothing that looks like an archive.
class PendingArchive {
public:
    // Leftovers of dead backups go first. Then an unnamed O_TMPFILE is tried in the destination's
    // folder, and a hidden mkostemp name is used only when that kind of file is refused.
    explicit PendingArchive(const QString& destination) : destination_(QFile::encodeName(destination))
    {
        removeLeftovers(destination);
        const QString folderPath = QFileInfo(destination).absolutePath();
        const QByteArray folder = QFile::encodeName(folderPath);
        // The archive holds the companies' data: it gets their files' mode.
        fd_ = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            setPrivateFileMode(fd_, folderPath);
            return;
        }
        // These three codes mean the unnamed file is not available here. Any other error is final
        // and is kept in error_.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            error_ = errno;
            return;
        }
        // For example, "/b/copia.zip" gives "/b/.copia.zip.XXXXXX", and mkostemp replaces the six
        // X's.
        QByteArray name = hiddenName() + ".XXXXXX";
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        named_ = name;
        setPrivateFileMode(fd_, folderPath);
    }

    ~PendingArchive()
    {
        // Without a successful commit the temporary name is removed. An unnamed file disappears
        // with its descriptor.
        if (!named_.isEmpty())
            ::unlink(named_.constData());
        if (fd_ >= 0)
            ::close(fd_);
    }

    PendingArchive(const PendingArchive&) = delete;
    PendingArchive& operator=(const PendingArchive&) = delete;

    int fd() const { return fd_; }
    int error() const { return error_; }

    // Puts the complete archive in the destination's place in one rename.
    bool commit()
    {
        // The archive is flushed before it gets a visible name.
        if (::fsync(fd_) != 0)
            return fail();
        if (named_.isEmpty()) {
            // An unnamed file first gets a hidden name that carries this process's id, the form
            // removeLeftovers recognises. A stale file of that name is unlinked before linkat.
            named_ = hiddenName() + '.' + QByteArray::number(::getpid());
            ::unlink(named_.constData());
            // linkat through /proc/self/fd with AT_SYMLINK_FOLLOW gives an O_TMPFILE file a name.
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, named_.constData(), AT_SYMLINK_FOLLOW) != 0) {
                const int linkError = errno;
                // No file was made, so there is nothing for the destructor to unlink. errno was
                // saved before this line.
                named_.clear();
                error_ = linkError;
                return false;
            }
        }
        // rename replaces an existing archive of that name in one step. On failure named_ stays
        // set, and the destructor removes the temporary file.
        if (::rename(named_.constData(), destination_.constData()) != 0)
            return fail();
        // The name now belongs to the archive, so the destructor must not unlink it.
        named_.clear();
        return true;
    }

private:
    bool fail()
    {
        error_ = errno;
        return false;
    }

    // A backup killed between naming its complete archive and the rename
    // leaves ".<archive>.<pid>": removed once that process is gone.
    static void removeLeftovers(const QString& destination)
    {
        const QFileInfo info(destination);
        const QString prefix = u'.' + info.fileName() + u'.';
        QDir folder(info.absolutePath());
        const QStringList names = folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : names) {
            bool isNumber = false;
            // For example, ".copia.zip.4242" yields pid 4242. A tail that is not a whole number is
            // left alone.
            const qint64 pid = name.mid(prefix.size()).toLongLong(&isNumber);
            // kill with signal 0 only probes. ESRCH means no such process; EPERM means the process
            // exists under another user, so its file stays.
            if (isNumber && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                folder.remove(name);
        }
    }

    QByteArray hiddenName() const
    {
        const int slash = destination_.lastIndexOf('/');
        // "/b/copia.zip" gives "/b/.copia.zip". Without a slash, lastIndexOf returns -1 and the
        // dot goes in front of the whole name.
        return destination_.left(slash + 1) + '.' + destination_.mid(slash + 1);
    }

    QByteArray destination_;
    QByteArray named_;  // the temporary name, while there is one
    int fd_ = -1;
    int error_ = 0;
};

// The zip writer's file functions over the pending archive's descriptor,
// keeping the system's code of a failed write.
struct ArchiveStream {
    int fd = -1;
    // errno of the last failed read or write. streamError reports it, and failWrite puts it in the
    // result.
    int error = 0;
};

voidpf ZCALLBACK streamOpen(voidpf opaque, const void*, int)
{
    // Nothing is opened. The opaque pointer, the ArchiveStream, becomes the stream handle, so the
    // name given to zipOpen2_64 never opens a file.
    return opaque;
}

uLong ZCALLBACK streamRead(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* s = static_cast<ArchiveStream*>(stream);
    const ssize_t n = ::read(s->fd, buffer, size);
    if (n < 0) {
        s->error = errno;
        return 0;
    }
    return uLong(n);
}

uLong ZCALLBACK streamWrite(voidpf, voidpf stream, const void* buffer, uLong size)
{
    auto* s = static_cast<ArchiveStream*>(stream);
    const char* bytes = static_cast<const char*>(buffer);
    uLong written = 0;
    // write may take fewer bytes than asked, so it loops, and EINTR retries.
    while (written < size) {
        const ssize_t n = ::write(s->fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so it is recorded as ENOSPC.
            s->error = n < 0 ? errno : ENOSPC;
            break;
        }
        written += uLong(n);
    }
    return written;
}

ZPOS64_T ZCALLBACK streamTell(voidpf, voidpf stream)
{
    const off_t at = ::lseek(static_cast<ArchiveStream*>(stream)->fd, 0, SEEK_CUR);
    return at < 0 ? ZPOS64_T(-1) : ZPOS64_T(at);
}

long ZCALLBACK streamSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    const int whence = origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END : SEEK_SET;
    return ::lseek(static_cast<ArchiveStream*>(stream)->fd, off_t(offset), whence) < 0 ? -1 : 0;
}

int ZCALLBACK streamClose(voidpf, voidpf)
{
    return 0;  // the pending archive owns the descriptor
}

int ZCALLBACK streamError(voidpf, voidpf stream)
{
    return static_cast<ArchiveStream*>(stream)->error;
}

zip_fileinfo entryInfo(const struct stat& st)
{
    zip_fileinfo info {};
    struct tm local {};
    const time_t modified = st.st_mtime;
    ::localtime_r(&modified, &local);
    if (local.tm_year < 80) {  // DOS dates begin in 1980
        // Earlier times become midnight on the first day DOS dates can hold.
        local = {};
        local.tm_year = 80;
        local.tm_mday = 1;
    }
    // The month stays 0-based and the year is the full year, as minizip's tm_zip takes them.
    info.tmz_date = {uInt(local.tm_sec), uInt(local.tm_min), uInt(local.tm_hour), uInt(local.tm_mday),
                     uInt(local.tm_mon), uInt(local.tm_year + 1900)};
    info.external_fa = kDosArchive;
    // Read-only only when no owner, group or other write bit is set.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        info.external_fa |= kDosReadOnly;
    return info;
}

// A rollback journal left by a crash: SQLite restores the file when it is
// first read, so the archive never holds a half-written company.
void restoreInterruptedWrite(const QString& file)
{
    if (!QFile::exists(file + QStringLiteral("-journal")))
        return;
    // Connecting and reading the schema lets SQLite find the journal and roll it back into the
    // file before the file is copied.
    TSQLITEDATASOURCE db;
    if (!db.CONNECT(file))
        return;
    try {
        db.QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const Error&) {
        // Copied as it is; the copy shows whatever SQLite could not mend.
    }
}

class BackupJob {
public:
    BackupJob(const QString& destination, BackupProgress& progress, qint64 total)
        : destination_(destination), progress_(progress), total_(total)
    {
    }

    BackupResult run(const QStringList& files);

private:
    bool copy(zipFile archive, const QString& file);
    bool copyOpened(zipFile archive, const QString& file, int fd);
    void advance(qint64 bytes);
    bool fail(const QString& text, int code);
    bool failWrite();
    bool cancel();

    QString destination_;
    BackupProgress& progress_;
    qint64 total_;
    qint64 done_ = 0;
    int percent_ = 0;
    ArchiveStream stream_;
    BackupResult result_;
    bool cancelled_ = false;
    // One block-sized buffer, reused for every read of every file.
    QByteArray buffer_ = QByteArray(BackupWriter::kBlockSize, Qt::Uninitialized);
};

bool BackupJob::fail(const QString& text, int code)
{
    result_ = {BackupOutcome::Failed, text, code};
    return false;
}

bool BackupJob::cancel()
{
    cancelled_ = true;
    return false;
}

bool BackupJob::failWrite()
{
    // A write failure with no recorded errno still gets EIO, so its result never carries code 0.
    return fail(archiveWriteText(destination_), stream_.error != 0 ? stream_.error : EIO);
}

void BackupJob::advance(qint64 bytes)
{
    done_ += bytes;
    // For example, 5 MB done of 20 MB gives 25. A total of 0 gives 100 at once without dividing,
    // as does a file that grew past its measured size.
    const int percent = done_ >= total_ ? 100 : int(done_ * 100 / total_);
    // The shown percentage never goes back.
    percent_ = std::max(percent_, percent);
    progress_.progress(percent_);
}

BackupResult BackupJob::run(const QStringList& files)
{
    // On every return path, its destructor disposes of an uncommitted archive.
    PendingArchive pending(destination_);
    if (pending.fd() < 0)
        return {BackupOutcome::Failed,
                QStringLiteral("Error al abrir o crear el fichero comprimido ") + destination_ + QStringLiteral("."),
                pending.error()};
    stream_.fd = pending.fd();
    zlib_filefunc64_def functions {streamOpen, streamRead, streamWrite, streamTell, streamSeek, streamClose,
                                   streamError, &stream_};
    const QByteArray name = QFile::encodeName(destination_);
    // The name reaches only streamOpen, which ignores it; every byte goes to the pending
    // descriptor.
    zipFile archive = zipOpen2_64(name.constData(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (!archive)
        return {BackupOutcome::Failed, archiveWriteText(destination_), stream_.error != 0 ? stream_.error : EIO};
    bool ok = true;
    for (const QString& file : files) {
        // Cancel is also checked before each file, so a cancel between files starts no further
        // copy.
        ok = progress_.cancelled() ? cancel() : copy(archive, file);
        if (!ok)
            break;
    }
    // Closed even after a failure or a cancel. The archive is then discarded without a name.
    const bool closed = zipClose(archive, nullptr) == ZIP_OK;
    // A cancel pressed during the last block still counts.
    if (cancelled_ || (ok && progress_.cancelled()))
        return {BackupOutcome::Cancelled, {}, 0};
    if (!ok)
        return result_;
    // A failed close, or any write error the stream saw, fails the backup even when every file was
    // copied.
    if (!closed || stream_.error != 0) {
        failWrite();
        return result_;
    }
    // Only now does the destination name appear; until here an existing archive of that name is
    // untouched.
    if (!pending.commit())
        return {BackupOutcome::Failed, archiveWriteText(destination_), pending.error()};
    // Makes the bar end at 100 when files shrank or were empty.
    if (percent_ < 100)
        progress_.progress(100);
    return {BackupOutcome::Done, {}, 0};
}

bool BackupJob::copy(zipFile archive, const QString& file)
{
    const QString fileName = QFileInfo(file).fileName();
    const QString openText = QStringLiteral("Error al abrir el fichero ") + fileName + QStringLiteral(".");
    // Opening a FIFO for reading waits for a writer for ever.
    if (const QString problem = companyFileProblem(file); !problem.isEmpty())
        return fail(QStringLiteral("No se puede copiar el fichero ") + fileName + QStringLiteral(": ") + problem
                        + u'.',
                    0);
    // Held while the file is copied: nobody opens, rebuilds or renames the
    // company meanwhile, and an open company refuses it.
    ExclusiveLockFile lock(companyLockFile(file));
    // A company open in this process or locked by another is reported with the in-use code, so the
    // result text asks the user to close the companies.
    if (TSQLITEDATASOURCE::isConnected(file) || lock.heldElsewhere())
        return fail(openText, kFileInUseCode);
    // Runs after the lock is taken, so the rolled-back file is the one copied.
    restoreInterruptedWrite(file);
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(openText, errno);
    // The descriptor is closed whatever copyOpened returns.
    const bool ok = copyOpened(archive, file, fd);
    ::close(fd);
    return ok;
}

bool BackupJob::copyOpened(zipFile archive, const QString& file, int fd)
{
    const QString fileName = QFileInfo(file).fileName();
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(QStringLiteral("Error al abrir el fichero ") + fileName + QStringLiteral("."), errno);
    const zip_fileinfo info = entryInfo(st);
    const QByteArray entryName = fileName.toLocal8Bit();
    // Raw deflate (negative window bits) at BackupWriter::kLevel. zip64 is asked for only when the
    // file has at least kZip64From bytes.
    if (zipOpenNewFileInZip4_64(archive, entryName.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                BackupWriter::kLevel, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                0, 0, ZPOS64_T(st.st_size) >= kZip64From ? 1 : 0)
        != ZIP_OK)
        return failWrite();
    for (;;) {
        const ssize_t n = ::read(fd, buffer_.data(), size_t(buffer_.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(QStringLiteral("Error leyendo del fichero ") + fileName + QStringLiteral("."), errno);
        if (n == 0)
            break;
        // A short read is fine: whatever arrived is written, and reading goes on until read
        // returns 0.
        if (zipWriteInFileInZip(archive, buffer_.constData(), unsigned(n)) != ZIP_OK)
            return failWrite();
        advance(n);
        // Checked after each block, so a cancel stops in the middle of a file.
        if (progress_.cancelled())
            return cancel();
    }
    // failWrite returns false, so the result is true only when the entry closes cleanly.
    return zipCloseFileInZip(archive) == ZIP_OK || failWrite();
}

}  // namespace

BackupWriter::BackupWriter(QString destination, QStringList files)
    : destination_(std::move(destination)), files_(std::move(files))
{
}

BackupResult BackupWriter::run(BackupProgress& progress)
{
    // Sizes are taken up front for the progress; a file missing now counts as 0 bytes.
    qint64 total = 0;
    for (const QString& file : files_)
        total += QFileInfo(file).size();
    return BackupJob(destination_, progress, total).run(files_);
}

}  // namespace lodrix
