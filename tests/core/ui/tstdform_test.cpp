/*
 * Tests TStdForm record forms against a fresh test company database. Covered here: key numbering
 * from question marks, audit rows in RegistroDatos, rollback when a statement or the commit fails,
 * read-only users, the field comparison helpers, the button bar, Readonly and RecordFormSession.
 * TFichaPrueba binds two line edits to Codigo and Titulo. The fixture gives every test an emptied
 * Subcuentas, Log and RegistroDatos. formOn opens a dataset on one row, then calls New and then
 * Nuevo or Load, in that order. savedNumber chains formOn, typing, Aceptar and reading back the
 * stored key. The recording prompter answers questions from a queue and keeps every question and
 * message.
 */
#include "core/autonumber.h"
#include "core/compararcampos.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/ui/recordforms.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tstdform.h"
#include "platform/sqldataset.h"
#include "recordingprompter.h"
#include "testcompany.h"
#include "testfolder.h"
#include "sqlerrorstop.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>
#include <functional>

using namespace lodrix;

namespace {

// A subaccount form: code and title.
class TFichaPrueba : public TStdForm {
public:
    // SetClientSize comes before the group box is built, so the box can take the client's
    // rectangle.
    explicit TFichaPrueba(const RecordContext& context, QWidget* parent = nullptr) : TStdForm(context, parent)
    {
        SetClientSize(300, 100);
        auto* box = new QGroupBox(client());
        box->setGeometry(client()->rect());
        codigo = new QLineEdit(box);
        titulo = new QLineEdit(box);
        // Names Codigo as the key field, the one that question marks number.
        cKeyField = QStringLiteral("Codigo");
        bindLine(QStringLiteral("Codigo"), codigo);
        bindLine(QStringLiteral("Titulo"), titulo);
    }
    // Fills code and title from the first two values, which is how a session opened with values
    // prefills the form.
    void Nuevo(const ValueList& values) override
    {
        codigo->setText(values.value(0).toText());
        titulo->setText(values.value(1).toText());
    }
    QString typedKey() const override { return codigo->text(); }
    // Runs the injected statement before the base save. The tests show its effects are rolled back
    // along with the rest of the save.
    bool Save() override
    {
        if (extraStatement)
            extraStatement();
        return TStdForm::Save();
    }

    QLineEdit* codigo;
    QLineEdit* titulo;
    std::function<void()> extraStatement;

private:
    void bindLine(const QString& field, QLineEdit* edit)
    {
        // Registers a field with two lambdas: one writes a value into the edit and one reads it
        // back as a Value.
        bindField({field, [edit](const Value& v) { edit->setText(v.toText()); }, [edit] { return Value(edit->text()); }});
    }
};

class StdFormTest : public ::testing::Test {
protected:
    // Every test starts from company "001" with no subaccounts, log rows or audit rows, so the
    // counts can be compared against zero.
    void SetUp() override
    {
        ASSERT_TRUE(lodrix::test::createTestCompany("001", QStringLiteral("Prueba"), 2024, QStringLiteral("S")));
        ASSERT_TRUE(openCompany(company, "001"));
        db().Execute(QStringLiteral("DELETE FROM Subcuentas"));
        db().Execute(QStringLiteral("DELETE FROM Log"));
        db().Execute(QStringLiteral("DELETE FROM RegistroDatos"));
        // Turns on the audit rows, and Codigo supplies the Registro value written in each one.
        caller.lRegistrarCambios = true;
        caller.cKeyFields = QStringLiteral("Codigo");
    }
    void TearDown() override
    {
        company.CLOSE();
    }

