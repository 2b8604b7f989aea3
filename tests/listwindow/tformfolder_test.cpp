/*
 * Exercises TFormFolder list windows through TPruebas, a subaccount window that open() builds in
 * this order: table, New, columns, ArrangeColumns, BindGrid, Select. TPruebas counts the hooks the
 * base class calls and can refuse to close; TFichaPruebas is the modal record form that editing
 * opens. ListWindowTest gives each test a fresh company with two subaccounts, empty Log and
 * RegistroDatos tables, cleared settings in both scopes, and a TNewFolder of tabs that TearDown
 * deletes before closing the company. Modal forms are driven by zero-delay timers that run inside
 * the form's own event loop.
 */
#include "core/ui/displayscale.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/ui/recordforms.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tstdform.h"
#include "grid/teditbrowse.h"
#include "listwindow/gridwidths.h"
#include "listwindow/tformfolder.h"
#include "listwindow/tnewfolder.h"
#include "platform/registry.h"
#include "platform/sqldataset.h"
#include "recordingprompter.h"
#include "testcompany.h"
#include "testfolder.h"
#include "sqlerrorstop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace lodrix;

namespace {

// A list window of subaccounts, as the real ones are built.
class TPruebas : public TFormFolder {
public:
    // The delete audit row is expected to carry the value of this key column, 5700000000, as its
    // Registro.
    TPruebas(TNewFolder* folder, TEMPRESA* empresa) : TFormFolder(folder, empresa, QStringLiteral("TPruebas"))
    {
        cKeyFields = QStringLiteral("Codigo");
    }
    // The base class works through oBusqueda and oLineas: Ctrl+A toggles the group box, and the
    // grid takes keys, characters and edits.
    void CreateForm() override
    {
        setWindowTitle(QStringLiteral("Pruebas"));
        oBusqueda = new QGroupBox(this);
        pageLayout()->addWidget(oBusqueda);
        oLineas = new TEditBrowse(this, displayScale());
        pageLayout()->addWidget(oLineas);
    }
    void Listado() override { ++listings; }
    void UpdateTasks() override
    {
        // The first list fills group 1 under the window title and the second fills group 2. The
        // empty item between the two tasks shows in the panel log as an empty caption.
        ShowTasks({{QStringLiteral("Nuevo registro"), 4, {}}, {}, {QStringLiteral("Cerrar"), 2, {}}},
                  {{QStringLiteral("Diario"), 18, {}}});
    }
    void GetFocus() override { ++refocused; }
    // While refuseToClose is set, Delete answers false; closeCompanyWindows and Close see this as
    // a window that stays open.
    bool Delete() override { return refuseToClose ? false : TFormFolder::Delete(); }
    // The && short-circuits, so escapes grows only on Escape. Since ++escapes is then nonzero,
    // Escape returns true and every other key returns false.
    bool FormKeyDown(int key, Qt::KeyboardModifiers) override { return key == Qt::Key_Escape && ++escapes; }
    // Returning true tells the grid the character was taken; only plain characters arrive here, so
    // Ctrl+A does not.
    bool GridChar(QChar typed) override
    {
        typedOnGrid += typed;
        return true;
    }

    static TPruebas* open(TNewFolder* folder, TEMPRESA* empresa)
    {
        auto* w = new TPruebas(folder, empresa);
        // Rows are ordered by Codigo, so Caja (5700000000) is row 1 and Bancos (5720000000) is row
        // 2. GoDown, GoTo(2) and cellDisplayText(2, 2) depend on that order.
        w->oTable = empresa->database()->OPENTABLE(QStringLiteral("SELECT Codigo,Titulo FROM Subcuentas ORDER BY Codigo"));
        w->New();
        // These widths are at scale 100. By the time open() returns they are scaled to the display
        // and, with SaveGrids on, replaced by stored widths, as the width tests show.
        w->oLineas->AddCol(Value("Codigo"), {}, QStringLiteral("Código"), 100);
        w->oLineas->AddCol(Value("Titulo"), {}, QStringLiteral("Título"), 200);
        w->ArrangeColumns();
        w->BindGrid();
        w->Select();
        return w;
    }

