/*
 * Checks openCompanyAsking and openCompany against real test companies. ChoosingUi stands in as
 * the company UI and supplies the chosen company, and a RecordingPrompter captures the messages
 * shown. One company is marked with a schema version newer than the program's, so opening it is
 * refused. A second, current company opens through the installed company opener.
 */
#include "core/ui/companyopener.h"
#include "core/companyui.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/schema.h"
#include "recordingprompter.h"
#include "testcompany.h"
#include "testfolder.h"

#include <gtest/gtest.h>

using namespace lodrix;

namespace {

// Registers itself as the company UI while it exists. It records each title asked with and answers
// with the chosen text, which is empty until a test sets it.
class ChoosingUi : public CompanyUi {
public:
    ChoosingUi() { setCompanyUi(this); }
    ~ChoosingUi() override { setCompanyUi(nullptr); }
    QString chooseCompany(const QString& title, bool, const QStringList&) override
    {
        titles << title;
        return chosen;
    }
    QStringList titles;
    QString chosen;
};

}  // namespace

// The opener asks which company when given none and shows what the opening
// had to say; the engine's refusal reaches the user as the same message.
TEST(CompanyOpener, ChoosesTheCompanyAndShowsWhatTheOpeningSays)
{
    test::WorkingFolder folder;
    test::RecordingPrompter prompts;
    ChoosingUi ui;
    ASSERT_TRUE(test::createTestCompany(QStringLiteral("N01"), QStringLiteral("Futura"), 2024));
    {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(companyFile(QStringLiteral("N01"))));
        // Stores a schema version one above the program's, so the opening refuses this company.
        db.Execute(QStringLiteral("UPDATE Config SET VersionDB=?"), {Value(kSchemaVersion + 1)});
    }
    TEMPRESA company;
    // No company is chosen, so the call fails without showing any message.
    EXPECT_FALSE(openCompanyAsking(company));
    EXPECT_EQ(ui.titles, QStringList{QStringLiteral("Abrir empresa")});
    EXPECT_TRUE(prompts.messages.isEmpty()) << "no company chosen: nothing to say";

    ui.chosen = QStringLiteral("N01 - Futura");
    // The company is chosen this time, so the refusal for the newer version is shown to the user
    // as one message.
    EXPECT_FALSE(openCompanyAsking(company));
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("La empresa N01 ha sido creada con una versión más reciente "
                                                           "del programa.\r\nActualice el programa para poder abrirla.")});

    ASSERT_TRUE(test::createTestCompany(QStringLiteral("N02"), QStringLiteral("Actual"), 2024));
    // With the opener installed, openCompany goes through it. Clearing it afterwards keeps it from
    // affecting later tests.
    installCompanyOpener();
    EXPECT_TRUE(openCompany(company, QStringLiteral("N02")));
    setCompanyOpener({});
    EXPECT_EQ(company.name(), QStringLiteral("Actual"));
    company.CLOSE();
}
