/*
 * Tests the receivables and payables window (TCartera), its bill form (TFichaCartera), the payment
 * dialog (TPagarEfecto) and the listing dialog against the journal fixture's database. The fixture
 * makes a TNewFolder the main folder. addBill writes bills straight into Cartera. open() creates
 * the window and shows it, and docs() reads the list back in display order. Each modal dialog is
 * scripted with whenModal before the call that opens it, and the handler runs while the dialog is
 * up. The tests then check the list, the Cartera and Diario rows, the RegistroDatos audit rows and
 * the messages the prompter recorded.
 */
#include "bookguard.h"
#include "journal/cartera.h"
#include "journal/ui/journalfeatures.h"
#include "journal/ui/lstcartera.h"
#include "journal/ui/tcartera.h"
#include "journal/ui/tdiario.h"
#include "journal/ui/tfichacartera.h"
#include "journal/ui/tpagarefecto.h"
#include "journalfixture.h"

#include "core/features.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "grid/teditbrowse.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"
#include "platform/sqldataset.h"
#include "whenmodal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

using namespace lodrix;
using namespace lodrix::test;

namespace {

// Each test opens its windows inside a fresh TNewFolder, and the teardown removes it before the
// fixture's own checks.
class TCarteraTest : public JournalFixture {
protected:
    void SetUp() override
    {
        // The base setup builds the company and its database; if it failed fatally, nothing below
        // is wired to it.
        JournalFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Registers the fixture's folder as the main folder the Cartera window is opened in; the
        // fixed size gives the grid room to lay out its columns.
        setMainFolder(tabs);
        tabs->resize(900, 500);
    }
    void TearDown() override
    {
        // The folder is unregistered before it is deleted, so nothing still looks it up after it
        // is freed.
        setMainFolder(nullptr);
        delete tabs;
        // Runs pending deleteLater calls so the deleted windows are really gone before
        // expectSoundBooks and the base teardown look at the books.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        expectSoundBooks();
        JournalFixture::TearDown();
    }

    // Writes one bill with fixed Fecha day(3,1), NEfecto '1', TipoEfecto 'R', Sujeto 4300000001,
    // Concepto 'Efecto' and NRemesa 'R-7'. cents goes through eur(), so addBill(..., 300, ...)
    // stores Importe 3, as the audit text "Importe: 3 -> 350" below shows. An empty pagado is
    // stored as NULL rather than ''.
    qint64 addBill(const char* tipo, const char* numDoc, qint64 cents, const QDate& vto, const char* pagado = "",
                   const char* banco = "5720000000")
    {
        // The ternary binds an empty Value (NULL) when pagado is the empty C string, so such a
        // bill counts as pending.
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO Cartera(Tipo,Fecha,NumDoc,NEfecto,Vto,TipoEfecto,Sujeto,Banco,Concepto,"
                           "Importe,Pagado,NRemesa) VALUES(?,?,?,'1',?,'R','4300000001',?,'Efecto',?,?,'R-7')"),
            {Value(QString::fromUtf8(tipo)), Value(day(3, 1)), Value(QString::fromUtf8(numDoc)), Value(vto),
             Value(QString::fromUtf8(banco)), eur(cents).toValue(),
             *pagado ? Value(QString::fromUtf8(pagado)) : Value()});
        // The rowid lets a test reload exactly this bill with loadBill.
        return db().LastInsertRowId();
    }

    // Showing the folder and processing events lets the window finish its first layout and load
    // before a test clicks or reads its widgets.
    TCartera* open()
    {
        TCartera* w = CARTERA(company);
        tabs->show();
        QApplication::processEvents();
        return w;
    }
    // Reads the NumDoc of every record of oTable in row order, so the tests check both which bills
    // are listed and how they are sorted.
    static QStringList docs(const TCartera& w)
    {
        QStringList d;
        for (int i = 0; i < w.oTable->RecCount(); ++i)
            d << w.oTable->rowAt(i).value(w.oTable->FieldPos(QStringLiteral("NumDoc"))).toText();
        return d;
    }

    // Owned by the fixture and deleted in TearDown.
    TNewFolder* tabs = new TNewFolder;
};

