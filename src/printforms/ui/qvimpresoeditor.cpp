/*
 * Hosts a DesignCanvasModel in a scrolling window with rulers along its top and left margins. Each
 * mouse and key event is moved from viewport to canvas pixels by adding the scroll bar values,
 * handed to the model, and followed by a repaint. Changes that can alter the canvas size (zoom,
 * background, bands, pages, drags, property edits) go through updateScrollBars. Changes that keep
 * the size only call refresh. The model's callbacks forward to the editor's own hooks, and the
 * context menu is chosen by what HitTest finds under the click.
 */
#include "printforms/ui/qvimpresoeditor.h"

#include "platform/prompter.h"
#include "printforms/impreso.h"
#include "printforms/ui/propertieseditor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

namespace lodrix {

namespace {

// Pixels moved by one arrow step of either scroll bar.
constexpr int kScrollIncrement = 24;

// One entry of the "Añadir banda" submenu: its label, the kind passed to AddItem and the height
// the new band starts with.
struct NewBand {
    const char* name;
    int kind;
    double height;
};
// The submenu lists the bands in this array's order.
constexpr NewBand kNewBands[] = {
    {"Encabezado de página", kEncabezadoDePagina, 10}, {"Cabecera", kCabecera, 30}, {"Grupo", kGrupo, 10},
    {"Detalle", kDetalle, 10}, {"Pie de grupo", kPieDeGrupo, 10}, {"Suma y sigue", kSumaYSigue, 10},
    {"Resumen", kResumen, 30}, {"Pie del documento", kPieDeDocumento, 30}, {"Pie de página", kPieDePagina, 10},
};

// An entry whose action runs on the editor.
template <class F>
QAction* addEntry(QMenu& menu, const QString& text, QObject* context, F action)
{
    QAction* entry = menu.addAction(text);
    // With the editor as context, the connection is dropped when the editor is destroyed, so an
    // action never runs on a dead editor.
    QObject::connect(entry, &QAction::triggered, context, action);
    return entry;
}

}  // namespace

// A ruler in one of the scrolling area's margins; a click on it selects the
// page.
class QVImpresoEditor::Ruler final : public QWidget {
public:
    // A child of the editor; updateScrollBars sets its geometry, so it has none until then.
    Ruler(QVImpresoEditor& editor, bool horizontal) : QWidget(&editor), editor_(editor), horizontal_(horizontal) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        DesignCanvasModel& model = editor_.model_;
        // The top ruler also covers the corner above the left one.
        if (horizontal_)
            model.paintTopRuler(painter, width(), editor_.horizontalScrollBar()->value() - kRuler, editor_.colors());
        else
            model.paintLeftRuler(painter, height(), editor_.verticalScrollBar()->value(), editor_.colors());
    }
    void mousePressEvent(QMouseEvent*) override
    {
        DesignCanvasModel& model = editor_.model_;
        // Clearing the selection first makes the page the only selected object.
        model.EmptySelection();
        model.selectObject(model.oPagina());
        model.report();
        editor_.refresh();
    }

private:
    QVImpresoEditor& editor_;
    bool horizontal_;
};

QVImpresoEditor::QVImpresoEditor(QVImpreso& form, QWidget* parent) : QAbstractScrollArea(parent), model_(form)
{
    // The model's callbacks capture `this`, but they live in model_, so they never outlive the
    // editor.
    model_.OnAddItem = [this](QVImpresoBanda& band, double x, double y) {
        // Without a handler, the model gets null for the item to add.
        return OnAddItem ? OnAddItem(band, x, y) : nullptr;
    };
    model_.OnSelectItem = [this](const std::vector<TComponent*>& selected) {
        if (OnSelectItem)
            OnSelectItem(selected);
    };
    model_.OnDeleteItem = [this](const std::vector<QVImpresoItem*>& items) {
        // Without a handler, every deletion is allowed.
        return !OnDeleteItem || OnDeleteItem(items);
    };
    model_.OnChanged = [this] {
        if (OnChanged)
            OnChanged();
    };
    // The form points back to its editor; the destructor clears this only while it still points
    // here.
    form.oImpresoEditor = this;
    // Reserves kRuler pixels on the left and top for the two rulers, which are not part of the
    // viewport.
    setViewportMargins(kRuler, kRuler, 0, 0);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // Tells Qt that the paint event covers every pixel, so the background is not erased first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    top_ = new Ruler(*this, true);
    left_ = new Ruler(*this, false);
    horizontalScrollBar()->setSingleStep(kScrollIncrement);
    verticalScrollBar()->setSingleStep(kScrollIncrement);
    // Must come after both rulers are created, because it sets their geometry.
    updateScrollBars();
    model_.report();
}

