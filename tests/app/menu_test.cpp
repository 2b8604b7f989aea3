/*
 * Tests for the main menu builder. Each test builds a menu bar with BUILDMENU at style 4 or style
 * 1 and looks up the resulting QAction trees by caption: find searches one menu, and sections
 * gathers the captioned separators. The company tests open a test company through EMPABRIR, then
 * call updateMenuEnabling or trigger entries, so TearDown closes every company afterwards. Tests
 * that install a main folder clear it again before they return. A golden list fixes the whole
 * style-4 menu entry by entry.
 */
#include "app/menu.h"
#include "app/programfeatures.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"
#include "platform/ui/webview.h"
#include "recordingprompter.h"
#include "testcompany.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using namespace lodrix;

namespace {

// Matches the full action text, mnemonic ampersand and any tab-separated shortcut included, among
// the menu's direct actions only, so submenu entries are not searched. It returns null when
// nothing matches, and callers that dereference the result then crash on a renamed caption instead
// of failing cleanly.
QAction* find(QMenu* menu, const QString& caption)
{
    for (QAction* a : menu->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// Gathers, in menu order, the text of every separator that has a caption, across all top-level
// menus. Bar actions without a menu and separators without text are skipped, so a style-1 bar
// gives none of the captions checked below.
QStringList sections(const QMenuBar& bar)
{
    QStringList out;
    for (QAction* top : bar.actions())
        if (top->menu())
            for (QAction* a : top->menu()->actions())
                if (a->isSeparator() && !a->text().isEmpty())
                    out << a->text();
    return out;
}

class MenuTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT stopped the test partway, so the next test always starts with no
    // company open.
    void TearDown() override
    {
        closeAllCompanies();
    }
    // Every test gets its own working folder and a prompter whose recorded messages and questions
    // the tests read back.
    test::WorkingFolder folder;
    test::RecordingPrompter prompts;
};

}  // namespace

// Style 4 must give captioned sections and the short import caption "Desde otra empresa". Style 1
// must drop every listed section caption and use the longer import captions.
TEST_F(MenuTest, PlainStyleHasNoCaptionedSeparatorsAndLongImportCaptions)
{
    QMenuBar extended;
    const MainMenu m4 = BUILDMENU(&extended, 4);
    EXPECT_TRUE(sections(extended).contains(QStringLiteral("Empresas")));
    EXPECT_TRUE(sections(extended).contains(QStringLiteral("Importación de datos")));
    EXPECT_TRUE(find(m4.utilidades, QStringLiteral("Desde otra empresa")));

    QMenuBar plain;
    const MainMenu m1 = BUILDMENU(&plain, 1);
    // Each caption is checked on its own and streamed into the failure message, so the message
    // names the caption that was found.
    for (const char* caption : {"Empresas", "Procesos y tareas diarias", "Maestros", "Maestros y P.G.C.",
                                   "Importación de datos"})
        EXPECT_FALSE(sections(plain).contains(QString::fromUtf8(caption))) << caption;
    EXPECT_TRUE(find(m1.utilidades, QStringLiteral("Importar datos desde otra empresa")));
    EXPECT_TRUE(find(m1.utilidades, QStringLiteral("Importar datos externos")));
}

// Checks that no section title is clipped: the menu's width hint must exceed the title's width by
// more than 20 pixels.
TEST_F(MenuTest, SectionTitlesFitTheirMenu)
{
    QMenuBar extended;
    BUILDMENU(&extended, 4);
    for (QAction* top : extended.actions()) {
        QMenu* menu = top->menu();
        if (!menu)
            continue;
        // Titles are measured with a bold copy of the menu's own font.
        QFont bold = menu->font();
        bold.setBold(true);
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() && !a->text().isEmpty()) {
                EXPECT_GT(menu->sizeHint().width(), QFontMetrics(bold).horizontalAdvance(a->text()) + 20)
                    << a->text().toStdString();
            }
        }
    }
}

