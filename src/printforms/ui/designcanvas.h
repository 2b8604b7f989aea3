#pragma once
// What the designer window asks of the canvas it shows: the canvas installs
// its maker here, so the window and the canvas are built and tested apart.

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace lodrix {

class QVImpreso;
class QVImpresoBanda;
class QVImpresoItem;
class TComponent;

class DesignCanvas {
public:
    virtual ~DesignCanvas() = default;

    virtual QWidget* widget() = 0;

    virtual int nZoom() const = 0;
    virtual void SetZoom(int percent) = 0;
    // Background mode: only the page background is shown and edited.
    virtual bool lFondo() const = 0;
    virtual void SetFondo(bool on) = 0;

    virtual void SendUp() = 0;
    virtual void SendDown() = 0;
    virtual void SendTop() = 0;
    virtual void SendBottom() = 0;

    // Asked when the user clicks inside a band (position in mm): the item to
    // place there, or none. The canvas appends it to the band.
    std::function<std::unique_ptr<QVImpresoItem>(QVImpresoBanda& band, double x, double y)> OnAddItem;
    // Raised when the selection changes, with the selected objects (items, or
    // the band or page that was clicked).
    std::function<void(const std::vector<TComponent*>& selected)> OnSelectItem;
    // Asked before the selected items are deleted: false keeps them; no
    // handler counts as yes.
    std::function<bool(const std::vector<QVImpresoItem*>& items)> OnDeleteItem;
    // Raised on every change the canvas makes to the form.
    std::function<void()> OnChanged;
};

// Makes the canvas on the form's first page, as a child of `parent`.
using DesignCanvasMaker = std::function<std::unique_ptr<DesignCanvas>(QVImpreso& form, QWidget* parent)>;
// Empty until the canvas installs itself; the designer shows a placeholder then.
DesignCanvasMaker& designCanvasMaker();

}  // namespace lodrix
