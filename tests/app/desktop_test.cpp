// Real windows under a virtual display with a window manager (Xvfb and
// openbox), keys and clicks given through the X server as a user gives them:
// which window is in front and which one takes input, which the offscreen
// platform cannot tell. DesktopWindows starts the display and the window
// manager and runs DesktopScenario in a second process of this program on
// them; it is skipped where Xvfb, openbox or xdotool is not installed.
// With LODRIX_DESKTOP_SHOTS naming a folder, the screen is saved there at
// each step; with LODRIX_DESKTOP_TRACE set, each step is named as it runs.

#include "bookguard.h"
#include "app/principal.h"
#include "app/programfeatures.h"
#include "core/companyui.h"
#include "core/empresas.h"
#include "core/ui/programwindows.h"
#include "core/ui/help.h"
#include "help/ui/thelpviewer.h"
#include "journal/entrymodel.h"
#include "journal/ui/tdiario.h"
#include "accounts/ui/subcuentas.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/sqlitedatasource.h"
#include "printing/previewwindow.h"
#include "printing/timprimir.h"
#include "printing/tpreviewcontrol.h"
#include "printing/tprinter.h"
#include "reports/ui/tsumasaldos.h"
#include "tax/ui/tmodelo303.h"

#include "fakeprinterbackend.h"
#include "pdftools.h"
#include "recordingprompter.h"
#include "testcompany.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <functional>

using namespace lodrix;

namespace {

const char* const kChildSwitch = "LODRIX_DESKTOP_CHILD";

// --- The scenarios, in the second process -----------------------------------

void xdotool(const QStringList& args)
{
    QProcess::execute(QStringLiteral("xdotool"), args);
}

void pressKey(const char* key)
{
    xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
}

void clickAt(const QPoint& global)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
             QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
}

void clickOn(const QWidget* widget)
{
    clickAt(widget->mapToGlobal(widget->rect().center()));
}

// The window that has the keyboard: the window manager's active window.
bool takesInput(const QWidget* window)
{
    if (!window || !window->isVisible() || QGuiApplication::focusWindow() != window->windowHandle())
        return false;
    QProcess active;
    active.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    active.waitForFinished();
    return active.readAllStandardOutput().trimmed().toULongLong() == window->winId();
}

bool waitUntil(const std::function<bool()>& ready)
{
    return QTest::qWaitFor(ready, 10000);
}

void shot(const char* name)
{
    const QString folder = qEnvironmentVariable("LODRIX_DESKTOP_SHOTS");
    if (folder.isEmpty())
        return;
    QApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// Whether the window is the one on top at a point of the screen, as the X
// server stacks them (Qt walks the server's window tree down from the root).
bool onTopAt(const QWidget* window, const QPoint& global)
{
    return window && QGuiApplication::topLevelAt(global) == window->windowHandle();
}

// Puts `window` over the right half of `dialog`, so that the dialog's left
// part can be clicked; answers a point where both lie.
QPoint overlapRightHalf(QWidget* window, const QWidget* dialog)
{
    const QRect d = dialog->frameGeometry();
    const QPoint to(d.center().x(), d.top() + 10);
    window->move(to);
    // The window manager moves it in its own time: a click sent before
    // would land on the window still covering the dialog.
    (void)QTest::qWaitFor([&] { return (window->frameGeometry().topLeft() - to).manhattanLength() <= 2; }, 5000);
    return QPoint(d.center().x() + 40, d.center().y());
}

// Clicks the dialog beside the window over it and answers whether the window
// is still on top there once the window manager has dealt with the click.
bool staysAboveAfterAClickOn(QWidget* window, const QWidget* dialog, const char* shotName)
{
    const QPoint both = overlapRightHalf(window, dialog);
    clickAt(dialog->mapToGlobal(QPoint(6, dialog->height() / 2)));
    // On a loaded machine the window manager takes its time over the click:
    // it has dealt with it once the dialog is the active window.
    (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }, 5000);
    QTest::qWait(700);
    // The manager restacks the window over its dialog after raising the
    // dialog; under load that second step comes late, so it is waited for.
    const bool above = QTest::qWaitFor([&] { return onTopAt(window, both); }, 5000);
    shot(shotName);
    return above;
}

