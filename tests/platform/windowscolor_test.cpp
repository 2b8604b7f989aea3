/*
 * Checks that windowsColor reads a number as a Windows colour, with red in the low byte, then
 * green, then blue. A fraction is dropped, and a negative number or NaN gives an invalid QColor.
 */
#include "platform/windowscolor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lodrix {
namespace {

TEST(WindowsColorTest, RedIsTheLowByteAndNegativeIsNoColour)
{
    const struct {
        double value;
        QColor expected;
    } cases[] = {
        {0, QColor(0, 0, 0)},
        {255, QColor(255, 0, 0)},
        {65280, QColor(0, 255, 0)},
        {16711680, QColor(0, 0, 255)},
        {16777215, QColor(255, 255, 255)},
        {12648447, QColor(255, 255, 192)},
        // Forms keep numbers as doubles: the fraction is dropped.
        {255.9, QColor(255, 0, 0)},
        {-1, QColor()},
        {-16777215, QColor()},
        {std::nan(""), QColor()},
    };
    for (const auto& c : cases) {
        const QColor color = windowsColor(c.value);
        // Validity is compared first, so an invalid case never reaches the rgb comparison.
        EXPECT_EQ(color.isValid(), c.expected.isValid()) << c.value;
        if (c.expected.isValid()) {
            EXPECT_EQ(color.rgb(), c.expected.rgb()) << c.value;
        }
    }
}

}  // namespace
}  // namespace lodrix
