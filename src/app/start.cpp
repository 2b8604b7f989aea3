/*
 * Starts the program in a fixed order. prepareApplication sets the application names and the debug
 * flag, and turns Qt's high-DPI scaling off when DpiAware is off; MAIN calls it before building
 * the GuardedApplication, then hands the user's arguments to START. START sets the Spanish locale
 * and Qt translations, installs the widget, error and feature-notice hooks, registers the
 * features, applies the workstation settings, creates the main window, runs the backup check and
 * opens the companies named on the command line.
 */
#include "app/start.h"

#include "app/principal.h"
#include "app/programfeatures.h"
#include "core/backupreminder.h"
#include "core/ui/displayscale.h"
#include "core/empresas.h"
#include "core/ui/errorwindows.h"
#include "core/ui/featurenotice.h"
#include "core/ui/guardedapplication.h"
#include "core/pictures.h"
#include "core/programstate.h"
#include "core/tparametros.h"
#include "books/booktables.h"
#include "platform/ui/widgetseams.h"
#include "platform/prompter.h"
#include "platform/ownedtables.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace lodrix {

namespace {

const QString kTitle = QStringLiteral("Lodrix");

void applyRuntimeDefaults()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    installQtTranslations();
}

}  // namespace

bool installQtTranslations()
{
    // The static keeps the translator for the whole run because QCoreApplication holds only a
    // pointer to it; once one is installed, later calls return true without loading again.
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    auto loaded = std::make_unique<QTranslator>();
    // On a failed load the unique_ptr frees the translator and the static stays null, so a later
    // call tries again.
    if (!loaded->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    translator = loaded.release();
    QCoreApplication::installTranslator(translator);
    return true;
}

void applyWorkstationSettings()
{
    // The display scale is the setting itself: Qt scales for the monitor when
    // DpiAware is on, and the setting multiplies that.
    setDisplayScale(OPARAMETROS().Scale);
    QFont font(OPARAMETROS().Fuente);
    // Only the family comes from the workstation settings; the size and weight are fixed.
    font.setPointSize(8);
    font.setWeight(QFont::Normal);
    QApplication::setFont(font);
}

void prepareApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Varmelotica"));
    QCoreApplication::setApplicationName(kTitle);
    debugMode() = qEnvironmentVariableIsSet("LODRIX_DEBUG");
    // Without DpiAware the program's own scale is the whole scale.
    if (!OPARAMETROS().Load().DpiAware)
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

void START(const QStringList& arguments)
{
    applyRuntimeDefaults();
    installWidgetSeams();
    installErrorWindows();
    installFeatureNotice();
    registerProgramFeatures();
    applyWorkstationSettings();
    createPrincipal();
    // The backup check runs once the main window exists and before any command-line company is
    // opened.
    runAsking([](const Answers& answers) { return CHECKCOPIASEG(answers); });
    openCompaniesFromArguments(arguments);
}

int MAIN(int argc, char* argv[])
{
#ifndef NDEBUG
    // A debug build stops at a write to the books that does not come from Books.
    guardOwnedTables({books::bookTables(), [](const QString& table, const QString& statement) {
                          qFatal("A write to %s outside Books: %s", qPrintable(table), qPrintable(statement));
                      }});
#endif
    // Must come before the application object, because Qt reads QT_ENABLE_HIGHDPI_SCALING when
    // that object is created.
    prepareApplication();
    GuardedApplication app(argc, argv);
    QApplication::setWindowIcon(pictureIcon(QStringLiteral("Cuentas")));
    // mid(1) drops the program's own path, so START sees only the user's arguments.
    START(QApplication::arguments().mid(1));
    return QApplication::exec();
}

}  // namespace lodrix
