/*
 * Drives the new-company wizard TCrearEmpresa as a user would. Page 1 takes code, name, year and
 * type; page 2 follows the build; page 3 chooses the source to copy; page 4 shows the copy and any
 * adaptation; page 5 ends. The Wizard fixture gives the wizard its own TEMPRESA and a shiftHeld
 * hook that reads the shift flag, and a RecordingPrompter records messages and replays queued
 * answers. Tests check the page shown, button states and the result code, then read the new
 * company file through configText and rowCount, each of which opens its own connection.
 */
#include "askingopener.h"
#include "lifecycle/ui/tcrearempresa.h"

#include "accounts/charts/pgc2008.h"
#include "core/companycodes.h"
#include "core/companyui.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/exclusivelock.h"
#include "core/features.h"
#include "core/tsqlitedatasource.h"
#include "core/ui/tcontrols.h"
#include "lifecycle/ui/lifecyclefeatures.h"
#include "lifecycle/ui/tverificar.h"
#include "recordingprompter.h"
#include "testcompany.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace lodrix;
using namespace lodrix::test;

namespace {

QString configText(const QString& code, const QString& column)
{
    // A fresh connection per call reads what the wizard committed, independently of any connection
    // the wizard holds.
    TSQLITEDATASOURCE db;
    EXPECT_TRUE(db.CONNECT(companyFile(code)));
    return db.QueryValue(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Config")).toText();
}

qint64 rowCount(const QString& code, const QString& sql)
{
    TSQLITEDATASOURCE db;
    EXPECT_TRUE(db.CONNECT(companyFile(code)));
    // The SQL must return a single number.
    return db.QueryValue(sql).toInt();
}

// The wizard on screen, driven as a user drives it.
class Wizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The company the wizard fills; after a successful run the tests read its code.
        wizard.oEmpresa = &company;
        // The lambda lets a test hold shift by setting the flag, without a real key.
        wizard.shiftHeld = [this] { return shift; };
    }
    // Some tests open companies through EMPABRIR or the wizard; they are closed after every test.
    void TearDown() override { closeAllCompanies(); }

    void start(const QString& name = {}, int year = 0)
    {
        // An empty name and year 0 is the call from the menu; a name with year 0 is an import, and
        // a name with a year is a year end.
        wizard.setCaller(name, year);
        wizard.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
        // Focus starts on the code, so the typed keys reach it.
        wizard.oCodigo->setFocus();
    }
    void type(QWidget* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    void fillPage1(const QString& code, const QString& name, const QString& year = {})
    {
        type(wizard.oCodigo, code);
        if (!name.isEmpty())
            wizard.oNombre->setText(name);  // QTest types ASCII only
        if (!year.isEmpty())
            type(wizard.oEjercicio, year);
    }
    QWidget* page() const { return wizard.oPages1->currentWidget(); }
    QStringList sourceEntries() const
    {
        QStringList entries;
        for (int i = 0; i < wizard.oEmpresas->count(); ++i)
            entries << wizard.oEmpresas->item(i)->text().left(3);
        return entries;
    }

    WorkingFolder folder;
    RecordingPrompter prompts;
    TEMPRESA company;
    TCrearEmpresa wizard;
    bool shift = false;
    test::AskingOpener opener;
};

}  // namespace