// Four bills are written, in Vto order: a paid receivable, two pending receivables and one
// payable.
TEST_F(TCarteraTest, NothingUntilAKindIsChosenThenPendingBillsOfThatKind)
{
    registerJournalFeatures();
    EXPECT_TRUE(hasFeature(QStringLiteral("CARTERA")));
    EXPECT_TRUE(hasFeature(QStringLiteral("LSTCARTERA")));
    addBill("C", "PAGADA", 100, day(4, 1), "S");
    addBill("C", "PENDIENTE", 900, day(4, 2));
    addBill("C", "BARATA", 50, day(4, 3));
    addBill("P", "PROVEEDOR", 100, day(4, 4));
    TCartera* w = open();
    ASSERT_NE(w, nullptr);
    // No kind is chosen yet, so the list is empty and the lines grid is disabled.
    EXPECT_EQ(w->oTable->RecCount(), 0);
    EXPECT_FALSE(w->oLineas->isEnabled());

    QTest::mouseClick(w->oCobrar, Qt::LeftButton);
    EXPECT_TRUE(w->oLineas->isEnabled());
    EXPECT_TRUE(w->oCobrar->isChecked());
    // With "Cobrar" and "Pendientes" on, only the unpaid receivables show, in due-date order: 2
    // April, then 3 April.
    EXPECT_EQ(docs(*w), (QStringList{"PENDIENTE", "BARATA"}));
    w->oPendientes->setChecked(false);
    // Unchecking "Pendientes" brings back the paid bill, due on 1 April, at the head of the list.
    EXPECT_EQ(docs(*w), (QStringList{"PAGADA", "PENDIENTE", "BARATA"}));
    w->BrowseClick(7);  // "Importe"
    // Sorting by the amount column orders 50, 100 and 900 cents: BARATA, PAGADA, PENDIENTE.
    EXPECT_EQ(docs(*w), (QStringList{"BARATA", "PAGADA", "PENDIENTE"}));
    QTest::mouseClick(w->oPagar, Qt::LeftButton);
    EXPECT_FALSE(w->oCobrar->isChecked());
    // "Pagar" unchecks "Cobrar" and lists only the payable.
    EXPECT_EQ(docs(*w), QStringList{"PROVEEDOR"});
}

TEST_F(TCarteraTest, InsertBeforeAKindIsChosenSaysWhichToChoose)
{
    TCartera* w = open();
    // The window must be active for the Insert key to reach the focused check box.
    QApplication::setActiveWindow(w->window());
    w->oPendientes->setFocus();
    QTest::keyClick(w->oPendientes, Qt::Key_Insert);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages.last(), QStringLiteral("Elija antes «Cobrar» o «Pagar»."));
    // No form was opened and no row written; the only effect is the message.
    EXPECT_TRUE(w->oFicha.isNull());
    EXPECT_EQ(count(QStringLiteral("Cartera")), 0);
}

// Appending a line opens the bill form, and accepting the form opens "Generar asiento". Accepting
// that posts the bill to the journal.
TEST_F(TCarteraTest, ANewBillPostedThroughGenerarAsiento)
{
    TCartera* w = open();
    QTest::mouseClick(w->oCobrar, Qt::LeftButton);
    whenModal<TFichaCartera>([](TFichaCartera& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Cartera a cobrar"));
        // "Cobrar" was chosen in the window, so the form's kind choice is locked.
        EXPECT_FALSE(f.oPagar->isEnabled());
        f.oFecha->SetDate(QDate(2024, 5, 2));
        f.oNumDoc->SetValue(Value(QStringLiteral("F-500")));
        f.oNEfecto->SetValue(Value(QStringLiteral("1")));
        f.oSujeto->SetValue(Value(QStringLiteral("4300000001")));
        f.oConcepto->SetValue(Value(QStringLiteral("Factura F-500")));
        f.oImporte->SetValue(Value(500.0));
        // updateOk recomputes whether "Aceptar" may be pressed once the fields are filled in code
        // rather than by typing.
        f.updateOk();
        EXPECT_TRUE(f.oOk()->isEnabled());
        // Registered inside the form's handler because the "Generar asiento" dialog opens only
        // when the form's OK is clicked.
        whenModal<TForm>([](TForm& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Generar asiento"));
            d.accept();
        });
        f.oOk()->click();
    });
    w->oLineas->Append();
    QApplication::processEvents();
    ASSERT_EQ(count(QStringLiteral("Cartera")), 1);
    const books::Bill bill = loadBill(db(), db().QueryValue(QStringLiteral("SELECT rowid FROM Cartera")).toInt());
    // The new entry is the first in the journal. The bill points at its second line, and the entry
    // has two lines.
    EXPECT_EQ(bill.asiento, QStringLiteral("000001"));
    EXPECT_EQ(bill.apunte, QStringLiteral("000002"));
    EXPECT_EQ(count(QStringLiteral("Diario"), QStringLiteral("Asiento='000001'")), 2);
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Tabla='Cartera' AND Op='New'")), 1);
    EXPECT_EQ(docs(*w), QStringList{"F-500"});
}