    int listings = 0;
    int refocused = 0;
    int escapes = 0;
    QString typedOnGrid;
    bool refuseToClose = false;
};

class TFichaPruebas : public TStdForm {
public:
    // The form fills its own 300 by 80 client area with a group box holding a single line edit for
    // Titulo.
    TFichaPruebas(const RecordContext& context, QWidget* parent) : TStdForm(context, parent)
    {
        SetClientSize(300, 80);
        auto* box = new QGroupBox(client());
        box->setGeometry(client()->rect());
        titulo = new QLineEdit(box);
    }
    void Load() override { titulo->setText(oTable()->FieldGet("Titulo").toText()); }
    // Receives the values passed to Edit for a new record; the first one becomes the code the save
    // writes.
    void Nuevo(const ValueList& values) override { codigo = values.value(0).toText(); }
    bool Save() override
    {
        // Codigo is written only for a new record; an existing record keeps its key, and only
        // Titulo changes.
        if (lNewRecord())
            oTable()->FieldPut("Codigo", codigo);
        oTable()->FieldPut("Titulo", titulo->text());
        return TStdForm::Save();
    }
    QLineEdit* titulo;
    // Nuevo replaces this initial code.
    QString codigo = QStringLiteral("4300000009");
};

// Accepts the next modal record form after changing its title.
void acceptNextForm(const QString& title)
{
    // The timer fires once the caller is inside the modal form's event loop, so activeModalWidget
    // is the form opened by the next call. A failing ASSERT leaves only the lambda.
    QTimer::singleShot(0, [title] {
        auto* form = dynamic_cast<TFichaPruebas*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->titulo->setText(title);
        form->accept();
    });
}

// No event loop runs between test steps. Without this, windows released with deleteLater stay
// alive until their DeferredDelete events are sent by hand here.
void processDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ListWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings are cleared in both scopes before and after every test, so a SaveGrids value
        // cannot carry over from one test to another.
        clearSettings();
        ASSERT_TRUE(lodrix::test::createTestCompany("001", QStringLiteral("Peña & Cía"), 2024, QStringLiteral("S")));
        ASSERT_TRUE(openCompany(company, "001"));
        // Subcuentas is reset to exactly two rows, Caja and Bancos, and Log and RegistroDatos are
        // emptied. Counts and audit queries then see only what the test itself does.
        db().Execute(QStringLiteral("DELETE FROM Subcuentas"));
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo) VALUES('5700000000','Caja'),"
                                    "('5720000000','Bancos')"));
        db().Execute(QStringLiteral("DELETE FROM Log"));
        db().Execute(QStringLiteral("DELETE FROM RegistroDatos"));
        // The editing tests expect the window's Edit to open this form.
        registerRecordForm("TFichaPruebas", recordFormFactory<TFichaPruebas>());
    }
    void TearDown() override
    {
        // The tabs and their pending deletions go before the company is closed; the display scale
        // returns to 100 for the next test.
        delete tabs;
        processDeletions();
        company.CLOSE();
        setDisplayScale(100);
        clearSettings();
    }
    static void clearSettings()
    {
        for (auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings s(QSettings::IniFormat, scope, "Varmelotica", "Lodrix");
            s.clear();
        }
    }
    // SaveGrids is stored as the text ".T."; the tests set it either in the user scope or only in
    // the system scope.
    static void setSaveGrids(QSettings::Scope scope)
    {
        QSettings s(QSettings::IniFormat, scope, "Varmelotica", "Lodrix");
        s.setValue("Config/SaveGrids", ".T.");
    }

    TSQLITEDATASOURCE& db() { return *company.database(); }
    qint64 count(const QString& name) { return db().QueryValue("SELECT count(*) FROM " + name).toInt(); }

    test::WorkingFolder folder;
    test::RecordingPrompter prompts;
    TEMPRESA company;
    // Each test creates a fresh tab control; every window a test opens becomes a page in it, and
    // TearDown deletes it.
    TNewFolder* tabs = new TNewFolder;
};

}  // namespace

