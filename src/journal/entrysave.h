#pragma once
// Writing one journal entry in one transaction: its number, the log line,
// the audit row, the removed, changed and new lines, their invoices and
// bills and the year-end references. Works on a copy of the entry's state,
// which the model takes over only after the commit.

#include "journal/entrymodel.h"

namespace lodrix {

class SqliteDataSource;

class EntrySave {
public:
    EntrySave(TEMPRESA& company, EntryState& state);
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
    void RegistrarCambios();
    void deleteRemoved();
    void updateChanged();
    void insertNew();
    void writeInvoices();
    void writeInvoice(JournalLine& line);
    void writePayments(const TIva& invoice, const ValueList& oldKey);
    void writeBills();
    void writeBill(JournalLine& line);
    void requireOwnRow(const QString& table, qint64 rowId);
    qint64 lastAuditRow() const;

    TEMPRESA& company_;
    SqliteDataSource& db_;
    EntryState& s_;
};

}  // namespace lodrix
