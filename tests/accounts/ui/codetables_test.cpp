/*
 * Exercises the two code-table windows, Estados and Conceptos, through their shared TCodeTable
 * base. The tests cover opening as tabs with their columns, and adding records through the modal
 * form with automatic numbering, refused duplicates and zero-padded codes. They also cover editing
 * and deleting with confirmation, header-click ordering, typed-character jumps, Esc and read-only
 * mode, and the unbuilt listing. Each modal form is answered by a handler registered with
 * whenModal before the action that opens it. The fixture fills tables with two-digit codes and
 * closes every tab before the company is torn down.
 */
#include "accounts/codetables.h"
#include "accounts/ui/conceptos.h"
#include "accounts/ui/estados.h"
#include "companyfixture.h"
#include "core/ui/featurenotice.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "grid/teditbrowse.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"
#include "platform/sqldataset.h"
#include "whenmodal.h"

using namespace lodrix;

namespace {

// Message the record form shows when the code typed already exists in the table.
const QString kDuplicate = QStringLiteral("Ese código ya existe! Por favor, utilice otro código");

class CodeTablesTest : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // Windows opened by ESTADOS and CONCEPTOS go into this folder as tabs.
        setMainFolder(&tabs);
    }
    void TearDown() override
    {
        // Close takes the page out of the folder, which is what lets this loop reach zero.
        while (tabs.count() > 0)
            tabs.page(0)->Close();
        // Runs the deleteLater calls of the closed windows before the company is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setMainFolder(nullptr);
        CompanyFixture::TearDown();
    }

    // Codes are the 1-based position padded to two digits, so the third text gets "03".
    void fill(const QString& table, const QStringList& texts)
    {
        for (int i = 0; i < texts.size(); ++i)
            db().Execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral("(Codigo,Descri) VALUES(?,?)"),
                         {Value(QStringLiteral("%1").arg(i + 1, 2, 10, QChar(u'0'))), Value(texts[i])});
    }

    // Reads a field from every row of the window's dataset in its current order, so sorting can be
    // checked.
    static QStringList column(const TCodeTable& window, const QString& field)
    {
        QStringList values;
        for (int i = 0; i < window.oTable->RecCount(); ++i)
            values << window.oTable->rowAt(i).value(window.oTable->FieldPos(field)).toText();
        return values;
    }

    TNewFolder tabs;
};

}  // namespace

TEST_F(CodeTablesTest, WindowsOpenInTheTabContainerWithTheirColumns)
{
    fill("Estados", {"Pendiente"});
    TEstados* states = ESTADOS();
    ASSERT_NE(states, nullptr);
    TConceptos* concepts = CONCEPTOS(company);
    ASSERT_NE(concepts, nullptr);
    // The window opened last is the current tab, and tabs keep their opening order.
    EXPECT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.currentWidget(), concepts);
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("Estados"));
    EXPECT_EQ(tabs.tabText(1), QStringLiteral("Conceptos"));
    EXPECT_EQ(states->cIcon, QStringLiteral("Inmovilizado"));
    EXPECT_FALSE(tabs.tabIcon(0).isNull());
    EXPECT_FALSE(states->lRegistrarCambios);
    ASSERT_EQ(states->oLineas->nColumns(), 2);
    EXPECT_EQ(states->oLineas->column(1)->cTitle(), QStringList{"Código"});
    EXPECT_EQ(states->oLineas->column(1)->cPicture, QStringLiteral("@K 99"));
    EXPECT_EQ(states->oLineas->column(1)->nSort, bsASCENDING);
    EXPECT_EQ(states->oLineas->column(2)->cTitle(), QStringList{"Texto"});
    // nLen counts the one row filled before opening.
    EXPECT_EQ(states->oLineas->nLen(), 1);
}

