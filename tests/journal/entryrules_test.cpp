#include "books/entryrules.h"
#include "platform/error.h"

#include <gtest/gtest.h>

namespace lodrix::books {
namespace {

// An invoice's block replaced by more, as many or fewer lines: the block's
// numbers are reused, new lines go two above the one before, and a line
// after the block moves only when it would be overtaken.
TEST(EntryRules, LinesReplacingABlockTakeItsNumbersAndPushOnlyWhatTheyOvertake)
{
    struct Case {
        const char* name;
        qint64 before;
        QList<qint64> block;
        qint64 first;
        qsizetype count;
        QList<qint64> after;
        QList<qint64> lines;
        QList<std::pair<qint64, qint64>> moved;
        qint64 last;
    };
    const QList<Case> cases = {
        {"fewer lines", 2, {4, 6, 8}, 4, 2, {10}, {4, 6}, {}, 10},
        {"as many", 2, {4, 6}, 4, 2, {8}, {4, 6}, {}, 8},
        {"more, room left", 2, {4}, 4, 3, {20}, {4, 6, 8}, {}, 20},
        {"more, the next line and the run after it pushed", 2, {4}, 4, 3, {6, 7, 12}, {4, 6, 8}, {{6, 10}, {7, 12}, {12, 14}}, 14},
        {"no block: placed at the number asked", 2, {}, 10, 2, {}, {10, 12}, {}, 12},
        {"no block: never under the line before", 8, {}, 4, 1, {}, {10}, {}, 10},
        {"nothing written, nothing after", 6, {}, 8, 0, {}, {}, {}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<NumberedLine> after;
        for (qint64 n : c.after)
            after << NumberedLine{n * 100, n};
        const BlockNumbers numbers = numberReplacingBlock(c.before, c.block, c.first, c.count, after);
        EXPECT_EQ(numbers.lines, c.lines);
        QList<std::pair<qint64, qint64>> moved;
        for (const auto& [line, to] : numbers.moved) {
            EXPECT_EQ(line.rowId, line.apunte * 100);
            moved.append({line.apunte, to});
        }
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(numbers.last, c.last);
    }
}

// An inserted line takes the number of the line at its place; that line and
// the consecutive run after it move up by one, the last first.
TEST(EntryRules, AnInsertedLinePushesOnlyTheRunOfConsecutiveNumbers)
{
    const QStringList numbers = {QStringLiteral("000002"), QStringLiteral("000004"), QStringLiteral("000005"),
                                 QStringLiteral("000006"), QStringLiteral("000010")};
    const QList<std::pair<qsizetype, QString>> moved = {
        {3, QStringLiteral("000007")}, {2, QStringLiteral("000006")}, {1, QStringLiteral("000005")}};
    EXPECT_EQ(linesMovedByInsertion(numbers, 1), moved);
    EXPECT_EQ(linesMovedByInsertion(numbers, 4), (QList<std::pair<qsizetype, QString>>{{4, QStringLiteral("000011")}}));
    EXPECT_TRUE(linesMovedByInsertion(numbers, 5).isEmpty());
    EXPECT_EQ(appendedLineNumber({}), QStringLiteral("000002"));
    EXPECT_EQ(appendedLineNumber(QStringLiteral("000007")), QStringLiteral("000009"));
}

// Numbers stop at 999999, and the words say which limit and, where the
// user is not looking at it, which entry.
TEST(EntryRules, NumbersPastTheLimitAreRefusedWithTheirEntry)
{
    const EntryKey key{QDate(2024, 3, 1), QStringLiteral("000001")};
    EXPECT_EQ(checkedLineNumber(999999, &key), QStringLiteral("999999"));
    EXPECT_EQ(checkedEntryNumber(999999, key.fecha), QStringLiteral("999999"));
    const auto refusal = [](const std::function<void()>& check) {
        try {
            check();
        } catch (const Error& e) {
            return e.description();
        }
        return QString();
    };
    EXPECT_EQ(refusal([&] { checkedLineNumber(1000000, &key); }),
              QStringLiteral("El asiento 01/03/2024 000001 no admite más apuntes: su numeración pasaría de 999999."));
    EXPECT_EQ(refusal([&] { checkedLineNumber(1000000); }),
              QStringLiteral("El asiento no admite más apuntes: su numeración pasaría de 999999."));
    EXPECT_EQ(refusal([&] { checkedEntryNumber(1000000, key.fecha); }),
              QStringLiteral("La fecha 01/03/2024 no admite más asientos: su numeración pasaría de 999999."));
}

// The first fault of an entry is the one named: a line number past the
// limit, then the balance, then the date; a cent is a difference.
TEST(EntryRules, AnEntrysRefusalNamesItsFirstFault)
{
    struct Case {
        const char* name;
        QStringList numbers;
        QList<qint64> debe, haber;
        QDate fecha;
        const char* refusal;
    };
    const QDate day(2024, 3, 1);
    const QList<Case> cases = {
        {"sound", {"000002", "000004"}, {10001, 0}, {0, 10001}, day, ""},
        {"a cent off", {"000002", "000004"}, {10001, 0}, {0, 10000}, day, "El asiento está descuadrado!"},
        {"no date", {"000002", "000004"}, {100, 0}, {0, 100}, QDate(), "La fecha del asiento no es válida."},
        {"a seven-digit line, unbalanced too", {"000002", "1000000"}, {100, 0}, {0, 1}, QDate(),
         "El asiento no admite más apuntes: su numeración pasaría de 999999."},
        {"no lines", {}, {}, {}, day, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryCheck check;
        for (qsizetype i = 0; i < c.numbers.size(); ++i)
            check.add(c.numbers.at(i), Amount::fromCents(c.debe.at(i)), Amount::fromCents(c.haber.at(i)));
        EXPECT_EQ(check.refusal(c.fecha), QString::fromUtf8(c.refusal));
    }
}

}  // namespace
}  // namespace lodrix::books
