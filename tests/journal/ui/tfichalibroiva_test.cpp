/*
 * Drives the VAT invoice form through its widgets, as a user would, on a fixture company whose
 * clock is fixed at 15 March 2024 10:00. Each test opens a form, either new through openNew or
 * over a stored invoice with LoadMem or Load. It types into fields with typeAndLeave so that each
 * field's leave handling runs. It then checks what the widgets show, what SaveMem hands back and
 * what reached the database. Prompts are answered from the fixture's queues, and tests that save
 * end by checking that the books are still sound.
 */
#include "bookguard.h"
#include "journal/ui/tfichalibroiva.h"
#include "journalfixture.h"

#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "journal/ui/invoiceformopen.h"
#include "journal/vatinvoicesave.h"
#include "platform/clock.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace lodrix;

namespace {

class TFichaLibroIvaTest : public test::JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        // A fatal failure in the fixture leaves no company to work on, so the clock is left alone.
        if (HasFatalFailure())
            return;
        // A fixed time makes invoice dates, the proposed entry date and the member-state lists the
        // same on every run.
        setClockForTesting([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    }
    void TearDown() override
    {
        // An empty function hands the clock back to real time, so no later test sees the fixed
        // date.
        setClockForTesting({});
        JournalFixture::TearDown();
    }

    // Activating the window matters because focus changes and key clicks only reach widgets of the
    // active window.
    std::unique_ptr<TFichaLibroIva> openNew(const char* tipo = "S")
    {
        auto form = std::make_unique<TFichaLibroIva>(*company, nullptr, true);
        form->setCTipo(QString::fromLatin1(tipo));
        form->Nuevo();
        form->show();
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
        return form;
    }
    // Types into the field and leaves it with Tab, as a user does.
    static void typeAndLeave(QWidget* field, const QString& text)
    {
        field->setFocus();
        QApplication::processEvents();
        // Ctrl+A selects what the field holds, so the typed text replaces it instead of being
        // added to it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
        // Processing events lets the focus moves queued by the leave handling happen before the
        // caller checks focusWidget.
        QApplication::processEvents();
    }
    static QString shown(const TMaskEdit* e) { return e->GetValue().toText(); }
    // eur counts cents, so eur(12100) is 121.00.
    static Amount amount(const TMaskEdit* e) { return Amount::fromValue(e->GetValue()); }
};

// A base of 100.00 at 21 % gives a VAT of 21.00 and a total of 121.00. A VAT typed two cents off
// is put back to 21.00. One typed a cent off stays, and the total follows it to 121.01.
TEST_F(TFichaLibroIvaTest, TypedBaseAndRateComputeVatAndTotal)
{
    auto form = openNew();
    typeAndLeave(form->oLines[0].base, QStringLiteral("100"));
    typeAndLeave(form->oLines[0].tipoIva, QStringLiteral("21"));
    EXPECT_EQ(amount(form->oLines[0].iva), eur(2100));
    EXPECT_EQ(amount(form->oTotalFact), eur(12100));
    typeAndLeave(form->oLines[0].iva, QStringLiteral("21.02"));
    EXPECT_EQ(amount(form->oLines[0].iva), eur(2100));
    typeAndLeave(form->oLines[0].iva, QStringLiteral("21.01"));
    EXPECT_EQ(amount(form->oLines[0].iva), eur(2101));
    EXPECT_EQ(amount(form->oTotalFact), eur(12101));
}

// Rate 5 is not one of the company's rates, so leaving it shows the message and keeps the focus,
// though the VAT already reads 5.00. Rate 4 then passes with no second message. The focus moves
// on, and the total reads 104.00.
TEST_F(TFichaLibroIvaTest, ARateOutsideTheCompanyListKeepsTheFocus)
{
    auto form = openNew();
    typeAndLeave(form->oLines[0].base, QStringLiteral("100"));
    typeAndLeave(form->oLines[0].tipoIva, QStringLiteral("5"));
    EXPECT_EQ(prompts.messages.value(0), QStringLiteral("¡ El tipo de IVA no es válido !"));
    EXPECT_EQ(QApplication::focusWidget(), form->oLines[0].tipoIva);
    EXPECT_EQ(amount(form->oLines[0].iva), eur(500));  // computed with the refused rate, as shown
    typeAndLeave(form->oLines[0].tipoIva, QStringLiteral("4"));
    EXPECT_EQ(prompts.messages.size(), 1);
    EXPECT_NE(QApplication::focusWidget(), form->oLines[0].tipoIva);
    EXPECT_EQ(amount(form->oTotalFact), eur(10400));
}

TEST_F(TFichaLibroIvaTest, ANewReceivedInvoiceShowsTheNextRegisterAsProvisional)
{
    // Seven received invoices take registers 000001 to 000007.
    for (int i = 1; i <= 7; ++i)
        test::writeFixtureRows(db(),
                               QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro) VALUES('S',?,?,?)"),
                               {Value(day(3, 1)), Value(QString::number(i)), Value(QStringLiteral("00000%1").arg(i))});
    auto form = openNew();
    // The next free register is shown, together with the warning that it is provisional.
    EXPECT_EQ(shown(form->oRegistro), QStringLiteral("000008"));
    EXPECT_FALSE(form->oAviso->isHidden());
    EXPECT_TRUE(form->SaveMem().registro.isEmpty());  // the save assigns the final one
    // A new invoice, not yet saved, cannot be renumbered.
    EXPECT_FALSE(form->CambiarRegistro(QStringLiteral("000009")));
}

