/*
 * Exercises the company settings dialog TConfig against a fixture company's Config row. It covers
 * loading, field behaviour as the user edits, and what Save, Aceptar and Cancelar write to the
 * row, the program's ini file and the Log table. Each test opens the dialog through open(), which
 * loads it from the table opened in SetUp, shows it and makes it active so focus and key events
 * reach it. Questions and messages are captured by the fixture's prompts. The company list, mail
 * and settings hooks are swapped for small spies that record calls, and each hook is unset before
 * the test ends.
 */
#include "admin/ui/tconfig.h"

#include "admin/ui/radiogroup.h"
#include "companyfixture.h"
#include "core/companyui.h"
#include "core/features.h"
#include "core/ui/featurenotice.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "platform/inifile.h"
#include "platform/mailsender.h"
#include "platform/sqldataset.h"
#include "recordingurlopener.h"
#include "whenmodal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace lodrix {
namespace {

using test::CompanyFixture;
using test::whenModal;

// The exact question expected when switching from the PYMEs plan to General. It is compared whole,
// so any change of wording or line breaks fails the test.
const QString kPlanQuestionToGeneral = QStringLiteral(
    "Está intentando cambiar el tipo de la contabilidad de 'PYMEs' a 'General'.\r\n\r\n"
    "Si hace esto, podría tener problemas debido a que el conjunto de\r\n"
    "cuentas es distinto en los dos tipos, y podría incluso provocar\r\n"
    "descuadres en los balances.\r\n\r\n"
    "¿Está seguro de que desea cambiar el tipo?");

class ConfigDialogTest : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        table = db().OPENTABLE(QStringLiteral("Config"));
        table->GoTop();
    }
    std::unique_ptr<TConfig> open()
    {
        auto dialog = std::make_unique<TConfig>(nullptr, *company, *table);
        dialog->Load();
        dialog->show();
        // Making the dialog the active window lets setFocus and QTest key clicks take effect,
        // which typeAndLeave and the focus checks rely on.
        QApplication::setActiveWindow(dialog.get());
        return dialog;
    }
    TMaskEdit* edit(TConfig& dialog, const char* name)
    {
        // control() looks the widget up by name; the cast assumes the named control is a
        // TMaskEdit.
        return static_cast<TMaskEdit*>(dialog.control(QString::fromLatin1(name)));
    }
    // Types into a field, then leaves it for another, as a user does.
    void typeAndLeave(QWidget* field, const QString& text, QWidget* next)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
        // Moving focus to another field is what runs the left field's on-exit handling, such as
        // zero-padding or the e-mail check.
        next->setFocus();
        QApplication::processEvents();
    }

    // Stays open for the whole test and is refreshed after direct SQL updates, so open() loads the
    // current values.
    std::unique_ptr<SqliteDataset> table;
};

TEST_F(ConfigDialogTest, APlanChangeAsksAndNoPutsThePreviousEntryBack)
{
    auto dialog = open();
    ASSERT_FALSE(dialog->oTipoConta->isHidden());
    EXPECT_EQ(dialog->oTipoConta->entry(), 1);

    // The queued answer 1 stands for "No": the dialog asks, then restores entry 1. The next change
    // gets no queued answer and is accepted.
    prompts.answers.enqueue(1);  // "No"
    dialog->oTipoConta->setEntry(2);
    ASSERT_EQ(prompts.questions, QStringList{kPlanQuestionToGeneral});
    EXPECT_EQ(dialog->oTipoConta->entry(), 1);

    dialog->oTipoConta->setEntry(2);  // "Sí"
    EXPECT_EQ(dialog->oTipoConta->entry(), 2);
    // Returning to the stored plan asks nothing, so the question count stays at two.
    dialog->oTipoConta->setEntry(1);  // back to the stored plan: nothing asked
    EXPECT_EQ(prompts.questions.size(), 2);
    EXPECT_EQ(dialog->oTipoConta->entry(), 1);
}

TEST_F(ConfigDialogTest, ACompanyOnTheOlderPlanHasNoPlanGroup)
{
    // A non-blank PGC2008 marks the older plan: the group is hidden, and Save must leave the
    // column as it was.
    db().Execute(QStringLiteral("UPDATE Config SET PGC2008='X'"));
    table->Refresh();
    auto dialog = open();
    EXPECT_TRUE(dialog->oTipoConta->isHidden());
    dialog->Save();
    EXPECT_EQ(valueOf(QStringLiteral("SELECT PGC2008 FROM Config")), QStringLiteral("X"));
}