TEST_F(CodeTablesTest, ANewStateLeftAtQuestionMarksTakesTheNextNumber)
{
    TEstados* window = ESTADOS();
    // Registered before Append, because Append opens the form modally and only returns once it
    // closes.
    test::whenModal<TFichaEstados>([](TFichaEstados& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Estados de cartera"));
        EXPECT_EQ(form.oCodigo->GetValue().toText(), QStringLiteral("??"));
        EXPECT_FALSE(form.oOk()->isEnabled());
        form.oDescri->SetValue(Value(QStringLiteral("Pendiente")));
        EXPECT_TRUE(form.oOk()->isEnabled());
        form.oOk()->click();
    });
    window->oLineas->Append();
    EXPECT_EQ(valueOf("SELECT Codigo FROM Estados WHERE Descri='Pendiente'"), QStringLiteral("01"));

    // With 01 to 03 in Conceptos, the new concept takes 04.
    fill("Conceptos", {"Cobro", "Pago", "Anticipo"});
    TConceptos* concepts = CONCEPTOS();
    test::whenModal<TFichaConceptos>([](TFichaConceptos& form) {
        form.oDescri->SetValue(Value(QStringLiteral("Remesa")));
        form.oOk()->click();
    });
    concepts->oLineas->Append();
    EXPECT_EQ(valueOf("SELECT Codigo FROM Conceptos WHERE Descri='Remesa'"), QStringLiteral("04"));
    EXPECT_EQ(column(*concepts, "Codigo"), (QStringList{"01", "02", "03", "04"}));
    // Saving a concept writes one Log line and no RegistroDatos row.
    EXPECT_EQ(count("Log", "Info='Save concepto 04'"), 1);
    EXPECT_EQ(count("RegistroDatos"), 0);
}

TEST_F(CodeTablesTest, AnExistingCodeIsRefusedWithItsMessageAndAFreeOneAccepted)
{
    fill("Estados", {"Pendiente", "Cobrado"});
    TEstados* window = ESTADOS();
    test::whenModal<TFichaEstados>([this](TFichaEstados& form) {
        form.oDescri->SetValue(Value(QStringLiteral("Devuelto")));
        form.oCodigo->SetValue(Value(QStringLiteral("02")));
        // With a duplicate code, OK keeps the form open and shows kDuplicate once.
        form.oOk()->click();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(prompts.messages, QStringList{kDuplicate});
        form.oCodigo->SetValue(Value(QString()));
        // An empty code is refused, and no second message is added.
        EXPECT_FALSE(form.CodigoExit());  // empty: refused without a message
        EXPECT_EQ(prompts.messages.size(), 1);
        // CodigoExit pads "7" to "07", a free code, which is then saved.
        form.oCodigo->SetValue(Value(QStringLiteral("7")));
        EXPECT_TRUE(form.CodigoExit());
        EXPECT_EQ(form.oCodigo->GetValue().toText(), QStringLiteral("07"));
        form.oOk()->click();
    });
    window->oLineas->Append();
    EXPECT_EQ(valueOf("SELECT Descri FROM Estados WHERE Codigo='07'"), QStringLiteral("Devuelto"));
    EXPECT_EQ(count("Estados"), 3);
}

TEST_F(CodeTablesTest, EditingChangesTheTextButNotTheCodeAndDeletingAsks)
{
    fill("Conceptos", {"Cobro", "Pago"});
    TConceptos* window = CONCEPTOS();
    // GoDown puts the grid on the second row, "Pago", which Edit opens.
    window->oLineas->GoDown();
    test::whenModal<TFichaConceptos>([](TFichaConceptos& form) {
        // On edit the code is fixed. Emptying the description disables OK until it has text again.
        EXPECT_FALSE(form.oCodigo->isEnabled());
        EXPECT_EQ(form.oDescri->GetValue().toText(), QStringLiteral("Pago"));
        EXPECT_TRUE(form.oOk()->isEnabled());
        form.oDescri->SetValue(Value(QString()));
        EXPECT_FALSE(form.oOk()->isEnabled());
        form.oDescri->SetValue(Value(QStringLiteral("Pago a proveedor")));
        form.oOk()->click();
    });
    window->oLineas->Edit();
    EXPECT_EQ(column(*window, "Descri"), (QStringList{"Cobro", "Pago a proveedor"}));
    EXPECT_EQ(count("RegistroDatos"), 0);

    // The queued answer 1 turns down the first confirmation. The second Borrar finds the queue
    // empty and goes ahead.
    prompts.answers.enqueue(1);  // no
    window->Borrar();
    EXPECT_EQ(count("Conceptos"), 2);
    window->Borrar();  // yes
    EXPECT_EQ(prompts.questions, (QStringList{"¿Desea eliminar este registro?", "¿Desea eliminar este registro?"}));
    EXPECT_EQ(column(*window, "Codigo"), QStringList{"01"});
    // Only the deletion leaves an audit row, with Op "Del".
    EXPECT_EQ(valueOf("SELECT Op FROM RegistroDatos"), QStringLiteral("Del"));
}