// A new invoice starts as F1 with the regime combo shown and the operation combo hidden. The
// payments page waits for a cash-basis regime key.
TEST_F(TFichaLibroIvaTest, KeysShowTheirCombosAndPages)
{
    auto form = openNew();
    EXPECT_EQ(form->oClaveFactura->currentText(), QStringLiteral("F1 - Factura"));
    EXPECT_EQ(form->oClaveFactura->count(), 12);  // a 2024 company: no empty invoice type
    EXPECT_TRUE(form->oClaveRegimen->isVisible());
    EXPECT_FALSE(form->oClaveOper->isVisible());
    EXPECT_FALSE(form->oFolder->isTabEnabled(TFichaLibroIva::pagePagos));
    // Index 6 is key "07". Choosing it enables the payments page and sets criterioCaja to "S".
    form->oClaveRegimen->setCurrentIndex(6);  // "07": cash basis
    EXPECT_TRUE(form->oFolder->isTabEnabled(TFichaLibroIva::pagePagos));
    EXPECT_EQ(form->SaveMem().criterioCaja, QStringLiteral("S"));
    form->oClaveRegimen->setCurrentIndex(8);  // "09" ticks the intra-EU flag
    EXPECT_TRUE(form->oIntracomun->isChecked());
    EXPECT_TRUE(form->oFolder->isTabEnabled(TFichaLibroIva::pageIntra));
}

// Accept waits for a document number, a party and a counter account. The party's name fills its
// title and the concept, "S/F A-1 Proveedor L'Olivar".
TEST_F(TFichaLibroIvaTest, AcceptIsEnabledOnlyForACompleteInvoice)
{
    auto form = openNew();
    EXPECT_FALSE(form->oOk()->isEnabled());
    typeAndLeave(form->oNumDoc, QStringLiteral("A-1"));
    typeAndLeave(form->oCliProv, QStringLiteral("4000000001"));
    EXPECT_EQ(form->oCliProvTitulo->text(), QStringLiteral("Proveedor L'Olivar"));
    EXPECT_EQ(shown(form->oConcepto).trimmed(), QStringLiteral("S/F A-1 Proveedor L'Olivar"));
    typeAndLeave(form->oVentComp, QStringLiteral("6000000000"));
    EXPECT_TRUE(form->oOk()->isEnabled());
    form->oIntracomun->click();  // an intra-EU invoice needs a member state
    EXPECT_FALSE(form->oOk()->isEnabled());
    // Picking the state at index 1 enables Accept again.
    form->oEstado->setCurrentIndex(1);
    EXPECT_TRUE(form->oOk()->isEnabled());
}

