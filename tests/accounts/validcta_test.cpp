/*
 * Table-driven checks of VALID_CTA, which rewrites a typed account code in place into its
 * ten-digit form, and of isSubaccountCode, which accepts only exactly ten digits. Each Expansion
 * pairs what is typed with the expected result, and input outside the accepted forms comes back
 * unchanged.
 */
#include "accounts/validcta.h"

#include <gtest/gtest.h>

using namespace lodrix;

namespace {

struct Expansion {
    const char* typed;
    const char* expanded;
};

class ValidCtaTest : public ::testing::TestWithParam<Expansion> {};

}  // namespace

TEST_P(ValidCtaTest, ExpandsTheTypedCode)
{
    QString code = QString::fromUtf8(GetParam().typed);
    // VALID_CTA changes its argument in place, so code holds the result.
    VALID_CTA(code);
    EXPECT_EQ(code, QString::fromUtf8(GetParam().expanded));
}

// Worked examples: in 43.5 the account 43 is padded to 4300 and 5 is right-aligned in six digits,
// 000005. In 5721234 there is no point and more than four digits, so 5721 is the account and 234
// fills the last six. In 4.1234567 the account becomes 4000 and only 234567 is kept.
INSTANTIATE_TEST_SUITE_P(Codes, ValidCtaTest,
                         ::testing::Values(Expansion{"43.5", "4300000005"},        // account, point, number
                                           Expansion{"572.1", "5720000001"},
                                           Expansion{"57", "5700000000"},          // up to 4: zeros after
                                           Expansion{"4300", "4300000000"},
                                           Expansion{"430012", "4300000012"},      // zeros in the middle
                                           Expansion{"5721234", "5721000234"},
                                           Expansion{"43000.12", "4300000012"},    // account cut to 4
                                           Expansion{"4.1234567", "4000234567"},   // only the last 6 digits
                                           Expansion{"4300.000001", "4300000001"}, // a point counts at any length
                                           Expansion{"4300000001", "4300000001"},  // complete codes stay
                                           Expansion{"43000000012", "43000000012"},
                                           Expansion{"430 1", "430 1"},            // only digits and one point expand
                                           Expansion{"430+1", "430+1"},
                                           Expansion{"430-1", "430-1"},
                                           Expansion{"43.5.1", "43.5.1"},
                                           Expansion{"4a.1", "4a.1"},
                                           Expansion{"", ""}));

TEST(ValidCta, ASubaccountCodeIsExactlyTenDigits)
{
    EXPECT_TRUE(isSubaccountCode("4300000001"));
    // Nine or eleven digits, an embedded blank, a sign, a point and the empty string are all
    // rejected.
    for (const char* code : {"430000001", "43000000011", "430 000001", "430+000001", "430-000001", "43000000.1", ""})
        EXPECT_FALSE(isSubaccountCode(QString::fromLatin1(code))) << code;
}