TEST_F(ConfigDialogTest, AnUncheckedHeadingDisablesTheTitleWhichIsStillSaved)
{
    auto dialog = open();
    // The title is typed while enabled. Unchecking only disables it, and Save still writes it,
    // with ImpTitulo saved empty for the unchecked box.
    dialog->oImpTitulo->setChecked(true);
    dialog->oTitulo->setText(QStringLiteral("Libros 2024"));
    dialog->oImpTitulo->setChecked(false);
    EXPECT_FALSE(dialog->oTitulo->isEnabled());
    dialog->Save();
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Titulo || '|' || ImpTitulo FROM Config")), QStringLiteral("Libros 2024|"));
}

TEST_F(ConfigDialogTest, AShortPostalCodeIsFilledWithZerosWhenLeft)
{
    auto dialog = open();
    dialog->showPage(2);
    // Four digits typed and the field left: a leading zero pads it to five, so 8001 becomes 08001.
    typeAndLeave(dialog->oCPostal, QStringLiteral("8001"), edit(*dialog, "oTelefono"));
    EXPECT_EQ(dialog->oCPostal->GetValue().toText(), QStringLiteral("08001"));
}

TEST_F(ConfigDialogTest, AnInvalidEMailKeepsTheFocusAfterSayingWhy)
{
    auto dialog = open();
    dialog->showPage(2);
    // "nadie@" has no domain. Leaving the field shows one message and puts the focus back on the
    // e-mail field.
    typeAndLeave(dialog->oEMail, QStringLiteral("nadie@"), dialog->oWeb);
    EXPECT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), dialog->oEMail);
}

TEST_F(ConfigDialogTest, TurningUpdatesOffDisablesThePeriodAndAceptarWritesIt)
{
    auto dialog = open();
    // Updates start switched on. Choosing "no" disables the period combo, and Save writes
    // AutoUpdate=.F. to the program ini file.
    EXPECT_TRUE(dialog->oActualizar->isChecked());
    EXPECT_TRUE(dialog->oPeriodoActualizar->isEnabled());
    dialog->oNoActualizar->setChecked(true);
    EXPECT_FALSE(dialog->oPeriodoActualizar->isEnabled());
    dialog->Save();
    const QString ini = QString::fromLatin1(test::readBytes(IniFile::programIniPath()));
    EXPECT_TRUE(ini.contains(QStringLiteral("AutoUpdate=.F."))) << ini.toStdString();
}

TEST_F(ConfigDialogTest, CancelarChangesNeitherTheIniFileNorTheRow)
{
    // A stored period of 2 must show as combo index 1 when the dialog opens.
    IniFile::program().writeString(QStringLiteral("UPDATE"), QStringLiteral("Periodo"), QStringLiteral("2"));
    const QByteArray iniBefore = test::readBytes(IniFile::programIniPath());
    const Row rowBefore = db().QueryRow(QStringLiteral("SELECT * FROM Config"));
    // whenModal runs the lambda once the modal TConfig appears, because runSettingsDialog does not
    // return until the dialog closes.
    whenModal<TConfig>([](TConfig& dialog) {
        EXPECT_EQ(dialog.oPeriodoActualizar->currentIndex(), 1);
        dialog.oNoActualizar->setChecked(true);
        static_cast<TMaskEdit*>(dialog.control(QStringLiteral("oNombre")))->SetValue(Value(QStringLiteral("Otra")));
        QTest::mouseClick(dialog.oCancel, Qt::LeftButton);
    });
    // Cancelar makes runSettingsDialog return false and must leave the ini bytes, the Config row
    // and the Log table exactly as they were.
    EXPECT_FALSE(runSettingsDialog(*company, *table));
    EXPECT_EQ(test::readBytes(IniFile::programIniPath()), iniBefore);
    EXPECT_EQ(db().QueryRow(QStringLiteral("SELECT * FROM Config")), rowBefore);
    EXPECT_EQ(count("Log"), 0);
}

