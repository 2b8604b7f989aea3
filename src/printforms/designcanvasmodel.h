#pragma once
// The design canvas of print forms without its window: one page's bands
// stacked under their captions, the selection, moving and resizing items,
// band heights, the internal clipboard and the painting order. Positions are
// canvas pixels from the page's top-left corner; the window adds its
// scrolling. Millimetres become pixels as mm x zoom / 25.

#include "platform/value.h"
#include "printforms/designhandles.h"
#include "printforms/printrun.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace lodrix {

class QVImpreso;
class QVImpresoBanda;
class QVImpresoPagina;
class TComponent;

// The warning sound of a refused click; tests count it, the windows make it
// the desktop's beep.
using Beeper = std::function<void()>;
Beeper& beeper();

// The system colours the canvas paints with.
struct CanvasColors {
    QColor pane = Qt::white;
    QColor workspace = QColor(128, 128, 128);
    QColor buttonFace = QColor(240, 240, 240);
    QColor buttonShadow = QColor(160, 160, 160);
    QColor light = Qt::white;
    QColor dark = QColor(105, 105, 105);
    QColor text = Qt::black;
};

// Bounds of the items left in the selection, in millimetres.
using SelectionBounds = PrintRect;

class DesignCanvasModel {
public:
    static constexpr int kCaption = 20;
    // A band's bottom edge can be grabbed this far from it.
    static constexpr int kEdge = 4;

    // Shows the form's first page; a form without pages gets a default one.
    explicit DesignCanvasModel(QVImpreso& form);
    ~DesignCanvasModel();

    QVImpreso& oImpreso;
    QVImpresoPagina* oPagina() const { return page_; }

    bool lGrid = true;
    // Grid step in pixels at zoom 100 (1 mm).
    int nGridSize = 4;

    std::function<std::unique_ptr<QVImpresoItem>(QVImpresoBanda& band, double x, double y)> OnAddItem;
    std::function<void(const std::vector<TComponent*>& selected)> OnSelectItem;
    std::function<bool(const std::vector<QVImpresoItem*>& items)> OnDeleteItem;
    std::function<void()> OnChanged;

    int nZoom() const { return zoom_; }
    void SetZoom(int percent);
    bool lFondo() const { return fondo_; }
    void SetFondo(bool on);
    // Given sizes and margins replace the page's; the virtual size follows.
    void SetPageSize(std::optional<double> width = {}, std::optional<double> height = {});
    void SetMargins(std::optional<double> left = {}, std::optional<double> top = {}, std::optional<double> right = {},
                    std::optional<double> bottom = {});
    QSize virtualSize() const { return virtual_; }

    // Adds a band of that kind (a group band for kind 2) to the page.
    QVImpresoBanda* AddItem(double kind, const QString& name, double height);
    // Takes the band out of its page; false for the background.
    bool deleteBand(QVImpresoBanda* band);
    QVImpresoPagina* AddPagina();
    // Pages count from 1; any other number changes nothing.
    void SelectPage(int number);
    int pageNumber() const;
    // Takes the page out of the form and shows the one at its place, or the
    // last; the form's only page stays.
    bool deleteCurrentPage();
    // After the page's sizes changed elsewhere (its property sheet).
    void Rebuild();

    // Millimetres to canvas pixels and back.
    int px(double mm) const;
    double mm(double pixels) const;

    // The bands shown: the page's, or its background alone in background mode.
    std::vector<QVImpresoBanda*> bands() const;
    // A band body's top and bottom pixel rows; 0 and 0 for no band.
    std::pair<int, int> GetBandBounds(const QVImpresoBanda* band) const;
    int bodyHeight(const QVImpresoBanda* band) const;
    QRect itemRect(const QVImpresoItem& item) const;
    // The band under a pixel row (its caption included), or null.
    QVImpresoBanda* GetBandFromPoint(QPoint point) const;
    // The topmost item, else the band (caption or body), else the page.
    TComponent* HitTest(QPoint point) const;

    const std::vector<QVImpresoItem*>& aSelection() const { return selection_; }
    QVImpresoBanda* currentBand() const { return current_; }
    void AddSelection(QVImpresoItem* item);
    void DelSelection(QVImpresoItem* item);
    void ReplaceSelection(QVImpresoItem* item);
    void EmptySelection();
    // The band or page that was clicked, reported while no item is selected.
    void selectObject(TComponent* object);
    void RectSelection();
    // Drops the items of other bands from the selection; the bounds of the
    // rest by their moving positions, or nothing when none is left.
    std::optional<SelectionBounds> ReduceSelection(const QVImpresoBanda* band);
    // Moves the selection so that the pointer is at (x, y), within the band
    // unless Ctrl is held, the margins too with Alt.
    void MoveControls(QVImpresoBanda* band, double x, double y, Qt::KeyboardModifiers keys);

