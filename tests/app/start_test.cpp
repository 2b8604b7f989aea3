#include "app/programfeatures.h"
#include "app/start.h"
#include "core/ui/displayscale.h"
#include "core/features.h"
#include "core/tparametros.h"
#include "recordingprompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QPushButton>

using namespace lodrix;

TEST(Start, WithoutDpiAwarenessTheScaleIsTheSettingItself)
{
    OPARAMETROS().DpiAware = false;
    OPARAMETROS().Scale = 125;
    OPARAMETROS().Fuente = QStringLiteral("Liberation Sans");
    applyWorkstationSettings();
    EXPECT_EQ(displayScale(), 125);
    EXPECT_EQ(scaledSize(80), 100);
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QApplication::font().pointSize(), 8);
    setDisplayScale(100);
}

TEST(Start, QtsOwnDialogsSpeakSpanish)
{
    ASSERT_TRUE(installQtTranslations()) << "qt6-translations-l10n is installed by scripts/setup";
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Cancelar"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text().remove(u'&'), QStringLiteral("Aceptar"));
}

TEST(Start, TheCalculatorSaysSoWhenNoneIsInstalled)
{
    registerProgramFeatures();
    test::RecordingPrompter prompts;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    runFeature(QStringLiteral("CALCULADORA"));
    qputenv("PATH", path);
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("No hay ninguna calculadora instalada en el escritorio.")});
}