QVImpresoEditor::~QVImpresoEditor()
{
    if (model_.oImpreso.oImpresoEditor == this)
        model_.oImpreso.oImpresoEditor = nullptr;
}

void QVImpresoEditor::refresh()
{
    viewport()->setCursor(model_.cursorShape());
    viewport()->update();
    top_->update();
    left_->update();
}

void QVImpresoEditor::updateScrollBars()
{
    const QSize area = viewport()->size();
    const QSize size = model_.virtualSize();
    // The range is the virtual size minus the visible size, never below 0. For a virtual width of
    // 1200 and a viewport of 800 the range is 0..400 with a page step of 800. A 600-pixel canvas
    // gives 0..0.
    horizontalScrollBar()->setRange(0, std::max(0, size.width() - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, std::max(0, size.height() - area.height()));
    verticalScrollBar()->setPageStep(area.height());
    const QRect inner = contentsRect();
    // The top ruler also spans the corner above the left ruler, hence the extra kRuler in its
    // width.
    top_->setGeometry(inner.left(), inner.top(), viewport()->width() + kRuler, kRuler);
    left_->setGeometry(inner.left(), inner.top() + kRuler, kRuler, viewport()->height());
    refresh();
}

CanvasColors QVImpresoEditor::colors() const
{
    const QPalette& p = palette();
    CanvasColors c;
    c.pane = p.color(QPalette::Base);
    c.workspace = p.color(QPalette::Mid);
    c.buttonFace = p.color(QPalette::Button);
    c.buttonShadow = p.color(QPalette::Dark);
    c.light = p.color(QPalette::Light);
    c.dark = p.color(QPalette::Dark);
    c.text = p.color(QPalette::WindowText);
    return c;
}

QPoint QVImpresoEditor::toCanvas(QPoint viewportPoint) const
{
    // With scroll (40, 100), viewport point (10, 10) becomes canvas point (50, 110); toViewport
    // undoes this.
    return viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPoint QVImpresoEditor::toViewport(QPoint canvasPoint) const
{
    return canvasPoint - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void QVImpresoEditor::SetZoom(int percent)
{
    model_.SetZoom(percent);
    // Zoom changes the canvas size, so the ranges and ruler geometry are redone.
    updateScrollBars();
}

void QVImpresoEditor::SetFondo(bool on)
{
    model_.SetFondo(on);
    // The view returns to the top before the new range is set.
    verticalScrollBar()->setValue(0);
    updateScrollBars();
}

void QVImpresoEditor::SendUp()
{
    // Reordering items leaves the canvas size unchanged, so a repaint is enough.
    model_.SendUp();
    refresh();
}

void QVImpresoEditor::SendDown()
{
    model_.SendDown();
    refresh();
}

void QVImpresoEditor::SendTop()
{
    model_.SendTop();
    refresh();
}

void QVImpresoEditor::SendBottom()
{
    model_.SendBottom();
    refresh();
}

void QVImpresoEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QPoint scroll = toCanvas(QPoint(0, 0));
    // After this translation the model draws in canvas pixels. The rectangle passed along is the
    // visible part of the canvas.
    painter.translate(-scroll);
    model_.paint(painter, QRect(scroll, viewport()->size()), viewport()->width(), colors());
}

void QVImpresoEditor::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void QVImpresoEditor::scrollContentsBy(int, int)
{
    // The offsets are ignored: painting reads the scroll bar values itself, so the viewport and
    // rulers are simply redrawn whole.
    refresh();
}

void QVImpresoEditor::mousePressEvent(QMouseEvent* event)
{
    // Taking focus on a click lets the following key presses reach keyPressEvent.
    setFocus(Qt::MouseFocusReason);
    const QPoint point = toCanvas(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        model_.leftButtonDown(point, event->modifiers());
    else if (event->button() == Qt::RightButton)
        model_.rightButtonDown(point);
    refresh();
}

void QVImpresoEditor::mouseMoveEvent(QMouseEvent* event)
{
    model_.mouseMove(toCanvas(event->position().toPoint()), event->modifiers());
    // While the model holds the mouse captured, each move redoes the ranges; this also repaints
    // the canvas. Otherwise only the cursor shape follows the pointer.
    if (model_.captured())
        updateScrollBars();
    else
        viewport()->setCursor(model_.cursorShape());
}

void QVImpresoEditor::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    model_.leftButtonUp(toCanvas(event->position().toPoint()), event->modifiers());
    updateScrollBars();
}

void QVImpresoEditor::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The model's left-button sequence is ended before the property sheet opens for whatever lies
    // under the pointer. A null hit opens nothing, because Properties returns false.
    model_.leftButtonUp(toCanvas(event->position().toPoint()), event->modifiers());
    Properties(model_.HitTest(toCanvas(event->position().toPoint())));
}

void QVImpresoEditor::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint point = toCanvas(event->pos());
    std::unique_ptr<QMenu> menu = ContextMenu(model_.HitTest(point), point);
    // exec blocks until the menu closes. The menu is deleted on return and the canvas repainted,
    // since an action may have changed the model.
    menu->exec(event->globalPos());
    refresh();
}