// Checks three states in turn: no company, a company open with full rights, and the same company
// made read-only. No window is listening here, so updateMenuEnabling is called by hand after each
// change.
TEST_F(MenuTest, CompanyMenusFollowTheOpenCompanyAndTheUsersRights)
{
    QMenuBar bar;
    const MainMenu m = BUILDMENU(&bar, 4);
    EXPECT_FALSE(m.diario->menuAction()->isEnabled());
    EXPECT_FALSE(find(m.archivo, QStringLiteral("&Cerrar empresa"))->isEnabled());

    ASSERT_TRUE(lodrix::test::createTestCompany("001", QStringLiteral("Uno"), 2008, QStringLiteral("S")));
    EMPABRIR("001");
    updateMenuEnabling(m);
    EXPECT_TRUE(m.listados->menuAction()->isEnabled());
    EXPECT_TRUE(find(m.utilidades, QStringLiteral("C&ompactar"))->isEnabled());
    EXPECT_FALSE(find(m.listados, QStringLiteral("Declaración 3&40"))->isEnabled());  // fiscal year 2008

    // Read-only disables Compactar and Cambiar código but keeps Verificar and the change log
    // enabled.
    OEMPRE()->setReadOnly(true);
    updateMenuEnabling(m);
    EXPECT_FALSE(find(m.utilidades, QStringLiteral("C&ompactar"))->isEnabled());
    EXPECT_FALSE(find(m.archivo, QStringLiteral("Ca&mbiar código"))->isEnabled());
    EXPECT_TRUE(find(m.utilidades, QStringLiteral("&Verificar"))->isEnabled());
    EXPECT_TRUE(find(m.utilidades, QStringLiteral("&Registro de alteraciones"))->isEnabled());
}

// Company 002, opened last, is listed first. Triggering the second entry makes 001 the active
// company again.
TEST_F(MenuTest, SelectSubmenuListsTheOpenCompanies)
{
    ASSERT_TRUE(lodrix::test::createTestCompany("001", QStringLiteral("Uno"), 2024, QStringLiteral("S")));
    ASSERT_TRUE(lodrix::test::createTestCompany("002", QStringLiteral("Dos"), 2024, QStringLiteral("S")));
    EMPABRIR("001");
    EMPABRIR("002");
    QMenu menu;
    fillCompanyMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("002 - Dos"));
    menu.actions()[1]->trigger();
    EXPECT_EQ(OEMPRE()->code(), QStringLiteral("001"));
}

// Each of the four master-file entries must add one tab and raise no message.
// registerProgramFeatures must run before any entry is triggered.
TEST_F(MenuTest, MasterFileEntriesOpenTheirWindows)
{
    ASSERT_TRUE(lodrix::test::createTestCompany("001", QStringLiteral("Uno"), 2024, QStringLiteral("S")));
    EMPABRIR("001");
    registerProgramFeatures();  // as start-up does
    TNewFolder tabs;
    setMainFolder(&tabs);
    QMenuBar bar;
    const MainMenu m = BUILDMENU(&bar, 4);
    for (const char* caption : {"&Cuentas", "&Subcuentas", "C&onceptos", "&Estados"})
        find(m.maestros, QString::fromUtf8(caption))->trigger();
    EXPECT_EQ(tabs.count(), 4);
    EXPECT_TRUE(prompts.messages.isEmpty());
    // Companies are closed and the folder pointer is cleared while tabs still exists, so no global
    // is left pointing at a destroyed folder.
    closeAllCompanies();
    setMainFolder(nullptr);
}

