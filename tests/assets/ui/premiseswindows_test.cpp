/*
 * Drives the premises list window and its record form through modal handlers, then checks what
 * reaches the Inmuebles table. Each test queues a handler with whenModal before the call that
 * opens TFichaInmuebles. The handler fills the form while it is modal, and the test then reads the
 * stored row. The fixture gives every test its own tab container with the asset windows
 * registered. addPremises seeds rows directly, so that numbering, duplicate codes and sorting have
 * data to work on.
 */
#include "accounts/ui/masterrecords.h"
#include "assets/premises.h"
#include "assets/ui/assetfeatures.h"
#include "assets/ui/tfichainmuebles.h"
#include "assets/ui/tinmuebles.h"
#include "companyfixture.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "grid/teditbrowse.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"
#include "tabsfixture.h"
#include "platform/sqldataset.h"
#include "whenmodal.h"

#include <QComboBox>
#include <QTest>

namespace lodrix::test {
namespace {

class PremisesWindowsTest : public WithTabs<CompanyFixture> {
protected:
    // Inserts one row for each number from first to last inclusive, coded with four zero-padded
    // digits. RefCatastral counts down, so i=1 gives 0001 with REF9 and i=7 gives 0007 with REF3,
    // which makes cadastral order the reverse of code order.
    void addPremises(int first, int last)
    {
        for (int i = first; i <= last; ++i)
            db().Execute(QStringLiteral("INSERT INTO Inmuebles(Codigo,Descripcion,RefCatastral) VALUES(?,?,?)"),
                         {Value(QStringLiteral("%1").arg(i, 4, 10, QChar(u'0'))),
                          Value(QStringLiteral("Local %1").arg(i)),
                          Value(QStringLiteral("REF%1").arg(10 - i))});
    }
};

TEST_F(PremisesWindowsTest, NewPremisesAtQuestionMarksIsNumberedAndStoresSituationAndProvince)
{
    TInmuebles* window = INMUEBLES(company);
    ASSERT_NE(window, nullptr);
    whenModal<TFichaInmuebles>([](TFichaInmuebles& form) {
        EXPECT_EQ(form.oCodigo->GetValue().toText(), QStringLiteral("????"));
        EXPECT_FALSE(form.oOk()->isEnabled());
        form.oDescripcion->SetValue(Value(QStringLiteral("Oficina centro")));
        form.oSituacion->setCurrentIndex(
            int(premisesSituations().indexOf(QStringLiteral("Inmueble situado en el extranjero"))));
        // Index -1 leaves no province chosen, so the row checked below stores an empty Provincia.
        form.oProvincia->setCurrentIndex(-1);
        EXPECT_TRUE(form.oOk()->isEnabled());
        form.oOk()->click();
    });
    // Append opens the form that the handler above waits for. The new row takes the next free
    // number, which is 0001 on an empty table.
    window->oLineas->Append();
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Codigo||'/'||SituInmueble||'/'||Provincia||'/'||NombreVia FROM Inmuebles")),
              QStringLiteral("0001/4//"));

    // With 0001 to 0007 present, the next new premises is expected to get 0008.
    addPremises(2, 7);
    whenModal<TFichaInmuebles>([](TFichaInmuebles& form) {
        form.oDescripcion->SetValue(Value(QStringLiteral("Nave")));
        form.oRefCatastral->setFocus();
        // The reference is typed in lower case, and the stored value is expected in upper case.
        QTest::keyClicks(form.oRefCatastral, QStringLiteral("9872023vh5797s"));
        form.oProvincia->setCurrentIndex(form.oProvincia->findText(QStringLiteral("28"), Qt::MatchStartsWith));
        form.oOk()->click();
    });
    window->oLineas->Append();
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Codigo||'/'||Provincia||'/'||RefCatastral FROM Inmuebles WHERE "
                                     "Descripcion='Nave'")),
              QStringLiteral("0008/28/9872023VH5797S"));
    EXPECT_EQ(count(QStringLiteral("Log"), QStringLiteral("Info='Save inmueble 0008'")), 1);

    // The lookups' record form is this one, and shows the stored province.
    QString code = QStringLiteral("0008");
    whenModal<TFichaInmuebles>([](TFichaInmuebles& form) {
        EXPECT_FALSE(form.oCodigo->isEnabled());
        EXPECT_TRUE(form.oProvincia->currentText().startsWith(QStringLiteral("28 - ")));
    });
    // The handler never clicks Ok, and editing the existing record is expected to return false.
    EXPECT_FALSE(editMasterRecord(inmueblesForm(), window, code, company));
}

TEST_F(PremisesWindowsTest, ADuplicateCodeIsRefusedAndAnEmptyOneAsksForANumber)
{
    addPremises(1, 3);
    TInmuebles* window = INMUEBLES(company);
    whenModal<TFichaInmuebles>([](TFichaInmuebles& form) {
        form.oCodigo->SetValue(Value(QStringLiteral("2")));
        // "2" is padded to 0002, which addPremises already stored, so leaving the field is refused
        // and the message checked below is recorded.
        EXPECT_FALSE(form.CodigoExit());
        form.oCodigo->SetValue(Value(QStringLiteral("  ")));
        // Blanks are accepted and turn back into the question-mark placeholder that asks for
        // automatic numbering.
        EXPECT_TRUE(form.CodigoExit());
        EXPECT_EQ(form.oCodigo->GetValue().toText(), QStringLiteral("????"));
        form.oCodigo->SetValue(Value(QStringLiteral("9")));
        EXPECT_TRUE(form.CodigoExit());
        EXPECT_EQ(form.oCodigo->GetValue().toText(), QStringLiteral("0009"));
    });
    window->oLineas->Append();
    EXPECT_EQ(prompts.messages.value(0), QStringLiteral("Ese código ya existe! Por favor, utilice otro código"));
}

TEST_F(PremisesWindowsTest, SearchPadsTheCodeAndTheThirdHeaderOrdersByCadastralReference)
{
    addPremises(1, 7);
    TInmuebles* window = INMUEBLES(company);
    ASSERT_NE(window, nullptr);
    window->oDeCodigo->SetValue(Value(QStringLiteral("5")));
    window->BtnBuscarClick();
    EXPECT_EQ(window->oTable->FieldGet(QStringLiteral("Codigo")).toText(), QStringLiteral("0005"));
    // Clicking the third header sorts by it ascending and clears the sort of the other two.
    // Because the REF values count down, the first row after GoTop is 0007 with REF3.
    window->BrowseClick(3);
    EXPECT_EQ(window->oLineas->column(3)->nSort, bsASCENDING);
    EXPECT_EQ(window->oLineas->column(1)->nSort, bsNONE);
    EXPECT_EQ(window->oLineas->column(2)->nSort, bsNONE);
    window->oTable->GoTop();
    EXPECT_EQ(window->oTable->FieldGet(QStringLiteral("RefCatastral")).toText(), QStringLiteral("REF3"));
}

}  // namespace
}  // namespace lodrix::test
