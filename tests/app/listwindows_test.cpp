// Every list window of the program, opened the ways a user opens them:
// which page is on screen, what Insert does and whether the columns show
// their content whole.

#include "bookguard.h"
#include "accounts/ui/conceptos.h"
#include "accounts/ui/cuentas.h"
#include "accounts/ui/estados.h"
#include "accounts/ui/subcuentas.h"
#include "app/menu.h"
#include "app/principal.h"
#include "app/programfeatures.h"
#include "controlroom.h"
#include "assets/ui/tinmovilizado.h"
#include "assets/ui/tinmuebles.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/ui/help.h"
#include "grid/celltext.h"
#include "grid/tbrowseedit.h"
#include "grid/teditbrowse.h"
#include "journal/entrymodel.h"
#include "journal/ui/kindlist.h"
#include "journal/ui/tcartera.h"
#include "journal/ui/tdiario.h"
#include "journal/ui/tlibroiva.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tformfolder.h"
#include "listwindow/tnewfolder.h"
#include "platform/picture.h"
#include "platform/prompter.h"
#include "platform/sqlitedatasource.h"
#include "recordingprompter.h"
#include "reports/ui/textractos.h"
#include "testcompany.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QMenu>
#include <QPushButton>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace lodrix;

namespace {

struct Opener {
    const char* name;
    std::function<TFormFolder*(TEMPRESA*)> open;
};

const QList<Opener>& listWindows()
{
    static const QList<Opener> openers = {
        {"Cuentas", [](TEMPRESA* c) { return CUENTAS(c); }},
        {"Subcuentas", [](TEMPRESA* c) { return SUBCUENTAS(c); }},
        {"Conceptos", [](TEMPRESA* c) { return CONCEPTOS(c); }},
        {"Estados", [](TEMPRESA* c) { return ESTADOS(c); }},
        {"Diario", [](TEMPRESA* c) { return DIARIO(c); }},
        {"Libros de IVA", [](TEMPRESA* c) { return LIBROIVA(c); }},
        {"Cartera", [](TEMPRESA* c) { return CARTERA(c); }},
        {"Extractos", [](TEMPRESA* c) { return EXTRACTOS(c); }},
        {"Inmovilizado", [](TEMPRESA* c) { return INMOVILIZADO(c); }},
        {"Inmuebles", [](TEMPRESA* c) { return INMUEBLES(c); }},
    };
    return openers;
}

TEMPRESA* company(const QString& code)
{
    for (const auto& c : openCompanies())
        if (c->code() == code)
            return c.get();
    return nullptr;
}

class ListWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerProgramFeatures();
        ASSERT_TRUE(test::createTestCompany("001", QStringLiteral("Uno"), 2024));
        ASSERT_TRUE(test::createTestCompany("002", QStringLiteral("Dos"), 2024));
        EMPABRIR("001");
        // A list with rows: an empty one starts a new record when its grid
        // gets the focus.
        SqliteDataSource& db = *company("001")->database();
        db.Execute(QStringLiteral("INSERT INTO Conceptos(Codigo,Descri) VALUES('01','Pago de factura')"));
        db.Execute(QStringLiteral("INSERT INTO Estados(Codigo,Descri) VALUES('01','Pendiente')"));
        db.Execute(QStringLiteral("INSERT INTO Inmuebles(Codigo,Descripcion) VALUES('0001','Local')"));
        db.Execute(QStringLiteral("INSERT OR IGNORE INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('4300000001','Cliente','D')"));
        for (const char* book : {"S", "R"})
            test::writeFixtureRows(
                db,
                QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,Libro,FAsiento,CliProv) "
                               "VALUES(?,?,'F-1','000001','E',?,'4300000001')"),
                {Value(QString::fromLatin1(book)), Value(QDate(2024, 2, 1)), Value(QDate(2024, 2, 1))});
        for (const char* kind : {"C", "P"})
            test::writeFixtureRows(
                db, QStringLiteral("INSERT INTO Cartera(Tipo,Fecha,NumDoc,Importe) VALUES(?,?,'F-1',121)"),
                {Value(QString::fromLatin1(kind)), Value(QDate(2024, 2, 1))});
        db.Execute(QStringLiteral("INSERT INTO Inmovilizado(CtaInmovilizado,CtaAmortizacion,CtaGasto,Descripcion) "
                                  "VALUES('2170000001','2817000001','6817000000','Ordenador')"));
        EMPABRIR("002");
        tabs = new TNewFolder;
        tabs->resize(1100, 600);
        setMainFolder(tabs);
        tabs->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tabs));
    }
    void TearDown() override
    {
        closeAllCompanies();
        setMainFolder(nullptr);
        delete tabs;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A window that opens a modal dialog on its own is reported and the
    // dialog closed, so the test goes on.
    void watchStrayDialogs()
    {
        QObject::connect(&stray, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                strays << modal->windowTitle();
                modal->close();
            }
        });
        stray.start(50);
    }
    void closePages()
    {
        for (TFormFolder* p : tabs->pages())
            p->Close();
        QApplication::processEvents();
    }
    // The page is the current one and no other page is on screen.
    void expectAlone(TFormFolder* page, const char* what)
    {
        ASSERT_NE(page, nullptr) << what;
        EXPECT_EQ(tabs->currentWidget(), page) << what;
        EXPECT_TRUE(page->isVisible()) << what;
        for (TFormFolder* other : tabs->pages()) {
            if (other == page)
                continue;
            EXPECT_FALSE(other->isVisible()) << what << ": " << other->Caption().toStdString() << " still shows";
        }
    }

    test::WorkingFolder folder;
    test::RecordingPrompter prompts;
    TNewFolder* tabs = nullptr;
    QTimer stray;
    QStringList strays;
};

}  // namespace

