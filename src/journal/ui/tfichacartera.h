#pragma once
// The bill form: opened from the portfolio it saves its row (and, for a new
// bill, may post it in the journal); opened from a journal line it only
// hands the bill back, and the journal writes it with the entry.

#include "books/bookrecords.h"
#include "books/readversion.h"
#include "core/ui/tstdform.h"
#include "journal/journalforms.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace lodrix {

class TDateEdit;
class TEditBtn;
class TMaskEdit;

class TFichaCartera : public TStdForm {
public:
    TFichaCartera(const RecordContext& context, QWidget* parent = nullptr);

    QString cTipo() const { return cTipo_; }
    // Sets the caption too: "Cartera a cobrar" or "Cartera a pagar".
    void setCTipo(const QString& tipo);

    // (dFAsiento, cAsiento, cApunte, cKind, cNumDoc, cSujeto, cConcepto,
    // nImporte): with a date the bill hangs on that journal line; without,
    // the kind is the portfolio's.
    void Nuevo(const ValueList& initialValues = {}) override;
    void Load() override;
    void LoadMem(const books::Bill& bill);
    books::Bill SaveMem() const;
    // Writes the bill through the books, with the audit row its list keeps.
    bool Save() override;
    bool savesOwnRow() const override { return true; }
    bool AcceptChecks() override;

    // Leaving the key fields of a new bill: false when the same bill exists.
    bool KeyExit();
    bool SujetoExit();
    bool BancoExit();
    bool ConceptoExit();
    bool EstadoExit();
    // "Aceptar" follows the required fields.
    void updateOk();
    // The "Generar asiento" question of a new bill; false when the posting
    // cannot be made as asked (the form stays open).
    bool GetAsiento();
    // Double click on the stamp.
    void QuitarPagado();

    QDate dFAsiento;
    QString cNAsiento;
    QString cApunte;
    bool lGenAsiento = false;
    qint64 nRowId = 0;

    QRadioButton* oCobrar;
    QRadioButton* oPagar;
    TDateEdit* oFecha;
    TMaskEdit* oNumDoc;
    TMaskEdit* oNEfecto;
    QComboBox* oTipoEfecto;
    TDateEdit* oVto;
    TEditBtn* oSujeto;
    QLineEdit* oNombreSujeto;
    TEditBtn* oBanco;
    QLineEdit* oNombreBanco;
    TEditBtn* oConcepto;
    TMaskEdit* oImporte;
    TEditBtn* oEstado;
    QLineEdit* oNombreEstado;
    QLabel* oPagado;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(const books::Bill& bill);
    void lockKey();
    void applyRights();
    bool isNewBill() const { return nRowId == 0 && lNewRecord(); }

    QString cTipo_ = QStringLiteral(" ");
    QString nRemesa_;
    QString pRemesa_;
    QString ctaEfectos_;
    bool lPagado_ = false;  // the stamp shows
    // The stored bill as Load() read it: its save refuses when another
    // workstation changed or removed it since.
    std::optional<books::ReadVersion> read_;
};

// The bill form over a journal line, for the journal window.
std::optional<BillAnswer> editBillInForm(TEMPRESA& company, const BillRequest& request, QWidget* parent);

}  // namespace lodrix
