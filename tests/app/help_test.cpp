/*
 * Checks the program's help pages and the ways they are opened. Every topic named in the sources,
 * the code tables, the master listings and the list windows, plus the home topic, must have a page
 * in the help file. F1 on a form control and the caption help button of a dialog must open their
 * own pages, while the Ayuda entry and an unknown topic fall back to home. Each test starts with
 * the program features registered and company 001 created, and ends by deleting the active help
 * viewer and closing the companies. shownPage reads the active viewer's page, or gives empty when
 * no viewer is open.
 */
#include "accounts/codetables.h"
#include "accounts/masterlisting.h"
#include "accounts/ui/accountforms.h"
#include "accounts/ui/fichasubcuentas.h"
#include "app/principal.h"
#include "app/programfeatures.h"
#include "core/companyui.h"
#include "core/empresas.h"
#include "core/features.h"
#include "core/ui/help.h"
#include "core/stdformrecord.h"
#include "core/ui/recordforms.h"
#include "core/ui/tcontrols.h"
#include "help/ui/thelpviewer.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tformfolder.h"
#include "listwindow/tnewfolder.h"
#include "recordingprompter.h"
#include "reports/ui/tsumasaldos.h"
#include "testcompany.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDirIterator>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

using namespace lodrix;

namespace {

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerProgramFeatures();
        ASSERT_TRUE(test::createTestCompany(QStringLiteral("001"), QStringLiteral("Uno"), 2024, QStringLiteral("S")));
    }
    void TearDown() override
    {
        // Deleting the viewer here means the next test's shownPage starts from no viewer at all.
        delete activeHelpViewer();
        closeAllCompanies();
    }
    QString shownPage() const { return activeHelpViewer() ? activeHelpViewer()->currentPage() : QString(); }

    test::WorkingFolder folder;
    test::RecordingPrompter prompts;
};

// The topics the windows name in their code, as written there.
QStringList topicsNamedInTheSources()
{
    // naming picks out lines that set a topic; literal captures the text of every QStringLiteral
    // on such a line. A line SetHelpTopic(QStringLiteral("x")) adds "x", and a second literal on
    // the same line would be taken as a topic too.
    static const QRegularExpression naming(QStringLiteral("SetHelpTopic\\(|XHtmlHelp\\s*=|makePage\\("));
    static const QRegularExpression literal(QStringLiteral("QStringLiteral\\(\"([^\"]*)\"\\)"));
    QStringList topics;
    // Walks every .cpp file under LODRIX_SOURCE_DIR and its subdirectories; any file that cannot
    // be opened is skipped without failing.
    QDirIterator it(QStringLiteral(LODRIX_SOURCE_DIR), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
            if (line.contains(naming))
                for (auto m = literal.globalMatch(line); m.hasNext();)
                    topics << m.next().captured(1);
    }
    return topics;
}

}  // namespace

TEST_F(HelpTest, EveryTopicOfTheFormsAndListWindowsHasAPage)
{
    TPrincipal window;
    setCompanyUi(&window);
    setMainFolder(window.oPages);
    EMPABRIR(QStringLiteral("001"));

    QStringList topics = topicsNamedInTheSources();
    // Guards against the scan matching nothing, which would let the test pass with no topics
    // checked.
    ASSERT_GT(topics.size(), 30);
    for (const CodeTableKind* kind : {&estadosKind(), &conceptosKind()})
        topics << kind->helpTopic;
    // Master listings with an empty helpTopic add nothing.
    for (const MasterListingKind* kind :
         {&cuentasListing(), &subcuentasListing(), &conceptosListing(), &estadosListing()})
        if (!kind->helpTopic.isEmpty())
            topics << kind->helpTopic;
    // A list window's topic defaults to its caption: open every one.
    for (QMenu* menu : {window.oMenu1.diario, window.oMenu1.maestros})
        for (QAction* entry : menu->actions()) {
            const QString name = entry->property(kFeatureProperty).toString();
            if (hasFeature(name))
                runFeature(name);
        }
    // Running each Diario and Maestros menu feature must have opened at least 8 list-window pages;
    // each page contributes its nearestHelpTopic.
    ASSERT_GE(window.oPages->count(), 8);
    for (int i = 0; i < window.oPages->count(); ++i)
        topics << nearestHelpTopic(window.oPages->page(i));
    topics << kHomeTopic;

    HelpFile help;
    ASSERT_TRUE(help.open(helpFilePath()));
    // Every topic without a page is gathered, so a single failure lists them all.
    QStringList missing;
    for (const QString& topic : std::as_const(topics))
        if (!help.pageFor(topic))
            missing << topic;
    EXPECT_EQ(missing.join(QStringLiteral(", ")).toStdString(), "");
    closeAllCompanies();
    setMainFolder(nullptr);
}

