#pragma once
// A lock file held exclusively while the object lives: a second holder, in
// this process or another, is refused. A file left behind by a process that
// died does not block, as only a live holder's lock counts.

#include <QString>

namespace lodrix {

class ExclusiveLockFile {
public:
    explicit ExclusiveLockFile(const QString& path);
    ~ExclusiveLockFile();
    ExclusiveLockFile(const ExclusiveLockFile&) = delete;
    ExclusiveLockFile& operator=(const ExclusiveLockFile&) = delete;

    bool acquired() const { return fd_ >= 0; }

private:
    QString path_;
    int fd_ = -1;
};

}  // namespace lodrix
