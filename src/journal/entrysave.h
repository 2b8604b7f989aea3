#pragma once
// Writing one journal entry in one transaction: its number, the log line,
// the audit row, the removed, changed and new lines, their invoices and
// bills and the year-end references. Works on a copy of the entry's state,
// which the model takes over only after the commit.

#include "journal/entrymodel.h"

#include <memory>

namespace lodrix {

class SqliteDataSource;
namespace books {
class Books;
class EntryEdit;
}

class EntrySave {
public:
    EntrySave(TEMPRESA& company, EntryState& state);
    ~EntrySave();
    // Throws on any error; the transaction is then rolled back.
    void run();
    // The same writes inside the caller's transaction; settle() once it
    // has committed.
    void write();
    void settle();

    // Why the entry cannot be saved at all ("" when it can).
    static QString refusal(const EntryState& state);

private:
    void number();
    bool RegistrarCambios(books::EntryEdit& edit);
    void writeLines();
    void writeInvoices();
    void writeInvoice(JournalLine& line);
    void writeBills();
    void writeBill(JournalLine& line);
    qint64 lastAuditRow() const;

    TEMPRESA& company_;
    SqliteDataSource& db_;
    std::unique_ptr<books::Books> books_;
    EntryState& s_;
};

}  // namespace lodrix
