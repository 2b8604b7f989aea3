/*
 * Tests the form designer window, QVImpresoEdit: its item buttons, its toolbar, its save paths and
 * its close prompts. DesignerTest installs the designer and sends modal dialogs to the answer
 * callback. It also swaps the canvas factory for FakeCanvas, so every canvas call the window makes
 * is recorded. Setup saves a form with the text "Hola" in its second band as X_0001.qvfto.
 * TearDown resets each global hook it set, including the keyboard-state override that lets tests
 * fake a held Shift.
 */
#include "printforms/ui/formdesigner.h"

#include "platform/keyboardstate.h"
#include "printforms/impreso.h"
#include "printforms/ui/designcanvas.h"
#include "printforms/ui/formchooser.h"
#include "printforms/ui/formdialogs.h"
#include "printforms/ui/formsaveas.h"
#include "printforms/ui/propertieseditor.h"
#include "printforms/ui/propertysheet.h"
#include "printforms/ui/qvimpresoeditor.h"

#include "recordingprompter.h"
#include "testfolder.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

// Records what the designer asks of its canvas.
class FakeCanvas final : public DesignCanvas {
public:
    // The widget is parented to the designer's widget, so Qt deletes it along with the window.
    explicit FakeCanvas(QWidget* parent) : widget_(new QWidget(parent)) {}
    QWidget* widget() override { return widget_; }
    int nZoom() const override { return zoom; }
    void SetZoom(int percent) override { zoom = percent; }
    bool lFondo() const override { return fondo; }
    void SetFondo(bool on) override { fondo = on; }
    // Each ordering call appends its own name, letting a test check both which calls came and in
    // what order.
    void SendUp() override { calls << QStringLiteral("up"); }
    void SendDown() override { calls << QStringLiteral("down"); }
    void SendTop() override { calls << QStringLiteral("top"); }
    void SendBottom() override { calls << QStringLiteral("bottom"); }

    int zoom = 100;
    bool fondo = false;
    QStringList calls;

private:
    QWidget* widget_;
};

struct DesignerTest : ::testing::Test {
    test::WorkingFolder work;
    test::RecordingPrompter prompter;
    QVImpreso form;
    std::function<bool(QDialog&)> answer;
    FakeCanvas* canvas = nullptr;

    void SetUp() override
    {
        installFormDesigner();
        formDialogs().run = [this](QDialog& d) { return answer ? answer(d) : false; };
        // Keeps a raw pointer to the canvas it makes. The designer owns that canvas, so the
        // pointer is valid only while that designer lives.
        designCanvasMaker() = [this](QVImpreso&, QWidget* parent) {
            auto c = std::make_unique<FakeCanvas>(parent);
            canvas = c.get();
            return c;
        };
        form.New(QStringLiteral("X"));
        QVImpresoPagina* page = form.AddPagina();
        // Items()[1] is the page's second band, which firstItem reads back later.
        QVImpresoBanda* band = page->Items()[1].get();
        band->AddItem(makeItem(ItemKind::Texto, band))->Texto = QStringLiteral("Hola");
        ASSERT_TRUE(form.Save(QStringLiteral("X_0001.qvfto")));
    }
    void TearDown() override
    {
        resetFormDialogs();
        QVImpreso::selector() = nullptr;
        QVImpreso::designer() = nullptr;
        QVImpreso::saveAsChooser() = nullptr;
        // The properties hook is replaced with a callable that declines, not left null.
        propertiesEditor() = [](TComponent&, QWidget*) { return false; };
        designCanvasMaker() = nullptr;
        setKeyboardStateForTesting(nullptr);
    }

    // The first item of the second band on page one; this relies on the band layout that AddPagina
    // creates.
    static QVImpresoItem& firstItem(QVImpreso& f) { return *f.Paginas()[0]->Items()[1]->Items()[0]; }
    QToolButton* button(QVImpresoEdit& w, const QString& caption)
    {
        for (QToolButton* b : w.aItemButtons)
            if (b->text() == caption)
                return b;
        return nullptr;
    }
};