// The form writes the columns it edits, as the list always wrote them: a
// stored bill keeps its paid mark and remittance, a new one leaves them
// unset, and the audit row names the kind, date and bill number.
TEST_F(TCarteraTest, TheFormSavesTheColumnsItEditsWithTheAuditOfTheList)
{
    addBill("C", "F-7", 300, day(4, 1), "S");
    // Clearing Banco on every row checks how the form saves a bill whose bank is NULL.
    test::writeFixtureRows(db(),
                           QStringLiteral("UPDATE Cartera SET Banco=NULL"));  // as a bill of another program may come
    TCartera* w = open();
    QTest::mouseClick(w->oCobrar, Qt::LeftButton);
    w->oPendientes->setChecked(false);
    // This handler serves the Edit on the first record; the next whenModal serves the Append that
    // follows.
    whenModal<TFichaCartera>([](TFichaCartera& f) {
        f.oConcepto->SetValue(Value(QStringLiteral("Cambiado")));
        f.oImporte->SetValue(Value(350.0));
        f.oOk()->click();
    });
    w->oTable->GoTo(1);
    w->oLineas->Edit();
    QApplication::processEvents();
    whenModal<TFichaCartera>([](TFichaCartera& f) {
        f.oFecha->SetDate(QDate(2024, 5, 2));
        f.oNumDoc->SetValue(Value(QStringLiteral("F-501")));
        f.oNEfecto->SetValue(Value(QStringLiteral("1")));
        f.oSujeto->SetValue(Value(QStringLiteral("4300000001")));
        f.oConcepto->SetValue(Value(QStringLiteral("Factura F-501")));
        f.oImporte->SetValue(Value(20.0));
        f.updateOk();
        // Rejecting the dialog writes the bill with no journal entry, so its Asiento stays ''.
        whenModal<TForm>([](TForm& d) { d.reject(); });  // "No generar"
        f.oOk()->click();
    });
    w->oLineas->Append();
    QApplication::processEvents();
    const QString columns = QStringLiteral("Tipo,Fecha,NumDoc,NEfecto,Vto,TipoEfecto,Sujeto,Banco,Concepto,Importe,"
                                           "Estado,FAsiento,Asiento,Apunte,Pagado,NRemesa,PRemesa,CtaEfectos");
    // Wraps each column in quote() and joins them with '|', so one row reads back as a single
    // text. A NULL stays distinct from '' this way, for example Vto NULL against Banco ''.
    const auto row = [&](const char* numDoc) {
        return valueOf(QStringLiteral("SELECT ") + QStringList(columns.split(u',')).replaceInStrings(
                                                         QRegularExpression(QStringLiteral("^(.*)$")),
                                                         QStringLiteral("quote(\\1)")).join(QStringLiteral("||'|'||"))
                       + QStringLiteral(" FROM Cartera WHERE NumDoc='") + QString::fromLatin1(numDoc)
                       + QLatin1Char('\''));
    };
    // The stored bill: Banco was NULL and is saved as '', the concept and amount are changed, and
    // Pagado 'S' and NRemesa 'R-7' are kept.
    EXPECT_EQ(row("F-7"), QStringLiteral("'C'|45352|'F-7'|'1'|45383|'R'|'4300000001'|''|'Cambiado'|350|''|NULL|"
                                         "''|''|'S'|'R-7'|''|''"));
    // The new bill: no due date was entered, so Vto is NULL, and Pagado and NRemesa are ''.
    EXPECT_EQ(row("F-501"), QStringLiteral("'C'|45414|'F-501'|'1'|NULL|'R'|'4300000001'|''|'Factura F-501'|20|''|NULL|''|"
                                           "''|''|''|''|''"));
    // One Upd row lists each changed column as "old -> new", with NIL for the NULL bank, and one
    // New row follows; both are keyed by kind, date and effect number.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Op||' '||Tabla||' '||Registro||' '||Coalesce(Info,''),'#') "
                                     "FROM RegistroDatos WHERE Tabla LIKE 'Cartera%'")),
              QStringLiteral("Upd Cartera C,01/03/2024,1 Banco: NIL -> \r\nConcepto: Efecto -> Cambiado\r\n"
                             "Importe: 3 -> 350#"
                             "New Cartera C,02/05/2024,1 "));
}