    TSQLITEDATASOURCE& db() { return *company.database(); }
    // The name is joined into the SQL text, so only table names are passed.
    qint64 count(const QString& name) { return db().QueryValue("SELECT count(*) FROM " + name).toInt(); }
    void addSubaccounts(const QStringList& codes)
    {
        // One transaction around all the inserts, which matters when a case inserts 9998 keys.
        db().BeginTrans();
        for (const QString& c : codes)
            db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo) VALUES(?,?)"),
                         {Value(c), Value(QStringLiteral("Caja"))});
        db().CommitTrans();
    }
    // A form on the subaccount with that code (none: a new record).
    std::unique_ptr<TFichaPrueba> formOn(const QString& code = {})
    {
        // With no code, or no matching row, the query falls back to Value(0). That opens an empty
        // dataset, and the form becomes a new record.
        const qint64 rowId =
            db().QueryValue(QStringLiteral("SELECT rowid FROM Subcuentas WHERE Codigo=?"), Value(0), {Value(code)})
                .toInt();
        // The dataset is kept in the fixture so that tests can still read it after the form is
        // gone.
        table = db().OPENTABLE(QStringLiteral("SELECT * FROM Subcuentas WHERE rowid=?"), {Value(rowId)});
        auto form = std::make_unique<TFichaPrueba>(RecordContext{&company, table.get(), &caller, code.isEmpty()});
        // New runs first, because lNewRecord is only read after it.
        form->New();
        if (form->lNewRecord())
            form->Nuevo({});
        else
            form->Load();
        return form;
    }
    QString savedNumber(const QString& typed)
    {
        auto form = formOn();
        form->codigo->setText(typed);
        form->titulo->setText(QStringLiteral("Nueva"));
        if (!showOutcome(form->Aceptar()))
            return {};
        return table->FieldGet("Codigo").toText();
    }

    test::WorkingFolder folder;
    test::RecordingPrompter prompts;
    TEMPRESA company;
    FormCaller caller;
    std::unique_ptr<SqliteDataset> table;
};

}  // namespace

TEST_F(StdFormTest, NumbersAKeyTypedAsQuestionMarks)
{
    // Four question marks give a four-digit number: 0001 on an empty table, and one above the
    // highest key (0041 gives 0042) otherwise.
    EXPECT_EQ(savedNumber("????"), "0001");  // empty table
    addSubaccounts({"0040", "0041"});
    EXPECT_EQ(savedNumber("????"), "0042");
    EXPECT_EQ(savedNumber("0100"), "0100");  // typed keys stay
    // Numbering below the top needs no question.
    EXPECT_TRUE(prompts.questions.isEmpty());
}