void QVImpresoEditor::keyPressEvent(QKeyEvent* event)
{
    // F2 opens the sheet of the first selected object.
    if (event->key() == Qt::Key_F2 && !model_.aSelection().empty()) {
        Properties(model_.aSelection().front());
        return;
    }
    // Keys the model does not take fall through to the scroll area's own handling.
    if (!model_.keyDown(event->key(), event->modifiers())) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    refresh();
}

bool QVImpresoEditor::Properties(TComponent* object)
{
    // Nothing changes unless the sheet was accepted.
    if (!object || !propertiesEditor()(*object, this))
        return false;
    // After a band's properties change, the page's items are sorted again.
    if (dynamic_cast<QVImpresoBanda*>(object) && model_.oPagina())
        model_.oPagina()->SortItems();
    // Reapplying the current zoom lets the model take up the page's new properties.
    if (object == model_.oPagina())
        model_.SetZoom(model_.nZoom());
    model_.Rebuild();
    model_.changed();
    updateScrollBars();
    return true;
}

std::unique_ptr<QMenu> QVImpresoEditor::ContextMenu(TComponent* object, QPoint canvasPoint)
{
    auto menu = std::make_unique<QMenu>(this);
    // Items are tested before bands. Anything else, null included, gets the page menu.
    if (dynamic_cast<QVImpresoItem*>(object))
        addItemMenu(*menu);
    else if (auto* band = dynamic_cast<QVImpresoBanda*>(object))
        addBandMenu(*menu, band, canvasPoint);
    else
        addPageMenu(*menu);
    return menu;
}

void QVImpresoEditor::addItemMenu(QMenu& menu)
{
    // Wraps each item action so the canvas is repainted after it runs.
    auto act = [this, &menu](const QString& text, auto&& action) {
        return addEntry(menu, text, this, [this, action] {
            action();
            refresh();
        });
    };
    menu.setDefaultAction(act(QStringLiteral("Propiedades"), [this] {
        if (!model_.aSelection().empty())
            Properties(model_.aSelection().front());
    }));
    menu.addSeparator();
    act(QStringLiteral("Copiar\tCtrl+C"), [this] { model_.Copy(); });
    act(QStringLiteral("Duplicar debajo\tCtrl+D"), [this] { model_.Duplicate(false); });
    act(QStringLiteral("Duplicar a la derecha\tMayús+Ctrl+D"), [this] { model_.Duplicate(true); });
    menu.addSeparator();
    act(QStringLiteral("Eliminar\tSupr"), [this] { model_.Delete(); });
    menu.addSeparator();
    // Align and same-size are offered only when more than one item is selected.
    if (model_.aSelection().size() > 1) {
        act(QStringLiteral("Alinear\tCtrl+L"), [this] { model_.Align(); });
        act(QStringLiteral("Tamaño"), [this] { model_.SameSize(); });
        menu.addSeparator();
    }
    act(QStringLiteral("Traer al frente\tMayús+Ctrl+Re.Pág"), [this] { model_.SendTop(); });
    act(QStringLiteral("Subir\tCtrl+Re.Pág"), [this] { model_.SendUp(); });
    act(QStringLiteral("Bajar\tCtrl+Av.Pág"), [this] { model_.SendDown(); });
    act(QStringLiteral("Enviar al fondo\tMayús+Ctrl+Av.Pág"), [this] { model_.SendBottom(); });
}

