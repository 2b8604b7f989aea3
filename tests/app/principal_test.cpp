/*
 * Tests for the main window TPrincipal. Each test builds a fresh window, registers it as the
 * company UI and the task panel, then drives companies through EMPABRIR, EMPCERRAR and the close
 * paths. The checks cover the toolbar, the menus, the company panel, the side task groups and the
 * page folder oPages. Modal dialogs are answered from timers by answerEach or whenModal, so calls
 * that block in a dialog's own loop can finish. Some tests change process-wide settings (display
 * scale, help viewer, start-up update check) and set them back before returning.
 */
#include "admin/ui/tpedirclave.h"
#include "admin/ui/tusuarios.h"
#include "app/principal.h"
#include "app/taskgroup.h"
#include "core/ui/displayscale.h"
#include "core/empresas.h"
#include "core/ui/help.h"
#include "core/ui/tform.h"
#include "core/programstate.h"
#include "listwindow/tformfolder.h"
#include "listwindow/tnewfolder.h"
#include "platform/ui/webview.h"
#include "recordingprompter.h"
#include "platform/workdir.h"
#include "testcompany.h"
#include "testfolder.h"
#include "whenmodal.h"
#include "platform/prompter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace lodrix;

namespace {

class PrincipalTest : public ::testing::Test {
protected:
    // Registering the window this way lets company changes made through EMPABRIR reach it. The
    // tests that rebuild the window repeat both calls.
    void SetUp() override
    {
        window = std::make_unique<TPrincipal>();
        setCompanyUi(window.get());
        setTaskPanel(window.get());
    }
    // Companies are closed while the window registered in SetUp is still alive, and only then is
    // the window destroyed.
    void TearDown() override
    {
        closeAllCompanies();
        window.reset();
    }
    // Looks up toolbar actions by their text. Returns null when no action matches, so a renamed
    // action crashes the test that dereferences it.
    QAction* toolAction(const QString& tooltip) const
    {
        for (QAction* a : window->oToolbar1->actions())
            if (a->text() == tooltip)
                return a;
        return nullptr;
    }

    test::WorkingFolder folder;
    test::RecordingPrompter prompts;
    std::unique_ptr<TPrincipal> window;
};

}  // namespace

// With no company open, the company controls must be off while "Abrir empresa..." stays on.
// Opening 001 turns on the Diario tool, the Maestros menu and the company tasks of group 3, shows
// "code - name" in the panel and adds one entry to the companies submenu. EMPCERRAR turns the
// Diario tool off again and empties the panel.
TEST_F(PrincipalTest, CompanyControlsFollowTheOpenCompany)
{
    EXPECT_FALSE(toolAction(QStringLiteral("Diario"))->isEnabled());
    EXPECT_TRUE(toolAction(QStringLiteral("Abrir empresa..."))->isEnabled());
    EXPECT_FALSE(window->oMenu1.maestros->menuAction()->isEnabled());
    EXPECT_FALSE(window->taskGroup(3)->isTaskEnabled(QStringLiteral("Cerrar empresa")));
    EXPECT_FALSE(window->taskGroup(3)->isTaskEnabled(QStringLiteral("Compactar archivos")));

    ASSERT_TRUE(lodrix::test::createTestCompany("001", QStringLiteral("Uno"), 2024, QStringLiteral("S")));
    EMPABRIR("001");
    EXPECT_TRUE(toolAction(QStringLiteral("Diario"))->isEnabled());
    EXPECT_TRUE(window->oMenu1.maestros->menuAction()->isEnabled());
    EXPECT_TRUE(window->taskGroup(3)->isTaskEnabled(QStringLiteral("Cerrar empresa")));
    EXPECT_EQ(window->oEmpresaPanel->text(), QStringLiteral("001 - Uno"));
    EXPECT_EQ(window->oMenu1.empresas->actions().size(), 1);

    EMPCERRAR();
    EXPECT_FALSE(toolAction(QStringLiteral("Diario"))->isEnabled());
    EXPECT_TRUE(window->oEmpresaPanel->text().isEmpty());
}

