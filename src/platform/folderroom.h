#pragma once
// What a folder's file system offers a large scratch file: the room left
// on it and whether it lies on this machine. A copy made on a network
// folder would cross the link twice and its lock would not be seen by the
// other machines.

#include <QString>

#include <functional>

namespace lodrix {

struct FolderRoom {
    bool reached = false;    // the folder exists and its file system answered
    qint64 freeBytes = 0;    // what an unprivileged process may still write
    bool local = false;      // on a disk of this machine, not a network share
};

FolderRoom folderRoom(const QString& folder);

// For tests: what folderRoom answers instead (nullptr: the file system's).
void setFolderRoomForTests(std::function<FolderRoom(const QString& folder)> room);

}  // namespace lodrix
