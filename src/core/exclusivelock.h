#pragma once
// Lock files: held shared by every process that has a company open, and
// exclusively by what must have the company to itself (a rebuild, a code
// change, a backup). Nobody waits: a lock that cannot be had at once is
// refused. A file left behind by a process that died does not block, as
// only a live holder's lock counts.

#include <QString>

namespace lodrix {

enum class LockMode { Shared, Exclusive };

class LockFile {
public:
    // Why a lock was refused: the file is held shared (a company open
    // somewhere), held exclusively, or could not be made at all.
    enum class Refusal { None, HeldShared, HeldExclusive, NotCreated };

    LockFile(const QString& path, LockMode mode);
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    bool acquired() const { return fd_ >= 0; }
    Refusal refusal() const { return refusal_; }
    // Refused because somebody holds it: a folder where the file cannot
    // be made cannot hold anyone's lock either.
    bool heldElsewhere() const { return refusal_ == Refusal::HeldShared || refusal_ == Refusal::HeldExclusive; }
    // Why the file could not be made (errno), when refused as NotCreated.
    int creationError() const { return creationError_; }
    const QString& path() const { return path_; }

private:
    void release();

    QString path_;
    LockMode mode_;
    int fd_ = -1;
    Refusal refusal_ = Refusal::None;
    int creationError_ = 0;
};

class ExclusiveLockFile : public LockFile {
public:
    explicit ExclusiveLockFile(const QString& path) : LockFile(path, LockMode::Exclusive) {}
};

// The lock file of a company file: "Conta" + code + ".$$$" beside it.
QString companyLockFile(const QString& companyFile);
// Its name alone, which a build also takes while it makes the file.
QString buildLockFileName(const QString& code);

// Marks a scratch file (the image a check copies a company into) as in use
// for as long as the descriptor stays open.
void holdScratchFile(int fd);
// Removes the scratch files of the folder whose names match the pattern when
// no live process holds them (and nobody wrote them in the last seconds):
// left by a program that died while it used them. Answers how many went.
int removeAbandonedScratchFiles(const QString& folder, const QString& pattern);

// Said when a company cannot be had because another process uses it.
QString companyInUseText(const QString& code);
// Said when a lock file could not be made: where and why.
QString lockNotCreatedText(const LockFile& lock);

}  // namespace lodrix