// A short code is shown expanded and the first Tab goes on, so what is
// typed next lands in the next field; a code that names no subaccount keeps
// the focus.
TEST_F(TFichaLibroIvaTest, AShortCodeGoesOnAtTheFirstTab)
{
    auto form = openNew();
    form->oCliProv->setFocus();
    QApplication::processEvents();
    // Each text goes to whichever widget holds the focus. So "600" lands in the counter account
    // only if the Tab after "400.1" moved on at once.
    for (const char* typed : {"400.1", "600"}) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    // The point in "400.1" is filled with zeros up to the ten digits of 4000000001.
    EXPECT_EQ(shown(form->oCliProv), QStringLiteral("4000000001"));
    EXPECT_EQ(form->oCliProvTitulo->text(), QStringLiteral("Proveedor L'Olivar"));
    EXPECT_EQ(shown(form->oVentComp), QStringLiteral("6000000000"));
    EXPECT_NE(QApplication::focusWidget(), form->oVentComp);

    // "400.99" expands to 4000000099, which names no subaccount, so the focus stays on the party.
    typeAndLeave(form->oCliProv, QStringLiteral("400.99"));
    EXPECT_EQ(shown(form->oCliProv), QStringLiteral("4000000099"));
    EXPECT_EQ(QApplication::focusWidget(), form->oCliProv);
}

// Base 1000.00 at 21 % gives a VAT of 210.00. A withholding of 15.00 % on a base of 1000.00 takes
// 150.00, so the total is 1000 + 210 - 150 = 1060.00.
TEST_F(TFichaLibroIvaTest, FromTheVatBooksAcceptSavesABalancedEntryWithWithholding)
{
    auto form = openNew();
    // With lSaveOnAccept, Accept saves the invoice and its entry itself.
    form->lSaveOnAccept = true;
    typeAndLeave(form->oNumDoc, QStringLiteral("A-2"));
    typeAndLeave(form->oCliProv, QStringLiteral("4000000001"));
    typeAndLeave(form->oVentComp, QStringLiteral("6000000000"));
    typeAndLeave(form->oLines[0].base, QStringLiteral("1000"));
    typeAndLeave(form->oLines[0].tipoIva, QStringLiteral("21"));
    typeAndLeave(form->oTipoIRPF, QStringLiteral("15"));
    EXPECT_EQ(amount(form->oTipoIRPF), eur(1500));
    EXPECT_EQ(amount(form->oBaseIRPF), eur(100000));
    EXPECT_EQ(amount(form->oTotalFact), eur(106000));
    // No entry yet: "Generar asiento" proposes a new one on the invoice date.
    QString proposed;
    // The dialog is modal, so the click on Accept returns only once it closes. A zero timer queued
    // before the click runs inside the dialog's event loop, records its title and presses its
    // Aceptar.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        proposed = dialog->windowTitle();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Aceptar")), Qt::LeftButton);
    });
    QTest::mouseClick(form->oOk(), Qt::LeftButton);
    EXPECT_EQ(proposed, QStringLiteral("Generar asiento"));
    EXPECT_EQ(form->result(), int(TFichaLibroIva::resAceptar));
    // The entry takes the date fixed in SetUp, and the first saved invoice gets register 000001.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT FAsiento FROM LibroIva")), QStringLiteral("15/03/2024"));
    EXPECT_EQ(count(QStringLiteral("Diario")), 5);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Registro||'/'||TotalFact FROM LibroIva")), QStringLiteral("000001/1060"));
    expectSoundBooks();
}

