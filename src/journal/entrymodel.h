#pragma once
// One journal entry held in memory while it is edited: its lines with their
// invoices and bills, the removed lines, the snapshot for the audit text and
// the totals. The journal window shows it; the save writes it whole.

#include "books/readversion.h"
#include "journal/journalline.h"
#include "journal/entrysearch.h"
#include "journal/journalforms.h"
#include "platform/outcome.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace lodrix {

class TEMPRESA;

// What the save needs and changes; copied whole so a failed save leaves the
// entry as it was.
struct EntryState {
    QDate fecha;                         // the date field
    QString asiento = QStringLiteral("??????");  // the number field
    QList<JournalLine> aApuntes;
    QList<RemovedLine> aBorrados;
    QList<JournalLine> aAnterior;  // the lines as first loaded
    QDate dFecha;                  // the entry aAnterior belongs to
    QString cAsiento;
    qint64 nRegistroDatos = 0;  // the audit row written since the load
    bool lModificado = false;
    // The stored entry (fecha, asiento) as this window last read or wrote
    // it: its save refuses when another workstation changed it since.
    books::ReadVersion leido;
};

// The cells of a row the grid hands over.
struct LineCells {
    QString cuenta;
    QString dh;
    QString concepto;
    Amount debe;
    Amount haber;
    QString ctrl347;  // the 347 cell
    QString punteo;

    bool operator==(const LineCells&) const = default;
};

class EntryModel {
public:
    explicit EntryModel(TEMPRESA& company);

    TEMPRESA& company() const { return company_; }
    EntryState& state() { return s_; }
    const EntryState& state() const { return s_; }
    const QList<JournalLine>& lines() const { return s_.aApuntes; }
    QList<JournalLine>& lines() { return s_.aApuntes; }
    int lineCount() const { return int(s_.aApuntes.size()); }

    Amount nDebe() const { return nDebe_; }
    Amount nHaber() const { return nHaber_; }
    Amount nSaldo() const { return nDebe_ - nHaber_; }
    bool isBalanced() const { return nSaldo().isZero(); }
    bool lModificado() const { return s_.lModificado; }
    void setModificado(bool modified) { s_.lModificado = modified; }

    // Loads entry (date, number); reloading the same entry keeps its snapshot
    // and audit row. The number becomes "??????" when it lies past the date's
    // last entry.
    void Load(const QDate& fecha, const QString& asiento);
    void Load() { Load(s_.fecha, s_.asiento); }
    // The next or previous entry after the one in the fields (the last or
    // first of the journal with `extreme`); loads it and says whether there was one.
    bool Siguiente(bool last = false);
    bool Anterior(bool first = false);

    // The search of the advanced-search panel: loads the entry of the first
    // line found and returns that line's number; with no field filled it
    // goes to the journal's first entry. BuscarSiguiente goes on after the
    // line `apunte` of the entry shown. `found` is refused, with the text
    // to show, when nothing was found.
    std::optional<QString> Buscar(const SearchCriteria& criteria, Outcome& found);
    std::optional<QString> BuscarSiguiente(const QString& apunte, Outcome& found);

    // Places a line for generated lines at nPos (mode by reference: 0 reuse,
    // 1 append, 2 insert).
    JournalLine& AddLinea(int nPos, int& nModo, const QString& cTipo = {}, const QString& cNumDoc = {});
    // Numbers the line at nPos: appended (1) or inserted (2).
    void Renumerar(int nPos, int nModo);

