/*
 * Checks the picture set: a numbered list of 29 shared pictures, an icon for any name, icons from
 * the desktop theme when one is installed, and a faded look when disabled.
 */
#include "core/pictures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>

using namespace lodrix;

TEST(Pictures, SharedListHasTwentyNineNumberedPictures)
{
    EXPECT_EQ(sharedPictureCount(), 29);
    EXPECT_EQ(sharedPictureName(1), QStringLiteral("Abrir"));
    EXPECT_EQ(sharedPictureName(14), QStringLiteral("Cuentas"));
    EXPECT_EQ(sharedPictureName(29), QStringLiteral("Importar"));
    // Numbers run from 1 to 29, so 0 and 30 give an empty name and a null picture.
    EXPECT_TRUE(sharedPictureName(0).isEmpty());
    EXPECT_TRUE(sharedPicture(30).isNull());
    for (int i = 1; i <= 29; ++i)
        EXPECT_FALSE(sharedPicture(i).isNull()) << i;
}

TEST(Pictures, EveryNameHasAPictureEvenWithoutTheTheme)
{
    // Even an unknown name gets an icon.
    EXPECT_FALSE(pictureIcon(QStringLiteral("NoExiste")).isNull());
    EXPECT_FALSE(pictureIcon(QStringLiteral("Calculadora")).pixmap(16, 16).isNull());
}

TEST(Pictures, ComeFromTheDesktopIconThemeWhenItIsThere)
{
    // The theme counts as installed when its index file exists; without it the test is skipped
    // rather than failed.
    if (!QFile::exists(QStringLiteral("/usr/share/icons/Adwaita/index.theme")))
        GTEST_SKIP() << "no icon theme installed";
    EXPECT_EQ(pictureIcon(QStringLiteral("Abrir")).name(), QStringLiteral("document-open-symbolic"));
    // The buttons that accept, cancel or go on show a sign, not an initial that
    // reads as an access letter.
    for (const char* name : {"Aceptar", "XA_BMP_OK", "Cancelar", "XA_BMP_CANCEL", "Siguiente", "Verificar"})
        EXPECT_FALSE(pictureIcon(QString::fromLatin1(name)).name().isEmpty()) << name;
}

namespace {

// The summed opacity of a picture's pixels.
qint64 ink(const QPixmap& pixmap)
{
    // Converting first lets qAlpha read each pixel's alpha whatever the source format.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

}  // namespace

TEST(Pictures, ADisabledPictureLooksFadedOut)
{
    for (const char* name : {"Diario", "Cuentas", "XA_BMP_OK"}) {
        const QIcon icon = pictureIcon(QString::fromLatin1(name));
        const qint64 normal = ink(icon.pixmap(32, 32, QIcon::Normal));
        const qint64 disabled = ink(icon.pixmap(32, 32, QIcon::Disabled));
        ASSERT_GT(normal, 0) << name;
        // Normal must be above zero, or the disabled check would pass on an empty picture;
        // disabled must carry under half of normal's opacity.
        EXPECT_LT(disabled, normal / 2) << name;
    }
}
