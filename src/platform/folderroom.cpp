#include "platform/folderroom.h"

#include <QFile>

#include <mutex>

#include <sys/statfs.h>
#include <sys/statvfs.h>

namespace lodrix {

namespace {

std::mutex roomMutex;

std::function<FolderRoom(const QString&)>& roomForTests()
{
    static std::function<FolderRoom(const QString&)> room;
    return room;
}

// File systems that reach another machine: NFS, SMB and CIFS, AFS, Coda,
// NCP, 9P, Ceph, Lustre, GlusterFS, and every FUSE one (sshfs, and any
// other whose disk cannot be told).
bool isNetwork(unsigned long type)
{
    switch (type) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x5346414F:  // AFS
    case 0x73757245:  // Coda
    case 0x564C:      // NCP
    case 0x01021997:  // 9P
    case 0x00C36400:  // Ceph
    case 0x0BD00BD0:  // Lustre
    case 0x65735546:  // FUSE
    case 0x47504653:  // GPFS
        return true;
    default:
        return false;
    }
}

}  // namespace

FolderRoom folderRoom(const QString& folder)
{
    {
        const std::lock_guard lock(roomMutex);
        if (roomForTests())
            return roomForTests()(folder);
    }
    const QByteArray path = QFile::encodeName(folder);
    struct statvfs space {};
    struct statfs kind {};
    if (::statvfs(path.constData(), &space) != 0 || ::statfs(path.constData(), &kind) != 0)
        return {};
    FolderRoom room;
    room.reached = true;
    room.freeBytes = qint64(space.f_bavail) * qint64(space.f_frsize);
    room.local = !isNetwork(static_cast<unsigned long>(kind.f_type));
    return room;
}

void setFolderRoomForTests(std::function<FolderRoom(const QString& folder)> room)
{
    const std::lock_guard lock(roomMutex);
    roomForTests() = std::move(room);
}

}  // namespace lodrix
