/*
 * Checks company lock files and scratch-file cleanup. Any number of shared holders can coexist,
 * but an exclusive holder excludes every other holder, and the lock file goes away once its last
 * holder is released. Abandoned scratch files are removed only if they match the pattern, nobody
 * holds them, and they are old enough.
 */
#include "core/exclusivelock.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

using namespace lodrix;
using Refusal = LockFile::Refusal;

TEST(CompanyLock, OpenCompaniesShareItAndKeepTheExclusiveHoldersOut)
{
    test::TestFolder folder;
    const QString path = companyLockFile(folder.file("Conta001.db"));
    // The lock file sits beside the database with its extension replaced, so Conta001.db maps to
    // Conta001.$$$.
    EXPECT_EQ(path, folder.file("Conta001.$$$"));
    {
        LockFile first(path, LockMode::Shared);
        LockFile second(path, LockMode::Shared);
        EXPECT_TRUE(first.acquired());
        EXPECT_TRUE(second.acquired());
        // An exclusive request is refused while any shared holder remains, and it reports
        // HeldShared.
        ExclusiveLockFile rebuild(path);
        EXPECT_FALSE(rebuild.acquired());
        EXPECT_EQ(rebuild.refusal(), Refusal::HeldShared);
    }
    EXPECT_FALSE(QFile::exists(path));  // the last holder tidies up
    {
        ExclusiveLockFile backup(path);
        ASSERT_TRUE(backup.acquired());
        LockFile open(path, LockMode::Shared);
        ExclusiveLockFile rebuild(path);
        // While an exclusive holder exists, both shared and exclusive requests are refused as
        // HeldExclusive.
        EXPECT_EQ(open.refusal(), Refusal::HeldExclusive);
        EXPECT_EQ(rebuild.refusal(), Refusal::HeldExclusive);
        EXPECT_TRUE(open.heldElsewhere());
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(LockFile(path, LockMode::Shared).acquired());
}

TEST(CompanyLock, AFolderThatCannotHoldTheFileSaysWhy)
{
    test::TestFolder folder;
    ExclusiveLockFile lock(folder.file("missing/Conta001.$$$"));
    EXPECT_FALSE(lock.acquired());
    // A missing folder gives NotCreated, and heldElsewhere stays false because nobody else holds
    // the file.
    EXPECT_EQ(lock.refusal(), Refusal::NotCreated);
    EXPECT_FALSE(lock.heldElsewhere());
}

// A minute after a program died while it used one, its file goes; one just
// made, which its maker locks an instant later, stays.
TEST(ScratchFiles, OnlyThoseNobodyHoldsGoOnceTheirMakingIsOver)
{
    test::TestFolder folder;
    struct Case {
        const char* name;
        qint64 ageSeconds;
        bool held;
        bool removed;
    };
    const Case cases[] = {
        {".comprobacion-muerta", 60, false, true},
        {".comprobacion-viva", 60, true, false},
        {".comprobacion-reciente", 0, false, false},
        {"Conta001.db", 60, false, false},  // not of the pattern
    };
    std::vector<int> holders;
    for (const Case& c : cases) {
        QFile file(folder.file(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Back-dating sets each file's age: sixty seconds counts as abandoned, and zero counts as
        // still being made.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-c.ageSeconds), QFileDevice::FileModificationTime));
        if (c.held) {
            // The open descriptor, registered through holdScratchFile, marks the file as in use.
            holders.push_back(::open(QFile::encodeName(file.fileName()).constData(), O_RDWR | O_CLOEXEC));
            holdScratchFile(holders.back());
        }
    }
    // Only .comprobacion-muerta goes here: viva is held, reciente is too new, and Conta001.db does
    // not match the pattern.
    EXPECT_EQ(removeAbandonedScratchFiles(folder.path(), QStringLiteral(".comprobacion-*")), 1);
    for (const Case& c : cases)
        EXPECT_EQ(QFile::exists(folder.file(QString::fromLatin1(c.name))), !c.removed) << c.name;
    for (int fd : holders)
        ::close(fd);
    // With the descriptors closed, viva is no longer held and is now the one removed; reciente is
    // still too new.
    EXPECT_EQ(removeAbandonedScratchFiles(folder.path(), QStringLiteral(".comprobacion-*")), 1);
}