TEST_F(MenuTest, TheSiiEntryOpensItsPage)
{
    ASSERT_TRUE(lodrix::test::createTestCompany("001", QStringLiteral("Uno"), 2024, QStringLiteral("S")));
    EMPABRIR("001");
    registerProgramFeatures();
    // Switched back off at the end of the test so that later tests get the normal view.
    setWebViewDisabledForTesting(true);  // the page, without the agency's portal
    TNewFolder tabs;
    setMainFolder(&tabs);
    QMenuBar bar;
    const MainMenu m = BUILDMENU(&bar, 4);
    find(m.listados, QStringLiteral("SII (Suministro inmediato de in&formación)"))->trigger();
    ASSERT_EQ(tabs.count(), 1);
    // The page title's capitalisation differs from the menu caption.
    EXPECT_EQ(tabs.currentWidget()->windowTitle(), QStringLiteral("SII (Suministro Inmediato de Información)"));
    EXPECT_TRUE(prompts.messages.isEmpty());
    closeAllCompanies();
    setMainFolder(nullptr);
    setWebViewDisabledForTesting(false);
}

// The whole menu of the extended style, entry by entry: each top menu, then
// its entries (indented here), separators as "---" with their caption.
TEST_F(MenuTest, ExtendedStyleHoldsEveryEntryInOrder)
{
    // Captions appear exactly as QAction::text returns them, ampersands and the tab-separated
    // Alt+F4 included, so any rename or reorder fails the test.
    const QStringList golden = {
        "&Archivo",
          "--- Empresas",
          "&Abrir empresa",
          "&Cerrar empresa",
          "---",
          "C&rear empresa",
          "&Borrar empresa",
          "Ca&mbiar código",
          "---",
          "S&eleccionar...",
          "--- Copias de Seguridad",
          "Co&pias de seguridad",
          "--- Importar de otras contabilidades",
          "Importar de Pelvadoro",
          "Importar de Quembra",
          "--- Salir",
          "&Salir del programa\tAlt+F4",
        "&Diario",
          "--- Procesos y tareas diarias",
          "&Diario",
          "Libro de &IVA",
          "&Cartera",
          "&Extractos",
        "&Maestros",
          "--- Maestros",
          "&Cuentas",
          "&Subcuentas",
          "C&onceptos",
          "&Estados",
          "I&nmuebles",
          "--- Inmovilizado",
          "&Inmovilizado",
        "&Listados",
          "--- Maestros y P.G.C.",
          "&Plan contable",
          "&Subcuentas",
          "--- Diario, IVA y extractos",
          "&Diario",
          "Diario &resumido",
          "Libro de &IVA",
          "&Cartera",
          "&Extractos",
          "Libro de &mayor",
          "--- Modelos y declaraciones",
          "Declaración &303",
          "Declaración 3&40",
          "Declaración 34&7",
          "SII (Suministro inmediato de in&formación)",
          "--- Balances",
          "S&umas y saldos",
          "&Balances",
          "Cuen&ta de resultados",
        "&Utilidades",
          "--- Importación de datos",
          "Desde otra empresa",
          "Datos externos",
          "--- Cierres",
          "&Cierre y apertura",
          "--- Configuración",
          "Con&figuración de la empresa",
          "Configuración del &terminal",
          "Configuración de &usuarios",
          "--- Otros",
          "C&ompactar",
          "&Verificar",
          "&Registro de alteraciones",
        "A&yuda",
          "Ayuda",
          "---",
          "Buscar actualizaciones",
          "&Acerca de...",
    };
    QMenuBar bar;
    BUILDMENU(&bar, 4);
    QStringList actual;
    // Flattens the bar into the same shape as golden: each top menu's title, then its entries. A
    // separator becomes "---", followed by a space and its caption when it has one.
    for (QAction* top : bar.actions()) {
        if (!top->menu())
            continue;
        actual << top->text();
        for (QAction* a : top->menu()->actions())
            actual << (a->isSeparator() ? QStringLiteral("---") + (a->text().isEmpty() ? QString() : QStringLiteral(" ") + a->text())
                                        : a->text());
    }
    EXPECT_EQ(actual, golden);
}
