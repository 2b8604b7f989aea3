#include "platform/fileholder.h"

#include <gtest/gtest.h>

using namespace lodrix;

namespace {

// Another program's lock on the file is told by the kernel's list of locks:
// a writer's before a reader's, never this process's own, nor one still
// waited for, nor one of an open file description, nor another file's.
TEST(FileHolder, TheOtherProgramIsFoundInTheListOfLocks)
{
    const auto name = [](qint64 pid) { return pid == 300 ? QString() : QStringLiteral("lodrix\n"); };
    const struct {
        const char* name;
        const char* locks;
        const char* holder;
    } cases[] = {
        {"nobody", "", ""},
        {"a reader", "1: POSIX  ADVISORY  READ 200 fe:00:77 1073741826 1073742335\n", "lodrix, proceso 200"},
        {"the writer first",
         "1: POSIX  ADVISORY  READ 200 fe:00:77 1073741826 1073742335\n"
         "2: POSIX  ADVISORY  WRITE 201 fe:00:77 1073741825 1073741825\n",
         "lodrix, proceso 201"},
        {"this process", "1: POSIX  ADVISORY  WRITE 100 fe:00:77 1073741825 1073741825\n", ""},
        {"still waited for", "1: -> POSIX  ADVISORY  WRITE 202 fe:00:77 1073741825 1073741825\n", ""},
        {"an open file description", "1: OFDLCK ADVISORY  WRITE -1 fe:00:77 0 EOF\n", ""},
        {"another file", "1: POSIX  ADVISORY  WRITE 203 fe:00:78 1073741825 1073741825\n", ""},
        {"another device", "1: POSIX  ADVISORY  WRITE 204 fe:01:77 1073741825 1073741825\n", ""},
        {"without a name", "1: POSIX  ADVISORY  WRITE 300 fe:00:77 1073741825 1073741825\n", "proceso 300"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(otherProgramHolding(QString::fromLatin1(c.locks), 0xfe, 0, 77, 100, name),
                  QString::fromLatin1(c.holder))
            << c.name;
}

}  // namespace
