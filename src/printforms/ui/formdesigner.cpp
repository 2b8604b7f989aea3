/*
 * Builds the designer window around a DesignCanvas. The window has a toolbar for saving, a toolbar
 * for z-order, a zoom box, and a side panel of ten checkable item buttons plus the background
 * toggle. The canvas comes from designCanvasMaker, or is a blank placeholder. When the user clicks
 * a band, the canvas asks ReportAddItem for an item, and that reads which item button is pressed.
 * ReportAddItem and the canvas's OnChanged both set modified_. Save and SaveAs clear it, and
 * reject() checks it before closing. installFormDesigner plugs the chooser, designer, save-as
 * dialog and property editor into the form object's static hooks.
 */
#include "printforms/ui/formdesigner.h"

#include "core/pathfuncs.h"
#include "core/ui/programwindows.h"
#include "platform/keyboardstate.h"
#include "platform/prompter.h"
#include "printforms/impreso.h"
#include "printforms/ui/designcanvas.h"
#include "printforms/ui/designericons.h"
#include "printforms/ui/formchooser.h"
#include "printforms/ui/formdialogs.h"
#include "printforms/ui/formsaveas.h"
#include "printforms/ui/propertieseditor.h"
#include "printforms/ui/propertysheet.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace lodrix {

namespace {

constexpr int kButtonSide = 40;
constexpr int kPictureSide = 24;
constexpr int kPanelWidth = 154;
constexpr int kItemButtonHeight = 30;

// Used both as the window title and as the caption of the unsaved-changes question.
const QString kCaption = QStringLiteral("Diseñador de documentos");

// Stands in for the design canvas until one is installed: the window works
// around it, and it shows nothing.
class PlaceholderCanvas final : public DesignCanvas {
public:
    // Keeps zoom and background mode so the window reads back whatever it last set.
    explicit PlaceholderCanvas(QWidget* parent) : widget_(new QWidget(parent))
    {
        widget_->setAutoFillBackground(true);
        widget_->setBackgroundRole(QPalette::Dark);
    }
    QWidget* widget() override { return widget_; }
    int nZoom() const override { return zoom_; }
    void SetZoom(int percent) override { zoom_ = percent; }
    bool lFondo() const override { return fondo_; }
    void SetFondo(bool on) override { fondo_ = on; }
    void SendUp() override {}
    void SendDown() override {}
    void SendTop() override {}
    void SendBottom() override {}

private:
    QWidget* widget_;
    int zoom_ = 100;
    bool fondo_ = false;
};

// Must stay in the same order as itemKinds(), since buildItemPanel pairs them by index.
const QStringList kItemCaptions = {
    QStringLiteral("Etiqueta de texto"), QStringLiteral("Texto HTML simple"), QStringLiteral("Texto enriquecido"),
    QStringLiteral("Imagen"),            QStringLiteral("Línea"),             QStringLiteral("Rectángulo"),
    QStringLiteral("Forma"),             QStringLiteral("Degradado"),         QStringLiteral("Código de barras"),
    QStringLiteral("Código QR")};

}  // namespace

// This order fixes which button index stands for which kind, both when the buttons are built and
// in ReportAddItem.
const std::array<ItemKind, 10>& QVImpresoEdit::itemKinds()
{
    static const std::array<ItemKind, 10> kinds = {ItemKind::Texto,      ItemKind::TextoHtml, ItemKind::RichText,
                                                   ItemKind::Imagen,     ItemKind::Linea,     ItemKind::Rectangulo,
                                                   ItemKind::Forma,      ItemKind::Gradiente, ItemKind::CodigoBarras,
                                                   ItemKind::CodigoQR};
    return kinds;
}

