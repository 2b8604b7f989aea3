#pragma once
// The backup window: choose the companies (page 1), the archive and the
// mail (page 2), watch the copy (page 3) and read the result (page 4).
// Pages only move forwards; the automatic backup starts at page 3.

#include "core/ui/tform.h"
#include "lifecycle/backupplan.h"
#include "lifecycle/backupwriter.h"

#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace lodrix {

class TEditBtn;

class TCopias : public TForm {
public:
    explicit TCopias(QWidget* parent = nullptr, bool automatic = false);

    bool lAutomatica = false;
    QList<BackupCandidate> aFiles;
    QStringList aEmpresas;
    bool lCancelar = false;

    QLabel* oLabel1;
    QStackedWidget* oPages1;
    QTreeWidget* oEmpresas;
    QPushButton* oButton1;  // "Selecionar todas"
    QPushButton* oBtnBmp1;  // page 1 "Continuar"
    QPushButton* oBtnBmp2;  // page 1 "Cancelar"
    QLabel* oLabel2;
    TEditBtn* oDestino;
    QCheckBox* oEMail;
    QPushButton* oBtnBmp3;  // page 2 "Continuar"
    QPushButton* oBtnBmp4;  // page 2 "Cancelar"
    QLabel* oLabel3;
    QProgressBar* oProgressBar1;
    QPushButton* oBtnBmp5;  // page 3 "Cancelar"
    QLabel* oLabel4;
    QPushButton* oBtnBmp6;  // "Terminar"

    // The save-file dialog on the current destination; empty when dismissed.
    std::function<QString(QWidget* parent, const QString& current)> chooseArchive;

    // 1 to 4.
    int page() const;
    bool copying() const { return copying_; }

    void Continuar();
    void Cancelar();
    void Button1Click();
    void DestinoBtnClick();
    void HacerCopia();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormInitialize();
    void buildPages();
    void showPage(int page);

    bool copying_ = false;
    bool started_ = false;
};

// Installs the window as the backup dialog that COPIASEG opens.
void installBackupDialog();

}  // namespace lodrix