TEST_F(Wizard, FromTheMenuANewCompanyCopiesAModelCompanyWithTheRatesOfItsYear)
{
    ASSERT_TRUE(createTestCompany(QStringLiteral("001"), QStringLiteral("Antigua"), 2011, QString()));
    start();
    // Crear stays disabled until page 1 is valid.
    EXPECT_FALSE(wizard.oBtnCrear->isEnabled());
    fillPage1(QStringLiteral("005"), QStringLiteral("Talleres Peña"), QStringLiteral("2012"));
    ASSERT_TRUE(wizard.oBtnCrear->isEnabled());
    wizard.oBtnCrear->click();
    EXPECT_EQ(page(), wizard.oPage2);
    // The file being built is named Conta plus the code.
    EXPECT_TRUE(wizard.oCreando->toPlainText().contains(QStringLiteral("Conta005")));
    ASSERT_TRUE(wizard.oBtnSeguir1->isEnabled());
    wizard.oBtnSeguir1->click();

    ASSERT_EQ(page(), wizard.oPage3);
    // The models come before the companies here, so PYM leads and company 001 follows.
    EXPECT_EQ(sourceEntries(), (QStringList{"PYM", "001"}));
    EXPECT_FALSE(wizard.oNuevoPGC->isHidden());
    // The first source stands chosen, so "Continuar" never makes a company
    // without chart unasked; without a choice it waits for one.
    ASSERT_EQ(wizard.oEmpresas->selectedItems().size(), 1);
    EXPECT_EQ(wizard.oEmpresas->selectedItems().first()->text().left(3), "PYM");
    EXPECT_TRUE(wizard.oBtnSeguir2->isEnabled());
    EXPECT_FALSE(wizard.oNuevoPGC->isChecked() || wizard.oNuevoPGC->isEnabled());
    // With Importar ticked a selected source is required; unticked, none is needed.
    wizard.oEmpresas->clearSelection();
    EXPECT_FALSE(wizard.oBtnSeguir2->isEnabled());
    wizard.oImportar->click();
    EXPECT_TRUE(wizard.oBtnSeguir2->isEnabled()) << "unticked, no source is needed";
    wizard.oImportar->click();
    EXPECT_FALSE(wizard.oBtnSeguir2->isEnabled());
    wizard.oEmpresas->setCurrentRow(0);
    EXPECT_TRUE(wizard.oBtnSeguir2->isEnabled());
    EXPECT_FALSE(wizard.oNuevoPGC->isChecked() || wizard.oNuevoPGC->isEnabled());
    wizard.oEmpresas->setCurrentRow(1);  // 1990 plan: the adaptation is offered
    EXPECT_TRUE(wizard.oNuevoPGC->isChecked() && wizard.oNuevoPGC->isEnabled());
    wizard.oEmpresas->setCurrentRow(0);  // a 2008 model: nothing to adapt
    EXPECT_FALSE(wizard.oNuevoPGC->isChecked() || wizard.oNuevoPGC->isEnabled());
    wizard.oBtnSeguir2->click();

    ASSERT_EQ(page(), wizard.oPage4);
    EXPECT_TRUE(wizard.oImportando->text().endsWith(QStringLiteral("Importando INMUEBLES...  Hecho.")));
    // Verificar stays hidden because a 2008 model needs no adaptation.
    EXPECT_TRUE(wizard.oVerificar->isHidden());
    wizard.oBtnSeguir3->click();
    ASSERT_EQ(page(), wizard.oPage5);
    wizard.oBtnTerminar->click();
    // 1 is the result code of a finished wizard.
    EXPECT_EQ(wizard.result(), 1);
    EXPECT_EQ(company.code(), QStringLiteral("005"));
    // The source's first rate was 99.00 but the new company has 18.00, so the rates come from the
    // year 2012, not from the source.
    EXPECT_EQ(configText(QStringLiteral("005"), QStringLiteral("TiposIva")), QStringLiteral("18.00| 8.00| 4.00|     |     |     |     "));
    EXPECT_EQ(configText(QStringLiteral("005"), QStringLiteral("Nombre")), QStringLiteral("Talleres Peña"));
    // The account count equals the 2008 chart, the one the PYM model carries.
    EXPECT_EQ(rowCount(QStringLiteral("005"), QStringLiteral("SELECT count(*) FROM Cuentas")), PGC2008(true).size());
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'|').toStdString();
}

