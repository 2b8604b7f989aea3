/*
 * With DpiAware off, applyWorkstationSettings uses the configured scale as is (125, so
 * scaledSize(80) gives 100) and sets the configured font family at 8 points.
 */
#include "app/start.h"
#include "core/ui/displayscale.h"
#include "core/tparametros.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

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
