#pragma once
// The new-company wizard: code, name, fiscal year and plan type; the build
// of the file; the choice of the company to copy settings and chart from;
// the copy with the adaptation to the 2008 plan; the end. Three callers
// tell it apart by what they preset:
//  - the menu: nothing; the user types everything and chooses the source;
//  - the imports: a name only; the year is not asked and the wizard ends
//    once the file is built;
//  - the year-end: name and year (EMPCREAR(name, year)); the year cannot be
//    changed and the copy from the active company runs without stopping.

#include "core/ui/tform.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace lodrix {

class TEMPRESA;
class TMaskEdit;
struct NewCompanyFields;

class TCrearEmpresa : public TForm {
public:
    explicit TCrearEmpresa(QWidget* parent = nullptr);

    // Presets the caller's mode: a name alone hides the year; a name and a
    // year fix the year and take the active company as the source.
    void setCaller(const QString& name, int year);

    TEMPRESA* oEmpresa = nullptr;
    QString cDesdeEmpresa;
    bool lReCrear = false;
    // Whether Shift is held while leaving the code field.
    std::function<bool()> shiftHeld;

    QStackedWidget* oPages1 = nullptr;
    QWidget* oPage1 = nullptr;
    QWidget* oPage2 = nullptr;
    QWidget* oPage3 = nullptr;
    QWidget* oPage4 = nullptr;
    QWidget* oPage5 = nullptr;
    TMaskEdit* oCodigo = nullptr;
    QLineEdit* oNombre = nullptr;
    QLabel* oLabelEjercicio = nullptr;
    TMaskEdit* oEjercicio = nullptr;
    QRadioButton* oPymes = nullptr;     // the type's "&PYMEs"
    QRadioButton* oGeneral = nullptr;   // the type's "&General"
    QCheckBox* oAdaptarPGC = nullptr;
    QPushButton* oBtnCrear = nullptr;
    QPushButton* oBtnCancel = nullptr;
    QPlainTextEdit* oCreando = nullptr;
    QPushButton* oBtnSeguir1 = nullptr;
    QCheckBox* oImportar = nullptr;
    QListWidget* oEmpresas = nullptr;
    QCheckBox* oNuevoPGC = nullptr;
    QPushButton* oBtnSeguir2 = nullptr;
    QLabel* oImportando = nullptr;
    QPushButton* oVerificar = nullptr;
    QPushButton* oBtnSeguir3 = nullptr;
    QLabel* oLabel6 = nullptr;
    QPushButton* oBtnTerminar = nullptr;

    void CodigoChange();
    // False when the focus must stay in the code field.
    bool CodigoExit();
    void BtnCrearClick();
    void BtnSeguir1Click();
    void ImportarChange();
    void EmpresasChange();
    // "Continuar" of the source page: only with a source chosen, or the
    // import unticked.
    void SeguirChange();
    void BtnSeguir2Click();
    void VerificarClick();
    void BtnSeguir3Click();

    QString code() const;
    bool yearShown() const;
    int year() const;
    bool smallCompany() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Without a close box only "Cancelar" (page 1) or a failed build ends
    // the wizard early.
    void reject() override;

private:
    void buildPage1();
    void buildPage2();
    void buildPage3();
    void buildPage4();
    void buildPage5();
    void showPage(QWidget* page);
    NewCompanyFields fields() const;
    void fillSourceList();
    QListWidgetItem* selectedSource() const;
    void finish();
    void copyFromSource();

    QString rebuildCode_;   // the code confirmed for rebuilding
    bool built_ = false;
    bool cancellable_ = true;
    bool inCodeExit_ = false;
};

// The wizard as the company object's create method shows it; true when it
// ended with the company created, whose code is then in company.code().
bool crearEmpresa(TEMPRESA& company, const QString& name, int year);

}  // namespace lodrix