// Steps run one after another by a polling timer, so they go on inside the
// modal loops that the steps themselves open.
class Steps {
public:
    void add(const char* what, std::function<bool()> ready, std::function<void()> act)
    {
        steps_.push_back({what, std::move(ready), std::move(act)});
    }
    // Runs until every step has run; false (naming the step) when one waited
    // too long.
    bool run(QString* stuck)
    {
        QTimer timer;
        QElapsedTimer waited;
        waited.start();
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (busy_ || next_ >= steps_.size())
                return;
            Step& step = steps_[next_];
            if (!step.ready()) {
                if (waited.elapsed() > 15000) {
                    failed_ = QString::fromLatin1(step.what);
                    next_ = steps_.size();
                    // Out of every modal loop the steps opened, so the test ends.
                    while (QWidget* modal = QApplication::activeModalWidget()) {
                        if (auto* dialog = qobject_cast<QDialog*>(modal))
                            dialog->reject();
                        else
                            modal->close();
                        QApplication::processEvents();
                    }
                }
                return;
            }
            if (qEnvironmentVariableIsSet("LODRIX_DESKTOP_TRACE"))
                qInfo("step: %s", step.what);
            busy_ = true;
            // The window manager may still be placing a window just shown:
            // a click goes where the window has come to rest.
            QTest::qWait(300);
            ++next_;
            waited.restart();
            step.act();  // may open a modal loop, in which the later steps run
            busy_ = false;
        });
        timer.start(50);
        (void)QTest::qWaitFor([this] { return next_ >= steps_.size() && !busy_; }, 120000);
        *stuck = next_ < steps_.size() ? QString::fromLatin1(steps_[next_].what) : failed_;
        return stuck->isEmpty();
    }

private:
    struct Step {
        const char* what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool busy_ = false;
    QString failed_;
};

TImprimir* activePrintDialog()
{
    return dynamic_cast<TImprimir*>(QApplication::activeModalWidget());
}

// The print dialog the last step opened, answered by the keyboard: "Pantalla"
// chosen and accepted, so the preview opens; the screen saved first when a
// name is given.
void addPrintOnScreen(Steps& steps, const char* shotName = nullptr)
{
    steps.add("the print dialog takes input", [] { return activePrintDialog() && takesInput(activePrintDialog()); },
              [shotName] {
                  if (shotName)
                      shot(shotName);
                  activePrintDialog()->destinationButton(PrintDestination::Pantalla)->setFocus();
                  pressKey("space");
              });
    steps.add("\"Pantalla\" is chosen",
              [] {
                  return activePrintDialog()
                         && activePrintDialog()->destinationButton(PrintDestination::Pantalla)->isChecked();
              },
              [] {
                  activePrintDialog()->acceptButton()->setFocus();
                  pressKey("space");
              });
}

class DesktopScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(kChildSwitch))
            GTEST_SKIP() << "run by DesktopWindows on a virtual display";
        registerProgramFeatures();
        installHelpViewer();
        ASSERT_TRUE(test::createTestCompany("001", QStringLiteral("Uno"), 2024, QStringLiteral("S")));
        window = std::make_unique<TPrincipal>();
        OPRINCIPAL() = window.get();
        setCompanyUi(window.get());
        setMainFolder(window->oPages);
        EMPABRIR("001");
        company = OEMPRE();
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(waitUntil([this] { return takesInput(window.get()); }));
    }
    void TearDown() override
    {
        if (!window)
            return;
        delete activeHelpViewer();
        closeAllCompanies();
        setMainFolder(nullptr);
        setCompanyUi(nullptr);
        OPRINCIPAL() = nullptr;
        window.reset();
        setHelpViewer({});
    }
    static QString page() { return activeHelpViewer() ? activeHelpViewer()->currentPage() : QString(); }

    test::WorkingFolder folder;
    test::RecordingPrompter prompts;
    std::unique_ptr<TPrincipal> window;
    TEMPRESA* company = nullptr;
};

// F1 in a modal dialog brings the help in front of it, taking clicks and
// keys while the dialog stays open; Esc closes it.
TEST_F(DesktopScenario, F1FromAModalDialogShowsTheHelpInFrontAndTakingInput)
{
    TSumaSaldos dialog(window.get(), company);
    Steps steps;
    steps.add("the dialog takes input", [&] { return takesInput(&dialog); }, [] { pressKey("F1"); });
    steps.add("the help is in front", [] { return page() == u"sumasaldos.html" && takesInput(activeHelpViewer()); },
              [] {
                  shot("help-over-dialog");
                  QListWidget* contents = activeHelpViewer()->contentsList();
                  QListWidgetItem* diario = contents->findItems(QStringLiteral("Diario"), Qt::MatchExactly).value(0);
                  ASSERT_NE(diario, nullptr);
                  contents->scrollToItem(diario);
                  clickAt(contents->viewport()->mapToGlobal(contents->visualItemRect(diario).center()));
              });
    // A click on the dialog leaves the help above it: it is the dialog's own.
    steps.add("the click changes the page", [] { return page() == u"diario.html"; }, [&] {
        EXPECT_TRUE(staysAboveAfterAClickOn(activeHelpViewer(), &dialog, "dialog-clicked-help-above"))
            << "the help fell behind its dialog";
        activeHelpViewer()->activateWindow();
    });
    steps.add("the help takes input again", [] { return takesInput(activeHelpViewer()); },
              [] { pressKey("Escape"); });
    steps.add("Esc closes the help", [] { return activeHelpViewer() == nullptr; }, [&] { dialog.reject(); });
    QTimer::singleShot(0, &dialog, [&] { dialog.exec(); });
    QString stuck;
    EXPECT_TRUE(steps.run(&stuck)) << "waited in vain: " << stuck.toStdString();
    dialog.reject();
}