// A form opened on its own, outside the window, checks the key fields when they are left.
TEST_F(TCarteraTest, DuplicateBillIsRefusedWhenTheKeyIsLeft)
{
    addBill("C", "F-1", 100, day(4, 1));
    const RecordContext context{company, nullptr, nullptr, true};
    TFichaCartera f(context);
    f.New();
    // Nuevo fills a new bill from an entry dated day(3,1) with document F-1, the same date and
    // document as the stored bill.
    f.Nuevo({Value(day(3, 1)), Value(QStringLiteral("000001")), Value(QStringLiteral("000002")),
             Value(QStringLiteral("C")), Value(QStringLiteral("F-1")), Value(QStringLiteral("4300000001")),
             Value(QStringLiteral("Concepto")), Value(1.0)});
    f.oNEfecto->SetValue(Value(QStringLiteral("1")));
    // With effect number 1 all three key fields match the stored bill, so leaving the key fails
    // and says why.
    EXPECT_FALSE(f.KeyExit());
    EXPECT_EQ(prompts.messages.last(), QStringLiteral("Ya existe un efecto con la misma fecha, factura y número"));
    f.oNEfecto->SetValue(Value(QStringLiteral("2")));
    // Effect number 2 makes the key unique, and leaving it succeeds.
    EXPECT_TRUE(f.KeyExit());
}

// editBillInForm opens the form on a bill already in the table, as the journal does.
TEST_F(TCarteraTest, ABillFromTheJournalKeepsItsRemittanceAndNeverAsksToPostWhenStored)
{
    const qint64 rowId = addBill("P", "F-2", 300, day(4, 1));
    const books::Bill stored = loadBill(db(), rowId);
    whenModal<TFichaCartera>([](TFichaCartera& f) {
        // The document number of a stored bill cannot be edited in the form.
        EXPECT_FALSE(f.oNumDoc->isEnabled());
        f.oConcepto->SetValue(Value(QStringLiteral("Cambiado")));
        // Accepting directly proves no "Generar asiento" dialog is shown; otherwise no handler
        // would answer it.
        f.accept();  // no "Generar asiento" for a stored bill
    });
    const auto answer = editBillInForm(*company, {stored, false}, nullptr);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->generarAsiento);
    // The remittance written by addBill comes back untouched alongside the edited concept, and the
    // rowid still names the same row.
    EXPECT_EQ(answer->record.nRemesa, QStringLiteral("R-7"));
    EXPECT_EQ(answer->record.concepto, QStringLiteral("Cambiado"));
    EXPECT_EQ(answer->record.rowId, rowId);
}

TEST_F(TCarteraTest, RemovingThePaidMarkFromTheJournalHandsBackThePendingBill)
{
    const qint64 rowId = addBill("C", "F-6", 100, day(4, 1), "S");
    const RecordContext context{company, nullptr, nullptr, false};
    TFichaCartera f(context);
    f.New();
    // LoadMem puts the paid bill into the form, so the paid mark shows.
    f.LoadMem(loadBill(db(), rowId));
    EXPECT_FALSE(f.oPagado->isHidden());
    // QuitarPagado hides the mark, accepts the dialog and writes the cleared Pagado with one Upd
    // audit row.
    f.QuitarPagado();
    EXPECT_TRUE(f.oPagado->isHidden());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.SaveMem().pagado, QString());
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Pagado FROM Cartera")), QString());
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Tabla='Cartera' AND Op='Upd'")), 1);
}