TEST_F(CodeTablesTest, HeaderClicksOrderStatesByUpperCaseAndConceptsAsStored)
{
    // The mixed case shows the two tables ordering text differently.
    const QStringList texts = {"zona", "Alta", "baja", "Media"};
    fill("Estados", texts);
    fill("Conceptos", texts);
    TEstados* states = ESTADOS();
    TConceptos* concepts = CONCEPTOS();
    for (TCodeTable* window : {static_cast<TCodeTable*>(states), static_cast<TCodeTable*>(concepts)}) {
        // Clicking the description column sorts it ascending and clears the code column's sort.
        window->LineasClick(2);
        EXPECT_EQ(window->oLineas->column(1)->nSort, bsNONE);
        EXPECT_EQ(window->oLineas->column(2)->nSort, bsASCENDING);
    }
    // Estados compares upper-cased text (ALTA, BAJA, MEDIA, ZONA). Conceptos keeps the stored
    // order, where capitals come before lower case.
    EXPECT_EQ(column(*states, "Descri"), (QStringList{"Alta", "baja", "Media", "zona"}));
    EXPECT_EQ(column(*concepts, "Descri"), (QStringList{"Alta", "Media", "baja", "zona"}));
    EXPECT_EQ(states->oLineas->nLen(), 4);

    // Clicking the code column brings back code order.
    states->LineasClick(1);
    EXPECT_EQ(column(*states, "Codigo"), (QStringList{"01", "02", "03", "04"}));
}

TEST_F(CodeTablesTest, ATypedCharacterGoesToTheFirstRowAtOrAfterIt)
{
    const QStringList texts = {"zona", "Alta", "baja", "Media"};
    fill("Estados", texts);
    fill("Conceptos", texts);
    TEstados* states = ESTADOS();
    TConceptos* concepts = CONCEPTOS();
    states->LineasClick(2);
    concepts->LineasClick(2);

    // 'b' becomes "B", and the first description at or after it is "baja", row 2. "N" comes after
    // "Media", so 'n' lands on "zona", row 4.
    EXPECT_TRUE(states->LineasChar(u'b'));
    EXPECT_EQ(states->oLineas->nRow(), 2);  // BAJA
    EXPECT_TRUE(states->LineasChar(u'n'));
    EXPECT_EQ(states->oLineas->nRow(), 4);  // ZONA
    // Concepts keep the stored order (Alta, Media, baja, zona) and compare
    // upper-cased: the first row at or after "B" is Media.
    EXPECT_TRUE(concepts->LineasChar(u'b'));
    EXPECT_EQ(concepts->oLineas->nRow(), 2);
    EXPECT_FALSE(concepts->LineasChar(QChar(u'{')));  // beyond 122: not a search

    // No row at or after the character: the grid stays where it is.
    states->LineasClick(1);
    // In code order, "9" sorts after "01" to "04", so no row matches. The call still reports true
    // and the grid stays on row 2.
    states->oLineas->GoTo(2);
    EXPECT_TRUE(states->LineasChar(u'9'));
    EXPECT_EQ(states->oLineas->nRow(), 2);
}

TEST_F(CodeTablesTest, EscClosesAndAReadOnlyUserCannotChangeTheList)
{
    // A read-only company gives a grid that cannot append, insert or delete.
    company->setReadOnly(true);
    TEstados* window = ESTADOS();
    EXPECT_FALSE(window->oLineas->lCanAppend || window->oLineas->lCanInsert || window->oLineas->lCanDelete);
    // Ctrl+Esc is not handled. Plain Esc closes the window, which leaves the folder empty.
    EXPECT_FALSE(window->FormKeyDown(Qt::Key_Escape, Qt::ControlModifier));
    EXPECT_TRUE(window->FormKeyDown(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_EQ(tabs.count(), 0);
}

TEST_F(CodeTablesTest, TheListingAndTheAccountWindowsAreNotBuiltYet)
{
    // With the notice installed, an option that is not built shows its message, which the prompts
    // capture.
    installFeatureNotice();
    TConceptos* window = CONCEPTOS();
    window->Listado();
    EXPECT_EQ(prompts.messages, QStringList{"Esta opción todavía no está disponible."});
}