// The read-only suffix must show in three places: the main panel, the status band of an open page
// and the companies submenu. The band separates code and name with two spaces on each side of the
// dash.
TEST_F(PrincipalTest, ACompanyThatTakesNoWritesSaysSoWhereverItsNameIsShown)
{
    ASSERT_TRUE(lodrix::test::createTestCompany("V01", QStringLiteral("Prueba"), 2024, QStringLiteral("S")));
    EMPABRIR("V01");
    ASSERT_NE(OEMPRE(), nullptr);
    auto* page = new TFormFolder(window->oPages, OEMPRE(), QStringLiteral("TPrueba"));
    page->New();
    window->show();
    auto* band = page->oStatusBar->findChild<QLabel*>();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(window->oEmpresaPanel->text(), QStringLiteral("V01 - Prueba"));
    EXPECT_EQ(band->text(), QStringLiteral("V01  -  Prueba"));

    // As when a check of the open file finds it damaged.
    OEMPRE()->setReadOnly(true);
    // Here SETEMPRESA is what makes the views show the new suffix after setReadOnly.
    SETEMPRESA();
    EXPECT_EQ(window->oEmpresaPanel->text(), QStringLiteral("V01 - Prueba (solo consulta)"));
    EXPECT_EQ(band->text(), QStringLiteral("V01  -  Prueba (solo consulta)"));
    ASSERT_EQ(window->oMenu1.empresas->actions().size(), 1);
    EXPECT_EQ(window->oMenu1.empresas->actions()[0]->text(), QStringLiteral("V01 - Prueba (solo consulta)"));
}

// The notice that the company turned read-only leaves the main window
// inactive a moment: the cell being typed in keeps the focus, so that the
// next keys do not land elsewhere.
TEST_F(PrincipalTest, TheControlBeingTypedInKeepsTheFocusWhenTheCompanyTurnsReadOnly)
{
    ASSERT_TRUE(lodrix::test::createTestCompany("V02", QStringLiteral("Prueba"), 2024, QStringLiteral("S")));
    EMPABRIR("V02");
    auto* page = new TFormFolder(window->oPages, OEMPRE(), QStringLiteral("TPrueba"));
    page->New();
    auto* cell = new QLineEdit(page);
    page->pageLayout()->addWidget(cell);
    window->show();
    QApplication::setActiveWindow(window.get());
    cell->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), cell);

    // A separate top-level widget holds the active window while companiesChanged runs. After the
    // main window is reactivated, the focus must be back on the same cell.
    QWidget notice;
    notice.show();
    QApplication::setActiveWindow(&notice);
    OEMPRE()->setReadOnly(true);
    window->companiesChanged();
    notice.hide();
    QApplication::setActiveWindow(window.get());
    EXPECT_EQ(QApplication::focusWidget(), cell);
}

// A click on a task of the side panel leaves the focus in the page's
// control: a row being typed there is still open when the task runs.
TEST_F(PrincipalTest, AClickOnATaskLeavesTheFocusInThePage)
{
    ASSERT_TRUE(lodrix::test::createTestCompany("V03", QStringLiteral("Prueba"), 2024, QStringLiteral("S")));
    EMPABRIR("V03");
    auto* page = new TFormFolder(window->oPages, OEMPRE(), QStringLiteral("TPrueba"));
    page->New();
    auto* cell = new QLineEdit(page);
    page->pageLayout()->addWidget(cell);
    QWidget* focusAtTheTask = nullptr;
    // The task's action records the focus widget at the moment the task runs.
    window->setGroup(1, QStringLiteral("Prueba"), {{QStringLiteral("Tarea"), 4, [&] { focusAtTheTask = QApplication::focusWidget(); }}});
    window->setGroupVisible(1, true);
    window->setGroupExpanded(1, true);
    window->show();
    QApplication::setActiveWindow(window.get());
    cell->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), cell);

    // The press and release go to the list's viewport at the centre of the first item, so the
    // panel's own mouse handling runs.
    auto* list = window->taskGroup(1)->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    const QPoint task = list->visualItemRect(list->item(0)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, task);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, task);
    QApplication::processEvents();
    // The cell must hold the focus both while the task runs and after it.
    EXPECT_EQ(focusAtTheTask, cell);
    EXPECT_EQ(QApplication::focusWidget(), cell);
}

// Disabling and re-enabling the whole window must not turn the company menus back on while no
// company is open. Archivo stays enabled.
TEST_F(PrincipalTest, CompanyMenusStayDisabledWhenTheSplashEnablesTheWindow)
{
    window->setEnabled(false);
    window->setEnabled(true);
    for (QMenu* m : {window->oMenu1.diario, window->oMenu1.maestros, window->oMenu1.listados})
        EXPECT_FALSE(m->menuAction()->isEnabled()) << m->title().toStdString();
    EXPECT_TRUE(window->oMenu1.archivo->menuAction()->isEnabled());
}