    enum class EditAnswer { Refuse, Handled, Edit };
    // Whether the row may be edited; a generated invoice line opens its
    // invoice instead (unless Ctrl is held).
    // Handled: `invoice` gets Iva's outcome, to be shown (or its question
    // asked and Iva called again).
    EditAnswer EditLin(int row, bool inserting, bool ctrlHeld, JournalForms& forms, Outcome* invoice = nullptr);
    // The cells of the row about to be edited: an existing line's own, or
    // the ones a new row starts with (appended, or inserted blank at row).
    LineCells LineasEditing(int row, bool newRow = false) const;
    // A row accepted by the grid: nNewRecord 1 appended, 2 inserted, 0 existing.
    bool SaveLin(int row, int nNewRecord, const LineCells& cells);
    // The delete key on a row, once its questions are answered (the
    // removal, then the bill of each stored line it takes); done when a
    // line was removed.
    Outcome BorraLin(int row, JournalForms& forms, const Answers& answers);
    // Keys "3"/"5": toggles the 347 mark of a row.
    bool toggle347(int row);

    // The invoice of a row (task, key "I" or editing a generated line); mode
    // is the grid's new-row state. A generated line it takes out that has a
    // stored bill asks about the bill; called again with the answer, the
    // invoice typed is placed without opening its form again.
    Outcome Iva(int row, int mode, JournalForms& forms, const Answers& answers);
    // Places an invoice of the VAT books in the entry: over its generated
    // lines, else after the last line; an invoice edited by hand in the
    // journal ("i") keeps its lines and only its record is held. Asks, as
    // Iva does, about the bill of a line it takes out.
    Outcome placeInvoiceOfBook(const books::Invoice& invoice, const Answers& answers);

    // The bill of an existing row (task, key "C").
    bool Cartera(int row, JournalForms& forms);

    // Cell validators; the subaccount is expanded in place.
    struct CuentaCheck {
        bool accepted = false;
        QString titulo;
        QString dh;  // the nature proposed for D/H, empty when it stays
    };
    CuentaCheck ValidCuenta(QString& code, bool toSaveButton) const;
    // The concept typed, replaced by a concept's text when it is a code.
    bool ValidConcepto(QString& text, bool& replaced) const;
    // Keeps only the amount of the chosen side; false for a D/H that is neither.
    static bool ValidLinea(LineCells& cells);

    // Writes the entry (balanced, numbered, audited) in one transaction; with
    // reload the entry is read back. Refused, with the reason when there is
    // one to show, when nothing was stored.
    Outcome BtnSaveClick(bool reload = false);

    // Deletes the entry shown with its invoices (after two questions, and a
    // third about its bills), then shows the next entry, else the previous
    // one, else a new one.
    Outcome Borrar(const Answers& answers);
    // Copies the balanced entry, with copies of its invoices, as a new entry
    // of `target` (which must lie in the fiscal year); shows the copy.
    Outcome Copiar(const QDate& target);
    // A new entry dated today.
    void Nuevo();

    // The condition of the entry in the fields.
    QString Where() const;

    void recomputeTotals();

private:
    friend class EntrySave;
    bool loadNeighbour(bool forward, bool extreme);
    // Runs an edit of the lines with the answers given so far; when a line
    // it removes needs a question answered first, the edit is undone and
    // the question returned.
    Outcome asking(const Answers& answers, const std::function<Outcome()>& edit);
    void placeInvoiceOfBook(const books::Invoice& invoice);
    void removeLine(int row, std::optional<books::Invoice> iva);
    void markGroupChanged(int row);
    QString subaccountTitle(const QString& code, bool* ctrl347 = nullptr) const;
    void placeInvoice(int p, int mode, const books::Invoice& invoice);
    void holdStoredInvoice(int row);
    int groupStart(int row) const;
    int groupEnd(int row) const;
    void billOfRemovedLine(const JournalLine& line, RemovedLine& removed);
    bool inFiscalYear() const;

    TEMPRESA& company_;
    EntryState s_;
    SearchCondition cBuscar_;
    const Answers* answers_ = nullptr;   // while an edit runs asking
    std::optional<Outcome> question_;    // the first question it needs
    std::optional<books::Invoice> typedInvoice_;   // Iva's form answer, while a question about it is out
    std::optional<std::optional<books::Invoice>> invoiceDeletion_;   // BorraLin's, likewise
    Amount nDebe_;
    Amount nHaber_;
};

}  // namespace lodrix
