#pragma once
// "Importar datos de otra empresa": the source company, the tables to copy,
// the copy's progress and its error rows.

#include "core/ui/tform.h"
#include "grid/gridrow.h"
#include "platform/progress.h"

#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace lodrix {

class TEMPRESA;
class TEditBrowse;

class TImportarEmpresa : public TForm, private Progress {
public:
    explicit TImportarEmpresa(QWidget* parent = nullptr);

    TEMPRESA* oEmpresa = nullptr;
    bool lSeguir = false;
    QStringList aError;

    QStackedWidget* oPages1;
    QWidget* oPage1;
    QWidget* oPage2;
    QWidget* oPage3;
    QWidget* oPage4;
    QLabel* oLabel1;
    QListWidget* oEmpresas;
    QPushButton* oBtnSeguir1;
    QPushButton* oBtnCancel;
    QLabel* oLabel2;
    QTreeWidget* oTablas;
    QPushButton* oBtnSeguir2;
    QPushButton* oBtnCancel2;
    QLabel* oImportando;
    QPushButton* oBtnTerminar;
    QPushButton* oBtnCancel3;
    TEditBrowse* oErrores;
    QPushButton* oBtnPrint;

    void BtnSeguir1Click();
    void BtnSeguir2Click();
    void BtnCancel3Click();
    void BtnPrintClick();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormInitialize();
    void endWithoutCopy();
    void showErrors();
    bool copyRunning() const;

    // The copy's progress goes to oImportando; "Cancelar" clears lSeguir.
    void setMaximum(qint64) override {}
    void setValue(qint64) override {}
    void setText(const QString& text) override;
    QString text() const override;
    void processEvents() override;
    bool cancelled() const override { return !lSeguir; }
    void setCancelHandler(std::function<void()>) override {}

    bool running_ = false;
    bool finished_ = false;
    GridRows rows_;
};

// Opens the window over the main window when the user may import into the
// active company.
void IMPORTAREMPRESA();

}  // namespace lodrix
