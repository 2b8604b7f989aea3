#include "app/principal.h"
#include "app/taskgroup.h"
#include "core/ui/displayscale.h"
#include "core/empresas.h"
#include "core/programstate.h"
#include "listwindow/tformfolder.h"
#include "listwindow/tnewfolder.h"
#include "recordingprompter.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

using namespace lodrix;

namespace {

class PrincipalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<TPrincipal>();
        setCompanyUi(window.get());
        setTaskPanel(window.get());
    }
    void TearDown() override
    {
        closeAllCompanies();
        window.reset();
    }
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

TEST_F(PrincipalTest, CompanyControlsFollowTheOpenCompany)
{
    EXPECT_FALSE(toolAction(QStringLiteral("Diario"))->isEnabled());
    EXPECT_TRUE(toolAction(QStringLiteral("Abrir empresa..."))->isEnabled());
    EXPECT_FALSE(window->oMenu1.maestros->menuAction()->isEnabled());
    EXPECT_FALSE(window->taskGroup(3)->isTaskEnabled(QStringLiteral("Cerrar empresa")));
    EXPECT_FALSE(window->taskGroup(3)->isTaskEnabled(QStringLiteral("Compactar archivos")));

    ASSERT_TRUE(createCompanyFile("001", QStringLiteral("Uno"), 2024, QStringLiteral("S")));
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

TEST_F(PrincipalTest, ClosingAsksAndThenClosesEveryCompany)
{
    ASSERT_TRUE(createCompanyFile("001", QStringLiteral("Uno"), 2024, QStringLiteral("S")));
    ASSERT_TRUE(createCompanyFile("002", QStringLiteral("Dos"), 2024, QStringLiteral("S")));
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
    ASSERT_TRUE(createCompanyFile("001", QStringLiteral("Uno"), 2024, QStringLiteral("S")));
    EMPABRIR("001");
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

TEST_F(PrincipalTest, ClosingTheLastTabShowsTheCompanyTasksOnly)
{
    ASSERT_TRUE(createCompanyFile("001", QStringLiteral("Uno"), 2024, QStringLiteral("S")));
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

TEST_F(PrincipalTest, ToolbarPicturesGrowWithTheScale)
{
    const struct { int scale; int size; } cases[] = {{100, 32}, {125, 48}, {150, 64}, {200, 96}};
    for (const auto& c : cases) {
        setDisplayScale(c.scale);
        TPrincipal w;
        EXPECT_EQ(w.oToolbar1->iconSize().width(), c.size) << c.scale;
    }
    setDisplayScale(100);
}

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