TEST_F(DesignerTest, ABuiltInFormIsSavedOnlyUnderANewName)
{
    QVImpreso builtIn;
    builtIn.Load(QStringLiteral("MODELO303"));
    QVImpresoEdit w(builtIn);
    // A built-in form has no file of its own, so only Save As is offered.
    EXPECT_FALSE(w.oSave->isEnabled());
    EXPECT_TRUE(w.oSaveAs->isEnabled());
    QVImpresoEdit own(form);
    EXPECT_TRUE(own.oSave->isEnabled());
    EXPECT_EQ(own.windowTitle(), QStringLiteral("Diseñador de documentos"));
}

TEST_F(DesignerTest, ShiftKeepsTheItemButtonPressedForSeveralPlacements)
{
    QVImpresoEdit w(form);
    QVImpresoBanda& band = *form.Paginas()[0]->Items()[2];
    QToolButton* rectangle = button(w, QStringLiteral("Rectángulo"));
    ASSERT_NE(rectangle, nullptr);

    // The button reads modifiers through the keyboard-state override, so Shift is faked there as
    // well as on the event. The override is cleared before placing items, so only the click's
    // Shift counts.
    setKeyboardStateForTesting([] { return Qt::KeyboardModifiers(Qt::ShiftModifier); });
    QTest::mouseClick(rectangle, Qt::LeftButton, Qt::ShiftModifier);
    setKeyboardStateForTesting([] { return Qt::KeyboardModifiers(); });
    for (int i = 0; i < 3; ++i) {
        // With the button latched, each add request from the canvas makes a rectangle, three times
        // running.
        std::unique_ptr<QVImpresoItem> item = canvas->OnAddItem(band, 10, 5);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->kind(), ItemKind::Rectangulo);
    }
    EXPECT_TRUE(rectangle->isChecked());

    QToolButton* text = button(w, QStringLiteral("Etiqueta de texto"));
    // Choosing another kind releases the rectangle. Without Shift, one placement releases the text
    // button, so the next ReportAddItem yields null.
    QTest::mouseClick(text, Qt::LeftButton);
    EXPECT_FALSE(rectangle->isChecked());
    std::unique_ptr<QVImpresoItem> item = w.ReportAddItem(band, 0, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind(), ItemKind::Texto);
    // A newly placed text label starts with the placeholder Texto.
    EXPECT_EQ(item->Texto, QStringLiteral("Texto"));
    EXPECT_FALSE(text->isChecked());
    EXPECT_EQ(w.ReportAddItem(band, 0, 0), nullptr);

    // The first click presses the button and the second releases it, leaving no kind chosen.
    QTest::mouseClick(text, Qt::LeftButton);
    QTest::mouseClick(text, Qt::LeftButton);
    EXPECT_EQ(w.ReportAddItem(band, 0, 0), nullptr);
}

// The designer on the real canvas: clicks into a band place the chosen
// kind, and the placements make the form unsaved.
TEST_F(DesignerTest, ClicksOnTheRealCanvasPlaceTheChosenItems)
{
    // The real canvas replaces FakeCanvas, so the canvas member stays null in this test.
    installDesignCanvas();
    QVImpresoEdit w(form);
    w.setWindowState(Qt::WindowNoState);
    w.resize(1100, 720);
    w.show();
    auto& editor = dynamic_cast<QVImpresoEditor&>(w.oImpresoEditor());
    QVImpresoBanda& band = *form.Paginas()[0]->Items()[2];
    const size_t before = band.Items().size();
    const auto [top, bottom] = editor.model().GetBandBounds(&band);
    ASSERT_GT(bottom, top);
    auto click = [&](int x) {
        // Clicks 8 pixels below the band's top edge, converted from the editor's coordinates to
        // the viewport's.
        const QPoint p = editor.toViewport(QPoint(x, top + 8));
        // Press and release are sent straight to the viewport, and the left button is reported as
        // held only on the press.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(p), QPointF(editor.viewport()->mapToGlobal(p)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(editor.viewport(), &event);
        }
    };

    setKeyboardStateForTesting([] { return Qt::KeyboardModifiers(Qt::ShiftModifier); });
    QTest::mouseClick(button(w, QStringLiteral("Rectángulo")), Qt::LeftButton, Qt::ShiftModifier);
    setKeyboardStateForTesting([] { return Qt::KeyboardModifiers(); });
    for (int x : {120, 260, 400})
        click(x);
    ASSERT_EQ(band.Items().size(), before + 3);
    for (size_t i = before; i < band.Items().size(); ++i)
        EXPECT_EQ(band.Items()[i]->kind(), ItemKind::Rectangulo);

    QTest::mouseClick(button(w, QStringLiteral("Línea")), Qt::LeftButton);
    click(540);
    click(600);  // the button was released by the first placement
    ASSERT_EQ(band.Items().size(), before + 4);
    EXPECT_EQ(band.Items().back()->kind(), ItemKind::Linea);

    // The placements left the form unsaved, so closing asks once, and answer 1 closes without
    // saving.
    prompter.answers.enqueue(1);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(prompter.questions.size(), 1);
}

