/*
 * Drives the 340 dialog against a test company: its period choices and enabling rules, the
 * fixed-width file it writes, and the hand-off of that file to a local help page through a
 * recording web engine. Each test builds on CompanyFixture, which supplies db(), company, folder
 * and prompts. SetUp fixes the clock at 10 May 2024 and makes a tab folder the main folder, so an
 * opened page shows up as a tab. TearDown undoes both before the fixture's own teardown.
 * FakeEngine replaces the global web engine for one test and clears it when destroyed, and it is
 * declared before the dialog that uses it.
 */
#include "bookguard.h"
#include "companyfixture.h"
#include "core/ui/tcontrols.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "platform/progress.h"
#include "platform/ui/webview.h"
#include "tax/ui/tmodelo340.h"
#include "tax/ui/tmodelo340web.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRadioButton>
#include <QTest>

namespace lodrix {
namespace {

// A web engine that records what the page asks of it.
struct FakeEngine {
    // Holds the callback the page registers for load completion; the test calls it to act out each
    // finished load.
    std::function<void(bool)> loaded;
    // Every script the page runs, in order; results are never delivered, since the result callback
    // is dropped.
    QStringList scripts;
    // Files opened as local pages, compared with the chosen program path.
    QStringList localPages;
    void install()
    {
        // With the sandbox disabled, the page is not pushed into its no-engine band when tests run
        // as root.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        WebEngine e;
        // Views are bare widgets, and every load reports success without fetching anything.
        e.makeView = [](QWidget* parent) { return new QWidget(parent); };
        e.load = [](QWidget*, const QUrl&) { return true; };
        // These lambdas capture this FakeEngine by pointer, so they must not be called after it
        // dies; the destructor clears the global engine for that reason.
        e.onLoadFinished = [this](QWidget*, std::function<void(bool)> done) { loaded = std::move(done); };
        e.runScript = [this](QWidget*, const QString& script, std::function<void(const QVariant&)>) { scripts << script; };
        e.loadLocalPage = [this](QWidget*, const QString& file) {
            localPages << file;
            return true;
        };
        setWebEngine(e);
    }
    ~FakeEngine() { setWebEngine({}); }
};

class Modelo340Window : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The fixed date picks the defaults. On 10 May 2024 the quarterly choice proposes the
        // first quarter, the last one over, and the monthly choice proposes April.
        setClockForTesting([] { return QDateTime(QDate(2024, 5, 10), QTime(9, 0)); });
        // The export opens its web page as a tab of this folder, so tabs.count() tells whether a
        // page was opened.
        setMainFolder(&tabs);
        // The file names its declarant.
        db().Execute(QStringLiteral("UPDATE Config SET RazonSocial='Peña y Cía, S.L.'"));
        // Refresh makes the config table reread the row just changed in SQL; without it the dialog
        // would still read the old name.
        company->configTable()->Refresh();
    }
    void TearDown() override
    {
        // Cleared before the fixture tears down, so nothing keeps pointing at the tabs member,
        // which dies with the fixture.
        setMainFolder(nullptr);
        setClockForTesting({});
        CompanyFixture::TearDown();
    }
    TNewFolder tabs;
    TestProgressRunner runner;
};

