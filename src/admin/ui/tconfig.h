#pragma once
// The company settings dialog: a tree of eight pages over the settings row,
// loaded and saved through the control-to-column table, and the automatic
// update switches of the program's INI file.

#include "admin/configbindings.h"
#include "core/ui/tform.h"

#include <QHash>

#include <memory>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QStackedWidget;
class QTreeWidget;
class QRadioButton;
class QPushButton;

namespace lodrix {

class RadioGroup;
class SettingsPages;
class SqliteDataset;
class TBtnBmp;
class TEMPRESA;
class TEditBtn;
class TMaskEdit;

class TConfig : public TForm {
public:
    TConfig(QWidget* parent, TEMPRESA& company, SqliteDataset& table);
    ~TConfig() override;

    TEMPRESA& oEmpresa;
    SqliteDataset& oTable;

    QTreeWidget* oTreeView1 = nullptr;
    QStackedWidget* oPages1 = nullptr;
    TBtnBmp* oOk = nullptr;
    TBtnBmp* oCancel = nullptr;
    // Page 1
    TMaskEdit* oNombre = nullptr;
    QLineEdit* oEjercicio = nullptr;
    RadioGroup* oTipoConta = nullptr;
    QLineEdit* oAnterior = nullptr;
    QLineEdit* oNombreAnterior = nullptr;
    QPushButton* oBtnSel = nullptr;
    QLineEdit* oSiguiente = nullptr;
    QLineEdit* oNombreSiguiente = nullptr;
    // Page 2
    TMaskEdit* oCPostal = nullptr;
    TEditBtn* oDomicilio = nullptr;
    TEditBtn* oEMail = nullptr;
    TEditBtn* oWeb = nullptr;
    // Page 7
    QFontComboBox* oFuente = nullptr;
    QCheckBox* oImpTitulo = nullptr;
    QLineEdit* oTitulo = nullptr;
    // Page 8
    QRadioButton* oActualizar = nullptr;
    QRadioButton* oNoActualizar = nullptr;
    QComboBox* oPeriodoActualizar = nullptr;
    QPushButton* oBtnActualizar = nullptr;

    // A bound control by its name ("oCtaIVASop"), nullptr when none.
    QWidget* control(const QString& name) const { return controls_.value(name); }
    void showPage(int page);

    void FormInitialize();
    void Load();
    void Save();

    bool ValidEMail();
    bool ValidWeb();
    void BtnSelClick();
    void SetAnterior(const QString& code);
    void SetSiguiente(const QString& code);
    void ActualizarChange();
    void BtnActualizarClick();
    void TipoContaChange(int entry, int previous);
    void DomicilioBtnClick();
    void EMailBtnClick();
    void WebBtnClick();

private:
    std::unique_ptr<SettingsPages> frame_;
    QWidget* makePage(const QString& title, const QString& help);
    void makeGeneral();
    void makeFiscal();
    void makeAccounts();
    void makeRates();
    void makeStock();
    void makeExternal();
    void makeVarious();
    void makeUpdates();
    TMaskEdit* codeEdit(QWidget* parent, const QString& name);
    template <class W>
    W* bind(const QString& name, W* widget);
    ConfigValues controlValues() const;
    void setControlValues(const ConfigValues& values);

    QHash<QString, QWidget*> controls_;
    QString storedPlan_;
};

// The dialog as the company object's settings hook: true when accepted.
bool runSettingsDialog(TEMPRESA& company, SqliteDataset& config);

}  // namespace lodrix