// A payment being typed when the company turns read-only stays in the
// grid, with what was typed in it; Aceptar says why nothing is saved and
// the form stays.
TEST_F(TFichaLibroIvaTest, APaymentBeingTypedWhenTheCompanyTurnsReadOnlyStaysAndAceptarSaysWhy)
{
    // The database refuses writes with exactly this text, and the form must show it word for word.
    const QString why = QStringLiteral("La empresa ") + company->code()
                        + QStringLiteral(" está dañada: su contenido está dañado.\r\nSe abre solo para consulta.");
    auto form = std::make_unique<TFichaLibroIva>(*company, nullptr, true);
    form->lSaveOnAccept = true;
    form->setCTipo(QStringLiteral("S"));
    form->Nuevo(day(3, 1), QStringLiteral("??????"));
    form->show();
    QApplication::setActiveWindow(form.get());
    typeAndLeave(form->oNumDoc, QStringLiteral("CC-1"));
    typeAndLeave(form->oCliProv, QStringLiteral("4000000001"));
    typeAndLeave(form->oVentComp, QStringLiteral("6000000000"));
    typeAndLeave(form->oLines[0].base, QStringLiteral("100"));
    typeAndLeave(form->oLines[0].tipoIva, QStringLiteral("21"));
    form->oClaveRegimen->setCurrentIndex(6);  // "07": cash basis
    form->oFolder->setCurrentIndex(TFichaLibroIva::pagePagos);
    // The add button is found by its text among the page's buttons.
    for (QPushButton* b : form->oFolder->widget(TFichaLibroIva::pagePagos)->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Añadir un pago"))
            b->click();
    QApplication::processEvents();
    ASSERT_EQ(form->oPagos->rowCount(), 1);
    // Adding a payment puts the focus on its date, so one Tab reaches the amount. No Tab follows
    // the 50, so the amount is still being edited when Accept is clicked.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // from the date to the amount
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("50"));
    db().refuseWrites(why);
    QTest::mouseClick(form->oOk(), Qt::LeftButton);
    QApplication::processEvents();
    // On failure, the joined prompts show what was said instead.
    EXPECT_TRUE(prompts.messages.contains(why)) << prompts.messages.join(u'\n').toStdString();
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(form->oPagos->rowCount(), 1);
    EXPECT_EQ(form->oPagos->item(0, 1)->text(), QStringLiteral("50"));
    // The typed 50 reaches SaveMem as 50.00.
    EXPECT_EQ(form->SaveMem().payments.value(0).importe, eur(5000));
    EXPECT_EQ(count(QStringLiteral("LibroIva")), 0);
    // Writes are allowed again before the fixture's teardown.
    db().allowWrites();
}

// A stored invoice, register 000004, locks its document number and book and shows "Cambiar Nº
// Registro". SaveMem must hand back each listed column as loaded, plus the payments.
TEST_F(TFichaLibroIvaTest, AStoredInvoiceIsShownWithItsKeyLockedAndHandedBack)
{
    books::Invoice r = invoice("S", "A-3", 10000, 2100, 12100);
    r.claveFactura = QStringLiteral("F2");
    r.claveRegimen = QStringLiteral("01");
    r.registro = QStringLiteral("000004");
    r.estado = QStringLiteral("HR");
    r.payments << books::Payment{day(3, 5), eur(5000), QStringLiteral("T"), QStringLiteral("Banco")};
    TFichaLibroIva form(*company, nullptr, false);
    form.LoadMem(r);
    EXPECT_FALSE(form.oNumDoc->isEnabled());
    EXPECT_FALSE(form.oSoportado->isEnabled());
    EXPECT_FALSE(form.oCambiarRegistro->isHidden());
    EXPECT_EQ(form.oClaveFactura->currentText().left(2), QStringLiteral("F2"));
    EXPECT_EQ(amount(form.oTotalPagos), eur(5000));
    const books::Invoice back = form.SaveMem();
    for (const char* field : {"NumDoc", "ClaveFactura", "ClaveRegimen", "Registro", "Estado", "CliProv", "TotalFact"})
    {
        // The column is looked up by its stored name, and get reads that column's value out of an
        // Invoice.
        const auto* column = books::invoiceColumns().column(QString::fromLatin1(field));
        EXPECT_EQ(column->get(back), column->get(r)) << field;
    }
    EXPECT_EQ(back.payments, r.payments);
}