TEST_F(Modelo340Window, EnablingRedPathAndPeriods)
{
    // A fresh dialog is quarterly with four quarters, and its file, declaration and program fields
    // stay disabled until export is chosen.
    TModelo340 dialog(nullptr, company);
    EXPECT_TRUE(dialog.oTrimestral->isChecked());
    EXPECT_EQ(dialog.oPeriodo->count(), 4);
    EXPECT_EQ(dialog.oPeriodo->currentText(), QStringLiteral("1er. trimestre"));
    EXPECT_TRUE(dialog.oFichero->GetValue().toText().endsWith(QStringLiteral("_2024_1T.340")));
    EXPECT_FALSE(dialog.oFichero->isEnabled());
    EXPECT_FALSE(dialog.oDeclaracion->isEnabled());
    EXPECT_FALSE(dialog.oModelo->isEnabled());
    // Red text in the program field marks a program file not yet found.
    EXPECT_EQ(dialog.oModelo->palette().color(QPalette::Text), QColor(255, 0, 0));

    // Export enables the file and program fields, and the program field also follows the
    // declaration box.
    dialog.oExportar->setChecked(true);
    EXPECT_TRUE(dialog.oFichero->isEnabled());
    EXPECT_TRUE(dialog.oModelo->isEnabled());
    dialog.oDeclaracion->setChecked(false);
    EXPECT_FALSE(dialog.oModelo->isEnabled());
    dialog.oDeclaracion->setChecked(true);

    // Any existing file serves as the program: ModeloBtnClick takes the path chooseProgram
    // returns, and the red mark goes once that file exists.
    const QString program = folder.file(QStringLiteral("nre24340.html"));
    ASSERT_TRUE(test::writeBytes(program, "<html></html>"));
    dialog.chooseProgram = [&](QWidget*, const QString&) { return program; };
    dialog.ModeloBtnClick();
    EXPECT_NE(dialog.oModelo->palette().color(QPalette::Text), QColor(255, 0, 0));

    // Monthly rebuilds the list to 12 months and proposes April, so the suffix becomes _2024_04
    // and the dates run from 1 to 30 April.
    dialog.oMensual->setChecked(true);
    EXPECT_EQ(dialog.oPeriodo->count(), 12);
    EXPECT_EQ(dialog.oPeriodo->currentText(), QStringLiteral("Abril"));
    EXPECT_TRUE(dialog.oFichero->GetValue().toText().endsWith(QStringLiteral("_2024_04.340")));
    EXPECT_EQ(dialog.dFecha1, QDate(2024, 4, 1));
    EXPECT_EQ(dialog.dFecha2, QDate(2024, 4, 30));

    dialog.OkClick();  // a listing of an empty month, and the periodicity kept
    // OkClick stores the periodicity in the company config, M for monthly.
    EXPECT_EQ(company->config(QStringLiteral("Periodic340")).toText(), QStringLiteral("M"));
}

// Collects a combo's item texts in order, so a whole list compares in one check.
QStringList itemsOf(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// A fiscal year from July: the periods of its calendar year from its first
// day on, the last proposed once it is over; the file is of that year.
TEST_F(Modelo340Window, AYearFromJulyOffersThePeriodsItTouches)
{
    // On 10 Feb 2025 the July-to-December 2024 year is over, so its last period is proposed.
    setClockForTesting([] { return QDateTime(QDate(2025, 2, 10), QTime(9, 0)); });
    company->setFirstDay(QDate(2024, 7, 1));
    company->setLastDay(QDate(2024, 12, 31));
    // One invoice row dated 20 Dec 2024 gives December something to export.
    test::writeFixtureRows(db(),
                           QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,Libro,FAsiento,Base1,TipoIva1,Iva1,"
                                          "Base,IVA,TotalFact) VALUES('R',?,'F-1','000001','E',?,1000,21,210,1000,210,1210)"),
                           {Value(QDate(2024, 12, 20)), Value(QDate(2024, 12, 20))});
    TModelo340 dialog(nullptr, company);
    EXPECT_EQ(itemsOf(dialog.oEjercicio), QStringList{QStringLiteral("2024")});
    // Only the quarters from July on are offered, and the fourth, 1 Oct to 31 Dec, is proposed.
    EXPECT_EQ(itemsOf(dialog.oPeriodo), (QStringList{QStringLiteral("3er. trimestre"), QStringLiteral("4to. trimestre")}));
    EXPECT_EQ(dialog.oPeriodo->currentText(), QStringLiteral("4to. trimestre"));
    EXPECT_EQ(std::pair(dialog.dFecha1, dialog.dFecha2), std::pair(QDate(2024, 10, 1), QDate(2024, 12, 31)));
    EXPECT_TRUE(dialog.oFichero->GetValue().toText().endsWith(QStringLiteral("_2024_4T.340")));

    dialog.oMensual->setChecked(true);
    // Monthly also starts at July: six months, with December proposed.
    EXPECT_EQ(itemsOf(dialog.oPeriodo).first(), QStringLiteral("Julio"));
    EXPECT_EQ(dialog.oPeriodo->count(), 6);
    EXPECT_EQ(dialog.oPeriodo->currentText(), QStringLiteral("Diciembre"));
    dialog.oExportar->setChecked(true);
    dialog.oDeclaracion->setChecked(false);
    const QString file = folder.file(QStringLiteral("diciembre.340"));
    dialog.oFichero->SetValue(Value(file));
    EXPECT_TRUE(dialog.Exportar());
    const QByteArray bytes = test::readBytes(file);
    // 1000 bytes, with 2024 at offsets 4 and 504 and month 12 at offset 135, so the year and the
    // period written both follow the calendar year.
    ASSERT_EQ(bytes.size(), 1000);
    EXPECT_EQ(bytes.mid(4, 4), QByteArray("2024"));
    EXPECT_EQ(bytes.mid(135, 2), QByteArray("12"));
    EXPECT_EQ(bytes.mid(504, 4), QByteArray("2024"));
}

