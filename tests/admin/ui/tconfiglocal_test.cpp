/*
 * Tests TConfigLocal, the workstation settings dialog. It reads OPARAMETROS() when built and, on
 * Save, writes back both to it and to the user's registry keys. reset() removes the "Config" and
 * "Rejillas de datos" groups from the user settings and restores default parameters before and
 * after each test, so stored values never carry over between tests. Messages are captured by the
 * fixture's RecordingPrompter.
 */
#include "admin/ui/tconfiglocal.h"

#include "admin/ui/radiogroup.h"
#include "core/tparametros.h"
#include "core/ui/tcontrols.h"
#include "listingfixture.h"
#include "listwindow/gridwidths.h"
#include "platform/registry.h"
#include "recordingprompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

class ConfigLocalTest : public ::testing::Test, public test::PdfListingPrinter {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        QSettings user(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("Varmelotica"),
                       QStringLiteral("Lodrix"));
        user.remove(QStringLiteral("Config"));
        user.remove(QStringLiteral("Rejillas de datos"));
        user.sync();
        // Defaults must be restored here as well, because the dialog takes its initial values from
        // OPARAMETROS() when it is constructed.
        OPARAMETROS() = TParametros();
    }
    test::RecordingPrompter prompts;
};

TEST_F(ConfigLocalTest, TheScaleMovesInStepsOfFiveAndIsStored)
{
    TConfigLocal dialog(nullptr);
    // The slider snaps to the nearest multiple of 5, so 112 becomes 110 and 113 becomes 115, and
    // the percentage label follows it.
    dialog.oTrackBar1->setValue(112);
    EXPECT_EQ(dialog.oTrackBar1->value(), 110);
    EXPECT_EQ(dialog.oLCien->text(), QStringLiteral("110 %"));
    dialog.Save();
    EXPECT_EQ(OPARAMETROS().Scale, 110);
    dialog.oTrackBar1->setValue(113);
    EXPECT_EQ(dialog.oLCien->text(), QStringLiteral("115 %"));
    dialog.Save();
    // Save writes Scale both to OPARAMETROS() and to the registry config key.
    EXPECT_EQ(RegistryKey::open(kConfigKeyPath)->readNumber(QStringLiteral("Scale")), 115);
}

TEST_F(ConfigLocalTest, TheWindowsDefaultStoresNoPrinterEvenAfterOneWasChosen)
{
    TConfigLocal dialog(nullptr);
    // With "Windows default" chosen the printer combo is disabled. Save then drops any printer
    // picked in the meantime, so no Impresora value is stored.
    EXPECT_TRUE(dialog.oDefaultWindows->isChecked());
    EXPECT_FALSE(dialog.oImpresora->isEnabled());
    dialog.oDefaultPrinter->setChecked(true);
    EXPECT_TRUE(dialog.oImpresora->isEnabled());
    dialog.oImpresora->setCurrentText(QStringLiteral("Pruebas"));
    dialog.oDefaultWindows->setChecked(true);
    dialog.Save();
    EXPECT_EQ(OPARAMETROS().Impresora, QString());
    EXPECT_FALSE(RegistryKey::open(kConfigKeyPath)->hasValue(QStringLiteral("Impresora")));
}

TEST_F(ConfigLocalTest, TheAutomaticBackupGetsADefaultFileAndTheReminderDisablesIt)
{
    TConfigLocal dialog(nullptr);
    EXPECT_EQ(dialog.oAutoCopia->entry(), 1);
    EXPECT_FALSE(dialog.oDestinoCopia->isEnabled());
    EXPECT_FALSE(dialog.oFecharCopia->isEnabled());
    // Entry 2 turns automatic backup on and fills in Backup_Lodrix.zip as the target. A path the
    // user typed survives switching backup off and on again.
    dialog.oAutoCopia->setEntry(2);
    EXPECT_EQ(dialog.oDestinoCopia->GetValue().toText().trimmed(), QStringLiteral("Backup_Lodrix.zip"));
    EXPECT_TRUE(dialog.oDestinoCopia->isEnabled());
    dialog.oDestinoCopia->SetValue(Value(QStringLiteral("/copias/mia.zip")));
    dialog.oAutoCopia->setEntry(1);
    dialog.oAutoCopia->setEntry(2);
    EXPECT_EQ(dialog.oDestinoCopia->GetValue().toText().trimmed(), QStringLiteral("/copias/mia.zip"));
}