TEST_F(ListWindowTest, ColumnWidthsAreStoredForScale100AndRestoredAtTheScale)
{
    setSaveGrids(QSettings::UserScope);
    setDisplayScale(150);
    // The stored Código width is in scale-100 pixels, so at scale 150 it is read as 150. Título
    // has nothing stored and gets its own 200 scaled to 300.
    RegistryKey::create(kGridsKeyPath + "\\Pruebas").writeNumber("Código", 100);
    auto* w = TPruebas::open(tabs, &company);
    EXPECT_EQ(w->oLineas->column(1)->nWidth, 150);
    EXPECT_EQ(w->oLineas->column(2)->nWidth, 300);  // nothing stored: its own width, scaled
    // Closing stores widths back at scale 100: Código 150 becomes 100, and the new 330 becomes 330
    // × 100 / 150 = 220.
    w->oLineas->column(2)->nWidth = 330;
    ASSERT_TRUE(w->Close());
    const auto stored = RegistryKey::open(RegistryKey::Hive::CurrentUser, kGridsKeyPath + "\\Pruebas");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->readNumber("Código"), 100);
    EXPECT_EQ(stored->readNumber("Título"), 220);
}

TEST_F(ListWindowTest, AWindowSeesItsOwnKeysAndTheCharactersTypedOnItsGrid)
{
    auto* w = TPruebas::open(tabs, &company);
    // C reaches GridChar as "c"; Ctrl+A is not a plain character and does not.
    QTest::keyClick(w->oLineas, Qt::Key_C);
    QTest::keyClick(w->oLineas, Qt::Key_A, Qt::ControlModifier);  // not a plain character
    EXPECT_EQ(w->typedOnGrid, QStringLiteral("c"));
    // Escape sent to the window reaches FormKeyDown exactly once.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(w->escapes, 1);
}

TEST_F(ListWindowTest, AWidthSurvivesRepeatedClosesAtAnyScale)
{
    setSaveGrids(QSettings::UserScope);
    // The first close may move a width by one pixel (it is kept for scale
    // 100); after that it stays where it is, close after close.
    for (const int scale : {125, 150, 175}) {
        int width = 49;
        QList<int> seen;
        for (int round = 0; round < 4; ++round) {
            // Each round stores the width read in the round before and reads it back, so seen[0]
            // comes from one store and read of 49 and seen[3] from the fourth.
            ASSERT_TRUE(storeColumnWidths(QStringLiteral("Vueltas"), {{QStringLiteral("Código"), width}}, scale));
            width = storedColumnWidths(QStringLiteral("Vueltas"), scale).value(QStringLiteral("Código"));
            seen << width;
        }
        EXPECT_LE(std::abs(seen[0] - 49), 1) << scale;
        EXPECT_EQ(seen[3], seen[0]) << scale;
    }
}

TEST_F(ListWindowTest, WidthsAreOnlyReadWhileSaveGridsIsOnlyInTheSystemSettings)
{
    // With SaveGrids only in the system scope, the stored 80 is read. Changing it to 120 and
    // closing writes nothing, and no user configuration key is created.
    setSaveGrids(QSettings::SystemScope);
    RegistryKey::create(kGridsKeyPath + "\\Pruebas").writeNumber("Código", 80);
    auto* w = TPruebas::open(tabs, &company);
    EXPECT_EQ(w->oLineas->column(1)->nWidth, 80);
    w->oLineas->column(1)->nWidth = 120;
    ASSERT_TRUE(w->Close());
    EXPECT_EQ(RegistryKey::open(kGridsKeyPath + "\\Pruebas")->readNumber("Código"), 80);
    EXPECT_FALSE(RegistryKey::exists(RegistryKey::Hive::CurrentUser, kConfigKeyPath));
}