TEST_F(TFichaLibroIvaTest, MemberStatesFollowTheInvoiceDateAndAStoredOneIsKept)
{
    // Tells whether the combo offers an entry whose text starts with the given key.
    const auto offers = [](const QComboBox* combo, const char* key) {
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).startsWith(QString::fromLatin1(key)))
                return true;
        return false;
    };
    // A stored state of "GB" survives SaveMem, while the list for the fixed date offers "XI".
    books::Invoice r = invoice("S", "A-4", 10000, 2100, 12100);
    r.estado = QStringLiteral("GB");
    TFichaLibroIva form(*company, nullptr, false);
    form.LoadMem(r);
    EXPECT_TRUE(offers(form.oEstado, "XI"));
    EXPECT_EQ(form.SaveMem().estado, QStringLiteral("GB"));

    const auto fresh = openNew();
    EXPECT_FALSE(offers(fresh->oEstado, "GB"));
    // Moving the date to 1 June 2020 and emitting editingFinished, as leaving the field would,
    // rebuilds the list for that date.
    fresh->oFecha->SetDate(QDate(2020, 6, 1));
    emit fresh->oFecha->editingFinished();
    EXPECT_TRUE(offers(fresh->oEstado, "GB"));
    EXPECT_FALSE(offers(fresh->oEstado, "XI"));
}

// "Cambiar Nº Registro" in the form of the VAT books renumbers the invoice
// and saves it as it stands: the form's own renumbering is no change by
// another user.
TEST_F(TFichaLibroIvaTest, ARenumberedInvoiceIsSavedByTheBooksForm)
{
    books::Invoice r = invoice("S", "A-5", 10000, 2100, 12100);
    r.fAsiento = day(3, 1);
    r.asiento = QStringLiteral("??????");
    // The save assigns the first register, 000001, and the rowId that Load then reads back.
    ASSERT_TRUE(runAsking([&](const Answers& a) { return VatInvoiceSave(*company).Save(r, a); }).isDone());
    ASSERT_EQ(r.registro, QStringLiteral("000001"));
    TFichaLibroIva form(*company, nullptr, false);
    form.lSaveOnAccept = true;
    ASSERT_TRUE(form.Load(r.rowId));
    // "2" is padded to 000002.
    EXPECT_TRUE(form.CambiarRegistro(QStringLiteral("2")));
    EXPECT_EQ(form.result(), int(TFichaLibroIva::resAceptar));
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(db().QueryValue(QStringLiteral("SELECT Registro FROM LibroIva WHERE NumDoc='A-5'")).toText(),
              QStringLiteral("000002"));
    expectSoundBooks();
}