// Whatever sorts first (a company "D01" comes before the models), the model
// of the chosen type is the proposed source.
TEST_F(Wizard, TheProposedSourceIsTheModelOfTheChosenType)
{
    // D01 sorts before the models, so a proposal by position alone would pick it.
    ASSERT_TRUE(createTestCompany(QStringLiteral("D01"), QStringLiteral("Dudosa SL"), 2011, QString()));
    struct Case {
        const char* code;
        bool general;
        const char* proposed;
    };
    // Pymes is the default type; clicking oGeneral switches the proposal to PGC.
    const Case cases[] = {{"005", false, "PYM"}, {"006", true, "PGC"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed);
        TCrearEmpresa one;
        one.oEmpresa = &company;
        one.setCaller({}, 0);
        one.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&one));
        one.oCodigo->setFocus();
        QTest::keyClicks(one.oCodigo, c.code);
        one.oNombre->setText(QStringLiteral("Nueva"));
        one.oEjercicio->setFocus();
        QTest::keyClicks(one.oEjercicio, "2024");
        if (c.general)
            one.oGeneral->click();
        one.oBtnCrear->click();
        one.oBtnSeguir1->click();
        ASSERT_EQ(one.oPages1->currentWidget(), one.oPage3);
        ASSERT_GE(one.oEmpresas->count(), 2);
        EXPECT_EQ(one.oEmpresas->item(0)->text().left(3), QStringLiteral("D01"));
        ASSERT_EQ(one.oEmpresas->selectedItems().size(), 1);
        EXPECT_EQ(one.oEmpresas->selectedItems().first()->text().left(3), QString::fromLatin1(c.proposed));
        // Enter in the list takes the proposed source.
        QTest::keyClick(one.oEmpresas, Qt::Key_Return);
        EXPECT_EQ(one.oPages1->currentWidget(), one.oPage4);
        // The chosen source is kept in cDesdeEmpresa.
        EXPECT_EQ(one.cDesdeEmpresa, QString::fromLatin1(c.proposed));
    }
}

TEST_F(Wizard, WithoutASourceTheCompanyIsLeftWithoutChartOnlyWhenTheUserSaysSo)
{
    start();
    fillPage1(QStringLiteral("005"), QStringLiteral("Sin plan"), QStringLiteral("2024"));
    wizard.oGeneral->click();
    wizard.oBtnCrear->click();
    wizard.oBtnSeguir1->click();
    // With no companies and the general type, the only entry is the PGC model.
    EXPECT_EQ(sourceEntries(), (QStringList{"PGC"}));
    wizard.oImportar->click();
    EXPECT_FALSE(wizard.oEmpresas->isEnabled());
    // Asked first: "No" stays on the choice of the source.
    prompts.answers << 1;
    wizard.oBtnSeguir2->click();
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions.at(0).contains(QStringLiteral("sin cuentas ni subcuentas")));
    EXPECT_EQ(page(), wizard.oPage3);
    // Answer 0 accepts, and the wizard goes straight to page 5 without a copy page.
    prompts.answers << 0;
    wizard.oBtnSeguir2->click();
    EXPECT_EQ(page(), wizard.oPage5);
    EXPECT_FALSE(wizard.oLabel6->text().contains(QStringLiteral("lista para ser usada")));
    EXPECT_TRUE(wizard.oLabel6->text().contains(QStringLiteral("sin cuentas ni subcuentas")));
    // The new company has no accounts at all, and PGC2008 is "G".
    EXPECT_EQ(configText(QStringLiteral("005"), QStringLiteral("PGC2008")), QStringLiteral("G"));
    EXPECT_EQ(rowCount(QStringLiteral("005"), QStringLiteral("SELECT count(*) FROM Cuentas")), 0);
}

TEST_F(Wizard, CrearWaitsForAValidCodeNameAndYear)
{
    ASSERT_TRUE(createTestCompany(QStringLiteral("001"), QStringLiteral("Existente"), 2011));
    start();
    const struct {
        const char* code;
        const char* name;
        const char* year;
        bool enabled;
    } cases[] = {
        {"05", "Nueva", "2012", false},
        {"005", "", "2012", false},
        {"005", "Nueva", "2000", false},
        {"001", "Nueva", "2012", false},
        {"005", "Nueva", "2012", true},
    };
    for (const auto& c : cases) {
        // All three fields are set in every round, so no value is left over from the previous
        // case.
        wizard.oCodigo->SetValue(Value(QString::fromLatin1(c.code)));
        wizard.oNombre->setText(QString::fromLatin1(c.name));
        wizard.oEjercicio->SetValue(Value(QString::fromLatin1(c.year)));
        EXPECT_EQ(wizard.oBtnCrear->isEnabled(), c.enabled) << c.code << " '" << c.name << "' " << c.year;
    }
}

