#include "core/pictures.h"

#include <gtest/gtest.h>

using namespace lodrix;

TEST(Pictures, SharedListHasTwentyNineNumberedPictures)
{
    EXPECT_EQ(sharedPictureCount(), 29);
    EXPECT_EQ(sharedPictureName(1), QStringLiteral("Abrir"));
    EXPECT_EQ(sharedPictureName(14), QStringLiteral("Cuentas"));
    EXPECT_EQ(sharedPictureName(29), QStringLiteral("Importar"));
    EXPECT_TRUE(sharedPictureName(0).isEmpty());
    EXPECT_TRUE(sharedPicture(30).isNull());
    for (int i = 1; i <= 29; ++i)
        EXPECT_FALSE(sharedPicture(i).isNull()) << i;
}

TEST(Pictures, EveryNameHasAPictureEvenWithoutTheTheme)
{
    EXPECT_FALSE(pictureIcon(QStringLiteral("NoExiste")).isNull());
    EXPECT_FALSE(pictureIcon(QStringLiteral("Calculadora")).pixmap(16, 16).isNull());
}