// WindowForms::editBill is the route the journal takes to open the bill form for a new bill of a
// journal line.
TEST_F(TCarteraTest, TheJournalWindowOpensTheBillFormOnANewBillOfItsLine)
{
    WindowForms forms;
    forms.company = company;
    BillRequest request;
    request.isNew = true;
    request.record.tipo = QStringLiteral("P");
    request.record.fAsiento = day(3, 1);
    request.record.asiento = QStringLiteral("000001");
    request.record.apunte = QStringLiteral("000002");
    request.record.sujeto = QStringLiteral("4000000001");
    whenModal<TFichaCartera>([](TFichaCartera& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Cartera a pagar"));
        // The subject's name is looked up from the subaccount 4000000001 set on the request.
        EXPECT_EQ(f.oNombreSujeto->text(), QStringLiteral("Proveedor L'Olivar"));
        // The form's date is taken from fAsiento: day(3,1) is 1 March 2024.
        EXPECT_EQ(f.oFecha->GetDate(), QDate(2024, 3, 1));
        f.reject();
    });
    // A rejected form makes editBill answer false.
    EXPECT_FALSE(forms.editBill(request));
}

// The bill is due on 1 December 2023, before the 2024 year the dialog works in.
TEST_F(TCarteraTest, PayingTheCurrentBillProposesTheYearAndItsBank)
{
    addBill("C", "F-250", 25000, QDate(2023, 12, 1));
    TCartera* w = open();
    QTest::mouseClick(w->oCobrar, Qt::LeftButton);
    whenModal<TPagarEfecto>([](TPagarEfecto& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Cobrar efecto"));
        // The proposed payment date is 1 January 2024, not the bill's due date.
        EXPECT_EQ(d.oFecha->GetDate(), QDate(2024, 1, 1));
        // The bill's bank 5720000000, the default of addBill, is proposed; its title is shown and
        // "Aceptar" is already enabled.
        EXPECT_EQ(d.oTitulo->text(), QStringLiteral("Bancos"));
        EXPECT_TRUE(d.oOk->isEnabled());
        d.oOk->click();
        EXPECT_TRUE(d.paid());
    });
    // Pagar works on the list's current record, here the only bill.
    w->Pagar();
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Pagado FROM Cartera")), QStringLiteral("S"));
    // Once paid, the bill leaves the list of pending bills, and its payment is posted as one
    // two-line entry.
    EXPECT_TRUE(docs(*w).isEmpty());
    EXPECT_EQ(count(QStringLiteral("Diario")), 2);
}

TEST_F(TCarteraTest, WithoutBankAcceptStaysOffUntilAnExistingSubaccount)
{
    // Both pagado and banco are passed empty, so the bill is pending and has no bank to propose.
    addBill("P", "F-3", 100, day(5, 1), "", "");
    TCartera* w = open();
    QTest::mouseClick(w->oPagar, Qt::LeftButton);
    whenModal<TPagarEfecto>([](TPagarEfecto& d) {
        EXPECT_FALSE(d.oOk->isEnabled());
        d.oCuenta->SetValue(Value(QStringLiteral("5729999999")));
        // 5729999999 is not a subaccount of the company: SubcuentaExit fails and "Aceptar" stays
        // off.
        EXPECT_FALSE(d.SubcuentaExit());
        EXPECT_FALSE(d.oOk->isEnabled());
        d.oCuenta->SetValue(Value(QStringLiteral("5720000000")));
        // An existing subaccount is taken, and "Aceptar" turns on.
        EXPECT_TRUE(d.SubcuentaExit());
        EXPECT_TRUE(d.oOk->isEnabled());
        d.reject();
    });
    w->Pagar();
    // The dialog was rejected, so nothing was posted.
    EXPECT_EQ(count(QStringLiteral("Diario")), 0);
}