TEST_F(ListWindowTest, WithoutSaveGridsNothingIsReadOrWritten)
{
    RegistryKey::create(kGridsKeyPath + "\\Pruebas").writeNumber("Código", 80);
    auto* w = TPruebas::open(tabs, &company);
    EXPECT_EQ(w->oLineas->column(1)->nWidth, 100);
    EXPECT_TRUE(w->Close());
    // storedColumnWidths itself returns nothing while SaveGrids is off, even though a width was
    // written to the key at the start.
    EXPECT_TRUE(storedColumnWidths("Pruebas", 100).isEmpty());
}

TEST_F(ListWindowTest, DeletingWritesTheLogLineAndTheDelAuditRowWithTheRow)
{
    auto* w = TPruebas::open(tabs, &company);
    // The log line and the Del audit row are still written with lRegistrarCambios off.
    ASSERT_FALSE(w->lRegistrarCambios);
    // The queued answer 1 declines the question, so nothing is deleted.
    prompts.answers.enqueue(1);  // no
    w->Borrar();
    EXPECT_EQ(count("Subcuentas"), 2);
    EXPECT_EQ(prompts.questions, QStringList{"¿Desea eliminar este registro?"});

    // No answer is queued this time, and the delete goes ahead on the current row, Caja.
    w->Borrar();  // yes
    EXPECT_EQ(count("Subcuentas"), 1);
    // The table and the grid each drop to one row together with the database.
    EXPECT_EQ(w->oTable->RecCount(), 1);
    EXPECT_EQ(w->oLineas->nLen(), 1);
    EXPECT_EQ(db().QueryValue("SELECT Info FROM Log WHERE Info LIKE 'Borrar%'").toText(),
              "Borrar registro de Subcuentas");
    const Row audit = db().QueryRow("SELECT Op,Tabla,Registro,Info FROM RegistroDatos");
    EXPECT_EQ(audit.value(0).toText(), "Del");
    EXPECT_EQ(audit.value(1).toText(), "Subcuentas");
    EXPECT_EQ(audit.value(2).toText(), "5700000000");
    // Info lists every field of the deleted row as "name: value", joined with CRLF.
    EXPECT_EQ(audit.value(3).toText(), "Codigo: 5700000000\r\nTitulo: Caja");
}

TEST_F(ListWindowTest, AFailedDeleteLeavesNoAuditOrLogRow)
{
    // While sqlErrors exists, the SQL error text is expected to reach prompts.messages.
    test::SqlErrorAsStopMessage sqlErrors;
    auto* w = TPruebas::open(tabs, &company);
    // The temporary trigger aborts every delete on Subcuentas with the text 'protegida'.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER keep BEFORE DELETE ON Subcuentas "
                                "BEGIN SELECT RAISE(ABORT, 'protegida'); END"));
    // Borrar returns nil, and neither Log nor RegistroDatos gets a row, so both are written with a
    // successful delete or not at all.
    EXPECT_TRUE(w->Borrar(w->oLineas).isNil());
    EXPECT_EQ(count("Subcuentas"), 2);
    EXPECT_EQ(count("RegistroDatos"), 0);
    EXPECT_EQ(count("Log"), 0);
    EXPECT_EQ(w->oTable->RecCount(), 2);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].contains("protegida"));
}

TEST_F(ListWindowTest, AReadOnlyUserCanNeitherDeleteNorChangeTheGrid)
{
    // Read-only is set before the window opens, so the grid comes up with append, insert and
    // delete off, and Borrar gives nil without asking anything.
    company.setReadOnly(true);
    auto* w = TPruebas::open(tabs, &company);
    EXPECT_FALSE(w->oLineas->lCanAppend || w->oLineas->lCanInsert || w->oLineas->lCanDelete);
    EXPECT_TRUE(w->Borrar(w->oLineas).isNil());
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_EQ(count("Subcuentas"), 2);
}