    const QStringList& aCopy() const { return copy_; }
    void Copy();
    // With `fromMouse` (x, y) are canvas pixels, else millimetres in the band.
    void Paste(QVImpresoBanda* band, double x, double y, bool fromMouse);
    void Duplicate(bool toTheRight);
    void Delete();
    void SendUp();
    void SendDown();
    void SendTop();
    void SendBottom();
    // Every selected item takes the first one's left edge, or its size.
    void Align();
    void SameSize();

    // The mouse and the keyboard; points in canvas pixels.
    void leftButtonDown(QPoint point, Qt::KeyboardModifiers keys);
    void mouseMove(QPoint point, Qt::KeyboardModifiers keys);
    void leftButtonUp(QPoint point, Qt::KeyboardModifiers keys);
    // Selects what a context menu is about and answers it.
    TComponent* rightButtonDown(QPoint point);
    // False for keys the canvas leaves to the window.
    bool keyDown(int key, Qt::KeyboardModifiers keys);
    Qt::CursorShape cursorShape() const { return cursor_; }
    bool captured() const { return captured_; }
    bool selectingRect() const { return dest_.has_value(); }
    bool lMoving() const { return moving_; }

    QVImpresoHandlers& oHandlers() { return handlers_; }
    const QVImpresoHandlers& oHandlers() const { return handlers_; }
    // Re-places the handles on the one selected item.
    void Redraw() { handlers_.Refresh(); }

    // Paints the part `area` of the canvas (canvas pixels) whose client area
    // is `clientWidth` wide.
    void paint(QPainter& painter, const QRect& area, int clientWidth, const CanvasColors& colors);
    // The rulers, `length` pixels long, scrolled by `offset`.
    void paintTopRuler(QPainter& painter, int length, int offset, const CanvasColors& colors) const;
    void paintLeftRuler(QPainter& painter, int length, int offset, const CanvasColors& colors) const;
    // The page's background items at the current zoom.
    const QImage& ImgFondo();

    void changed() const;
    void report() const;

private:
    struct CachedImage {
        std::vector<Value> signature;
        QSize size;
        int zoom = 0;
        QImage image;
        bool used = false;
    };
    struct Guides {
        int left, top, right, bottom, bandTop, bandBottom;
    };

    void showPage(QVImpresoPagina* page);
    int bandTop(int index) const;
    bool inPage(int x) const;
    QVImpresoItem* itemAt(const QVImpresoBanda& band, double xm, double ym) const;
    QVImpresoItem* placeNewItem(QVImpresoBanda& band, double xm, double ym, Qt::KeyboardModifiers keys);
    double snap(double value, Qt::KeyboardModifiers keys) const;
    void startDrag(QPoint point);
    void keyMove(double dx, double dy, Qt::KeyboardModifiers keys);
    bool reorder(bool up);
    // Steps once, or until the selection reaches the end of the list.
    void restack(bool up, bool all);
    void paintBand(QPainter& painter, const QVImpresoBanda& band, int top, int clientLeft, int clientWidth,
                   double flowOffset, const CanvasColors& colors);
    void paintItemCached(QPainter& painter, const QVImpresoItem& item, const QRect& rect);
    void paintMarks(QPainter& painter, const QVImpresoItem& item, const QRect& rect) const;
    void paintTicks(QPainter& painter, bool horizontal, int from, int start, int end, int offset, int across) const;

    QVImpresoPagina* page_ = nullptr;
    int zoom_ = 100;
    bool fondo_ = false;
    QSize virtual_;
    std::vector<QVImpresoItem*> selection_;
    TComponent* selected_ = nullptr;
    QVImpresoBanda* current_ = nullptr;
    QStringList copy_;
    QPointF copyPosition_;
    QVImpresoHandlers handlers_;
    QPointF origin_;
    std::optional<QPoint> dest_;
    QVImpresoBanda* resized_ = nullptr;
    double minY_ = 0;
    bool moving_ = false;
    bool captured_ = false;
    Qt::CursorShape cursor_ = Qt::ArrowCursor;
    std::optional<Guides> guides_;
    QImage fondoImage_;
    QHash<const QVImpresoItem*, CachedImage> cache_;
};

}  // namespace lodrix