TEST_F(ConfigDialogTest, AceptarSavesTheRowWithItsLogLine)
{
    whenModal<TConfig>([](TConfig& dialog) {
        EXPECT_TRUE(dialog.oOk->isEnabled());
        static_cast<TMaskEdit*>(dialog.control(QStringLiteral("oNombre")))->SetValue(Value(QStringLiteral("Otra")));
        QTest::mouseClick(dialog.oOk, Qt::LeftButton);
    });
    // Aceptar returns true, saves the changed name and adds exactly one 'Save config' line to Log.
    EXPECT_TRUE(runSettingsDialog(*company, *table));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Nombre FROM Config")), QStringLiteral("Otra"));
    EXPECT_EQ(count("Log", QStringLiteral("Info='Save config'")), 1);
}

// Every control loads from its column and "Aceptar" writes the row back
// unchanged when nothing was touched.
TEST_F(ConfigDialogTest, AnUntouchedDialogSavesEveryColumnBackUnchanged)
{
    // n numbers the bindings from 1, so each text column gets a distinct value T1, T2 and so on.
    // Check columns alternate between "S" for odd n and empty for even n.
    int n = 0;
    for (const ConfigBinding& b : configBindings()) {
        ++n;
        Value v;
        switch (b.kind) {
        case ConfigControl::Text: v = Value(QStringLiteral("T%1").arg(n)); break;
        case ConfigControl::Check: v = Value(n % 2 ? QStringLiteral("S") : QString()); break;
        case ConfigControl::Choice: v = Value(1); break;
        // "G" for the plan column, which must load as entry 2.
        case ConfigControl::Plan: v = Value(QStringLiteral("G")); break;
        case ConfigControl::CompanyLink: v = Value(QString()); break;
        // Rate columns are skipped here and set below as whole lists in their fixed layout.
        case ConfigControl::Rate: continue;
        }
        db().Execute(QStringLiteral("UPDATE Config SET ") + b.column + QStringLiteral("=?"), {v});
    }
    // Columns with a set format (separator, postal code, font, rate lists) get values already in
    // the form the dialog writes, so an untouched save can reproduce them exactly.
    db().Execute(QStringLiteral("UPDATE Config SET Separ=';', CPostal='08001', Fuente='Courier New', "
                                "TiposIva='21.00|10.00| 4.00| 0.00| 0.00| 0.00| 0.00', "
                                "TiposRec=' 5.20| 1.40| 0.50| 0.00| 0.00| 0.00| 0.00', "
                                "TiposIgic='35.00|20.00|13.50| 9.50| 7.00| 3.00| 0.00', "
                                "TiposRecIgic=' 3.50| 2.00| 1.35| 0.95| 0.70| 0.30| 0.01'"));
    table->Refresh();
    const Row before = db().QueryRow(QStringLiteral("SELECT * FROM Config"));
    auto dialog = open();
    EXPECT_EQ(dialog->oTipoConta->entry(), 2);
    dialog->Save();
    const Row after = db().QueryRow(QStringLiteral("SELECT * FROM Config"));
    ASSERT_EQ(after.size(), before.size());
    // Each mismatch is reported with its column name.
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << table->FieldNames().value(i).toStdString();
}

// Lists with blank slots, as a new company gets them, are written in the
// full layout: every slot a rate.
TEST_F(ConfigDialogTest, BlankRateSlotsAreSavedAsZeroRates)
{
    // Slots four to seven are blank five-character fields. Save writes each as " 0.00", keeping
    // all seven slots in the width-5 layout.
    db().Execute(QStringLiteral("UPDATE Config SET TiposIva='21.00|10.00| 4.00|     |     |     |     '"));
    table->Refresh();
    auto dialog = open();
    dialog->Save();
    EXPECT_EQ(valueOf(QStringLiteral("SELECT TiposIva FROM Config")),
              QStringLiteral("21.00|10.00| 4.00| 0.00| 0.00| 0.00| 0.00"));
}