TEST_F(HelpTest, F1OnAControlOfTheSubaccountFormOpensItsTopic)
{
    EMPABRIR(QStringLiteral("001"));
    registerAccountForms();
    auto session = RecordFormSession::open(QStringLiteral("TFichaSubcuentas"), nullptr,
                                           FormCaller{true, QStringLiteral("Codigo")}, *OEMPRE(),
                                           QStringLiteral("Subcuentas"), 0, true);
    ASSERT_NE(session, nullptr);
    auto* form = dynamic_cast<TFichaSubcuentas*>(session->form());
    ASSERT_NE(form, nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // F1 goes to oCodigo, so the page shown is the one reached from that control.
    form->oCodigo->setFocus();
    QTest::keyClick(form->oCodigo, Qt::Key_F1);
    EXPECT_EQ(shownPage(), QStringLiteral("subcuentas.html"));
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'|').toStdString();
}

TEST_F(HelpTest, TheCaptionHelpButtonOfTheTrialBalanceOpensItsTopicTitledByTheDialog)
{
    EMPABRIR(QStringLiteral("001"));
    TSumaSaldos dialog(nullptr, OEMPRE());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The press and release land 36 pixels in from the right edge and 12 down from the top, on the
    // caption's help button.
    const QPoint helpButton(dialog.width() - 36, 12);
    QTest::mousePress(&dialog, Qt::LeftButton, {}, helpButton);
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, helpButton);
    EXPECT_EQ(shownPage(), QStringLiteral("sumasaldos.html"));
    ASSERT_NE(activeHelpViewer(), nullptr);
    // The viewer's title must end with the dialog's own title.
    EXPECT_TRUE(activeHelpViewer()->windowTitle().endsWith(dialog.windowTitle()))
        << activeHelpViewer()->windowTitle().toStdString();
}

TEST_F(HelpTest, AyudaOpensHomeWithoutACompanyAndAnUnknownTopicOpensHome)
{
    TPrincipal window;
    QAction* ayuda = nullptr;
    // The entry is found by its feature property, not by its menu text.
    for (QAction* entry : window.oMenu1.ayuda->actions())
        if (entry->property(kFeatureProperty).toString() == QStringLiteral("AYUDA"))
            ayuda = entry;
    ASSERT_NE(ayuda, nullptr);
    ASSERT_TRUE(ayuda->isEnabled());
    ayuda->trigger();
    EXPECT_EQ(shownPage(), QStringLiteral("home.html"));
    EXPECT_EQ(activeHelpViewer()->note(), QString());

    // A known topic is opened first, so the unknown topic has to replace that page with home and
    // set a note, rather than leave the previous page on screen.
    openHelp(QStringLiteral("sumasaldos"));
    openHelp(QStringLiteral("tema desconocido"));
    EXPECT_EQ(shownPage(), QStringLiteral("home.html"));
    EXPECT_FALSE(activeHelpViewer()->note().isEmpty());
    EXPECT_TRUE(prompts.messages.isEmpty());
}
