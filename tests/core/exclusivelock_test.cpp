#include "core/exclusivelock.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace lodrix;
using Refusal = LockFile::Refusal;

TEST(CompanyLock, OpenCompaniesShareItAndKeepTheExclusiveHoldersOut)
{
    test::TestFolder folder;
    const QString path = companyLockFile(folder.file("Conta001.db"));
    EXPECT_EQ(path, folder.file("Conta001.$$$"));
    {
        LockFile first(path, LockMode::Shared);
        LockFile second(path, LockMode::Shared);
        EXPECT_TRUE(first.acquired());
        EXPECT_TRUE(second.acquired());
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
    EXPECT_EQ(lock.refusal(), Refusal::NotCreated);
    EXPECT_FALSE(lock.heldElsewhere());
}
