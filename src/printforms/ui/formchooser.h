#pragma once
// "Elija un formato de impresión": the forms of one family, to print one
// or to modify, delete or create forms.

#include "core/ui/tform.h"

#include "printforms/impreso.h"

class QCheckBox;
class QMenu;

namespace lodrix {

class XListViewSimple;

class QVImpresoSelect : public TForm {
public:
    explicit QVImpresoSelect(QVImpreso& form, QWidget* parent = nullptr);

    QVImpreso& oImpreso;
    bool lContextMenu = true;
    XListViewSimple* oImpresos = nullptr;
    QWidget* oBevel1 = nullptr;
    QPushButton* oBtnOk = nullptr;
    QPushButton* oBtnCancel = nullptr;
    QList<QCheckBox*> aOpciones;

    // Fills the list with the family's forms.
    void Load();
    // Loads the chosen form, keeps the options and closes.
    void BtnOkClick();
    void Edit();
    void Delete();
    void Add();
    // The list's context menu (owned by the caller).
    std::unique_ptr<QMenu> contextMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool ctrlKey(QKeyEvent* event);
    const FormatoEntry* selected() const;
    bool deletable() const;
    void loadSelected();
    // Fills the list again and selects the form now loaded.
    void reloadAtCurrentForm();

    QList<FormatoEntry> entries_;
};

}  // namespace lodrix
