/*
 * Runs one case in a child copy of this program and evicts files from the system's cache, so the
 * case starts with nothing read. The child gets the run's folder through the environment, is
 * waited on without a time limit, and its last non-empty output line is returned as its figures.
 */
#include "freshprocess.h"

#include "benchcompany.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace lodrix::bench {

QString runFreshCase(const QStringList& arguments)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child's benchFolder() reads this variable and uses it instead of making its own
    // temporary folder.
    environment.insert(QString::fromLatin1(kFreshCaseFolder), benchFolder());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(kFreshCase)} + arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "the case %s failed: %s\n", qPrintable(arguments.join(u' ')),
                     child.readAllStandardError().constData());
        return {};
    }
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Empty parts are skipped, so a trailing newline doesn't leave the last line blank.
    return lines.isEmpty() ? QString() : lines.last();
}

void dropFromCache(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened stops the run instead of letting it measure with a warm cache.
    if (fd < 0)
        std::abort();
    ::fdatasync(fd);  // dirty pages would stay
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

}  // namespace lodrix::bench
