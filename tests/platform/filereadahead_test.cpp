#include "platform/filereadahead.h"
#include "platform/sqlitedatasource.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace lodrix;

// Only a file the process holds open is read ahead: the call has nothing of
// its own to open, so it can never close a descriptor and drop a lock.
TEST(FileReadAhead, OnlyAFileTheProcessHoldsOpenIsReadAhead)
{
    test::TestFolder folder;
    const QString connected = folder.file(QStringLiteral("Conta001.db"));
    SqliteDataSource db;
    ASSERT_TRUE(db.Connect(connected, false));
    db.Execute(QStringLiteral("CREATE TABLE t (a)"));
    const QString closed = folder.file(QStringLiteral("otro.db"));
    QFile(closed).open(QIODevice::WriteOnly);

    EXPECT_TRUE(adviseReadAhead(connected));
    EXPECT_FALSE(adviseReadAhead(closed));
    EXPECT_FALSE(adviseReadAhead(folder.file(QStringLiteral("no-existe.db"))));
    db.Disconnect();
    EXPECT_FALSE(adviseReadAhead(connected));
}
