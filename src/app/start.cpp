#include "app/start.h"

#include "app/acercade.h"
#include "core/displayscale.h"
#include "core/empresas.h"
#include "core/programstate.h"
#include "core/tparametros.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QMainWindow>
#include <QProcess>
#include <QShortcut>
#include <QStandardPaths>

namespace lodrix {

namespace {

const QString kTitle = QStringLiteral("Lodrix");

// The desktop calculators looked for, in order, for Ctrl+Alt+C.
const QStringList kCalculators = {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                  QStringLiteral("galculator"), QStringLiteral("mate-calc"), QStringLiteral("xcalc")};

void openCalculator()
{
    for (const QString& name : kCalculators) {
        const QString program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty()) {
            QProcess::startDetached(program, {});
            return;
        }
    }
}

void applyRuntimeDefaults()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}

}  // namespace

void applyWorkstationSettings()
{
    // The display scale is the setting itself: Qt scales for the monitor when
    // DpiAware is on, and the setting multiplies that.
    setDisplayScale(OPARAMETROS().Scale);
    QFont font(OPARAMETROS().Fuente);
    font.setPointSize(8);
    font.setWeight(QFont::Normal);
    QApplication::setFont(font);
}

namespace {

// Until the main window of its own arrives, a plain window keeps the program
// running with the splash, the calculator key and the open companies.
QMainWindow* createMainWindow()
{
    auto* window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(kTitle);
    window->resize(scaledSize(1024), scaledSize(700));
    OPRINCIPAL() = window;
    auto* calculator = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), window);
    calculator->setContext(Qt::ApplicationShortcut);
    QObject::connect(calculator, &QShortcut::activated, window, &openCalculator);
    QObject::connect(window, &QObject::destroyed, [] {
        closeAllCompanies();
        OPRINCIPAL() = nullptr;
    });
    window->setEnabled(false);
    window->show();
    auto* splash = new TAcercade(window);
    splash->showAsSplash();
    return window;
}

}  // namespace

void prepareApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Varmelotica"));
    QCoreApplication::setApplicationName(kTitle);
    // Without DpiAware the program's own scale is the whole scale.
    if (!OPARAMETROS().Load().DpiAware)
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

void START(const QStringList& arguments)
{
    applyRuntimeDefaults();
    applyWorkstationSettings();
    createMainWindow();
    openCompaniesFromArguments(arguments);
}

int MAIN(int argc, char* argv[])
{
    prepareApplication();
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("accessories-calculator")));
    START(QApplication::arguments().mid(1));
    return QApplication::exec();
}

}  // namespace lodrix