// Answers the modal windows of type W as they come, until the test ends.
template <class W>
void answerEach(QObject* context, std::function<void(W&)> answer)
{
    // The timer is a child of context, so it stops when context is destroyed at the end of the
    // test. Until then it polls every 5 ms.
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, [answer] {
        // Only a visible active modal widget of type W is answered. A window of that type that
        // stays open is answered again on later ticks.
        if (auto* w = dynamic_cast<W*>(QApplication::activeModalWidget()); w && w->isVisible())
            answer(*w);
    });
    timer->start(5);
}

// On a company without users, EMPUSUARIOS asks two questions, shows the users dialog, where the
// first user gets a password, and then a login. Logging in as "administrador" must keep the
// company open, and the stored user name reads "Administrador".
TEST_F(PrincipalTest, TheUsersEntryCreatesTheAdministratorAndLogsInAgain)
{
    ASSERT_TRUE(test::createTestCompany("001", QStringLiteral("Uno"), 2024));
    EMPABRIR("001");
    QObject context;
    answerEach<TUSUARIOS>(&context, [](TUSUARIOS& users) {
        users.users().applyEdit(0, {{}, false, PasswordChoice::Use, QStringLiteral("clave-admin")});
        users.accept();
    });
    answerEach<TPedirClave>(&context, [](TPedirClave& login) {
        login.oUser->setText(QStringLiteral("administrador"));
        login.oPassword->setText(QStringLiteral("clave-admin"));
        login.BtnOkClick();
    });
    // runAsking blocks inside EMPUSUARIOS while the two timers answer its dialogs.
    runAsking(EMPUSUARIOS);
    ASSERT_NE(OEMPRE(), nullptr) << "the login failed and the company was closed";
    EXPECT_EQ(OEMPRE()->user(), QStringLiteral("Administrador"));
    EXPECT_EQ(prompts.questions.size(), 2) << "the two questions of a company without users";
}

// The first CloseApp(true) gets answer 1, so it returns false after one question and leaves both
// companies open. The second CloseApp(true) closes every company and stops oTimer1. The exit task
// then asks nothing.
TEST_F(PrincipalTest, ClosingAsksAndThenClosesEveryCompany)
{
    ASSERT_TRUE(lodrix::test::createTestCompany("001", QStringLiteral("Uno"), 2024, QStringLiteral("S")));
    ASSERT_TRUE(lodrix::test::createTestCompany("002", QStringLiteral("Dos"), 2024, QStringLiteral("S")));
    EMPABRIR("001");
    EMPABRIR("002");
    prompts.answers.enqueue(1);  // no
    EXPECT_FALSE(window->CloseApp(true));
    EXPECT_EQ(prompts.questions, QStringList{QStringLiteral("¿Desea salir del programa?")});
    EXPECT_TRUE(HAYEMPRESAS());
    EXPECT_TRUE(window->CloseApp(true));
    EXPECT_FALSE(HAYEMPRESAS());
    EXPECT_FALSE(window->oTimer1->isActive());

    prompts.questions.clear();
    window->taskGroup(3)->trigger(QStringLiteral("Salir de la aplicación"));
    EXPECT_TRUE(prompts.questions.isEmpty());
}

TEST_F(PrincipalTest, AWindowThatRefusesToCloseCancelsTheExit)
{
    ASSERT_TRUE(lodrix::test::createTestCompany("001", QStringLiteral("Uno"), 2024, QStringLiteral("S")));
    EMPABRIR("001");
    // A page whose Delete returns false makes CloseApp(false) fail and leave the company open, and
    // the exit task of group 3 must fail the same way.
    struct Stubborn : TFormFolder {
        using TFormFolder::TFormFolder;
        bool Delete() override { return false; }  // keeps changes the user did not give up
    };
    auto* page = new Stubborn(window->oPages, OEMPRE(), QStringLiteral("TPrueba"));
    page->New();
    EXPECT_FALSE(window->CloseApp(false));
    EXPECT_TRUE(HAYEMPRESAS());
    window->taskGroup(3)->trigger(QStringLiteral("Salir de la aplicación"));
    EXPECT_TRUE(HAYEMPRESAS()) << "the task's exit is cancelled too";
    delete page;
}