TEST_F(ListWindowTest, EditingOpensTheRecordFormOfTheWindowAndReloads)
{
    auto* w = TPruebas::open(tabs, &company);
    // With lRegistrarCambios on, the save writes an audit row whose Info shows the old and new
    // Titulo joined by ->.
    w->lRegistrarCambios = true;
    w->oLineas->GoDown();  // Bancos
    acceptNextForm("Bancos cuenta corriente");
    // Edit blocks in the form's modal loop until the timer accepts the form. Afterwards oFicha is
    // cleared, and the table and grid cell show the saved title.
    w->oLineas->Edit();
    EXPECT_EQ(w->oFicha, nullptr);
    EXPECT_EQ(db().QueryValue("SELECT Titulo FROM Subcuentas WHERE Codigo='5720000000'").toText(),
              "Bancos cuenta corriente");
    EXPECT_EQ(w->oTable->FieldGet("Titulo").toText(), "Bancos cuenta corriente");
    EXPECT_EQ(w->oLineas->cellDisplayText(2, 2), "Bancos cuenta corriente");
    EXPECT_EQ(db().QueryValue("SELECT Info FROM RegistroDatos").toText(),
              "Titulo: Bancos -> Bancos cuenta corriente");

    acceptNextForm("Clientes");
    // Edit with 1 and a value list opens the form for a new record, whose Nuevo takes 4300000001
    // as the code. The call is expected to return 2, and the table grows to three rows.
    EXPECT_EQ(w->Edit(*w->oLineas, 1, {Value("4300000001")}).toInt(), 2);
    EXPECT_EQ(w->oTable->RecCount(), 3);
    EXPECT_EQ(w->oTable->FieldGet("Codigo").toText(), "4300000001");  // on the saved row
}

TEST_F(ListWindowTest, AListLeftEmptyAfterTheFormClosesItsWindow)
{
    // The table is emptied before the window opens, so Edit has no row to show.
    db().Execute(QStringLiteral("DELETE FROM Subcuentas"));
    auto* w = TPruebas::open(tabs, &company);
    // Closing the modal form cancels the new record: Edit returns 0, and because the list is still
    // empty the window closes and leaves no tab.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(w->Edit(*w->oLineas, 1).toInt(), 0);  // a new record, cancelled
    EXPECT_EQ(tabs->count(), 0);
}

TEST_F(ListWindowTest, KeysOfTheListWindows)
{
    auto* w = TPruebas::open(tabs, &company);
    EXPECT_TRUE(w->oBusqueda->isHidden());
    // Ctrl+A shows and hides oBusqueda in turn.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(w->oBusqueda->isHidden());
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(w->oBusqueda->isHidden());
    // F9 runs Listado once.
    QTest::keyClick(w, Qt::Key_F9);
    EXPECT_EQ(w->listings, 1);
    // WMKeyDown answers false for F5, which this window does not handle.
    EXPECT_FALSE(w->WMKeyDown(Qt::Key_F5, Qt::NoModifier));
    // Ctrl+F4 closes the window and removes its tab.
    QTest::keyClick(w, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(tabs->count(), 0);
}

TEST_F(ListWindowTest, EnterOnAButtonOfTheWindowPressesItAndOnACheckBoxMovesOn)
{
    auto* w = TPruebas::open(tabs, &company);
    w->oBusqueda->setVisible(true);
    auto* button = new QPushButton(QStringLiteral("&Buscar"), w->oBusqueda);
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    // The tab control must be shown and active for setFocus to take; the ASSERT checks this before
    // any key is sent.
    tabs->show();
    button->show();
    QApplication::setActiveWindow(tabs);
    button->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key_Return);
    // Return and keypad Enter both press the focused button, so it is clicked twice.
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(pressed, 2);

    // A check box leaves Enter to the window, which moves on as with Tab.
    auto* check = new QCheckBox(QStringLiteral("Sólo pendientes"), w->oBusqueda);
    check->show();
    check->setFocus();
    QTest::keyClick(check, Qt::Key_Return);
    // Enter on the check box moves focus away without toggling it.
    EXPECT_NE(QApplication::focusWidget(), check);
    EXPECT_FALSE(check->isChecked());
}

