#pragma once
// Which other program holds a file's locks, as the user knows a program.
// Read from the kernel's list of locks, so the file itself is never opened
// (closing a descriptor of it would drop this process's own locks).

#include <QString>

#include <functional>

namespace lodrix {

// "nombre, proceso 1234" of a process of this computer, other than this
// one, that holds a lock on the file now (a writer's before a reader's);
// "" when none does (it let go, or it works from another computer).
QString otherProgramHolding(const QString& fileName);

// The same, read from a list in the kernel's format, for a file on device
// (major, minor) with that inode; `name` gives a process's name.
QString otherProgramHolding(const QString& locks, unsigned major, unsigned minor, quint64 inode, qint64 ownPid,
                            const std::function<QString(qint64 pid)>& name);

}  // namespace lodrix