void QVImpresoEditor::addBandMenu(QMenu& menu, QVImpresoBanda* band, QPoint canvasPoint)
{
    addEntry(menu, QStringLiteral("Eliminar la banda"), this, [this, band] {
        // The background is no band of the page's list: it stays.
        if (MsgNoYes(QStringLiteral("¿ Desea eliminar esta banda y todo su contenido ?")))
            model_.deleteBand(band);
        // Runs even when deletion is declined; then it only recomputes and repaints.
        updateScrollBars();
    });
    menu.addSeparator();
    menu.setDefaultAction(addEntry(menu, QStringLiteral("Propiedades de la banda"), this,
                                         [this, band] { Properties(band); }));
    menu.addSeparator();
    QAction* paste = addEntry(menu, QStringLiteral("Pegar"), this, [this, band, canvasPoint] {
        // Pastes into this band at the point where the menu was opened, in canvas pixels.
        model_.Paste(band, canvasPoint.x(), canvasPoint.y(), true);
        refresh();
    });
    // Pasting is disabled while nothing has been copied.
    paste->setEnabled(!model_.aCopy().isEmpty());
}

void QVImpresoEditor::addPageMenu(QMenu& menu)
{
    QMenu* bands = menu.addMenu(QStringLiteral("Añadir banda"));
    for (const NewBand& b : kNewBands) {
        const QString name = QString::fromUtf8(b.name);
        // Copies of the label, kind and height are captured, since `b` is gone when the action
        // runs.
        addEntry(*bands, name, this, [this, name, kind = b.kind, height = b.height] {
            model_.AddItem(kind, name, height);
            updateScrollBars();
        });
    }
    menu.addSeparator();
    const int pages = int(model_.oImpreso.Paginas().size());
    // The page list appears only with two or more pages, numbered from 1.
    if (pages > 1) {
        for (int n = 1; n <= pages; ++n)
            addEntry(menu, QStringLiteral("Página %1").arg(n), this, [this, n] {
                model_.SelectPage(n);
                updateScrollBars();
            });
        menu.addSeparator();
    }
    addEntry(menu, QStringLiteral("Añadir página"), this, [this] {
        model_.AddPagina();
        updateScrollBars();
    });
    // Deleting is offered only while more than one page exists, so the menu never removes the last
    // page.
    if (pages > 1)
        addEntry(menu, QStringLiteral("Eliminar la página actual"), this, [this] {
            if (MsgNoYes(QStringLiteral("¿ Desea eliminar completamente esta página y todo su contenido ?")))
                model_.deleteCurrentPage();
            updateScrollBars();
        });
    menu.addSeparator();
    menu.setDefaultAction(addEntry(menu, QStringLiteral("Propiedades de la página"), this,
                                         [this] { Properties(model_.oPagina()); }));
    menu.addSeparator();
    addEntry(menu, QStringLiteral("Propiedades del impreso"), this, [this] { Properties(&model_.oImpreso); });
}

void installDesignCanvas()
{
    // Every design canvas the designer builds from now on is a QVImpresoEditor.
    designCanvasMaker() = [](QVImpreso& form, QWidget* parent) -> std::unique_ptr<DesignCanvas> {
        return std::make_unique<QVImpresoEditor>(form, parent);
    };
    // An existing beeper is kept; the application beep is only a default.
    if (!beeper())
        beeper() = [] { QApplication::beep(); };
}

}  // namespace lodrix