QVImpresoEdit::QVImpresoEdit(QVImpreso& form, QWidget* parent)
    : TForm(parent, FormStyle{FormBorder::Sizeable, true, true}), oImpreso(form)
{
    setWindowTitle(kCaption);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The canvas shows a page: a form loaded without one gets the default.
    if (form.Paginas().empty())
        form.AddPagina();

    auto* layout = new QVBoxLayout(client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Creates the toolbars and the zoom box that the rebar row lays out next.
    buildToolBars();
    auto* rebar = new QWidget(client());
    auto* bands = new QHBoxLayout(rebar);
    bands->setContentsMargins(2, 2, 2, 2);
    bands->addWidget(oToolBar1);
    bands->addWidget(oToolBar2);
    bands->addSpacing(12);
    bands->addWidget(new QLabel(QStringLiteral("Zoom"), rebar));
    bands->addWidget(oCombobox1);
    bands->addStretch();
    layout->addWidget(rebar);

    oSplitter1 = new QSplitter(Qt::Horizontal, client());
    layout->addWidget(oSplitter1, 1);
    // Runs after oSplitter1 exists, since the panel is created as its child.
    buildItemPanel();
    oSplitter1->addWidget(oBevel1);

    // An empty maker, or a maker that returns no canvas, both fall back to the placeholder.
    if (const DesignCanvasMaker& maker = designCanvasMaker())
        canvas_ = maker(form, oSplitter1);
    if (!canvas_)
        canvas_ = std::make_unique<PlaceholderCanvas>(oSplitter1);
    oSplitter1->addWidget(canvas_->widget());
    // Gives extra width to the canvas; the item panel has a fixed width.
    oSplitter1->setStretchFactor(1, 1);
    oSplitter1->setCollapsible(1, false);
    form.oImpresoEditor = canvas_->widget();
    // Only these two handlers are set. With no OnDeleteItem handler, deletions count as confirmed
    // without asking.
    canvas_->OnAddItem = [this](QVImpresoBanda& band, double x, double y) { return ReportAddItem(band, x, y); };
    canvas_->OnChanged = [this] { modified_ = true; };

    // Sets the Save button's state for the loaded file before the window shows.
    updateSaveButton();
    resize(1000, 700);
    // The resize gives the size the window takes when it is un-maximized.
    setWindowState(Qt::WindowMaximized);
}

QVImpresoEdit::~QVImpresoEdit()
{
    // The form stops pointing at a canvas widget that is about to be destroyed.
    oImpreso.oImpresoEditor = nullptr;
    // The canvas widget belongs to the splitter; the canvas object goes first.
    canvas_.reset();
}

void QVImpresoEdit::buildToolBars()
{
    const QSize picture(kPictureSide, kPictureSide);
    oToolBar1 = new QToolBar(client());
    oToolBar1->setIconSize(picture);
    oToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    oSave = oToolBar1->addAction(designerPicture(DesignerPicture::Save), QStringLiteral("Guardar"), this,
                                 [this] { Save(); });
    oSave->setToolTip(QStringLiteral("Guardar "));
    oSaveAs = oToolBar1->addAction(designerPicture(DesignerPicture::SaveAs), QStringLiteral("Guardar como..."), this,
                                   [this] { SaveAs(); });
    // A tool button would drop the ellipsis of the caption.
    oSaveAs->setIconText(oSaveAs->text());

    oToolBar2 = new QToolBar(client());
    oToolBar2->setIconSize(picture);
    oToolBar2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Binds a DesignCanvas member to a toolbar action; the call is made on canvas_ at click time.
    const auto zOrder = [this](DesignerPicture pic, const QString& tip, void (DesignCanvas::*call)()) {
        QAction* a = oToolBar2->addAction(designerPicture(pic), tip, this, [this, call] {
            (canvas_.get()->*call)();
        });
        a->setToolTip(tip);
        return a;
    };
    oSendUp = zOrder(DesignerPicture::Forward, QStringLiteral("Hacia adelante"), &DesignCanvas::SendUp);
    oSendDown = zOrder(DesignerPicture::Backward, QStringLiteral("Hacia atrás"), &DesignCanvas::SendDown);
    oToolBar2->addSeparator();
    oSendTop = zOrder(DesignerPicture::ToFront, QStringLiteral("Traer al frente"), &DesignCanvas::SendTop);
    oSendBottom = zOrder(DesignerPicture::ToBack, QStringLiteral("Enviar atrás"), &DesignCanvas::SendBottom);
    // Enlarges every real button on both bars; separators have no button to size.
    for (QToolBar* bar : {oToolBar1, oToolBar2})
        for (QAction* a : bar->actions())
            if (QWidget* button = bar->widgetForAction(a); button && !a->isSeparator())
                button->setMinimumSize(kButtonSide, kButtonSide);

    oCombobox1 = new QComboBox(client());
    oCombobox1->addItems({QStringLiteral("50"), QStringLiteral("75"), QStringLiteral("100"), QStringLiteral("150"),
                          QStringLiteral("200")});
    oCombobox1->setCurrentText(QStringLiteral("100"));
    // activated fires only on a user pick, so the starting "100" is never sent to the canvas;
    // picking "150" calls SetZoom(150).
    connect(oCombobox1, &QComboBox::activated, this, [this] { canvas_->SetZoom(oCombobox1->currentText().toInt()); });
}

void QVImpresoEdit::buildItemPanel()
{
    oBevel1 = new QWidget(oSplitter1);
    oBevel1->setFixedWidth(kPanelWidth);
    auto* panel = new QVBoxLayout(oBevel1);
    panel->setContentsMargins(0, 0, 0, 0);
    oSplitter2 = new QSplitter(Qt::Vertical, oBevel1);
    panel->addWidget(oSplitter2);
    oBevel2 = new QWidget(oSplitter2);
    auto* buttons = new QVBoxLayout(oBevel2);
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->setSpacing(0);
    const auto flatButton = [this](const QString& caption, const QIcon& icon) {
        auto* b = new QToolButton(oBevel2);
        b->setText(caption);
        b->setIcon(icon);
        b->setIconSize(QSize(kPictureSide - 4, kPictureSide - 4));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setCheckable(true);
        b->setFixedHeight(kItemButtonHeight);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return b;
    };
    // aItemButtons, kItemCaptions and itemKinds() all hold ten entries, one index per kind.
    for (size_t i = 0; i < aItemButtons.size(); ++i) {
        QToolButton* b = flatButton(kItemCaptions[int(i)], itemKindPicture(itemKinds()[i]));
        connect(b, &QToolButton::clicked, this, [this, b] { itemButtonClicked(b); });
        buttons->addWidget(b);
        aItemButtons[i] = b;
    }
    auto* rule = new QFrame(oBevel2);
    rule->setFrameShape(QFrame::HLine);
    rule->setFixedHeight(1);
    buttons->addWidget(rule);
    oFlatBtn11 = flatButton(QStringLiteral("Editar fondo"), designerPicture(DesignerPicture::Background));
    // toggled also fires when the check state is set from code, so the canvas always follows the
    // button.
    connect(oFlatBtn11, &QToolButton::toggled, this, [this](bool on) { canvas_->SetFondo(on); });
    buttons->addWidget(oFlatBtn11);
    buttons->addStretch();
    oBevel3 = new QWidget(oSplitter2);
    oSplitter2->addWidget(oBevel2);
    oSplitter2->addWidget(oBevel3);
}

void QVImpresoEdit::itemButtonClicked(QToolButton* button)
{
    // A click on the pressed button released it (it is checkable).
    if (!button->isChecked())
        return;
    // Unpresses the others, so at most one item kind is pressed at a time.
    for (QToolButton* b : aItemButtons)
        if (b != button)
            b->setChecked(false);
    // Holding Shift at the click keeps the button pressed after each placement, so several items
    // can be placed in a row.
    lMultiple = heldModifiers().testFlag(Qt::ShiftModifier);
}

// The click position is ignored; the first pressed button decides the kind. Text kinds get the
// placeholder text "Texto". With no button pressed it returns nullptr and the canvas places
// nothing.
std::unique_ptr<QVImpresoItem> QVImpresoEdit::ReportAddItem(QVImpresoBanda& band, double, double)
{
    for (size_t i = 0; i < aItemButtons.size(); ++i) {
        if (!aItemButtons[i]->isChecked())
            continue;
        const ItemKind kind = itemKinds()[i];
        std::unique_ptr<QVImpresoItem> item = makeItem(kind, &band);
        if (kind == ItemKind::Texto || kind == ItemKind::TextoHtml || kind == ItemKind::RichText)
            item->Texto = QStringLiteral("Texto");
        if (!lMultiple)
            aItemButtons[i]->setChecked(false);
        modified_ = true;
        return item;
    }
    return nullptr;
}

// On success, clears the modified flag and refreshes Save, since the file may now exist. On
// failure, shows the form's refusal if it has one, otherwise a write error only when writeFailed
// is set. It returns ok unchanged.
bool QVImpresoEdit::saved(bool ok, bool writeFailed)
{
    if (ok) {
        modified_ = false;
        updateSaveButton();
    } else if (!oImpreso.saveRefusal().isEmpty()) {
        MsgStop(oImpreso.saveRefusal(), QStringLiteral("Modificado por otro usuario"));
    } else if (writeFailed) {
        MsgStop(QStringLiteral("No se ha podido guardar el formato de impresión ") + oImpreso.cFile + u'.');
    }
    return ok;
}

bool QVImpresoEdit::Save()
{
    const bool ok = oImpreso.Save();
    // Without a name the save went through "Guardar como...", which the
    // user may have cancelled.
    return saved(ok, !ok && !oImpreso.cFile.isEmpty());
}

bool QVImpresoEdit::SaveAs()
{
    const QString before = oImpreso.cFile;
    const bool ok = oImpreso.SaveAs();
    // A cancelled dialog leaves the name as it was.
    return saved(ok, !ok && oImpreso.cFile != before);
}

void QVImpresoEdit::updateSaveButton()
{
    // A built-in form is saved only under a new name.
    const QString& file = oImpreso.cFile;
    // An empty name keeps Save enabled, so it can go through "Guardar como". A name with no file
    // under cDir() disables Save.
    oSave->setEnabled(file.isEmpty() || QFileInfo(MERGEPATH(oImpreso.cDir(), file)).isFile());
}

void QVImpresoEdit::reject()
{
    if (modified_) {
        // Index 0 is Sí, 1 is No and 2 is Cancelar, with Sí the default.
        const int answer = prompter().choose(
            MsgKind::Question, QStringLiteral("El formato no ha sido guardado\r\n\r\n¿Desea guardarlo ahora?"), kCaption,
            {QStringLiteral("&Sí"), QStringLiteral("&No"), QStringLiteral("&Cancelar")}, 0);
        // Cancelar, or any other answer, keeps the window open.
        if (answer != 0 && answer != 1)
            return;
        // A built-in form is saved only under a new name, here as well.
        if (answer == 0 && !(oSave->isEnabled() ? Save() : SaveAs()))
            return;
    }
    // Reached after No, after a successful save, or when nothing changed.
    TForm::reject();
}

void installFormDesigner()
{
    // Builds the chooser over the main window, applies the context-menu flag, fills it, and
    // returns the result of running it.
    QVImpreso::selector() = [](QVImpreso& form, bool contextMenu) {
        QVImpresoSelect chooser(form, OPRINCIPAL());
        chooser.lContextMenu = contextMenu;
        chooser.Load();
        return formDialogs().run(chooser);
    };
    // Edits the form object it is given in a window run by formDialogs.
    QVImpreso::designer() = [](QVImpreso& copy) {
        QVImpresoEdit window(copy, OPRINCIPAL());
        formDialogs().run(window);
    };
    // A cancelled dialog gives nullopt; otherwise the dialog's value is returned.
    QVImpreso::saveAsChooser() = [](QVImpreso& form) -> std::optional<QString> {
        QVImpresoSaveAs dialog(form, QApplication::activeWindow());
        if (!formDialogs().run(dialog))
            return std::nullopt;
        return dialog.value();
    };
    // Property editing goes to EDITPROPERTIES with the given object and parent.
    propertiesEditor() = [](TComponent& object, QWidget* parent) { return EDITPROPERTIES(object, parent); };
}

}  // namespace lodrix
