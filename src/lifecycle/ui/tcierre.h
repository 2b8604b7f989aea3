#pragma once
// "Proceso de cierre y apertura": the eight steps of the year-end, preset
// from the settings row, then run in order with their progress lines on the
// second page; one run per window.

#include "core/ui/tform.h"

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace lodrix {

class TEMPRESA;

class TCierre : public TForm {
public:
    explicit TCierre(QWidget* parent = nullptr);

    TEMPRESA* oEmpresa = nullptr;
    QStackedWidget* oPages1;
    QWidget* oPage1;
    QWidget* oPage2;
    QLabel* oLabel1;
    QLabel* oLabel2;
    QListWidget* oOpciones;
    QPushButton* oBtnOk;
    QPushButton* oBtnCancel;
    QLabel* oTexto;
    QPushButton* oBtnTerminar;

    void FormInitialize();
    void BtnSeguir1Click();
    void reject() override;

private:
    void addProgress(const QString& text);
};

// The menu's "&Cierre y apertura" on the active company.
void showYearEndClosing();

}  // namespace lodrix
