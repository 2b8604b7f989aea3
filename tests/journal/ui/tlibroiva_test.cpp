/*
 * Drives the VAT books window, TLibroIva, opened through LIBROIVA as a page of a tab folder set as
 * the main folder, over invoices saved with VatInvoiceSave. Tests pick a book with oSoportado or
 * oRepercutido and then check its rows, order, search, deletion, F4 and row colour. The listing
 * dialog is checked apart. Teardown checks that the books are sound after every test.
 */
#include "bookguard.h"
#include "journal/ui/journalfeatures.h"
#include "journal/ui/lstlibroiva.h"
#include "journal/ui/tdiario.h"
#include "journal/ui/tlibroiva.h"
#include "journal/vatinvoicesave.h"
#include "journalfixture.h"

#include "core/features.h"
#include "core/ui/tcontrols.h"
#include "grid/gridpaintevents.h"
#include "grid/teditbrowse.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"
#include "platform/sqldataset.h"
#include "yeargen.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace lodrix;
using namespace lodrix::test;

namespace {

class TLibroIvaTest : public JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Windows opened through LIBROIVA become pages of tabs, which the F4 test counts.
        setMainFolder(tabs);
        tabs->resize(1200, 500);
    }
    void TearDown() override
    {
        setMainFolder(nullptr);
        // The folder is deleted and deferred deletions are flushed, so its pages are gone before
        // the books are checked.
        delete tabs;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        expectSoundBooks();
        JournalFixture::TearDown();
    }

    // A received (or issued) invoice of `base` at 21 % saved with its lines.
    books::Invoice save(const char* tipo, const char* numDoc, qint64 base)
    {
        // Integer arithmetic on cents: a base of 10000 gives a VAT of 2100 and a total of 12100.
        books::Invoice r = invoice(tipo, numDoc, base, base * 21 / 100, base * 121 / 100);
        r.fAsiento = day(3, 1);
        r.asiento = QStringLiteral("??????");
        EXPECT_TRUE(runAsking([&](const Answers& a) { return VatInvoiceSave(*company).Save(r, a); }).isDone());
        return r;
    }
    TLibroIva* open()
    {
        TLibroIva* w = LIBROIVA(company);
        tabs->show();
        QApplication::processEvents();
        return w;
    }
    static QStringList docs(const TLibroIva& w)
    {
        QStringList d;
        for (int i = 0; i < w.oTable->RecCount(); ++i)
            d << w.oTable->rowAt(i).value(2).toText();
        return d;
    }
    static int textColour(TLibroIva& w, int row)
    {
        // nClrText starts at -1 and keeps that value unless drawing the row sets a text colour.
        DrawLineArgs args{row, QRect(), nullptr, QFont(), -1, -1, false};
        w.oLineas->OnDrawLine(*w.oLineas, args);
        return args.nClrText;
    }

    // Owned by the fixture and deleted in TearDown.
    TNewFolder* tabs = new TNewFolder;
};

// The list stays empty and disabled until a book is chosen. The oSoportado book lists B-2 before
// A-1, and BrowseClick(3) reorders them. The oRepercutido book lists only V-1 and hides column 1.
TEST_F(TLibroIvaTest, EmptyUntilABookIsChosenThenThatBookInItsOrder)
{
    registerJournalFeatures();
    EXPECT_TRUE(hasFeature(QStringLiteral("LIBROIVA")));
    EXPECT_TRUE(hasFeature(QStringLiteral("LSTLIBROIVA")));
    save("S", "B-2", 10000);
    save("S", "A-1", 20000);
    save("R", "V-1", 30000);
    test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET FAsiento=? WHERE NumDoc='A-1'"),
                           {Value(QDate(2023, 12, 31))});
    TLibroIva* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->oTable->RecCount(), 0);
    EXPECT_FALSE(w->oLineas->isEnabled());

    QTest::mouseClick(w->oSoportado, Qt::LeftButton);
    EXPECT_TRUE(w->oLineas->isEnabled());
    EXPECT_TRUE(w->oSoportado->isChecked());
    EXPECT_EQ(docs(*w), (QStringList{"B-2", "A-1"}));
    EXPECT_EQ(textColour(*w, 1), -1);
    EXPECT_EQ(textColour(*w, 2), 224);  // entry of another year
    w->BrowseClick(3);
    EXPECT_EQ(docs(*w), (QStringList{"A-1", "B-2"}));
    QTest::mouseClick(w->oRepercutido, Qt::LeftButton);
    EXPECT_FALSE(w->oSoportado->isChecked());
    EXPECT_EQ(docs(*w), QStringList{"V-1"});
    EXPECT_FALSE(w->oLineas->column(1)->lVisible);
    // Every entry date goes back to the fixed day before teardown checks the books.
    test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET FAsiento=?"), {Value(day(3, 1))});
}