// A code typed in full or short is taken with Tab or Enter as with the
// lookup: the field shows it expanded, the name shows, "Aceptar" lights up
// and the key goes to it.
TEST_F(TCarteraTest, ATypedAccountIsTakenWithTabOrEnter)
{
    // One typed code and the key that leaves the field with it.
    struct Case {
        const char* typed;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // "572.0" is the short form: each case expects the field to show 5720000000 after the key.
    // Keypad Enter needs KeypadModifier to differ from Return.
    const Case cases[] = {
        {"5720000000", Qt::Key_Tab, Qt::NoModifier},
        {"5720000000", Qt::Key_Return, Qt::NoModifier},
        {"572.0", Qt::Key_Tab, Qt::NoModifier},
        {"572.0", Qt::Key_Return, Qt::NoModifier},
        {"572.0", Qt::Key_Enter, Qt::KeypadModifier},
    };
    addBill("C", "F-4", 100, day(5, 1), "", "");
    TCartera* w = open();
    QTest::mouseClick(w->oCobrar, Qt::LeftButton);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Captures the case by reference; that works because Pagar, which runs the handler, is
        // called in the same loop pass.
        whenModal<TPagarEfecto>([&c](TPagarEfecto& d) {
            // The dialog must be active, or the typed keys would not reach oCuenta.
            QApplication::setActiveWindow(&d);
            d.oCuenta->setFocus();
            QTest::keyClicks(d.oCuenta, c.typed);
            QTest::keyClick(d.oCuenta, c.key, c.modifiers);
            EXPECT_EQ(d.oCuenta->GetValue().toText(), QStringLiteral("5720000000"));
            EXPECT_EQ(d.oTitulo->text(), QStringLiteral("Bancos"));
            EXPECT_TRUE(d.oOk->isEnabled());
            EXPECT_EQ(QApplication::focusWidget(), d.oOk);
            d.reject();
        });
        // Each pass opens a fresh dialog on the same pending bill, since every one is rejected.
        w->Pagar();
    }
    // An unknown code keeps the key and the focus.
    whenModal<TPagarEfecto>([](TPagarEfecto& d) {
        QApplication::setActiveWindow(&d);
        d.oCuenta->setFocus();
        QTest::keyClicks(d.oCuenta, "5729999999");
        QTest::keyClick(d.oCuenta, Qt::Key_Tab);
        EXPECT_FALSE(d.oOk->isEnabled());
        // The unknown code leaves "Aceptar" off and the focus in the field.
        EXPECT_EQ(QApplication::focusWidget(), d.oCuenta);
        d.reject();
    });
    w->Pagar();
    EXPECT_EQ(count(QStringLiteral("Diario")), 0);
}

// Borrar asks first and deletes on a positive answer.
TEST_F(TCarteraTest, DeletingFromTheListAsksThenDeletesInOneGo)
{
    addBill("C", "F-4", 100, day(5, 1));
    addBill("C", "F-5", 100, day(5, 2));
    TCartera* w = open();
    QTest::mouseClick(w->oCobrar, Qt::LeftButton);
    prompts.answers.enqueue(1);  // "No"
    // The queued "No" answers the question, so both bills stay.
    w->Borrar(w->oLineas);
    EXPECT_EQ(count(QStringLiteral("Cartera")), 2);
    // The second call finds no answer queued and deletes. It asks the same question once more and
    // removes the current bill, F-4, the first by due date.
    w->Borrar(w->oLineas);
    EXPECT_EQ(prompts.questions.last(), QStringLiteral("¿Desea eliminar este registro?"));
    EXPECT_EQ(docs(*w), QStringList{"F-5"});
    // The deletion writes exactly one Del audit row.
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Tabla='Cartera' AND Op='Del'")), 1);
}