TEST_F(ConfigLocalTest, RestoringTheGridsDeletesTheUsersLayoutsAtOnceEvenOnCancelar)
{
    // A stored column width for the "Diario" grid, which the restore button must remove.
    RegistryKey::create(kGridsKeyPath + QStringLiteral("\\Diario")).writeNumber(QStringLiteral("Fecha"), 90);
    {
        TConfigLocal dialog(nullptr);
        // The layouts are deleted on the click itself, so rejecting the dialog afterwards does not
        // bring them back.
        dialog.BtnRestoreGridsClick();
        dialog.reject();
    }
    auto key = RegistryKey::open(RegistryKey::Hive::CurrentUser, kGridsKeyPath);
    // The grids key may be gone entirely or left with no subkeys, and both count as restored.
    EXPECT_TRUE(!key || key->subKeys().isEmpty());
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral(
                                    "Se ha restablecido la configuración original de las columnas de las rejillas de datos.")});
}

TEST_F(ConfigLocalTest, StoredSettingsAreShownAndSavedBackUnchanged)
{
    // Non-default values are set before the dialog is built, then each is checked as shown and
    // saved back as is. MenuStyle 2 shows as "Office 2003", and AvisarCopias 2 as radio entry 3.
    TParametros& s = OPARAMETROS();
    s.Scale = 125;
    s.DpiAware = false;
    s.MenuStyle = 2;
    s.Fondo = QStringLiteral("/img/fondo.jpg");
    s.Impresora = QStringLiteral("Pruebas");
    s.AvisarCopias = 2;
    s.AutoCopia = true;
    s.DestinoCopia = QStringLiteral("/copias/c.zip");
    s.FecharCopia = true;
    TConfigLocal dialog(nullptr);
    EXPECT_EQ(dialog.oLCien->text(), QStringLiteral("125 %"));
    EXPECT_EQ(dialog.oEstilo->currentText(), QStringLiteral("Office 2003"));
    EXPECT_TRUE(dialog.oDefaultPrinter->isChecked());
    EXPECT_EQ(dialog.oImpresora->currentText(), QStringLiteral("Pruebas"));
    EXPECT_EQ(dialog.oAvisarCopias->entry(), 3);
    EXPECT_TRUE(dialog.oDestinoCopia->isEnabled());
    dialog.Save();
    EXPECT_EQ(s.Scale, 125);
    EXPECT_FALSE(s.DpiAware);
    EXPECT_EQ(s.MenuStyle, 2);
    EXPECT_EQ(s.Fondo, QStringLiteral("/img/fondo.jpg"));
    EXPECT_EQ(s.Impresora, QStringLiteral("Pruebas"));
    EXPECT_EQ(s.AvisarCopias, 2);
    EXPECT_TRUE(s.AutoCopia);
    EXPECT_EQ(s.DestinoCopia, QStringLiteral("/copias/c.zip"));
    EXPECT_TRUE(s.FecharCopia);
}

// The user's settings live below a plain file: nothing can be written.
TEST_F(ConfigLocalTest, SettingsThatCannotBeWrittenAreReported)
{
    const QString file = QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Varmelotica"),
                                   QStringLiteral("Lodrix"))
                             .fileName();
    // root is the folder two levels above the settings file, the base path of user-scope ini
    // settings, kept to restore it afterwards.
    const QString root = QFileInfo(QFileInfo(file).absolutePath()).absolutePath();
    QTemporaryFile blocker;
    ASSERT_TRUE(blocker.open());
    // Points user-scope ini settings below a plain file, where no folder can be created, so the
    // save cannot write.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, blocker.fileName() + QStringLiteral("/user"));
    {
        TConfigLocal dialog(nullptr);
        dialog.oTrackBar1->setValue(120);
        dialog.Save();
    }
    // Puts the original base path back, so later tests write where they did before.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root);
    // The failed write is reported with exactly one message.
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("No se ha podido guardar la configuración del terminal.")});
}

}  // namespace
}  // namespace lodrix