// "f-2" finds F-2 at record 2 despite the case. The next search says no more were found, and a
// text with no match says none was found. Borrar answered "No" keeps both invoices, and the next
// call deletes F-2 with its journal lines.
TEST_F(TLibroIvaTest, SearchFindsOrSaysSoAndDeleteGoesThroughTheInvoiceForm)
{
    save("S", "F-1", 10000);
    save("S", "F-2", 20000);
    TLibroIva* w = open();
    QTest::mouseClick(w->oSoportado, Qt::LeftButton);
    w->oContiene->SetValue(Value(QStringLiteral("f-2")));
    w->BtnBuscarClick();
    EXPECT_EQ(w->oTable->RecNo(), 2);
    EXPECT_TRUE(w->oBtnSiguiente->isEnabled());
    w->BtnSiguienteClick();
    EXPECT_EQ(prompts.messages.last(), QStringLiteral("No se han encontrado más registros."));
    w->oContiene->SetValue(Value(QStringLiteral("nada")));
    w->BtnBuscarClick();
    EXPECT_EQ(prompts.messages.last(), QStringLiteral("No se ha encontrado ningún registro."));

    prompts.answers.enqueue(1);  // "No"
    EXPECT_TRUE(w->Borrar(w->oLineas).isNil());
    EXPECT_EQ(prompts.questions.last(), QStringLiteral("¿ Desea eliminar esta factura ?"));
    EXPECT_EQ(count(QStringLiteral("LibroIva")), 2);
    EXPECT_TRUE(w->Borrar(w->oLineas).toBool());
    EXPECT_EQ(docs(*w), QStringList{"F-1"});
    EXPECT_EQ(count(QStringLiteral("Diario"), QStringLiteral("NumDoc='F-2'")), 0);
}

TEST_F(TLibroIvaTest, F4OpensTheJournalOnTheInvoiceEntry)
{
    save("S", "F-1", 10000);
    TLibroIva* w = open();
    QTest::mouseClick(w->oSoportado, Qt::LeftButton);
    // Pages are counted before F4, so the one new page can be checked to be a TDiario.
    const int pages = tabs->pages().size();
    QTest::keyClick(w->oLineas, Qt::Key_F4);
    QApplication::processEvents();
    ASSERT_EQ(tabs->pages().size(), pages + 1);
    EXPECT_NE(dynamic_cast<TDiario*>(tabs->pages().last()), nullptr);
}

// Not a check: with LODRIX_SCREENSHOT_LIBROIVA set (run under a virtual
// display), the received book of a generated year is written to that PNG
// file for the README.
TEST_F(TLibroIvaTest, Screenshot)
{
    const QString target = qEnvironmentVariable("LODRIX_SCREENSHOT_LIBROIVA");
    if (target.isEmpty())
        GTEST_SKIP();
    YearOptions year;
    year.lines = 400;
    year.seed = 3;
    generateYear(*company, year);
    TLibroIva* w = open();
    tabs->resize(1440, 520);
    QTest::mouseClick(w->oSoportado, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(tabs->grab().save(target));
}

// Order index 2 is Registro, which switches the captions to the invoice date. The dates default to
// the company's first and last day.
TEST_F(TLibroIvaTest, ListingDialogCaptionsFollowTheOrder)
{
    TLstLibroIva dialog(nullptr, company);
    EXPECT_EQ(dialog.oDesdeFechaLabel->text(), QStringLiteral("Desde fecha asiento"));
    dialog.oOrden->setCurrentIndex(2);
    EXPECT_EQ(dialog.oHastaFechaLabel->text(), QStringLiteral("Hasta fecha factura"));
    const LibroIvaListingOptions o = dialog.options();
    EXPECT_EQ(o.orden, LibroIvaOrden::Registro);
    EXPECT_EQ(o.desde, company->firstDay());
    EXPECT_EQ(o.hasta, company->lastDay());
    EXPECT_EQ(o.hastaDocumento, kHastaDocumento);
    EXPECT_EQ(o.layout, 1);
    EXPECT_EQ(o.numerarDesde, 1);
}

}  // namespace