// Records what a window puts into the side panel.
struct RecordingPanel : TaskPanel {
    // The panel registers itself for its lifetime and unregisters in the destructor, so it must
    // outlive the window calls it records.
    RecordingPanel() { setTaskPanel(this); }
    ~RecordingPanel() override { setTaskPanel(nullptr); }
    void setGroup(int group, const QString& caption, const QList<TaskItem>& items) override
    {
        QStringList texts;
        for (const TaskItem& item : items)
            texts << item.caption;
        // Each group is logged as "number caption: items", with the item captions joined by |.
        log << QString("%1 %2: %3").arg(group).arg(caption, texts.join('|'));
    }
    void setGroupVisible(int group, bool visible) override { log << QString("%1 visible %2").arg(group).arg(visible); }
    void setGroupExpanded(int group, bool expanded) override
    {
        log << QString("%1 expanded %2").arg(group).arg(expanded);
    }
    void setTaskEnabled(int, const QString&, bool) override {}
    QStringList log;
};

TEST_F(ListWindowTest, TheWindowFillsTheSidePanelWithItsTasks)
{
    RecordingPanel panel;
    TPruebas::open(tabs, &company);
    // Group 1 carries the window title with the first task list, and group 2 "Otras tareas" the
    // second. Both are made visible, and group 3 is collapsed.
    EXPECT_EQ(panel.log, (QStringList{"1 Pruebas: Nuevo registro||Cerrar", "2 Otras tareas: Diario", "1 visible 1",
                                      "2 visible 1", "3 expanded 0"}));
}

TEST_F(ListWindowTest, ThePageShowsItsCompany)
{
    auto* w = TPruebas::open(tabs, &company);
    // Icon, help name and tab text are all "Pruebas". The tooltip adds the company code and name
    // after a colon and two spaces, and the status bar holds a single label with code and name.
    EXPECT_EQ(w->cIcon, "Pruebas");
    EXPECT_EQ(w->XHtmlHelp, "Pruebas");
    EXPECT_EQ(tabs->tabText(0), "Pruebas");
    EXPECT_EQ(tabs->tabToolTip(0), "Pruebas:  001 - Peña & Cía");
    const auto labels = w->oStatusBar->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), "001  -  Peña & Cía");
}

TEST_F(ListWindowTest, ClosingTheCompanyWindowsAsksEachAndKeepsTheOneThatRefuses)
{
    auto* first = TPruebas::open(tabs, &company);
    auto* second = TPruebas::open(tabs, &company);
    second->refuseToClose = true;
    // Each window of company 001 is asked to close: the first goes, the refusing second stays as
    // the only tab, and the call returns false.
    EXPECT_FALSE(tabs->closeCompanyWindows("001"));
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->page(0), second);
    // No window belongs to 002, so nothing is asked and the call returns true.
    EXPECT_TRUE(tabs->closeCompanyWindows("002"));
    second->refuseToClose = false;
    EXPECT_TRUE(second->Close());
    EXPECT_EQ(tabs->count(), 0);
    (void)first;
}

TEST_F(ListWindowTest, ComingBackToATabRunsGetFocusAndRestoresItsControl)
{
    tabs->show();
    auto* first = TPruebas::open(tabs, &company);
    first->oBusqueda->show();
    auto* search = new QLineEdit(first->oBusqueda);
    search->show();
    QApplication::setActiveWindow(tabs);
    search->setFocus();
    // Opening a second tab makes it current, running its GetFocus once and leaving the first's
    // count at 0.
    auto* second = TPruebas::open(tabs, &company);
    EXPECT_EQ(second->refocused, 1);
    EXPECT_EQ(first->refocused, 0);
    // Switching back runs the first window's GetFocus and returns focus to the line edit it held.
    tabs->setCurrentWidget(first);
    EXPECT_EQ(first->refocused, 1);
    EXPECT_EQ(QApplication::focusWidget(), search);
}