// The three bills are due on 1, 2 and 3 April, so they list as A, B, C.
TEST_F(TCarteraTest, SearchFindsTheFirstMatchInTheListOrderThenTheNext)
{
    addBill("C", "A", 100, day(4, 1));
    addBill("C", "B", 200, day(4, 2));
    addBill("C", "C", 100, day(4, 3));
    TCartera* w = open();
    QTest::mouseClick(w->oCobrar, Qt::LeftButton);
    // RecNo counts from 1; record 2 is B.
    w->oTable->GoTo(2);
    w->oConcepto->SetValue(Value(QStringLiteral("nada")));
    w->BtnBuscarClick();
    EXPECT_EQ(prompts.messages.last(), QStringLiteral("No se ha encontrado ningún registro."));
    // A failed search leaves the current record where it was and disables "Siguiente".
    EXPECT_EQ(w->oTable->RecNo(), 2);
    EXPECT_FALSE(w->oBtnSiguiente->isEnabled());
    w->oConcepto->SetValue(Value());
    w->oDesdeVto->SetDate(day(4, 2));
    // From 2 April on, B and C match; the search starts at the top of the list and stops on B, the
    // first match.
    w->BtnBuscarClick();
    EXPECT_EQ(w->oTable->RecNo(), 2);
    w->BtnSiguienteClick();
    EXPECT_EQ(w->oTable->RecNo(), 3);
    w->BtnSiguienteClick();
    // After C, the last match, "Siguiente" reports no more and disables itself.
    EXPECT_EQ(prompts.messages.last(), QStringLiteral("No se han encontrado más registros."));
    EXPECT_FALSE(w->oBtnSiguiente->isEnabled());
}

TEST_F(TCarteraTest, ListingDialogStartsOnPendingReceivablesOfEveryKind)
{
    // The dialog is built without a parent and never shown; options() reads its controls.
    TLstCartera dialog(nullptr, company);
    CarteraListingOptions o = dialog.options();
    EXPECT_EQ(o.tipo, QStringLiteral("C"));
    EXPECT_FALSE(o.desdeVto.isValid());
    // No lower due-date limit; the upper limit is today plus 30 days.
    EXPECT_EQ(o.hastaVto, QDate::currentDate().addDays(30));
    EXPECT_EQ(o.hastaSujeto, QStringLiteral("9999999999"));
    EXPECT_EQ(o.hastaEstado, QStringLiteral("99"));
    EXPECT_EQ(o.tipos, kTiposEfecto);
    EXPECT_EQ(o.situacion, SituacionEfectos::Pendientes);
    // The kind check boxes are in aTipos; unchecking the last one drops its letter from
    // options().tipos.
    dialog.aTipos.last()->setChecked(false);  // "Otro"
    dialog.oPagar->setChecked(true);
    dialog.oTodos->setChecked(true);
    o = dialog.options();
    // Five letters remain once the last kind is off.
    EXPECT_EQ(o.tipos, QStringLiteral("RGTPL"));
    EXPECT_EQ(o.tipo, QStringLiteral("P"));
    EXPECT_EQ(o.situacion, SituacionEfectos::Todos);
}

// A look at the window and the bill form as a user sees them.
TEST_F(TCarteraTest, Screenshot)
{
    const QString target = qEnvironmentVariable("LODRIX_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP();
    addBill("C", "24-118", 125000, day(4, 1));
    addBill("C", "24-119", 30050, day(4, 15), "S");
    addBill("C", "24-120", 7525, day(5, 1));
    TCartera* w = open();
    tabs->resize(1000, 420);
    QTest::mouseClick(w->oCobrar, Qt::LeftButton);
    // All three bills are listed, the paid one included, so the picture shows both states.
    w->oPendientes->setChecked(false);
    QApplication::processEvents();
    EXPECT_TRUE(tabs->grab().save(target));
    // The other pictures replace ".png" with a suffix, for example a target shot.png gives
    // shot-ficha.png.
    const QString formTarget = QString(target).replace(QStringLiteral(".png"), QStringLiteral("-ficha.png"));
    whenModal<TFichaCartera>([formTarget](TFichaCartera& f) {
        QApplication::processEvents();
        EXPECT_TRUE(f.grab().save(formTarget));
        f.reject();
    });
    // Record 2 in due-date order is 24-119, the paid bill, so the form shows a paid mark.
    w->oTable->GoTo(2);
    w->oLineas->Edit();
    whenModal<TPagarEfecto>([target](TPagarEfecto& d) {
        EXPECT_TRUE(d.grab().save(QString(target).replace(QStringLiteral(".png"), QStringLiteral("-pago.png"))));
        d.reject();
    });
    // Pagar on that same current record opens the payment dialog, which is captured and rejected.
    w->Pagar();
    TLstCartera listing(nullptr, company);
    listing.show();
    QApplication::processEvents();
    EXPECT_TRUE(listing.grab().save(QString(target).replace(QStringLiteral(".png"), QStringLiteral("-listado.png"))));
}

}  // namespace
