#include "admin/passwordgenerator.h"

#include <gtest/gtest.h>

#include <QHash>

namespace lodrix {
namespace {

TEST(PasswordGenerator, DrawsTenCharactersUniformlyFromTheAlphabet)
{
    constexpr int kPasswords = 10000;
    QHash<QChar, int> counts;
    for (int i = 0; i < kPasswords; ++i) {
        const QString password = generatePassword();
        ASSERT_EQ(password.size(), kGeneratedPasswordLength);
        for (QChar c : password) {
            ASSERT_TRUE(kPasswordAlphabet.contains(c)) << password.toStdString();
            ++counts[c];
        }
    }
    ASSERT_EQ(kPasswordAlphabet.size(), 72);
    // 71 degrees of freedom: with every character equally likely the
    // statistic passes 135 about once in 100000 runs; a byte taken
    // modulo 72, which favours the first 40 characters, gives about 1950.
    const double expected = double(kPasswords) * kGeneratedPasswordLength / kPasswordAlphabet.size();
    double chiSquare = 0;
    for (QChar c : kPasswordAlphabet) {
        const double d = counts.value(c) - expected;
        chiSquare += d * d / expected;
    }
    EXPECT_LT(chiSquare, 135.0);
}

}  // namespace
}  // namespace lodrix
