#pragma once
// The design canvas's window: a scrolling area over the canvas model, with
// the millimetre rulers in its top and left margins, the mouse, the keys and
// the context menus of items, bands and the page.

#include "printforms/designcanvasmodel.h"
#include "printforms/ui/designcanvas.h"

#include <QAbstractScrollArea>
#include <memory>

class QMenu;

namespace lodrix {

class QVImpresoEditor final : public QAbstractScrollArea, public DesignCanvas {
public:
    static constexpr int kRuler = 23;

    explicit QVImpresoEditor(QVImpreso& form, QWidget* parent = nullptr);
    ~QVImpresoEditor() override;

    QWidget* widget() override { return this; }
    int nZoom() const override { return model_.nZoom(); }
    void SetZoom(int percent) override;
    bool lFondo() const override { return model_.lFondo(); }
    void SetFondo(bool on) override;
    void SendUp() override;
    void SendDown() override;
    void SendTop() override;
    void SendBottom() override;

    DesignCanvasModel& model() { return model_; }
    // Canvas pixels of a viewport point, and back.
    QPoint toCanvas(QPoint viewportPoint) const;
    QPoint toViewport(QPoint canvasPoint) const;

    // The context menu of an object of the canvas, for a point in canvas
    // pixels; built and not shown.
    std::unique_ptr<QMenu> ContextMenu(TComponent* object, QPoint canvasPoint);
    // Opens the property sheet; true when it was accepted.
    bool Properties(TComponent* object);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Ruler;

    void refresh();
    void updateScrollBars();
    CanvasColors colors() const;
    void addItemMenu(QMenu& menu);
    void addBandMenu(QMenu& menu, QVImpresoBanda* band, QPoint canvasPoint);
    void addPageMenu(QMenu& menu);

    DesignCanvasModel model_;
    Ruler* top_ = nullptr;
    Ruler* left_ = nullptr;
};

// Makes the designer build its canvas from QVImpresoEditor.
void installDesignCanvas();

}  // namespace lodrix