TEST_F(Modelo340Window, ExportHandsTheFileToTheAgencysPage)
{
    test::writeFixtureRows(
        db(),
        QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,Libro,FAsiento,Base1,TipoIva1,Iva1,Base,IVA,"
                       "TotalFact) VALUES('R',?,'F-1','000001','E',?,1000,21,210,1000,210,1210)"),
        {Value(QDate(2024, 2, 1)), Value(QDate(2024, 2, 1))});
    // Installed before the dialog, so the page the export opens is built on this engine.
    FakeEngine engine;
    engine.install();
    TModelo340 dialog(nullptr, company);
    dialog.oExportar->setChecked(true);
    // The file name holds quotes, a backslash and non-ASCII letters, to test how the path is
    // quoted in the page script below.
    const QString file = folder.file(QStringLiteral("Año 'x\" \\ñ/B_2024_1T.340"));
    dialog.oFichero->SetValue(Value(file));

    // No program there: the message, and the file stays written.
    dialog.oModelo->SetValue(Value(folder.file(QStringLiteral("missing.html"))));
    EXPECT_TRUE(dialog.Exportar());
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("No se encuentra el programa de ayuda de la declaración.")});
    EXPECT_EQ(test::readBytes(file).size(), 1000);
    EXPECT_EQ(tabs.count(), 0);

    const QString program = folder.file(QStringLiteral("nre24340.html"));
    ASSERT_TRUE(test::writeBytes(program, "<html></html>"));
    dialog.oModelo->SetValue(Value(program));
    EXPECT_TRUE(dialog.Exportar());
    // A program that exists is remembered in the program ini, section MODELO340, keyed by the year
    // 2024.
    EXPECT_EQ(IniFile::program().readString(QStringLiteral("MODELO340"), QStringLiteral("2024")), program);
    ASSERT_EQ(tabs.count(), 1);
    auto* page = dynamic_cast<TModelo340Web*>(tabs.page(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(engine.localPages, QStringList{program});
    ASSERT_TRUE(engine.loaded);

    // Each completed load moves one step, a second later; then nothing.
    for (int load = 0; load < 3; ++load) {
        engine.loaded(true);
        // Waits past the one-second delay, so each step's script has run before the next load.
        QTest::qWait(1100);
    }
    // Three loads give two scripts, reading the file and then saving the declaration; the third
    // load adds nothing.
    ASSERT_EQ(engine.scripts.size(), 2);
    EXPECT_TRUE(engine.scripts[0].contains(QStringLiteral("LeerFichero(true,")));
    EXPECT_TRUE(engine.scripts[1].contains(QStringLiteral("guardarFicheroDeclaracion()")));

    // The path goes in as a string literal that reads back as the path.
    const QString call = leerFicheroScript(file);
    // Strips the call's prefix and closing parenthesis to leave the argument. Parsing it as a
    // one-element JSON array shows it is a string literal equal to the path.
    const QString literal = call.mid(QStringLiteral("LeerFichero(true,").size()).chopped(1);
    EXPECT_EQ(QJsonDocument::fromJson(("[" + literal + "]").toUtf8()).array().at(0).toString(), file);
    // Closes the page before the engine's destructor clears the global engine.
    page->Close();
}

TEST_F(Modelo340Window, WithoutTheWebEngineTheFileIsStillWritten)
{
    test::writeFixtureRows(
        db(),
        QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,Libro,FAsiento,Base1,TipoIva1,Iva1,Base,IVA,"
                       "TotalFact) VALUES('R',?,'F-1','000001','E',?,1000,21,210,1000,210,1210)"),
        {Value(QDate(2024, 2, 1)), Value(QDate(2024, 2, 1))});
    // With an empty engine no web view can be made.
    setWebEngine({});
    TModelo340 dialog(nullptr, company);
    dialog.oExportar->setChecked(true);
    const QString program = folder.file(QStringLiteral("p.htm"));
    ASSERT_TRUE(test::writeBytes(program, "<html></html>"));
    dialog.oModelo->SetValue(Value(program));
    dialog.oFichero->SetValue(Value(folder.file(QStringLiteral("x.340"))));
    EXPECT_TRUE(dialog.Exportar());
    ASSERT_EQ(prompts.messages.size(), 1);
    // The only message reports the generated data file, and no tab is opened.
    EXPECT_TRUE(prompts.messages[0].startsWith(QStringLiteral("Se ha generado el fichero de datos:\r\n\r\n")));
    EXPECT_EQ(tabs.count(), 0);
}

}  // namespace
}  // namespace lodrix
