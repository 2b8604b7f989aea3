#pragma once
// The save of an invoice accepted in the VAT books: its LibroIva row with
// the derived columns, its payments and its generated journal lines, placed
// in its entry and the entry's other lines renumbered around them, all in
// one transaction.

#include "books/bookrecords.h"
#include "books/readversion.h"
#include "platform/outcome.h"

#include <QDate>

#include <functional>
#include <optional>

namespace lodrix {

class EntryModel;
class TEMPRESA;
namespace books {
class Books;
}

class VatInvoiceSave {
public:
    // `read`: the stored invoice as its form read it; the save refuses it
    // when another workstation changed or removed it since.
    explicit VatInvoiceSave(TEMPRESA& company, std::optional<books::ReadVersion> read = {});

    // Refused, with the text to show, when a control subaccount the invoice
    // needs is empty in the settings.
    Outcome checkControlAccounts(const books::Invoice& invoice) const;

    // AlreadyDone: the caller ran checkControlAccounts on this invoice (the
    // form does, before it asks for the entry), so the save does not again.
    enum class AccountsCheck { Run, AlreadyDone };

    // The whole save; the invoice gets its row id, register number, entry
    // number and first line. Refused, with the reason, when nothing was
    // stored: a new or changed payment dated outside the fiscal year, a
    // change other than its payments to an invoice carried over from the
    // previous year, an empty control subaccount, another invoice of the
    // same book and number in the entry, an entry that cannot be saved. Asks first
    // about the bill of a generated line it takes out. A provisional
    // register number must come empty.
    Outcome Save(books::Invoice& invoice, const Answers& answers, AccountsCheck accounts = AccountsCheck::Run);

private:
    // Why the invoice cannot go into its loaded entry ("" when it can):
    // another invoice of the same book and number is already there.
    QString twinRefusal(const books::Invoice& invoice, const EntryModel& entry) const;
    // Writes inside the caller's transaction; throws on any error.
    void SaveDiario(books::Invoice& invoice, EntryModel& entry);
    // The invoice as stored, with its payments; none for a new one.
    std::optional<books::Invoice> stored(const books::Invoice& invoice) const;
    Outcome saveCarriedOver(books::Invoice& invoice, const books::Invoice& stored);
    // The save's one transaction: the stored invoice checked as its form
    // read it, the log line, then `write`.
    Outcome inSaveTransaction(const books::Invoice& invoice, const std::function<void(books::Books&)>& write) const;

    TEMPRESA& company_;
    std::optional<books::ReadVersion> read_;
};

// The entry date first proposed for an invoice: its own date inside the
// fiscal year's calendar year, else that year's first or last day.
QDate proposedEntryDate(const QDate& invoiceDate, const QDate& fiscalYearStart);

// Whether the entry number asks for a new entry ("??????", "000000").
bool isNewEntryNumber(const QString& asiento);

}  // namespace lodrix