// Enter on the type's option buttons moves on like on any other control:
// the company is not created from there.
TEST_F(Wizard, EnterOnTheTypeMovesOnAndCreatesNothing)
{
    start();
    fillPage1(QStringLiteral("005"), QStringLiteral("Nueva"), QStringLiteral("2012"));
    ASSERT_TRUE(wizard.oBtnCrear->isEnabled());
    QWidget* first = page();
    for (QRadioButton* option : {wizard.oGeneral, wizard.oPymes}) {
        option->setFocus();
        option->setChecked(true);
        QTest::keyClick(option, Qt::Key_Return);
        EXPECT_EQ(page(), first) << option->text().toStdString();
        // Enter moves the focus on and leaves the option checked.
        EXPECT_NE(QApplication::focusWidget(), option) << option->text().toStdString();
        EXPECT_TRUE(option->isChecked());
    }
    // No company file was created.
    EXPECT_FALSE(QFile::exists(companyFile(QStringLiteral("005"))));
}

TEST_F(Wizard, LeavingTheCodeOfAnExistingCompanyAsksForTheShiftConfirmedRebuild)
{
    ASSERT_TRUE(createTestCompany(QStringLiteral("001"), QStringLiteral("Existente"), 2011));
    start();
    type(wizard.oCodigo, QStringLiteral("001"));
    // Without shift, leaving an existing code shows a message and refuses the code.
    EXPECT_FALSE(wizard.CodigoExit());
    EXPECT_EQ(prompts.messages, (QStringList{"La empresa 001 ya existe !"}));
    EXPECT_FALSE(wizard.lReCrear);

    shift = true;
    // With shift held, the rebuild is asked; answer 1 (No) still refuses the code.
    prompts.answers.enqueue(1);
    EXPECT_FALSE(wizard.CodigoExit());
    EXPECT_FALSE(wizard.lReCrear);

    // Answer 0 accepts the rebuild and loads the existing company's name and year, "Existente" and
    // 2011.
    prompts.answers.enqueue(0);
    EXPECT_TRUE(wizard.CodigoExit());
    EXPECT_TRUE(wizard.lReCrear);
    EXPECT_EQ(wizard.oNombre->text(), QStringLiteral("Existente"));
    EXPECT_EQ(wizard.year(), 2011);
    ASSERT_TRUE(wizard.oBtnCrear->isEnabled());
    wizard.oBtnCrear->click();
    wizard.oBtnSeguir1->click();
    // A rebuild goes from the build straight to page 5, with no choice of source.
    EXPECT_EQ(page(), wizard.oPage5);
    wizard.oBtnTerminar->click();
    EXPECT_EQ(wizard.result(), 1);
    EXPECT_EQ(configText(QStringLiteral("001"), QStringLiteral("Nombre")), QStringLiteral("Existente"));
}

TEST_F(Wizard, ForAnImportTheYearIsNotAskedAndTheWizardEndsAfterTheBuild)
{
    start(QStringLiteral("Importada"), 0);
    // An import hides the year and prefills the name.
    EXPECT_TRUE(wizard.oEjercicio->isHidden());
    EXPECT_EQ(wizard.oNombre->text(), QStringLiteral("Importada"));
    type(wizard.oCodigo, QStringLiteral("007"));
    ASSERT_TRUE(wizard.oBtnCrear->isEnabled());
    wizard.oBtnCrear->click();
    // After the build, an import ends the wizard with result 1, before any source page.
    wizard.oBtnSeguir1->click();
    EXPECT_EQ(wizard.result(), 1);
    EXPECT_TRUE(wizard.isHidden());
    EXPECT_EQ(company.code(), QStringLiteral("007"));
    EXPECT_EQ(configText(QStringLiteral("007"), QStringLiteral("Nombre")), QStringLiteral("Importada"));
}