// From the journal the form holds the stored invoice in memory:
// "Cambiar Nº Registro" writes the number at once, and the entry is then
// saved as it stands, not refused as changed by another user.
TEST_F(TFichaLibroIvaTest, AnInvoiceRenumberedFromTheJournalIsSavedWithItsEntry)
{
    // Edits each invoice request by loading it into the form, renumbering it to "2" and handing
    // back SaveMem.
    class RenumberingForm : public test::ScriptedForms {
    public:
        explicit RenumberingForm(TEMPRESA& company) : company_(company) {}
        std::optional<books::Invoice> editInvoice(const InvoiceRequest& request) override
        {
            TFichaLibroIva form(company_, nullptr, request.isNew);
            loadRequest(form, request);
            EXPECT_TRUE(form.CambiarRegistro(QStringLiteral("2")));
            return form.SaveMem();
        }

    private:
        TEMPRESA& company_;
    };
    // The first entry takes invoice A-6 from the ScriptedForms queue, and its save gives the
    // invoice its register.
    test::ScriptedForms forms;
    EntryModel first(*company);
    first.Load(day(3, 1), QStringLiteral("??????"));
    forms.invoices.enqueue(invoice("S", "A-6", 10000, 2100, 12100));
    ASSERT_TRUE(runAsking([&](const Answers& a) { return first.Iva(0, 1, forms, a); }).isDone());
    ASSERT_TRUE(showOutcome(first.BtnSaveClick(true)));

    // A second model loads that same entry and opens its invoice with the renumbering form. Its
    // save must then go through with no prompt.
    EntryModel m(*company);
    m.Load(day(3, 1), first.state().asiento);
    RenumberingForm renumbering(*company);
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.Iva(0, 0, renumbering, a); }).isDone());
    EXPECT_TRUE(showOutcome(m.BtnSaveClick(true)));
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(db().QueryValue(QStringLiteral("SELECT Registro FROM LibroIva WHERE NumDoc='A-6'")).toText(),
              QStringLiteral("000002"));
    expectSoundBooks();
}

TEST_F(TFichaLibroIvaTest, DeletionIsConfirmedWithNoAsTheDefault)
{
    TFichaLibroIva form(*company, nullptr, false);
    form.LoadMem(invoice("R", "V-1", 10000, 2100, 12100));
    // Answer 1 is "No", so confirmDeletion gives resNoBorrar after asking the checked question.
    prompts.answers.enqueue(1);
    EXPECT_EQ(form.confirmDeletion(), int(TFichaLibroIva::resNoBorrar));
    EXPECT_EQ(prompts.questions.value(0), QStringLiteral("¿ Desea eliminar esta factura ?"));
}

}  // namespace

namespace {

// Not a check: only with LODRIX_SCREENSHOT_IVA set does it fill a two-line invoice with
// withholding and write the form's image to that file.
TEST_F(TFichaLibroIvaTest, Screenshot)
{
    const QString target = qEnvironmentVariable("LODRIX_SCREENSHOT_IVA");
    if (target.isEmpty())
        GTEST_SKIP();
    auto form = openNew();
    typeAndLeave(form->oNumDoc, QStringLiteral("24-118"));
    typeAndLeave(form->oCliProv, QStringLiteral("4000000001"));
    typeAndLeave(form->oVentComp, QStringLiteral("6000000000"));
    typeAndLeave(form->oLines[0].base, QStringLiteral("1250"));
    typeAndLeave(form->oLines[0].tipoIva, QStringLiteral("21"));
    typeAndLeave(form->oLines[1].base, QStringLiteral("80"));
    typeAndLeave(form->oLines[1].tipoIva, QStringLiteral("10"));
    typeAndLeave(form->oTipoIRPF, QStringLiteral("15"));
    EXPECT_TRUE(form->grab().save(target));
}

}  // namespace

namespace {

TEST_F(TFichaLibroIvaTest, TabSkipsEmptyLinesAndATotalGivesTheBase)
{
    auto form = openNew();
    // Out of the rate of line 1 with no base: to the total, whose value gives the base.
    typeAndLeave(form->oLines[0].tipoIva, QStringLiteral("21"));
    EXPECT_EQ(QApplication::focusWidget(), form->oTotalFact);
    QTest::keyClicks(form->oTotalFact, QStringLiteral("100"));
    QTest::keyClick(form->oTotalFact, Qt::Key_Tab);
    QApplication::processEvents();
    // A total of 100.00 at 21 % gives a base of 100 / 1.21 = 82.64 and a VAT of 82.64 × 0.21 =
    // 17.35. The total shown is then the sum of the rounded parts, 99.99.
    EXPECT_EQ(amount(form->oLines[0].base), eur(8264));
    EXPECT_EQ(amount(form->oLines[0].iva), eur(1735));
    EXPECT_EQ(amount(form->oTotalFact), eur(9999));

    // Out of an empty second base: to the withholding rate; back from it to that base.
    typeAndLeave(form->oLines[1].base, QString());
    EXPECT_EQ(QApplication::focusWidget(), form->oTipoIRPF);
    // Backtab goes from the withholding rate back to the second line's base.
    QTest::keyClick(form->oTipoIRPF, Qt::Key_Backtab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form->oLines[1].base);
}

}  // namespace