// New, insert and delete in a company that takes no writes say why, by key
// and by command alike, at every attempt, whether it took none from its
// opening or stopped when damage was found with the window open.
TEST_F(ListWindowTest, NewInsertAndDeleteInACompanyThatTakesNoWritesSayWhy)
{
    const QString damaged = QStringLiteral("La empresa 001 está dañada: su contenido está dañado.");
    const QString readOnly =
        QStringLiteral("La empresa 001 está abierta solo para consulta.\r\nNo se pueden hacer cambios en ella.");
    // Each action runs twice in each of two modes: a company read-only from its opening, and one
    // whose writes are refused after the window opened.
    const struct {
        const char* action;
        std::function<void(TPruebas&)> run;
    } actions[] = {
        {"Insert", [](TPruebas& w) { QTest::keyClick(w.oLineas, Qt::Key_Insert); }},
        {"Delete", [](TPruebas& w) { QTest::keyClick(w.oLineas, Qt::Key_Delete); }},
        {"Nuevo registro", [](TPruebas& w) { w.oLineas->Append(); }},
        {"Eliminar el registro", [](TPruebas& w) { w.Borrar(); }},
        {"Down past the last row",
         [](TPruebas& w) {
             // GoTo(2) puts the cursor on the last of the two rows, so Down is an attempt to move
             // past it.
             w.oLineas->GoTo(2);
             QTest::keyClick(w.oLineas, Qt::Key_Down);
         }},
    };
    QStringList notices;
    // Notices go to this list, so each refused attempt shows up as one entry.
    setOpenNoticeWindow([&](const OpenNotice& notice) { notices << notice.text; });
    for (const bool sinceOpening : {false, true}) {
        for (const auto& a : actions) {
            SCOPED_TRACE(std::string(a.action) + (sinceOpening ? ", read-only user" : ", damage found"));
            // The company is reopened for every case so read-only state and refused writes start
            // clean. At the end the window is closed, its deletion flushed and writes allowed
            // again.
            company.CLOSE();
            ASSERT_TRUE(openCompany(company, "001"));
            company.setReadOnly(sinceOpening);
            auto* w = TPruebas::open(tabs, &company);
            if (!sinceOpening)
                db().refuseWrites(damaged);
            notices.clear();
            a.run(*w);
            a.run(*w);
            const QString why = sinceOpening ? readOnly : damaged;
            // Two runs give two notices with the same text: the reason is given at every attempt,
            // not only the first.
            EXPECT_EQ(notices, (QStringList{why, why}));
            EXPECT_EQ(w->oFicha, nullptr);
            EXPECT_TRUE(prompts.questions.isEmpty());
            EXPECT_EQ(count("Subcuentas"), 2);
            w->Close();
            processDeletions();
            db().allowWrites();
        }
    }
    // Removes the hook so later tests get the default notice window.
    setOpenNoticeWindow({});
}

// Damage found while a record form is open: its OK says why, and the form
// stays with what was typed until the user leaves it; nothing is stored.
TEST_F(ListWindowTest, ARecordTypedWhenTheCompanyTurnsReadOnlyStaysInItsFormAndItsSaveSaysWhy)
{
    const QString why = QStringLiteral("La empresa 001 está dañada: su contenido está dañado.");
    auto* w = TPruebas::open(tabs, &company);
    QStringList shownAgain;
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TFichaPruebas*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->titulo->setText(QStringLiteral("Caja central"));
        // Writes are refused only after the title is typed, so the form's OK is the first write to
        // fail.
        db().refuseWrites(why);
        form->accept();
        // Queued from inside the first timer, this runs when the form is shown again after the
        // failed save. It records what the form still holds, then rejects it.
        QTimer::singleShot(0, [&shownAgain] {
            auto* again = dynamic_cast<TFichaPruebas*>(QApplication::activeModalWidget());
            ASSERT_NE(again, nullptr);
            shownAgain << again->titulo->text();
            again->reject();
        });
    });
    w->oLineas->Edit();
    // The reason is shown once, the form came back holding "Caja central", and the stored title is
    // still Caja.
    EXPECT_EQ(prompts.messages, QStringList{why});
    EXPECT_EQ(shownAgain, QStringList{QStringLiteral("Caja central")});
    EXPECT_EQ(db().QueryValue("SELECT Titulo FROM Subcuentas WHERE Codigo='5700000000'").toText(), "Caja");
    db().allowWrites();
}
