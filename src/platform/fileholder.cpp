/*
 * Finds which other process holds a POSIX lock on a file by scanning the kernel's lock list,
 * without ever opening the file. The one-argument overload stats the file for its device numbers
 * and inode, reads /proc/locks, and names a process from /proc/<pid>/comm. The parsing overload
 * keeps the first writer and the first reader that match the file, and reports the writer if there
 * is one.
 */
#include "platform/fileholder.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace lodrix {

QString otherProgramHolding(const QString& locks, unsigned major, unsigned minor, quint64 inode, qint64 ownPid,
                            const std::function<QString(qint64 pid)>& name)
{
    qint64 writer = 0;
    qint64 reader = 0;
    for (const QString& line : locks.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // "1: POSIX  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"; a lock still
        // waited for has "->" after its number, and one of an open file
        // description (not a process's) the process -1.
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        // A line with fewer than six fields cannot hold both a process and a file id, and a lock
        // still being waited for holds nothing yet.
        if (f.size() < 6 || f.at(1) == QLatin1String("->"))
            continue;
        const qint64 pid = f.at(4).toLongLong();
        const QStringList id = f.at(5).split(QLatin1Char(':'));
        // This process's own locks are skipped, and so is the -1 that open-file-description locks
        // show in place of a process.
        if (pid <= 0 || pid == ownPid || id.size() != 3)
            continue;
        bool majorOk = false;
        bool minorOk = false;
        bool inodeOk = false;
        // The major and minor numbers are hex and the inode is decimal, so "fe:00:5678" matches
        // major 254, minor 0 and inode 5678.
        if (id.at(0).toUInt(&majorOk, 16) != major || id.at(1).toUInt(&minorOk, 16) != minor
            || id.at(2).toULongLong(&inodeOk) != inode || !majorOk || !minorOk || !inodeOk)
            continue;
        // Only the first lock of each kind is kept, so the process named is the earliest listed
        // writer or reader.
        qint64& holder = f.at(3) == QLatin1String("WRITE") ? writer : reader;
        if (holder == 0)
            holder = pid;
    }
    const qint64 pid = writer != 0 ? writer : reader;
    if (pid == 0)
        return {};
    const QString program = name(pid).trimmed();
    // A comm of "vim\n" gives "vim, proceso 1234"; an empty or unreadable name gives just "proceso
    // 1234".
    return (program.isEmpty() ? QString() : program + QStringLiteral(", ")) + QStringLiteral("proceso ")
           + QString::number(pid);
}

QString otherProgramHolding(const QString& fileName)
{
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return {};
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return {};
    return otherProgramHolding(QString::fromLatin1(locks.readAll()), ::major(st.st_dev), ::minor(st.st_dev),
                               quint64(st.st_ino), qint64(::getpid()), [](qint64 pid) {
                                   QFile comm(QStringLiteral("/proc/") + QString::number(pid) + QStringLiteral("/comm"));
                                   return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll())
                                                                         : QString();
                               });
}

}  // namespace lodrix