// Closing the only page hides oPages and task groups 1 and 2, and leaves group 3 expanded.
TEST_F(PrincipalTest, ClosingTheLastTabShowsTheCompanyTasksOnly)
{
    ASSERT_TRUE(lodrix::test::createTestCompany("001", QStringLiteral("Uno"), 2024, QStringLiteral("S")));
    EMPABRIR("001");
    auto* page = new TFormFolder(window->oPages, OEMPRE(), QStringLiteral("TPrueba"));
    page->New();
    window->setGroup(1, QStringLiteral("Prueba"), {{QStringLiteral("Tarea"), 4, [] {}}});
    window->show();
    EXPECT_TRUE(window->oPages->isVisible());
    EXPECT_TRUE(window->taskGroup(1)->isVisible());
    ASSERT_TRUE(page->Close());
    EXPECT_FALSE(window->oPages->isVisible());
    EXPECT_FALSE(window->taskGroup(1)->isVisible());
    EXPECT_FALSE(window->taskGroup(2)->isVisible());
    EXPECT_TRUE(window->taskGroup(3)->isExpanded());
}

// The counters are reset after the first switch, so only the switch back to page 0 is counted, and
// it must call GetFocus on that page exactly once. Then the close button on tab 0 must remove one
// tab of the three.
TEST_F(PrincipalTest, ATabCloseButtonClosesOneTabAndASwitchRefreshesThePageOnce)
{
    ASSERT_TRUE(test::createTestCompany("001", QStringLiteral("Uno"), 2024));
    EMPABRIR("001");
    struct Counting : TFormFolder {
        using TFormFolder::TFormFolder;
        void GetFocus() override { ++focusCalls; }
        int focusCalls = 0;
    };
    QList<Counting*> pages;
    for (const char* name : {"TUno", "TDos", "TTres"}) {
        pages << new Counting(window->oPages, OEMPRE(), QString::fromLatin1(name));
        pages.last()->New();
    }
    window->show();
    ASSERT_EQ(window->oPages->count(), 3);
    window->oPages->setCurrentIndex(1);
    for (Counting* p : pages)
        p->focusCalls = 0;
    window->oPages->setCurrentIndex(0);
    EXPECT_EQ(pages[0]->focusCalls, 1);

    // Qt returns null here when the tab has no button on that side, hence the ASSERT.
    QWidget* close = window->oPages->tabBar()->tabButton(0, QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(window->oPages->count(), 2);
}

// "Abrir empresa" on a company that is open already makes it the active
// one and brings its windows forward, instead of only saying it is open.
TEST_F(PrincipalTest, OpeningACompanyThatIsOpenBringsItsWindowsForward)
{
    ASSERT_TRUE(test::createTestCompany("001", QStringLiteral("Uno"), 2024));
    ASSERT_TRUE(test::createTestCompany("002", QStringLiteral("Dos"), 2024));
    EMPABRIR("001");
    auto* uno = new TFormFolder(window->oPages, OEMPRE(), QStringLiteral("TUno"));
    uno->New();
    EMPABRIR("002");
    auto* dos = new TFormFolder(window->oPages, OEMPRE(), QStringLiteral("TDos"));
    dos->New();
    window->show();
    dos->Select();
    ASSERT_EQ(OEMPRE()->code(), QStringLiteral("002"));
    // Answers the open-company list by selecting the single item that starts with 001 and
    // accepting.
    test::whenModal<TForm>([](TForm& dialog) {
        auto* list = dialog.findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem*> found = list->findItems(QStringLiteral("001"), Qt::MatchStartsWith);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.first());
        dialog.accept();
    });
    // Choosing 001 while 002 is active must make 001 active and its page current, keep both
    // companies open and show no message.
    openCompanyFromList();
    EXPECT_EQ(OEMPRE()->code(), QStringLiteral("001"));
    EXPECT_EQ(window->oPages->currentWidget(), uno);
    EXPECT_EQ(openCompanies().size(), 2u);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'|').toStdString();
}

