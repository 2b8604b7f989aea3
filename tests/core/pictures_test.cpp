#include "core/pictures.h"

#include <gtest/gtest.h>

#include <QFile>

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

TEST(Pictures, ComeFromTheDesktopIconThemeWhenItIsThere)
{
    if (!QFile::exists(QStringLiteral("/usr/share/icons/Adwaita/index.theme")))
        GTEST_SKIP() << "no icon theme installed";
    EXPECT_EQ(pictureIcon(QStringLiteral("Abrir")).name(), QStringLiteral("document-open-symbolic"));
}
