/*
 * Drives CompanyDialogs::chooseCompany through its modal company list. A zero-delay timer set
 * before the call acts on the list once the dialog's event loop is running. The test then checks
 * what the call returns for a chosen row and for a closed window.
 */
#include "core/ui/companydialogs.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "recordingprompter.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace lodrix;

namespace {

// Runs once the modal company list is up.
void whenListShows(const std::function<void(QListWidget*, QPushButton*)>& act)
{
    // A zero-delay timer fires only once the modal dialog's event loop is running, so the dialog
    // is already the active modal widget.
    QTimer::singleShot(0, [act] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QListWidget*>();
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(list && buttons);
        // The first button of the dialog's button box is taken as the OK button.
        act(list, qobject_cast<QPushButton*>(buttons->buttons().value(0)));
    });
}

}  // namespace

TEST(CompanyList, OkWaitsForAChoiceAndCarriesTheTitleUpToThePoint)
{
    CompanyDialogs ui;
    whenListShows([](QListWidget* list, QPushButton* ok) {
        // The button shows the title without its trailing "...".
        EXPECT_EQ(ok->text(), QStringLiteral("Abrir empresa"));
        EXPECT_FALSE(ok->isEnabled());
        list->setCurrentRow(1);
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
    });
    EXPECT_EQ(ui.chooseCompany(QStringLiteral("Abrir empresa..."), false, {"ABC - Modelo", "001 - Uno"}),
              QStringLiteral("001 - Uno"));

    // Closing the window without choosing makes chooseCompany return an empty string.
    whenListShows([](QListWidget* list, QPushButton*) { list->window()->close(); });
    EXPECT_TRUE(ui.chooseCompany(QStringLiteral("Abrir empresa"), false, {"001 - Uno"}).isEmpty());
}

