/*
 * Checks TCrearFicherosWindow, the window that builds a company's files and shows the progress as
 * text. The window starts building when it is shown, and its Continuar button is enabled only when
 * the build is finished. Only that button closes the window. CREARFICHEROS writes the same
 * progress to a text box the caller supplies, and TextBoxProgress turns a text box red in recovery
 * mode.
 */
#include "companybuild.h"
#include "core/ui/crearficheroswindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace lodrix;
using namespace lodrix::test;

TEST(CrearFicherosWindow, BuildsWhenShownAndClosesOnlyWithContinuar)
{
    TestFolder folder;
    TCrearFicherosWindow window(CompanyBuild{"020", kSchemaVersion, false, folder.path()});
    EXPECT_EQ(window.windowTitle(), "Creando ficheros...");
    EXPECT_FALSE(window.continueButton()->isEnabled());
    window.show();
    // The build runs once the window is shown, so events are pumped until it finishes, with at
    // most 1000 rounds before the test gives up.
    for (int i = 0; i < 1000 && !window.finished(); ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(window.finished());
    EXPECT_TRUE(window.succeeded());
    EXPECT_TRUE(window.continueButton()->isEnabled());
    EXPECT_TRUE(window.textBox()->toPlainText().startsWith("Conta020.db\n Amortizaciones: Creando"));
    EXPECT_TRUE(window.textBox()->toPlainText().endsWith("\nProceso finalizado."));
    // reject(), as from Escape, leaves the window open. Only Continuar closes it, with Accepted.
    window.reject();
    EXPECT_TRUE(window.isVisible());
    window.continueButton()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST(CrearFicherosWindow, ATextBoxGivenByTheCallerReceivesTheProgress)
{
    QPlainTextEdit memo;
    // The progress goes to the caller's text box, and the company file is created in the working
    // folder. The test deletes it at the end.
    EXPECT_TRUE(CREARFICHEROS("021", &memo));
    EXPECT_TRUE(QFile::exists(workingFile(companyFileName("021"))));
    EXPECT_TRUE(memo.toPlainText().contains("\n RegistroDatos : Creando          0\n"));
    QFile::remove(workingFile(companyFileName("021")));
}

TEST(CrearFicherosWindow, RecoveryModeShowsRedText)
{
    QPlainTextEdit memo;
    TextBoxProgress(&memo).showRecoveryMode();
    // Recovery mode sets the text colour to red for both the active and the inactive palette
    // groups.
    EXPECT_EQ(memo.palette().color(QPalette::Active, QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(memo.palette().color(QPalette::Inactive, QPalette::Text), QColor(Qt::red));
}