TEST_F(Wizard, AtYearEndTheActiveCompanyIsCopiedAndAdaptedWithoutStopping)
{
    ASSERT_TRUE(createTestCompany(QStringLiteral("001"), QStringLiteral("Ejercicio 2007"), 2007, QString()));
    {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(companyFile(QStringLiteral("001"))));
        // Company 001 gets a 116 subaccount and an asset on 2230000001, so the adaptation has
        // codes to move.
        db.ExecuteScript(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('1160000123','Reserva','H');"
                                        "INSERT INTO Inmovilizado(CtaInmovilizado,CtaAmortizacion,CtaGasto,Descripcion) "
                                        "VALUES('2230000001','2820000001','6820000001','Torno')"));
    }
    EMPABRIR(QStringLiteral("001"));
    ASSERT_NE(OEMPRE(), nullptr);
    start(QStringLiteral("Ejercicio 2008"), 2008);
    // At year end the active company 001 is already the source, and the year is fixed at the one
    // passed.
    EXPECT_EQ(wizard.cDesdeEmpresa, QStringLiteral("001"));
    EXPECT_FALSE(wizard.oEjercicio->isEnabled());
    EXPECT_EQ(wizard.year(), 2008);
    EXPECT_TRUE(wizard.oAdaptarPGC->isVisible() && wizard.oAdaptarPGC->isChecked());
    type(wizard.oCodigo, QStringLiteral("002"));
    wizard.oBtnCrear->click();
    // The wizard goes from the build straight to page 4, copying and adapting without a stop on
    // page 3.
    wizard.oBtnSeguir1->click();
    ASSERT_EQ(page(), wizard.oPage4);
    EXPECT_TRUE(wizard.oImportando->text().contains(QStringLiteral("Adaptando SUBCUENTAS al nuevo P.G.C...  Hecho.")));
    ASSERT_TRUE(wizard.oVerificar->isVisible());
    // The verification opens modally on the new company, at most once.
    QString verified;
    // Runs inside the modal loop of the verification window, reads its company and cancels it.
    QTimer::singleShot(0, [&] {
        if (auto* window = dynamic_cast<TVerificar*>(QApplication::activeModalWidget())) {
            verified = window->oEmpresa->code();
            window->oBtnCancel1->click();
        }
    });
    wizard.oVerificar->click();
    EXPECT_EQ(verified, QStringLiteral("002"));
    // The button disables after one run.
    EXPECT_FALSE(wizard.oVerificar->isEnabled());
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'|').toStdString();
    // The fixture's company object is not opened by the verification.
    EXPECT_FALSE(company.opened());
    wizard.oBtnSeguir3->click();
    EXPECT_EQ(wizard.result(), 1);
    // The copy was adapted the same way as in the adaptation tests: 1160000123 became 1141000123
    // and the asset moved to 2130000001.
    EXPECT_EQ(rowCount(QStringLiteral("002"), QStringLiteral("SELECT count(*) FROM Subcuentas WHERE Codigo='1141000123'")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("002"), QStringLiteral("SELECT count(*) FROM Inmovilizado WHERE CtaInmovilizado='2130000001'")), 1);
    EXPECT_EQ(configText(QStringLiteral("002"), QStringLiteral("PGC2008")), QStringLiteral("S"));
}

TEST_F(Wizard, AtYearEndTheNextFreeCodeIsProposed)
{
    for (const char* code : {"001", "002"})
        ASSERT_TRUE(createTestCompany(QString::fromLatin1(code), QStringLiteral("Talleres"), 2024, QStringLiteral("S")));
    EMPABRIR(QStringLiteral("001"));
    ASSERT_NE(OEMPRE(), nullptr);
    start(QStringLiteral("Talleres"), 2025);
    // Codes 001 and 002 are taken, so the next free code, 003, is proposed, and it already
    // satisfies Crear.
    EXPECT_EQ(wizard.oCodigo->GetValue().toText(), QStringLiteral("003"));
    EXPECT_TRUE(wizard.oBtnCrear->isEnabled());
}