TEST_F(ConfigDialogTest, CheckingForUpdatesNowRunsTheUpdateFeatureOfTheFeatureMap)
{
    // With the feature notice installed, a click for an unregistered feature shows
    // kNotAvailableYet instead of running anything.
    installFeatureNotice();
    auto dialog = open();
    dialog->showPage(8);
    QTest::mouseClick(dialog->oBtnActualizar, Qt::LeftButton);
    EXPECT_EQ(prompts.messages, QStringList{kNotAvailableYet});  // nothing registered it in this test

    // A static counter, because the registered lambda captures nothing yet must count its runs.
    static int runs = 0;
    registerFeature(QStringLiteral("ACTUALIZAR"), [](TEMPRESA*) { ++runs; });
    QTest::mouseClick(dialog->oBtnActualizar, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    // The second click runs the registered feature and adds no further message.
    EXPECT_EQ(prompts.messages.size(), 1);
}

class CompanyListSpy : public CompanyUi {
public:
    // Records each title and the entries offered, and returns the preset answer. An empty answer
    // stands for a cancelled choice.
    QString chooseCompany(const QString& title, bool, const QStringList& entries) override
    {
        titles << title;
        offered = entries;
        return answer;
    }
    QStringList titles;
    QStringList offered;
    QString answer;
};

TEST_F(ConfigDialogTest, ThePreviousYearIsChosenAmongTheCompaniesOfTheYearBefore)
{
    // Two more companies, for 2023 and 2022. Only the 2023 one is expected in the list offered
    // below.
    ASSERT_TRUE(test::createTestCompany(QStringLiteral("002"), QStringLiteral("Peña 2023"), 2023));
    ASSERT_TRUE(test::createTestCompany(QStringLiteral("003"), QStringLiteral("Peña 2022"), 2022));
    CompanyListSpy list;
    setCompanyUi(&list);
    auto dialog = open();
    // The chosen "code - name" entry is split into the code field and the name field.
    list.answer = QStringLiteral("002 - Peña 2023");
    dialog->BtnSelClick();
    EXPECT_EQ(list.titles, QStringList{QStringLiteral("Seleccionar empresa")});
    EXPECT_EQ(list.offered, QStringList{QStringLiteral("002 - Peña 2023")});
    EXPECT_EQ(dialog->oAnterior->text(), QStringLiteral("002"));
    EXPECT_EQ(dialog->oNombreAnterior->text(), QStringLiteral("Peña 2023"));

    list.answer.clear();  // cancelled: the link is cleared
    dialog->BtnSelClick();
    EXPECT_EQ(dialog->oAnterior->text(), QString());
    EXPECT_EQ(dialog->oNombreAnterior->text(), QString());
    dialog->Save();
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Anterior FROM Config")), QString());
    setCompanyUi(nullptr);
}

class MailSpy : public MailSender {
public:
    // Installs itself as the mail sender for its lifetime and records each recipient instead of
    // sending anything.
    MailSpy() { setMailSender(this); }
    ~MailSpy() override { setMailSender(nullptr); }
    bool send(const MailMessage& message) override
    {
        to << message.to;
        return true;
    }
    QStringList to;
};

TEST_F(ConfigDialogTest, TheAddressButtonsOpenOnlyMailAndWebAddresses)
{
    test::RecordingUrlOpener opener;
    MailSpy mail;
    auto dialog = open();
    dialog->oEMail->SetValue(Value(QStringLiteral("conta@olivar.es")));
    dialog->EMailBtnClick();
    dialog->oWeb->SetValue(Value(QStringLiteral("www.olivar.es")));
    dialog->WebBtnClick();
    dialog->oWeb->SetValue(Value(QStringLiteral("file:///etc/passwd")));
    dialog->WebBtnClick();
    EXPECT_EQ(mail.to, QStringList{QStringLiteral("conta@olivar.es")});
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toString(), QStringLiteral("http://www.olivar.es"));
}

class SettingsSpy : public CompanyUi {
public:
    // Counts each showing and returns false, as if the dialog had been cancelled.
    bool editSettings(TEMPRESA&, SqliteDataset&) override
    {
        ++shown;
        return false;
    }
    int shown = 0;
};

TEST_F(ConfigDialogTest, AReadOnlyUserNeverSeesTheDialog)
{
    SettingsSpy spy;
    setCompanyUi(&spy);
    // For a read-only user CONFIG() must not reach editSettings at all; once read-only is turned
    // off it does.
    company->setReadOnly(true);
    company->CONFIG();
    EXPECT_EQ(spy.shown, 0);
    company->setReadOnly(false);
    company->CONFIG();
    EXPECT_EQ(spy.shown, 1);
    setCompanyUi(nullptr);
}

}  // namespace
}  // namespace lodrix
