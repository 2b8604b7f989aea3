/*
 * Declares the workstation dialog as a TForm whose controls are public pointers, each null until
 * the dialog builds it, with one handler per control event and choices() to read the result as
 * WorkstationChoices. The pages come from private make helpers and are held by a SettingsPages
 * owned through frame_.
 */
#pragma once
// The workstation settings dialog: appearance, printer, grids and backups
// of this workstation, over the workstation settings.

#include "admin/workstationchoices.h"
#include "core/ui/tform.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTreeWidget;

namespace lodrix {

class RadioGroup;
class SettingsPages;
class TBtnBmp;
class TEditBtn;

class TConfigLocal : public TForm {
public:
    explicit TConfigLocal(QWidget* parent);
    // Declared out of line, so that frame_'s unique_ptr can be destroyed where SettingsPages is a
    // complete type; this header only forward-declares it.
    ~TConfigLocal() override;

    QTreeWidget* oTreeView1 = nullptr;
    QStackedWidget* oPages1 = nullptr;
    TBtnBmp* oOk = nullptr;
    TBtnBmp* oCancel = nullptr;
    QSlider* oTrackBar1 = nullptr;
    QLabel* oLCien = nullptr;
    QCheckBox* oDpiAware = nullptr;
    QComboBox* oEstilo = nullptr;
    TEditBtn* oFondo = nullptr;
    QCheckBox* oOcultarPanel = nullptr;
    QRadioButton* oDefaultWindows = nullptr;
    QRadioButton* oDefaultPrinter = nullptr;
    QComboBox* oImpresora = nullptr;
    QCheckBox* oSaveGrids = nullptr;
    QPushButton* oBtnRestoreGrids = nullptr;
    RadioGroup* oAvisarCopias = nullptr;
    RadioGroup* oAutoCopia = nullptr;
    TEditBtn* oDestinoCopia = nullptr;
    QCheckBox* oFecharCopia = nullptr;

    void showPage(int page);
    void FormInitialize();
    void Load();
    void Save();
    void DefaultPrinterChange();
    void FondoBtnClick();
    void TrackBar1Change();
    void BtnRestoreGridsClick();
    void AutoCopiaChange();
    void DestinoCopiaBtnClick();

    // Const: it reads the controls' current state into a WorkstationChoices without changing the
    // dialog.
    WorkstationChoices choices() const;

private:
    // Owned here and freed with the dialog.
    std::unique_ptr<SettingsPages> frame_;
    QWidget* makePage(const QString& title, const QString& help);
    void makeAppearance();
    void makePrinting();
    void makeGrids();
    void makeBackups();
};

// The dialog, modal over the main window; no company is needed.
void CONFIGLOCAL();

}  // namespace lodrix
