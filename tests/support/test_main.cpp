#include "bookguard.h"
#include "promptrule.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef LODRIX_ENGINE_TEST
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include "platform/ui/widgetseams.h"

#include <QApplication>
using TestApplication = QApplication;
#endif

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    // Settings, data folders and the working folder all live in a folder of
    // this run, never in the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("LODRIX_DIR", (home.path() + QStringLiteral("/work")).toUtf8());
    // Temporary files too (a listing's spreadsheet, a test's folder): the
    // program leaves a spreadsheet it opened for the user to read.
    const QString temporary = home.path() + QStringLiteral("/tmp");
    QDir().mkpath(temporary);
    qputenv("TMPDIR", temporary.toUtf8());
    QStandardPaths::setTestModeEnabled(true);

    TestApplication app(argc, argv);
    TestApplication::setOrganizationName(QStringLiteral("Varmelotica"));
    TestApplication::setApplicationName(QStringLiteral("Lodrix"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path() + QStringLiteral("/settings/user"));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, home.path() + QStringLiteral("/settings/system"));
#ifndef LODRIX_ENGINE_TEST
    lodrix::installWidgetSeams();
#endif

    lodrix::test::failOnPromptInWriteTransaction();
    lodrix::test::failOnBookWriteOutsideBooks();

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