// Whoever opens a list window, over whatever page of whichever company,
// its page is current and alone on screen.
TEST_F(ListWindowsTest, EachListWindowOpensCurrentAndAloneOverAnotherPage)
{
    TEMPRESA* uno = company("001");
    TEMPRESA* dos = company("002");
    ASSERT_TRUE(uno && dos);
    watchStrayDialogs();
    const std::pair<const char*, std::function<TFormFolder*()>> bases[] = {
        {"over the subaccounts", [&] { return SUBCUENTAS(uno); }},
        {"over the other company's statement", [&] { return EXTRACTOS(dos); }},
        {"over the other company's journal", [&] { return DIARIO(dos); }},
    };
    for (const Opener& target : listWindows())
        for (const auto& [over, base] : bases) {
            const std::string what = std::string(target.name) + " " + over;
            closePages();
            expectAlone(base(), what.c_str());
            TFormFolder* page = target.open(uno);
            QApplication::processEvents();
            expectAlone(page, what.c_str());
        }

    // From the menu, over the journal.
    closePages();
    DIARIO(uno);
    QMenuBar bar;
    const MainMenu m = BUILDMENU(&bar, 4);
    for (QAction* a : m.maestros->actions())
        if (a->text() == QStringLiteral("&Subcuentas"))
            a->trigger();
    QApplication::processEvents();
    ASSERT_EQ(tabs->count(), 2);
    expectAlone(tabs->page(1), "Subcuentas from the menu");
    EXPECT_EQ(strays.join(u'\n').toStdString(), "");
}