// When the top number is taken, the user is asked. Answer 0 takes the first number of the highest
// free run. With 0001, 0005, 0009, 9998 and 9999 taken, the highest run is 0010-9997, so the
// result is 0010.
TEST_F(StdFormTest, NumbersUsedUpToTheTopAskForTheTopmostGap)
{
    struct Case {
        QStringList keys;
        int answer;
        QString expected;
    };
    // 0002-9999 taken leaves only 0001; the topmost gap is taken first.
    QStringList fromTwo;
    // Builds the 9998 keys 0002 to 9999.
    for (int i = 2; i <= 9999; ++i)
        fromTwo << QString::number(i).rightJustified(4, '0');
    const QList<Case> cases = {
        {{"9997", "9999"}, 0, "9998"},
        {{"0001", "0005", "0009", "9998", "9999"}, 0, "0010"},
        {fromTwo, 0, "0001"},
        {{"9997", "9999"}, 1, ""},
        {fromTwo + QStringList{"0001"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // Each case clears the tables and the prompter, and queues the single answer its one
        // question will get.
        db().Execute(QStringLiteral("DELETE FROM Subcuentas"));
        db().Execute(QStringLiteral("DELETE FROM RegistroDatos"));
        addSubaccounts(c.keys);
        prompts.questions.clear();
        prompts.messages.clear();
        prompts.answers.clear();
        prompts.answers.enqueue(c.answer);
        const qint64 before = count("Subcuentas");
        EXPECT_EQ(savedNumber("????"), c.expected);
        ASSERT_EQ(prompts.questions.size(), 1);
        EXPECT_TRUE(prompts.questions[0].startsWith("No se puede asignar un número automáticamente."));
        // Both answer 1 and a table with no gap end in the no-gap message, with no subaccount and
        // no audit row added.
        if (c.expected.isEmpty()) {
            EXPECT_EQ(prompts.messages, QStringList{"No se ha encontrado ningún hueco en la numeración.\r\n"
                                                    "El registro será eliminado."});
            EXPECT_EQ(count("Subcuentas"), before);
            EXPECT_EQ(count("RegistroDatos"), 0);
        } else {
            EXPECT_EQ(count("Subcuentas"), before + 1);
        }
    }
}

TEST_F(StdFormTest, AnEditWritesOneAuditRowOfTheChangedFields)
{
    addSubaccounts({"5700000000"});
    auto form = formOn("5700000000");
    form->titulo->setText(QStringLiteral("Caja central"));
    ASSERT_TRUE(showOutcome(form->Aceptar()));
    // One update row holds the key in Registro and "field: old -> new" for the changed field only.
    const auto rows = db().QueryArray(QStringLiteral("SELECT Op,Tabla,Registro,Info FROM RegistroDatos"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toText(), "Upd");
    EXPECT_EQ(rows[0][1].toText(), "Subcuentas");
    EXPECT_EQ(rows[0][2].toText(), "5700000000");
    EXPECT_EQ(rows[0][3].toText(), "Titulo: Caja -> Caja central");
    EXPECT_EQ(db().QueryValue("SELECT Titulo FROM Subcuentas").toText(), "Caja central");

    // Saving again without a change writes none.
    auto again = formOn("5700000000");
    ASSERT_TRUE(showOutcome(again->Aceptar()));
    EXPECT_EQ(count("RegistroDatos"), 1);
}

TEST_F(StdFormTest, ANewRecordWritesANewAuditRowOnlyWhenTheCallerKeepsTheAudit)
{
    EXPECT_EQ(savedNumber("4300000001"), "4300000001");
    // A new record writes a "New" row with its key.
    EXPECT_EQ(db().QueryValue("SELECT Op || ' ' || Registro FROM RegistroDatos").toText(), "New 4300000001");
    // With the caller's audit flag off, the second new record adds no row.
    caller.lRegistrarCambios = false;
    EXPECT_EQ(savedNumber("4300000002"), "4300000002");
    EXPECT_EQ(count("RegistroDatos"), 1);
}

TEST_F(StdFormTest, AFailingStatementLeavesNothingOfTheSave)
{
    // Shows SQL errors as a stop message, which the prompter records.
    test::SqlErrorAsStopMessage sqlErrors;
    addSubaccounts({"5700000000"});
    db().Execute(QStringLiteral("DELETE FROM Log"));
    // The row's own statement fails after the audit row was written.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER refuse AFTER UPDATE ON Subcuentas "
                                "BEGIN SELECT RAISE(ABORT, 'rechazado'); END"));
    auto form = formOn("5700000000");
    form->titulo->setText(QStringLiteral("Caja central"));
    form->extraStatement = [&] { company.SAVELOG(QStringLiteral("dentro del guardado")); };
    EXPECT_FALSE(showOutcome(form->Aceptar()));
    EXPECT_EQ(count("RegistroDatos"), 0);
    EXPECT_EQ(count("Log"), 0);
    EXPECT_EQ(db().QueryValue("SELECT Titulo FROM Subcuentas").toText(), "Caja");
    // The dataset's buffer also goes back to the stored title.
    EXPECT_EQ(table->FieldGet("Titulo").toText(), "Caja");
    ASSERT_EQ(prompts.messages.size(), 1);  // the database error, shown once
    EXPECT_TRUE(prompts.messages[0].contains("rechazado"));
    // No transaction may stay open after the failure.
    EXPECT_FALSE(db().inTransaction());

    // A new row whose form runs a failing statement is not stored either.
    db().Execute(QStringLiteral("DROP TRIGGER refuse"));
    auto added = formOn();
    added->codigo->setText("4300000001");
    // The insert into an unknown table fails inside the save, so the new row is not stored and the
    // dataset stays empty.
    added->extraStatement = [&] { db().Execute(QStringLiteral("INSERT INTO NoSuchTable VALUES(1)")); };
    EXPECT_FALSE(showOutcome(added->Aceptar()));
    EXPECT_EQ(count("Subcuentas"), 1);
    EXPECT_EQ(table->RecCount(), 0);
}

// Another connection's open read keeps the commit from taking the file: the
// whole save is rolled back, and the dataset must not keep what was undone.
TEST_F(StdFormTest, ACommitThatFailsLeavesTheDatasetAsTheFileIs)
{
    addSubaccounts({"5700000000"});
    // A second connection opens a read transaction on the same file, holding it while the form
    // saves.
    TSQLITEDATASOURCE reader;
    ASSERT_TRUE(reader.CONNECT(db().CDATABASE()));
    reader.BeginTrans();
    reader.QueryValue(QStringLiteral("SELECT count(*) FROM Subcuentas"));
    // The commit is refused at once instead of after the busy wait.
    sqlite3_busy_timeout(db().handle(), 0);

    auto form = formOn("5700000000");
    form->titulo->setText(QStringLiteral("Caja central"));
    EXPECT_FALSE(showOutcome(form->Aceptar()));
    // The failed commit leaves the old title in the dataset. The new record in the next step is
    // likewise not kept.
    EXPECT_EQ(table->FieldGet("Titulo").toText(), "Caja");

    auto added = formOn();
    added->codigo->setText("4300000001");
    EXPECT_FALSE(showOutcome(added->Aceptar()));
    EXPECT_EQ(table->RecCount(), 0);

    // Once the reader ends, the file shows neither save and no audit row.
    reader.RollBackTrans();
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(db().QueryValue("SELECT Titulo FROM Subcuentas").toText(), "Caja");
    EXPECT_EQ(count("Subcuentas"), 1);
    EXPECT_EQ(count("RegistroDatos"), 0);
}

TEST_F(StdFormTest, AReadOnlyUserCannotSave)
{
    addSubaccounts({"5700000000"});
    // The read-only company refuses Aceptar, so the stored title stays unchanged.
    company.setReadOnly(true);
    auto form = formOn("5700000000");
    form->titulo->setText(QStringLiteral("Otra"));
    EXPECT_FALSE(showOutcome(form->Aceptar()));
    EXPECT_EQ(db().QueryValue("SELECT Titulo FROM Subcuentas").toText(), "Caja");
}

TEST_F(StdFormTest, ComparingFieldsListsOnlyRealChangesOfTheNamedFields)
{
    addSubaccounts({"5700000000"});
    table = db().OPENTABLE(QStringLiteral("SELECT Codigo,Titulo,TipoNIF FROM Subcuentas"));
    table->FastEdit();
    // Writing the same value does not count as a change, so Codigo is missing from the list.
    table->FieldPut("Codigo", QStringLiteral("5700000000"));  // written, not changed
    table->FieldPut("Titulo", QStringLiteral("Bancos"));
    table->FieldPut("TipoNIF", 2.0);
    // Lines are joined with CR LF, and the number 2.0 against 1 shows as "1 -> 2".
    EXPECT_EQ(COMPARARCAMPOS(*table), "Titulo: Caja -> Bancos\r\nTipoNIF: 1 -> 2");
    // The named list filters the output; an unknown name adds nothing.
    EXPECT_EQ(COMPARARCAMPOS(*table, {"TipoNIF", "NoExiste"}), "TipoNIF: 1 -> 2");
    EXPECT_EQ(keyValuesText(*table, "Codigo,TipoNIF"), "5700000000,2");
    table->Cancel();
    // After Cancel nothing differs, and fieldValuesText lists every field with its stored value.
    EXPECT_EQ(COMPARARCAMPOS(*table), "");
    EXPECT_EQ(fieldValuesText(*table), "Codigo: 5700000000\r\nTitulo: Caja\r\nTipoNIF: 1");
}

TEST_F(StdFormTest, TheFillingControlGetsTheButtonBarBelowIt)
{
    auto form = formOn();
    ASSERT_NE(form->oOk(), nullptr);
    EXPECT_EQ(form->oOk()->text(), "Aceptar");
    EXPECT_EQ(form->oCancel()->text(), "Cancelar");
    EXPECT_TRUE(form->oOk()->isDefault());
    // The 40-pixel bar is added below the 300x100 client, making it 140 high, with the bar at
    // y=100.
    EXPECT_EQ(form->client()->height(), 140);
    // Two 100-wide buttons with a 10-pixel gap take 210 pixels. They are centred: (300-210)/2 =
    // 45, and the second starts at 45+100+10 = 155.
    EXPECT_EQ(form->oOk()->geometry(), QRect(45, 8, 100, 25));
    EXPECT_EQ(form->oCancel()->geometry(), QRect(155, 8, 100, 25));
    EXPECT_EQ(form->oButtonBar()->geometry(), QRect(0, 100, 300, 40));
}

TEST_F(StdFormTest, ReadonlyMakesEditsReadOnlyAndDisablesEveryOtherControl)
{
    auto form = formOn();
    auto* box = form->codigo->parentWidget();
    auto* check = new QCheckBox(box);
    auto* combo = new QComboBox(box);
    auto* label = new QLabel(QStringLiteral("Código"), box);
    auto* tabs = new QTabWidget(box);
    // The page has no parent until addTab, so the test checks that Readonly also reaches edits
    // inside a tab page.
    auto* page = new QWidget;
    auto* inner = new QLineEdit(page);
    tabs->addTab(page, QStringLiteral("Uno"));
    form->Readonly();
    EXPECT_TRUE(form->lReadonly());
    EXPECT_TRUE(form->codigo->isReadOnly());
    EXPECT_TRUE(form->titulo->isReadOnly());
    EXPECT_TRUE(inner->isReadOnly());
    // Edits become read-only, while check boxes and combo boxes are disabled. Labels and the tab
    // widget stay enabled.
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_TRUE(label->isEnabled());
    EXPECT_TRUE(tabs->isEnabled());
    EXPECT_FALSE(form->oOk()->isEnabled());
    ASSERT_TRUE(form->oCancel()->isEnabled()) << "Cancelar closes a form that only shows";
    // The form is shown again before each way of closing it, Cancel and Escape, and both must
    // reject.
    for (const auto& close : {std::function<void()>([&] { form->oCancel()->click(); }),
                              std::function<void()>([&] { QTest::keyClick(form.get(), Qt::Key_Escape); })}) {
        form->show();
        close();
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Rejected);
    }
}