TEST_F(DesignerTest, TheToolBarDrivesTheCanvas)
{
    QVImpresoEdit w(form);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(form.oImpresoEditor, canvas->widget());
    EXPECT_EQ(w.oCombobox1->currentText(), QStringLiteral("100"));
    w.oCombobox1->setCurrentText(QStringLiteral("150"));
    // setCurrentText does not emit activated, so the signal is raised by hand to reach the canvas
    // zoom.
    emit w.oCombobox1->activated(w.oCombobox1->currentIndex());
    EXPECT_EQ(canvas->zoom, 150);
    for (QAction* a : {w.oSendUp, w.oSendDown, w.oSendTop, w.oSendBottom})
        a->trigger();
    EXPECT_EQ(canvas->calls, (QStringList{"up", "down", "top", "bottom"}));
    EXPECT_EQ(w.oFlatBtn11->text(), QStringLiteral("Editar fondo"));
    QTest::mouseClick(w.oFlatBtn11, Qt::LeftButton);
    EXPECT_TRUE(canvas->fondo);
    EXPECT_TRUE(w.oFlatBtn11->isChecked());
    QTest::mouseClick(w.oFlatBtn11, Qt::LeftButton);
    EXPECT_FALSE(canvas->fondo);
    EXPECT_FALSE(w.lModified());
    // Only the canvas's change notice marks the designer modified; zoom, ordering and background
    // toggles leave it unmodified.
    canvas->OnChanged();
    EXPECT_TRUE(w.lModified());
}

TEST_F(DesignerTest, ASavedChangeReachesTheFileAndTheFormThatOpenedIt)
{
    // The designer's answer opens the property sheet on the first item, saves, and rejects. The
    // sheet's answer runs as a nested dialog of propertiesEditor and sets the new text.
    answer = [this](QDialog& d) {
        if (auto* sheet = dynamic_cast<QVImpresoProperties*>(&d)) {
            qobject_cast<QLineEdit*>(sheet->editor(QStringLiteral("Texto")))->setText(QStringLiteral("Adiós"));
            sheet->BtnOkClick();
            return true;
        }
        auto& w = dynamic_cast<QVImpresoEdit&>(d);
        EXPECT_TRUE(propertiesEditor()(firstItem(w.oImpreso), &w));
        w.setModified(true);
        w.oSave->trigger();
        w.reject();
        return false;
    };
    // Edit runs the designer through the dialog hook. After a save, even a rejected designer
    // leaves its change in form, and no question is asked because nothing is unsaved.
    form.Edit();
    EXPECT_TRUE(prompter.questions.isEmpty());
    EXPECT_EQ(firstItem(form).Texto, QStringLiteral("Adiós"));
    // Loading the file afresh shows the change reached the disk and not only the form in memory.
    QVImpreso reread;
    reread.Load(QStringLiteral("X_0001.qvfto"));
    EXPECT_EQ(firstItem(reread).Texto, QStringLiteral("Adiós"));
}