namespace {

TEST_F(TFichaLibroIvaTest, PremisesBringTheirSituationAndAnUnknownOneKeepsTheFocus)
{
    db().Execute(QStringLiteral("INSERT INTO Inmuebles(Codigo,Descripcion,SituInmueble,RefCatastral) "
                                "VALUES('0007','Local calle Mayor','3','')"));
    auto form = openNew("R");
    // Index 10 is key "11", and choosing it enables the other page where the premises field sits.
    form->oClaveRegimen->setCurrentIndex(10);  // "11": premises rented with withholding
    ASSERT_TRUE(form->oFolder->isTabEnabled(TFichaLibroIva::pageOtros));
    form->oFolder->setCurrentIndex(TFichaLibroIva::pageOtros);
    // "7" is padded to the four-digit code 0007, which brings its description and its situation 3
    // into SaveMem.
    typeAndLeave(form->oInmueble, QStringLiteral("7"));
    EXPECT_EQ(shown(form->oInmueble), QStringLiteral("0007"));
    EXPECT_EQ(form->oInmuebleDescri->text(), QStringLiteral("Local calle Mayor"));
    EXPECT_EQ(form->SaveMem().situInmueble, QStringLiteral("3"));
    // No premises has code 0009, so the focus stays.
    typeAndLeave(form->oInmueble, QStringLiteral("9"));
    EXPECT_EQ(QApplication::focusWidget(), form->oInmueble);
}

TEST_F(TFichaLibroIvaTest, AChangedRegisterNumberClosesTheFormForItsSave)
{
    // Registers 000001 to 000003 are written, then 000002 is deleted to leave a gap.
    for (int i = 1; i <= 3; ++i)
        test::writeFixtureRows(db(),
                               QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro) VALUES('S',?,?,?)"),
                               {Value(day(3, 1)), Value(QString::number(i)), Value(QStringLiteral("00000%1").arg(i))});
    test::writeFixtureRows(db(), QStringLiteral("DELETE FROM LibroIva WHERE Registro='000002'"));
    TFichaLibroIva form(*company, nullptr, false);
    books::Invoice stored = invoice("S", "3", 10000, 2100, 12100);
    stored.registro = QStringLiteral("000003");
    form.LoadMem(stored);
    // Renumbering the stored 000003 to "2" fills the gap and closes the form as accepted. The row
    // of document 3 already holds 000002 in the database, so the number is written at once, not on
    // Accept.
    EXPECT_TRUE(form.CambiarRegistro(QStringLiteral("2")));
    EXPECT_EQ(form.result(), int(TFichaLibroIva::resAceptar));
    EXPECT_EQ(form.SaveMem().registro, QStringLiteral("000002"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Registro FROM LibroIva WHERE NumDoc='3'")), QStringLiteral("000002"));
}

}  // namespace

namespace {

TEST_F(TFichaLibroIvaTest, AStoredInvoiceIsReadByItsRowWithItsPayments)
{
    // Payments of 50.00 and 20.00 make the 70.00 that the form totals.
    books::Invoice r = cashInvoice("C-1", {5000, 2000});
    r.claveFactura = QStringLiteral("F1");
    VatInvoiceSave save(*company);
    r.fAsiento = day(3, 1);
    r.asiento = QStringLiteral("??????");
    ASSERT_TRUE(runAsking([&](const Answers& a) { return save.Save(r, a); }).isDone());
    TFichaLibroIva form(*company, nullptr, false);
    ASSERT_TRUE(form.Load(r.rowId));
    EXPECT_EQ(amount(form.oTotalPagos), eur(7000));
    // The grid shows the payment method's code with its name.
    EXPECT_EQ(form.oPagos->item(0, 2)->text(), QStringLiteral("T - Cheque"));
    EXPECT_TRUE(form.oFolder->isTabEnabled(TFichaLibroIva::pagePagos));
    EXPECT_EQ(form.SaveMem().payments, r.payments);
    // No row has the next rowId, so Load reports false.
    EXPECT_FALSE(form.Load(r.rowId + 1));
}

}  // namespace

namespace {

// An invoice the year-end carried over from 2023 shows 2023's figures,
// parties and keys read-only; its payments stay open to this year's. One of
// this year's is editable as ever.
TEST_F(TFichaLibroIvaTest, ACarriedInvoiceLeavesOnlyItsPaymentsEditable)
{
    // A 2023 invoice with key "07" is written straight into the book, as the year-end carry-over
    // would leave it.
    test::writeFixtureRows(db(),
                           QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,FAsiento,Asiento,Apunte,"
                                          "ClaveFactura,ClaveRegimen,CliProv,VentComp,Concepto,Base,IVA,TotalFact,Base1,"
                                          "TipoIva1,Iva1) VALUES('S',?,'CA-V1','000077',?,'000300','000002','F1','07',"
                                          "'4000000001','6000000000','Compra',100,21,121,100,21,21)"),
                           {Value(QDate(2023, 11, 20)), Value(QDate(2023, 11, 20))});
    books::Invoice r = cashInvoice("C-1", {5000});
    r.claveFactura = QStringLiteral("F1");
    r.fAsiento = day(3, 1);
    r.asiento = QStringLiteral("??????");
    ASSERT_TRUE(runAsking([&](const Answers& a) { return VatInvoiceSave(*company).Save(r, a); }).isDone());
    // Both invoices go through the same checks. Only the read-only state of figures, concept and
    // party differs.
    for (const bool carried : {true, false}) {
        SCOPED_TRACE(carried ? "carried" : "this year's");
        TFichaLibroIva form(*company, nullptr, false);
        ASSERT_TRUE(form.Load(carried ? valueOf(QStringLiteral("SELECT rowid FROM LibroIva WHERE NumDoc='CA-V1'")).toLongLong()
                                      : r.rowId));
        EXPECT_EQ(form.oLines[0].base->isReadOnly(), carried);
        EXPECT_EQ(form.oConcepto->isReadOnly(), carried);
        EXPECT_EQ(form.oCliProv->isReadOnly(), carried);
        EXPECT_EQ(form.oClaveRegimen->isEnabled(), false);  // a stored key is locked either way
        EXPECT_TRUE(form.oPagos->isEnabled());
        QPushButton* add = nullptr;
        for (QPushButton* b : form.oFolder->widget(TFichaLibroIva::pagePagos)->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Añadir un pago"))
                add = b;
        ASSERT_NE(add, nullptr);
        EXPECT_TRUE(add->isEnabled());
        EXPECT_FALSE(form.lReadonly());
        // What the form hands back, a payment of this year added, is saved.
        books::Invoice shown = form.SaveMem();
        shown.payments << books::Payment{day(4, 2), eur(1000), QStringLiteral("T"), QStringLiteral("Banco")};
        const Outcome saved = runAsking([&](const Answers& a) { return VatInvoiceSave(*company).Save(shown, a); });
        EXPECT_TRUE(saved.isDone()) << saved.text().toStdString();
    }
}

}  // namespace