// F1 in the journal, in the subaccounts and in the main window opens their
// topics.
TEST_F(DesktopScenario, F1InTheListWindowsAndTheMainWindowOpensTheirTopics)
{
    const struct {
        const char* what;
        std::function<void()> open;
        const char* page;
    } cases[] = {
        {"journal", [this] { DIARIO(company); }, "diario.html"},
        {"subaccounts", [this] { SUBCUENTAS(company); }, "subcuentas.html"},
        {"main window",
         [this] {
             closeAllCompanies();
             window->setFocus();
         },
         "home.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        window->activateWindow();
        ASSERT_TRUE(waitUntil([this] { return takesInput(window.get()); }));
        QApplication::processEvents();
        pressKey("F1");
        EXPECT_TRUE(waitUntil([&] { return page() == QString::fromLatin1(c.page) && takesInput(activeHelpViewer()); }))
            << page().toStdString();
        shot(c.page);
        pressKey("Escape");
        EXPECT_TRUE(waitUntil([] { return activeHelpViewer() == nullptr; }));
    }
}

// "Pantalla" from the 303's dialog: the preview comes in front and takes
// input, and its print button prints on the PDF printer (the only printer
// here) into the file asked for.
TEST_F(DesktopScenario, The303PreviewFromItsDialogIsInFrontAndPrintsToAPdf)
{
    setClockForTesting([] { return QDateTime(QDate(2024, 8, 10), QTime(9, 0)); });
    test::writeFixtureRows(
        *company->database(),
        QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,Libro,FAsiento,Base1,TipoIva1,Iva1,Base,IVA,"
                       "TotalFact) VALUES('R',?,'F-1','000001','E',?,1000,21,210,1000,210,1210)"),
        {Value(QDate(2024, 5, 1)), Value(QDate(2024, 5, 1))});
    TPrinter printer(std::make_unique<test::FakePrinterBackend>(QStringList{}, folder.path()));
    installPrinter(&printer);
    const QString pdf = folder.file(QStringLiteral("modelo303.pdf"));
    printer.pdfFileChooser = [&](QWidget*, const QString&) { return pdf; };

    TModelo303 dialog(window.get(), company);
    QWidget* preview = nullptr;
    Steps steps;
    // Keys through the X server go to the window that takes input: the
    // space bar presses the button or option that has the focus.
    steps.add("the 303 takes input", [&] { return takesInput(&dialog); }, [&] {
        dialog.oAceptar->setFocus();
        pressKey("space");
    });
    addPrintOnScreen(steps, "print-dialog");
    steps.add("the preview is in front",
              [&] {
                  for (QObject* child : dialog.children())
                      if (auto* shown = dynamic_cast<PreviewWindow*>(child))
                          preview = shown;
                  return preview && takesInput(preview);
              },
              [&] {
                  shot("preview-over-303");
                  // A click on the 303 leaves its preview above it.
                  EXPECT_TRUE(staysAboveAfterAClickOn(preview, &dialog, "303-clicked-preview-above"))
                      << "the preview fell behind its dialog";
                  auto* control = preview->findChild<TPreviewControl*>();
                  clickOn(control->toolBar()->widgetForAction(control->printAction()));
              });
    steps.add("the PDF is written", [&] { return QFile::exists(pdf); }, [&] {
        preview->close();
        dialog.reject();
    });
    QTimer::singleShot(0, &dialog, [&] { dialog.exec(); });
    QString stuck;
    EXPECT_TRUE(steps.run(&stuck)) << "waited in vain: " << stuck.toStdString();
    dialog.reject();
    installPrinter(nullptr);
    setClockForTesting({});
    const QString text = test::pdfPageTexts(pdf).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("303"))) << text.left(400).toStdString();
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'|').toStdString();
}