TEST_F(DesignerTest, ClosingUnsavedAsksAndCancelKeepsTheWindow)
{
    bool stayedOpen = false;
    answer = [&](QDialog& d) {
        auto& w = dynamic_cast<QVImpresoEdit&>(d);
        firstItem(w.oImpreso).Texto = QStringLiteral("sin guardar");
        canvas->OnChanged();
        w.show();
        // Answer 2 cancels the first close and keeps the window open; answer 1 declines to save on
        // the second close, which then closes it.
        prompter.answers.enqueue(2);
        prompter.answers.enqueue(1);
        w.close();
        stayedOpen = w.isVisible();
        w.close();
        return false;
    };
    form.Edit();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(prompter.questions,
              (QStringList{"El formato no ha sido guardado\r\n\r\n¿Desea guardarlo ahora?",
                           "El formato no ha sido guardado\r\n\r\n¿Desea guardarlo ahora?"}));
    // The unsaved edit never reaches the calling form.
    EXPECT_EQ(firstItem(form).Texto, QStringLiteral("Hola"));
}

TEST_F(DesignerTest, SavingABuiltInFormOnClosingAsksForANewName)
{
    QVImpreso builtIn;
    builtIn.Load(QStringLiteral("MODELO303"));
    QVImpresoEdit w(builtIn);
    bool askedName = false;
    answer = [&](QDialog& d) {
        // Records whether a save-as dialog was shown. Returning false cancels it, so the close is
        // abandoned and no MODELO303 file appears.
        askedName = dynamic_cast<QVImpresoSaveAs*>(&d) != nullptr;
        return false;
    };
    w.show();
    w.setModified(true);
    w.close();
    EXPECT_EQ(prompter.questions.size(), 1);
    EXPECT_TRUE(askedName);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(QFileInfo::exists(work.file(QStringLiteral("MODELO303.qvfto"))));
}

TEST_F(DesignerTest, AFormWithoutPagesGetsADefaultPage)
{
    QVImpreso empty;
    // This text loads with no pages at all, as the assertion confirms.
    empty.loadText("<Pagina/>");
    ASSERT_TRUE(empty.Paginas().empty());
    // Constructing the designer adds a default page with five bands to the form it is given.
    QVImpresoEdit w(empty);
    ASSERT_EQ(empty.Paginas().size(), 1u);
    EXPECT_EQ(empty.Paginas()[0]->Items().size(), 5u);
}

// The README's picture of the designer on the 303-shaped form.
TEST(DesignerScreenshot, TheDesignerOnThe303Form)
{
    // Runs only when LODRIX_SCREENSHOT names a .png path; the other images are saved beside it
    // under suffixed names.
    const QString target = qEnvironmentVariable("LODRIX_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP();
    installDesignCanvas();
    QVImpreso form;
    form.Load(QStringLiteral("MODELO303"));
    QVImpresoEdit w(form);
    w.setWindowState(Qt::WindowNoState);
    w.resize(1100, 720);
    w.show();
    // Presses the sixth item button, so the picture shows a kind already chosen.
    QTest::mouseClick(w.aItemButtons[5], Qt::LeftButton);
    // Lets pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(target));

    // The property sheet of one of the form's texts, beside it.
    QVImpresoItem& text = *form.Paginas()[0]->Fondo().Items().back();
    // Shows the sheet for the last item in the background band of page one.
    QVImpresoProperties sheet(text, &w);
    sheet.show();
    QApplication::processEvents();
    EXPECT_TRUE(sheet.grab().save(QString(target).replace(QStringLiteral(".png"), QStringLiteral("-propiedades.png"))));

    // The chooser and the save-as dialog of the family "X".
    QVImpreso family;
    family.New(QStringLiteral("X"));
    family.aOpciones = {{QStringLiteral("Imprimir copia"), true, true}};
    QVImpresoSelect chooser(family, &w);
    chooser.Load();
    chooser.show();
    QVImpresoSaveAs saveAs(family, &w);
    saveAs.show();
    QApplication::processEvents();
    EXPECT_TRUE(chooser.grab().save(QString(target).replace(QStringLiteral(".png"), QStringLiteral("-elegir.png"))));
    EXPECT_TRUE(saveAs.grab().save(QString(target).replace(QStringLiteral(".png"), QStringLiteral("-guardar.png"))));
}

}  // namespace
}  // namespace lodrix
