/*
 * Tests the paragraph style helpers. They cover the rule that picks a numbering style after a menu
 * choice, applying and reading back list numbering on the cursor's paragraphs, and round trips of
 * alignment and line spacing through a QTextDocument. Each test builds its own document, so no
 * state carries between them.
 */
#include "editor/paragraphstyle.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

TEST(NumberingRule, TheCurrentStyleTogglesAndAnotherSwitches)
{
    // Choosing the style already in effect turns numbering off, and choosing any other switches to
    // it. bulletsAfterToggle flips between bullets and none in the same way.
    struct Case {
        Numbering current, chosen, after;
    } cases[] = {
        {Numbering::None, Numbering::Arabic, Numbering::Arabic},
        {Numbering::Arabic, Numbering::Arabic, Numbering::None},
        {Numbering::Arabic, Numbering::UpperRoman, Numbering::UpperRoman},
        {Numbering::Bullet, Numbering::LowerLetter, Numbering::LowerLetter},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberingAfterChoice(c.current, c.chosen), c.after) << int(c.current) << "," << int(c.chosen);
    EXPECT_EQ(bulletsAfterToggle(Numbering::None), Numbering::Bullet);
    EXPECT_EQ(bulletsAfterToggle(Numbering::Bullet), Numbering::None);
}

TEST(ParagraphNumbering, EveryStyleIsReadBackAndNoneLeavesTheList)
{
    for (Numbering style : {Numbering::Bullet, Numbering::Arabic, Numbering::LowerLetter, Numbering::UpperLetter,
                            Numbering::LowerRoman, Numbering::UpperRoman}) {
        QTextDocument document;
        document.setPlainText(QStringLiteral("uno\ndos\ntres"));
        QTextCursor cursor(&document);
        // Moving down with KeepAnchor stretches the selection into the second block. So exactly
        // two paragraphs get the list, and the third stays outside it.
        cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor);  // "uno" and "dos"
        setParagraphNumbering(&cursor, style);
        EXPECT_EQ(paragraphNumbering(cursor), style);
        EXPECT_EQ(paragraphNumbering(QTextCursor(document.lastBlock())), Numbering::None);
        ASSERT_NE(cursor.currentList(), nullptr);
        EXPECT_EQ(cursor.currentList()->count(), 2);
        // Setting None takes the blocks out of the list and puts their indent back to 0.
        setParagraphNumbering(&cursor, Numbering::None);
        EXPECT_EQ(paragraphNumbering(QTextCursor(document.firstBlock())), Numbering::None);
        EXPECT_EQ(document.firstBlock().blockFormat().indent(), 0);
    }
}

TEST(ParagraphNumbering, AnotherStyleReplacesTheListInsteadOfNestingIt)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("uno"));
    QTextCursor cursor(&document);
    // A second style on a numbered paragraph replaces its list. The indent stays 1 rather than
    // growing to 2, and the first item's label follows the new style.
    setParagraphNumbering(&cursor, Numbering::Arabic);
    setParagraphNumbering(&cursor, Numbering::UpperLetter);
    EXPECT_EQ(paragraphNumbering(cursor), Numbering::UpperLetter);
    EXPECT_EQ(cursor.currentList()->format().indent(), 1);
    EXPECT_EQ(cursor.currentList()->itemText(document.firstBlock()), QStringLiteral("A)"));
}

TEST(ParagraphFormat, AlignmentAndSpacingCodesRoundTrip)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("texto"));
    QTextCursor cursor(&document);
    for (Alignment a : {Alignment::Center, Alignment::Right, Alignment::Justify, Alignment::Left}) {
        setParagraphAlignment(&cursor, a);
        EXPECT_EQ(paragraphAlignment(cursor), a);
    }
    // Before any spacing is set, a fresh paragraph reads as single spacing.
    EXPECT_EQ(paragraphSpacing(cursor), LineSpacing::Single);
    for (LineSpacing s : {LineSpacing::Double, LineSpacing::OneAndHalf, LineSpacing::Single}) {
        setParagraphSpacing(&cursor, s);
        EXPECT_EQ(paragraphSpacing(cursor), s);
    }
}

}  // namespace
}  // namespace lodrix