TEST_F(StdFormTest, ASessionOpensTheRegisteredFormAndSavesOnOk)
{
    // Registers the form under its name. Opening an unregistered name returns null.
    registerRecordForm("TFichaPrueba", recordFormFactory<TFichaPrueba>());
    addSubaccounts({"5700000000"});
    const qint64 rowId = db().QueryValue("SELECT rowid FROM Subcuentas").toInt();
    EXPECT_EQ(RecordFormSession::open("TFichaOtra", nullptr, caller, company, "Subcuentas", rowId, false), nullptr);

    auto session = RecordFormSession::open("TFichaPrueba", nullptr, caller, company, "Subcuentas", rowId, false);
    ASSERT_NE(session, nullptr);
    auto* form = static_cast<TFichaPrueba*>(session->form());
    EXPECT_EQ(form->titulo->text(), "Caja");
    // The zero-delay timer runs once run() is waiting. It changes the title and clicks OK.
    QTimer::singleShot(0, form, [form] {
        form->titulo->setText(QStringLiteral("Caja central"));
        form->oOk()->click();
    });
    // run() returns true on a save, and savedRowId is the edited row.
    EXPECT_TRUE(session->run());
    EXPECT_EQ(session->savedRowId(), rowId);
    EXPECT_EQ(db().QueryValue("SELECT Titulo FROM Subcuentas").toText(), "Caja central");

    // Opens a new-record session prefilled with code and title. Its OK button starts disabled.
    auto added = RecordFormSession::open("TFichaPrueba", nullptr, caller, company, "Subcuentas", 0, true,
                                         {Value("4300000001"), Value("Cliente")});
    auto* addForm = static_cast<TFichaPrueba*>(added->form());
    EXPECT_FALSE(addForm->oOk()->isEnabled());
    EXPECT_EQ(addForm->titulo->text(), "Cliente");
    // Rejecting the form makes run() return false and leaves the subaccount count at one.
    QTimer::singleShot(0, addForm, [addForm] { addForm->reject(); });
    EXPECT_FALSE(added->run());
    EXPECT_EQ(count("Subcuentas"), 1);

    // A read-only company makes the session open its form in read-only mode.
    company.setReadOnly(true);
    auto readOnly = RecordFormSession::open("TFichaPrueba", nullptr, caller, company, "Subcuentas", rowId, false);
    EXPECT_TRUE(readOnly->form()->lReadonly());
}