// Opened from the menu, each list window has the keyboard at once: its
// list where it has rows, so Down and Insert reach it; the statement's
// subaccount field, where typed digits go, and the statement lists as soon
// as it has its subaccount, without a visit to every field of its header.
TEST_F(ListWindowsTest, EachListWindowOpensWithTheKeyboardOnItsFirstUsefulControl)
{
    TEMPRESA* uno = company("001");
    SETEMPRESA(QStringLiteral("001"));
    uno->database()->Execute(QStringLiteral("INSERT OR IGNORE INTO Subcuentas(Codigo,Titulo,Tipo) "
                                            "VALUES('7000000001','Ventas','H')"));
    EntryModel entry(*uno);
    entry.Load(QDate(2024, 2, 1), QStringLiteral("??????"));
    for (const auto& [cuenta, dh] : {std::pair{"4300000001", "D"}, std::pair{"7000000001", "H"}}) {
        LineCells cells;
        cells.cuenta = QString::fromLatin1(cuenta);
        cells.dh = QString::fromLatin1(dh);
        cells.concepto = QStringLiteral("Venta");
        (cells.dh == QLatin1String("D") ? cells.debe : cells.haber) = Amount::fromCents(12100);
        entry.SaveLin(entry.lineCount(), 1, cells);
    }
    ASSERT_TRUE(showOutcome(entry.BtnSaveClick()));
    watchStrayDialogs();
    // In the main window, whose pages take the focus when nothing in them has it.
    TPrincipal main;
    setMainFolder(main.oPages);
    main.resize(1100, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QApplication::setActiveWindow(&main);
    const MainMenu& m = main.oMenu1;
    const auto trigger = [](QMenu* menu, const QString& caption) {
        for (QAction* a : menu->actions())
            if (a->text().remove(u'&') == caption) {
                a->trigger();
                return true;
            }
        return false;
    };
    for (const auto& [menu, caption] : {std::pair{m.maestros, "Subcuentas"}, std::pair{m.diario, "Extractos"}}) {
        SCOPED_TRACE(caption);
        for (TFormFolder* p : main.oPages->pages())
            p->Close();
        QApplication::processEvents();
        ASSERT_TRUE(trigger(menu, QString::fromLatin1(caption)));
        QApplication::processEvents();
        ASSERT_EQ(main.oPages->count(), 1);
        TFormFolder* page = main.oPages->page(0);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && page->isAncestorOf(focus)) << (focus ? focus->metaObject()->className() : "no focus");
        if (auto* statement = dynamic_cast<TExtractos*>(page)) {
            EXPECT_EQ(focus, statement->oCuenta);
            QTest::keyClicks(focus, QStringLiteral("4300000001"));
            QTest::keyClick(focus, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_NE(QApplication::focusWidget(), statement->oCuenta) << "Enter moves on";
            EXPECT_EQ(statement->oLineas->nLen(), 1) << "listed without reaching the grid";
        } else {
            EXPECT_TRUE(focus == page->oLineas || page->oLineas->isAncestorOf(focus));
            const int row = page->oLineas->nRow();
            QTest::keyClick(focus, Qt::Key_Down);
            EXPECT_EQ(page->oLineas->nRow(), row + 1) << "Down moves through the list";
        }
    }
    for (TFormFolder* p : main.oPages->pages())
        p->Close();
    QApplication::processEvents();
    setMainFolder(tabs);
    EXPECT_EQ(strays.join(u'\n').toStdString(), "");
}

// Insert in a list window whose grid may insert opens its record form for
// a new record (the journal, which inserts lines in place, has its own).
TEST_F(ListWindowsTest, InsertOpensTheNewRecordFormWhereTheGridMayInsert)
{
    TEMPRESA* uno = company("001");
    for (const Opener& target : listWindows()) {
        SCOPED_TRACE(target.name);
        closePages();
        TFormFolder* page = target.open(uno);
        QApplication::processEvents();
        ASSERT_TRUE(page && page->oLineas);
        // The statement has no record form; the journal inserts its own way.
        const QString name = QString::fromLatin1(target.name);
        if (name == u"Diario")
            continue;
        const bool mayInsert = name != u"Extractos";
        ASSERT_EQ(page->oLineas->lCanInsert, mayInsert);
        if (!mayInsert)
            continue;
        QString opened;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !opened.isEmpty())
                return;
            opened = modal->windowTitle();
            // Every control has its room, and Enter on an option button or
            // a check box moves on and neither saves nor closes the form.
            EXPECT_EQ(test::controlRoomProblems(modal).join(u'\n').toStdString(), "") << opened.toStdString();
            QList<QAbstractButton*> options;
            for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
                if ((qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b)) && b->isVisible() && b->isEnabled())
                    options << b;
            for (QAbstractButton* b : options) {
                b->setFocus();
                QTest::keyClick(b, Qt::Key_Return);
                EXPECT_TRUE(modal->isVisible()) << opened.toStdString() << ": Enter on " << b->text().toStdString();
                EXPECT_NE(QApplication::focusWidget(), b) << opened.toStdString() << ": " << b->text().toStdString();
                if (!modal->isVisible())
                    return;
            }
            modal->close();
        });
        watch.start(20);
        // A list with rows opens with its grid focused, so the key reaches
        // it; a list of kinds (bills, invoices) once a kind is chosen.
        QApplication::setActiveWindow(tabs);
        QApplication::processEvents();
        if (dynamic_cast<TKindList*>(page)) {
            for (QPushButton* kind : page->findChildren<QPushButton*>())
                if (kind->isCheckable()) {
                    kind->click();
                    break;
                }
            QApplication::processEvents();
        }
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && page->isAncestorOf(focus)) << (focus ? focus->metaObject()->className() : "no focus");
        QTest::keyClick(focus, Qt::Key_Insert);
        QApplication::processEvents();
        watch.stop();
        EXPECT_FALSE(opened.isEmpty()) << "no record form opened";
    }
}

