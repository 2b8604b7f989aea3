#pragma once
// "Diseñador de documentos": the window that edits a copy of a print form
// on the design canvas, and the install function that makes the form
// object's chooser, save-as dialog, designer and property sheet these
// windows.

#include "core/ui/tform.h"

#include "printforms/items.h"

#include <array>
#include <memory>

class QComboBox;
class QSplitter;
class QToolBar;
class QToolButton;

namespace lodrix {

class DesignCanvas;
class QVImpreso;

class QVImpresoEdit : public TForm {
public:
    explicit QVImpresoEdit(QVImpreso& form, QWidget* parent = nullptr);
    ~QVImpresoEdit() override;

    QVImpreso& oImpreso;
    // The pressed item button stays pressed after an item is placed.
    bool lMultiple = false;
    DesignCanvas& oImpresoEditor() const { return *canvas_; }

    QToolBar* oToolBar1 = nullptr;
    QToolBar* oToolBar2 = nullptr;
    QComboBox* oCombobox1 = nullptr;
    QWidget* oBevel1 = nullptr;
    QWidget* oBevel2 = nullptr;
    QWidget* oBevel3 = nullptr;
    // The ten item kinds, in button order, then "Editar fondo".
    std::array<QToolButton*, 10> aItemButtons{};
    QToolButton* oFlatBtn11 = nullptr;
    QSplitter* oSplitter1 = nullptr;
    QSplitter* oSplitter2 = nullptr;
    QAction* oSave = nullptr;
    QAction* oSaveAs = nullptr;
    QAction* oSendUp = nullptr;
    QAction* oSendDown = nullptr;
    QAction* oSendTop = nullptr;
    QAction* oSendBottom = nullptr;

    static const std::array<ItemKind, 10>& itemKinds();

    // A new item of the pressed button's kind for the band, or none.
    std::unique_ptr<QVImpresoItem> ReportAddItem(QVImpresoBanda& band, double x, double y);

    bool lModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }
    bool Save();
    bool SaveAs();

    // Closing with unsaved changes asks first.
    void reject() override;

private:
    void buildToolBars();
    void buildItemPanel();
    void itemButtonClicked(QToolButton* button);
    bool saved(bool ok, bool writeFailed);
    void updateSaveButton();

    std::unique_ptr<DesignCanvas> canvas_;
    bool modified_ = false;
};

// Installs the chooser, the save-as dialog, the designer and the property
// sheet into the form object's seams.
void installFormDesigner();

}  // namespace lodrix