// The trial balance to the screen, then from its preview to the PDF
// printer: the file holds the listing's text, its figures readable.
TEST_F(DesktopScenario, AListingPrintedFromItsPreviewHoldsItsFigures)
{
    setClockForTesting([] { return QDateTime(QDate(2024, 8, 10), QTime(9, 0)); });
    company->database()->Execute(QStringLiteral("INSERT OR IGNORE INTO Subcuentas(Codigo,Titulo,Tipo) "
                                                "VALUES('5720000001','Banco de pruebas','D'),"
                                                "('7000000001','Ventas de pruebas','H')"));
    EntryModel entry(*company);
    entry.Load(QDate(2024, 3, 1), QStringLiteral("??????"));
    for (const auto& [cuenta, dh] : {std::pair{"5720000001", "D"}, std::pair{"7000000001", "H"}}) {
        LineCells cells;
        cells.cuenta = QString::fromLatin1(cuenta);
        cells.dh = QString::fromLatin1(dh);
        cells.concepto = QStringLiteral("Venta");
        (cells.dh == QLatin1String("D") ? cells.debe : cells.haber) = Amount::fromCents(123456789);
        entry.SaveLin(entry.lineCount(), 1, cells);
    }
    ASSERT_TRUE(showOutcome(entry.BtnSaveClick()));
    TPrinter printer(std::make_unique<test::FakePrinterBackend>(QStringList{}, folder.path()));
    installPrinter(&printer);
    const QString pdf = folder.file(QStringLiteral("sumas.pdf"));
    QString proposed;
    printer.pdfFileChooser = [&](QWidget*, const QString& name) {
        proposed = name;
        return pdf;
    };

    TSumaSaldos dialog(window.get(), company);
    PreviewWindow* preview = nullptr;
    Steps steps;
    steps.add("the trial balance takes input", [&] { return takesInput(&dialog); }, [&] {
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text().remove(u'&') == u"Aceptar")
                b->setFocus();
        pressKey("space");
    });
    addPrintOnScreen(steps);
    steps.add("the preview is in front",
              [&] {
                  for (QWidget* w : QApplication::topLevelWidgets())
                      if (auto* shown = dynamic_cast<PreviewWindow*>(w); shown && shown->isVisible())
                          preview = shown;
                  return preview && takesInput(preview);
              },
              [&] {
                  shot("trial-balance-preview");
                  const QRect area = preview->screen()->availableGeometry();
                  EXPECT_TRUE(area.contains(preview->frameGeometry())) << "the preview sticks out of the screen";
                  auto* control = preview->findChild<TPreviewControl*>();
                  clickOn(control->toolBar()->widgetForAction(control->printAction()));
              });
    steps.add("the PDF is written", [&] { return QFile::exists(pdf); }, [&] { pressKey("Escape"); });
    steps.add("Esc closes the preview", [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<PreviewWindow*>(w) && w->isVisible())
                return false;
        return true;
    }, [] {});
    QTimer::singleShot(0, &dialog, [&] {
        if (dialog.exec() == QDialog::Accepted)
            dialog.Listar();
    });
    QString stuck;
    EXPECT_TRUE(steps.run(&stuck)) << "waited in vain: " << stuck.toStdString();
    dialog.reject();
    installPrinter(nullptr);
    setClockForTesting({});
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("Balance de sumas y saldos"))) << proposed.toStdString();
    const QString text = test::pdfPageTexts(pdf).join(u'\n');
    for (const char* figure : {"5720000001", "Banco de pruebas", "1.234.567,89"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(figure))) << figure << " in " << text.left(600).toStdString();
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'|').toStdString();
}

}  // namespace

// --- The virtual display, in the test process -------------------------------

TEST(DesktopWindows, TheScenariosRunUnderAWindowManager)
{
    if (qEnvironmentVariableIsSet(kChildSwitch))
        GTEST_SKIP();
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed";

    // The server chooses a free display and writes its number.
    QProcess server;
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(server.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.canReadLine() || server.waitForReadyRead(100); }, 10000));
    const QString display = u':' + QString::fromLatin1(server.readLine().trimmed());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    QProcess manager;
    manager.setProcessEnvironment(env);
    manager.start(openbox, {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(manager.waitForStarted());
    QTest::qWait(1500);  // the manager takes over the screen

    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(kChildSwitch), QStringLiteral("1"));
    QProcess scenarios;
    scenarios.setProcessEnvironment(env);
    scenarios.setProcessChannelMode(QProcess::MergedChannels);
    scenarios.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DesktopScenario.*")});
    const bool finished = scenarios.waitForFinished(600000);
    const QString output = QString::fromUtf8(scenarios.readAll());
    if (!finished)
        scenarios.kill();
    manager.terminate();
    manager.waitForFinished();
    server.terminate();
    server.waitForFinished();
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(scenarios.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 4 tests"))) << output.toStdString();
}