// Destroying the window must remove a cookie file written beforehand into the web view profile
// folder.
TEST_F(PrincipalTest, TheWebViewsStoredDataGoesWithTheWindow)
{
    const QString stored = webViewProfileFolder() + QStringLiteral("/Cookies");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(stored).path()));
    QFile cookies(stored);
    ASSERT_TRUE(cookies.open(QIODevice::WriteOnly));
    cookies.write("sesion=1");
    cookies.close();
    window.reset();
    EXPECT_FALSE(QFile::exists(stored));
    EXPECT_FALSE(QDir(webViewProfileFolder()).exists(QStringLiteral("Cookies")));
}

// A program killed with pages open never reached its clean end: the next
// main window finds what they stored and empties the folder.
TEST_F(PrincipalTest, TheWebViewsStoredDataOfAKilledProgramGoesWhenTheNextWindowIsMade)
{
    // The file is written while no window exists. Building the next window must delete it.
    window.reset();
    const QString stored = webViewProfileFolder() + QStringLiteral("/Cookies");
    QFile cookies(stored);
    ASSERT_TRUE(cookies.open(QIODevice::WriteOnly));
    cookies.write("sesion=1");
    cookies.close();
    window = std::make_unique<TPrincipal>();
    setCompanyUi(window.get());
    setTaskPanel(window.get());
    EXPECT_FALSE(QFile::exists(stored));
}

// Eight tasks in each of groups 1 and 2 in an 800 by 450 window overflow the side panel. Group 3
// must be inside the scroll area's widget, and the scroll bar must have a range greater than zero.
TEST_F(PrincipalTest, TheSidePanelScrollsToItsLastTaskInALowWindow)
{
    QList<TaskItem> tasks;
    for (int i = 1; i <= 8; ++i)
        tasks.append({QStringLiteral("Tarea %1").arg(i), 4, [] {}});
    window->setGroup(1, QStringLiteral("Prueba"), tasks);
    window->setGroup(2, QStringLiteral("Otras tareas"), tasks);
    window->showNormal();
    window->resize(800, 450);
    QApplication::processEvents();
    auto* scroll = window->oPanel1->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QWidget* lastGroup = window->taskGroup(3);
    EXPECT_TRUE(scroll->widget()->isAncestorOf(lastGroup));
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0)
        << "the tasks do not fit and can be scrolled to: window " << window->height() << ", area "
        << scroll->height() << ", tasks " << scroll->widget()->sizeHint().height();
}

TEST_F(PrincipalTest, ToolbarPicturesGrowWithTheScale)
{
    // Expected toolbar icon widths: scale 100 gives 32, 125 gives 48, 150 gives 64 and 200 gives
    // 96. A new window is built for each case after its scale is set, and the scale goes back to
    // 100 at the end.
    const struct { int scale; int size; } cases[] = {{100, 32}, {125, 48}, {150, 64}, {200, 96}};
    for (const auto& c : cases) {
        setDisplayScale(c.scale);
        TPrincipal w;
        EXPECT_EQ(w.oToolbar1->iconSize().width(), c.size) << c.scale;
    }
    setDisplayScale(100);
}

// After fifty calls the date is still empty. The next call fills the date, puts five characters in
// the hour and runs the start-up update check installed here, which is then removed.
TEST_F(PrincipalTest, ClockStaysEmptyUntilTheFirstRefresh)
{
    bool checked = false;
    TPrincipal::setStartupUpdateCheck([&checked] { checked = true; });
    for (int i = 0; i < 50; ++i)
        window->Timer1Timer();
    EXPECT_TRUE(window->oFecha->text().isEmpty());
    window->Timer1Timer();
    EXPECT_FALSE(window->oFecha->text().isEmpty());
    EXPECT_EQ(window->oHora->text().size(), 5);
    EXPECT_TRUE(checked);
    TPrincipal::setStartupUpdateCheck({});
}

// F1 in the main window, outside any list window, opens "home".
TEST_F(PrincipalTest, F1OpensTheHomeTopic)
{
    // Help requests go to a lambda that records the topic. The viewer is removed right after the
    // key press.
    QStringList asked;
    setHelpViewer([&asked](const QString&, const QString& topic, const QString&) { asked << topic; });
    window->show();
    QApplication::setActiveWindow(window.get());
    QApplication::processEvents();
    // F1 is sent to the focused widget, or to the window itself when no widget has focus.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::keyClick(focus, Qt::Key_F1);
    setHelpViewer({});
    EXPECT_EQ(asked, QStringList{kHomeTopic});
}