// At the program's font every column shows a whole date, code and amount,
// also in its cell editor beside the editor's button, and every amount
// column groups its thousands.
TEST_F(ListWindowsTest, EveryColumnShowsItsWidestDateCodeAndAmountWhole)
{
    TEMPRESA* uno = company("001");
    watchStrayDialogs();
    for (const Opener& target : listWindows()) {
        closePages();
        TFormFolder* page = target.open(uno);
        QApplication::processEvents();
        ASSERT_TRUE(page && page->oLineas) << target.name;
        TEditBrowse& grid = *page->oLineas;
        const QFontMetrics cells(grid.font());
        for (int i = 1; i <= grid.nColumns(); ++i) {
            const TEditBrwCol* column = grid.column(i);
            const QString widest = widestPictureText(column->cPicture);
            if (!column->lVisible || widest.isEmpty())
                continue;
            const std::string what = std::string(target.name) + " / " + column->cTitle().join(u' ').toStdString();
            // The painter leaves 2 pixels on the left and 4 on the right.
            EXPECT_GE(column->nWidth - 6, cells.horizontalAdvance(widest)) << what << " cuts " << widest.toStdString();
            const Picture picture(resolvePicture(column->cPicture));
            if (picture.decimals() > 0) {
                EXPECT_TRUE(picture.templ().contains(u',')) << what << " shows amounts without thousands";
            }
            TBrowseEdit* editor = grid.oEdit(i);
            if (!column->inEditor() || column->lReadonly || editor->buttonWidth() == 0)
                continue;
            // The editor as the grid places it, the widest text typed in
            // full: its last character's caret lies inside the editor.
            editor->resize(column->nWidth - 1, editor->height());
            // The line edit scrolls its text when it paints.
            editor->setText(widest);
            editor->setCursorPosition(int(widest.size()));
            editor->grab();
            const int end = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            editor->setCursorPosition(0);
            editor->grab();
            const int start = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            EXPECT_GE(end - start, QFontMetrics(editor->font()).horizontalAdvance(widest) - 1)
                << what << ": the editor scrolls " << widest.toStdString() << " under its button";
        }
    }
}

// F1 in a list window, wherever the focus is inside it, opens the window's
// topic (the nearest topic up from the focused control).
TEST_F(ListWindowsTest, F1OpensTheTopicOfEachListWindow)
{
    TEMPRESA* uno = company("001");
    watchStrayDialogs();
    QStringList asked;
    setHelpViewer([&asked](const QString&, const QString& topic, const QString&) { asked << topic; });
    for (const Opener& target : listWindows()) {
        SCOPED_TRACE(target.name);
        closePages();
        TFormFolder* page = target.open(uno);
        QApplication::setActiveWindow(tabs);
        QApplication::processEvents();
        ASSERT_TRUE(page);
        // A statement opened without a subaccount leaves the focus to the user.
        if (!page->isAncestorOf(QApplication::focusWidget())) {
            page->oLineas->setFocus();
            QApplication::processEvents();
        }
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && page->isAncestorOf(focus)) << (focus ? focus->metaObject()->className() : "no focus");
        asked.clear();
        QTest::keyClick(focus, Qt::Key_F1);
        EXPECT_EQ(asked, QStringList{page->XHtmlHelp});
    }
    setHelpViewer({});
    EXPECT_EQ(strays.join(u'\n').toStdString(), "");
}
