#pragma once
// The record form of one invoice of the VAT books: its keys, subject and
// accounts, five rate lines with withholding and total, the intra-EU, other
// and payment pages. Used from the VAT books (it saves the invoice with its
// journal lines), from the journal in memory (LoadMem/SaveMem), read-only,
// and to confirm a deletion.

#include "books/bookcolumns.h"
#include "books/readversion.h"
#include "core/ui/tstdform.h"
#include "journal/vatinvoicecalc.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;

namespace lodrix {

class TDateEdit;
class TEditBtn;
class TMaskEdit;

class TFichaLibroIva : public TStdForm {
public:
    enum Page { pageIva, pageIntra, pageOtros, pagePagos };
    enum Result { resAceptar = 1, resCancelar = 2, resBorrar = 6, resNoBorrar = 7 };

    TFichaLibroIva(TEMPRESA& company, QWidget* parent, bool newRecord);

    QString cTipo() const { return cTipo_; }
    void setCTipo(const QString& tipo);
    qint64 nRowId = 0;
    bool lBorrar = false;
    // From the VAT books: "Aceptar" saves the invoice and its journal lines.
    bool lSaveOnAccept = false;

    void Nuevo(const QDate& fAsiento = {}, const QString& asiento = {}, const QString& apunte = {},
               const QString& tipo = {}, const QString& numDoc = {});
    // An invoice read from the database or handed over by the journal.
    void Load(const books::Invoice& invoice);
    void LoadMem(const books::Invoice& invoice) { Load(invoice); }
    // The stored entry the journal read, held by the journal: the form's
    // renumbering checks it and brings it up to date (see InvoiceRequest).
    void readWithEntry(const books::EntryKey& entry, books::ReadVersion* read)
    {
        entryKey_ = entry;
        entryRead_ = read;
    }
    // The stored invoice with that row id and its payments; a given entry
    // date, number and line replace the row's. False when it is gone.
    bool Load(qint64 rowId, const QDate& fAsiento = {}, const QString& asiento = {}, const QString& apunte = {});
    // The invoice as Load(rowId) read it, checked by its save or deletion
    // (none for a new one or one the journal handed over).
    const books::Invoice& loaded() const { return record_; }
    const std::optional<books::ReadVersion>& readVersion() const { return read_; }
    books::Invoice SaveMem() const;
    // Recomputes after the user left `left`; false keeps the focus in a
    // rate field whose rate the company does not allow.
    bool Calcular(VatFieldRef left = {});
    // Enables "Aceptar" when the invoice is complete.
    bool Validar();
    void ClaveOperChange(QWidget* from = nullptr);
    // Asks for the date and number of the invoice's entry ("Generar
    // asiento"); true when accepted.
    bool GetAsiento();
    // Asks, over the shown form, whether to delete the invoice: 6 or 7.
    int confirmDeletion();
    bool AcceptChecks() override;
    // The register number change of the button's dialog; true when done.
    bool CambiarRegistro(const QString& nuevo);

    QButtonGroup* oTipo;
    QRadioButton* oSoportado;
    QRadioButton* oRepercutido;
    QCheckBox* oInversion;
    QCheckBox* oIntracomun;
    QCheckBox* oIGIC;
    QCheckBox* oISP;
    QComboBox* oClaveFactura;
    QLabel* oClaveOperLabel;
    QComboBox* oClaveOper;
    QComboBox* oClaveRegimen;
    TDateEdit* oFecha;
    TMaskEdit* oNumDoc;
    TEditBtn* oCliProv;
    QLabel* oCliProvTitulo;
    TEditBtn* oVentComp;
    QLabel* oVentCompTitulo;
    TMaskEdit* oConcepto;
    TMaskEdit* oFAsiento;
    TMaskEdit* oAsiento;
    TMaskEdit* oRegistro;
    QLabel* oAviso;
    QPushButton* oCambiarRegistro;
    TMaskEdit* oApunte;
    QPushButton* oFichaInmovilizado;
    QTabWidget* oFolder;
    struct RateLineEdits {
        TMaskEdit* base;
        TMaskEdit* tipoIva;
        TMaskEdit* iva;
        TMaskEdit* tipoRec;
        TMaskEdit* rec;
    };
    std::array<RateLineEdits, 5> oLines;
    QLabel* oTipoIvaLabel;
    QLabel* oIvaLabel;
    TMaskEdit* oTipoIRPF;
    TMaskEdit* oBaseIRPF;
    TMaskEdit* oIRPF;
    TMaskEdit* oTotalFact;
    QComboBox* oTipoOper;
    QComboBox* oEstado;
    TMaskEdit* oPlazoOper;
    TMaskEdit* oDescri;
    TMaskEdit* oOtrasFras;
    TMaskEdit* oDomicOper;
    TMaskEdit* oPoblaOper;
    TMaskEdit* oCPOper;
    QStackedWidget* oOtros;
    TEditBtn* oInmueble;
    QLabel* oInmuebleDescri;
    QTableWidget* oPagos;
    TMaskEdit* oTotalPagos;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where Tab (forward) or Shift+Tab leads from a field, when the form
    // leads it somewhere else than the next control; nullptr otherwise.
    QWidget* jumpTarget(QObject* from, bool forward);
    bool clickingCancel(const QWidget* next) const;
    void buildHeader();
    void buildIvaPage(QWidget* page);
    void buildIntraPage(QWidget* page);
    void buildOtrosPage(QWidget* page);
    void buildPagosPage(QWidget* page);
    void bindFields();
    void fillKeyLists();
    // The member states of the invoice's date, the chosen one kept.
    void refreshMemberStates();
    void IntracomunChange();
    void IGICChange();
    void InversionChange();
    bool SujetoExit(TEditBtn* edit, QLabel* title, bool subject);
    bool NumDocExit();
    bool InmuebleExit();
    void CambiarRegistroClick();
    void lockKey(bool locked);
    void showProvisionalRegistro();
    VatAmounts shownAmounts() const;
    void showAmounts(const VatAmounts& a);
    bool reverseChargeShown() const;
    QString operKey() const;
    QString regimeKey() const;
    void addPago(const books::Payment& pago);
    QList<books::Payment> pagos() const;
    void totalPagos();
    QWidget* page(Page p) const;

    TEMPRESA& company_;
    QWidget* body_ = nullptr;
    QString cTipo_ = QStringLiteral(" ");
    // A control bound to its column of LibroIva.
    struct BoundColumn {
        FieldBinding binding;
        const books::BookColumn<books::Invoice>* column;
    };
    QList<BoundColumn> fields_;
    books::Invoice record_;
    std::optional<books::ReadVersion> read_;
    books::EntryKey entryKey_;
    books::ReadVersion* entryRead_ = nullptr;
    VatAmounts shown_;  // as last computed: the "before" of an edited field
    QString inmuebleShown_;  // the premises whose situation and reference are shown
    bool registroProvisional_ = false;
    bool keyLocked_ = false;
    bool filling_ = false;
};

}  // namespace lodrix