TEST_F(Wizard, TheCopyIntoTheNewCompanyIsRefusedWhileARebuildElsewhereHoldsIt)
{
    start();
    fillPage1(QStringLiteral("005"), QStringLiteral("Nueva"), QStringLiteral("2024"));
    wizard.oBtnCrear->click();
    wizard.oBtnSeguir1->click();
    wizard.oEmpresas->setCurrentRow(0);
    {
        // Another workstation rebuilding the company holds it exclusively.
        const ExclusiveLockFile rebuild(companyLockFile(companyFile(QStringLiteral("005"))));
        ASSERT_TRUE(rebuild.acquired());
        wizard.oBtnSeguir2->click();
    }
    ASSERT_EQ(page(), wizard.oPage4);
    // The copy stops with the company-in-use text for 005, and no accounts reach the new file.
    EXPECT_TRUE(wizard.oImportando->text().endsWith(companyInUseText(QStringLiteral("005"))))
        << wizard.oImportando->text().toStdString();
    EXPECT_EQ(rowCount(QStringLiteral("005"), QStringLiteral("SELECT count(*) FROM Cuentas")), 0);
}

TEST_F(Wizard, AFailedBuildOnlyLetsTheUserOut)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Conta005.db$")));  // the build's temporary file cannot be made
    start();
    fillPage1(QStringLiteral("005"), QStringLiteral("Nueva"), QStringLiteral("2012"));
    wizard.oBtnCrear->click();
    // After a failed build, the next button reads Terminar and only ends the wizard.
    EXPECT_EQ(wizard.oBtnSeguir1->text(), QStringLiteral("Terminar"));
    wizard.oBtnSeguir1->click();
    EXPECT_EQ(wizard.result(), 2);
    // The wizard ends with result 2 and no Conta005.db left behind.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Conta005.db"))));
}

TEST_F(Wizard, CancelOnTheFirstPageMakesNothing)
{
    start();
    fillPage1(QStringLiteral("005"), QStringLiteral("Nueva"), QStringLiteral("2012"));
    wizard.oBtnCancel->click();
    EXPECT_EQ(wizard.result(), 2);
    // No company file exists afterwards.
    EXPECT_TRUE(companyCodesIn().isEmpty());
}

TEST(WizardInstalled, TheCompanyObjectCreatesThroughTheWizard)
{
    WorkingFolder folder;
    RecordingPrompter prompts;
    // Registration makes EMPCREAR open this wizard modally; the queued callback fills and drives
    // it from inside that modal loop.
    registerLifecycleFeatures();
    QTimer::singleShot(0, [] {
        auto* wizard = dynamic_cast<TCrearEmpresa*>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        wizard->oCodigo->SetValue(Value(QStringLiteral("003")));
        wizard->oNombre->setText(QStringLiteral("Por el menú"));
        wizard->oEjercicio->SetValue(Value(QStringLiteral("2024")));
        wizard->oBtnCrear->click();
        wizard->oBtnSeguir1->click();
        wizard->oBtnSeguir2->click();  // nothing chosen
        wizard->oBtnTerminar->click();
    });
    // On success the created company is the one OEMPRE returns.
    ASSERT_TRUE(EMPCREAR());
    ASSERT_NE(OEMPRE(), nullptr);
    EXPECT_EQ(OEMPRE()->code(), QStringLiteral("003"));
    EXPECT_EQ(OEMPRE()->name(), QStringLiteral("Por el menú"));
    closeAllCompanies();
    // Clears the wizard hook that registration installed, so later tests start without it.
    setCreateCompanyWizard({});
}

TEST_F(Wizard, TheCodeOfAnOpenCompanyIsRefused)
{
    ASSERT_TRUE(createTestCompany(QStringLiteral("001"), QStringLiteral("Abierta"), 2024));
    EMPABRIR(QStringLiteral("001"));
    start();
    type(wizard.oCodigo, QStringLiteral("001"));
    shift = true;
    // Holding shift does not matter for an open company: it is refused with a message and no
    // question.
    EXPECT_FALSE(wizard.CodigoExit());
    EXPECT_EQ(prompts.messages, (QStringList{"La empresa 001 ya está abierta !"}));
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_FALSE(wizard.lReCrear);
}
