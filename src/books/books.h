#pragma once
// The one gate every write to the books passes: the journal (Diario), the
// VAT books (LibroIva) and their payments (PagosIva), the bills portfolio
// (Cartera) and the line pointers of the depreciation schedule
// (Amortizaciones). It writes only inside the caller's open transaction,
// applies the entries' rules (entryrules.h) to every line it writes, throws
// Error on anything it refuses or the file refuses, and never asks the
// user: the caller rolls back. An entry's lines change only through an
// edit (EntryEdit), whose commit settles the entry.

#include "core/fiscalyear.h"

#include "books/bookcolumns.h"
#include "books/entryrules.h"
#include "books/readversion.h"

#include <memory>
#include <optional>
#include <utility>

namespace lodrix {

class SqliteDataSource;
class TEMPRESA;

namespace books {

// Where the books write their audit rows ("New", "Upd", "Del").
class AuditSink {
public:
    virtual ~AuditSink() = default;
    virtual void record(const QString& operation, const QString& table, const QString& key, const QString& info) = 0;
};

// The company's audit register (RegistroDatos), as TEMPRESA::REGISTRAR keeps it.
class CompanyAudit final : public AuditSink {
public:
    explicit CompanyAudit(TEMPRESA& company) : company_(company) {}
    void record(const QString& operation, const QString& table, const QString& key, const QString& info) override;

private:
    TEMPRESA& company_;
};

// For files that keep no audit of their own writes (a copy being built).
class NoAudit final : public AuditSink {
public:
    void record(const QString&, const QString&, const QString&, const QString&) override {}
};

// A stored line taken out of an entry, with what hung on it.
struct LineRemoval {
    qint64 rowId = 0;  // 0: the line was never stored
    QString apunte;    // its stored number
    qint64 invoiceRowId = 0;  // its invoice, deleted with it
    qint64 billRowId = 0;     // its bill, deleted with it
    bool unlinkBill = false;  // its bill stays in the portfolio without a line
};

// A line of a rewritten entry: a stored one (rowId set) changed, perhaps
// renumbered from storedApunte, or a new one (rowId 0).
struct LineChange {
    Line line;
    QString storedApunte;  // empty for a new line
};

// What an entry deleted whole does with its bills.
enum class EntryBills { Delete, Unlink };

// How a line put into a stored entry is numbered.
enum class LineNumbering {
    // After the entry's last line: its number + 2, "000002" in an empty entry.
    Appended,
    // At a given number: the line there and the run of lines after it
    // whose numbers would collide move up by one, the last first, taking
    // what hangs on them along.
    Inserted,
    // Under the number the line holds, which the caller knows to be free
    // (a file being imported line by line): no look at the entry.
    AsNumbered,
};

// The side, tick and 347 mark a line is stored with as a file gives them
// (an empty mark, a subaccount's own "N", another product's codes), which a
// typed line would store as "D"/"H", " " and "S"/" ".
struct LineCodes {
    QString dh;
    QString punteo;
    QString ctrl347;
};

// What the entry held when its edit opened.
enum class EntryStart {
    Stored,
    // Nothing: while the edit only adds lines, their sums are the entry's
    // and the commit reads nothing back.
    Empty,
};

class Books;

// An edit of one entry's lines. Every writer changes lines through one, and
// its commit settles the entry once: the balance policy its writer named,
// then the entry's audit rows. Each line is numbered, checked against the
// line limit and the fiscal year as it is written, since the entry's key
// must stay unique after every statement. An edit is opened inside its
// caller's transaction; one dropped without its commit leaves nothing of
// what it wrote (an entry never stays unsettled), and when no error is on
// its way that is a fault of its writer, reported as the guard of the book
// tables reports a stray write (a debug build stops there).
class EntryEdit {
public:
    EntryEdit(EntryEdit&& other) noexcept;
    EntryEdit& operator=(EntryEdit&& other) noexcept;
    ~EntryEdit();

    const EntryKey& key() const { return key_; }

    // Adds a line numbered by the rule. The line gets its number and row id.
    void add(Line& line, LineNumbering numbering = LineNumbering::Appended);
    // Adds a line under its own number with the codes as read (an import, a
    // copy from another company). The line gets its row id.
    void add(Line& line, const LineCodes& codes);
    // Adds lines the program generates (the year-end's entries, the
    // verification's balancing line) under the numbers they hold, those
    // without one appended after the one before, with only account, side,
    // text and amounts: the 347 mark, tick, link and document keep the
    // table's defaults, as those lines have always had them.
    void addGenerated(QList<Line>& lines);
    // Rewrites the stored line (row id set) whole with the codes as read;
    // throws when it is gone.
    void rewrite(const Line& line, const LineCodes& codes);
    // The journal window's save: the removed lines go (with their invoices
    // and bills, which must belong to this entry), the changed ones are
    // rewritten from the last up (each renumbered one takes what hangs on it
    // along), the new ones are inserted under the numbers they hold. Changed
    // and new lines get their row ids.
    void replace(const QList<LineRemoval>& removed, QList<LineChange>& lines);
    void remove(qint64 rowId);
    // Removes the lines of an invoice's group (generated and hand-edited
    // alike); the other lines stay and keep their numbers.
    void removeInvoiceLines(const QString& bookType, const QString& numDoc);
    // Gives the stored line another number; what hangs on it moves along.
    void renumber(qint64 rowId, const QString& from, const QString& to);
    // Makes room for `count` lines replacing a block of the entry's stored
    // lines, as numberReplacingBlock() places them: the lines after the block
    // that must move are renumbered, the last first, what hangs on them
    // along. Refused past 999999 (naming the entry) before anything moves.
    BlockNumbers makeRoomForBlock(qint64 before, const QList<qint64>& block, qint64 first, qsizetype count,
                                  const QList<NumberedLine>& after);

    // An audit row of the entry ("New", "Upd") the commit writes, in the
    // order given, under the entry's key or the one the user knew it by.
    void audit(const QString& operation, const QString& info = {}, const std::optional<EntryKey>& under = {});

    // Settles the entry by its policy: Balanced throws when it does not
    // balance; BalancingLine writes a line for the difference on the
    // balancing account (refused when none is set) and returns it. Then the
    // audit rows. Once only.
    std::optional<Line> commit();

private:
    friend class Books;
    EntryEdit(Books& books, const EntryKey& key, BalancePolicy policy, const QString& balancingAccount,
              EntryStart start);
    // A change other than an added line: the commit reads the entry back.
    void changed() { summed_ = false; }
    // Undoes what the edit wrote when it was dropped without its commit.
    void drop() noexcept;

    struct AuditRow {
        QString operation;
        QString info;
        EntryKey key;
    };

    Books* books_;
    EntryKey key_;
    BalancePolicy policy_;
    QString balancingAccount_;
    EntryCheck added_;
    bool summed_;
    QList<AuditRow> audits_;
    bool committed_ = false;
    bool commitTried_ = false;  // a commit that failed is no forgotten one
    qint64 savepoint_ = 0;  // what the edit wrote is undone back to it
    int exceptionsAtStart_ = 0;
};

class Books {
public:
    // Audit rows go to `audit`, their table names followed by `auditMark`
    // ("*" for imports, "!" for the year-end).
    Books(SqliteDataSource& db, AuditSink& audit, QString auditMark = {});
    // The company's file and its audit register.
    explicit Books(TEMPRESA& company, QString auditMark = {});
    ~Books();
    Books(const Books&) = delete;
    Books& operator=(const Books&) = delete;

    SqliteDataSource& db() const { return db_.source(); }

    // --- Entries and lines
    // The number a new entry of that date takes: one above the date's highest.
    QString nextEntryNumber(const QDate& fecha) const;
    // The number the next line appended to the stored entry takes.
    QString appendedLineNumber(const EntryKey& key) const;
    // Opens an edit of the entry's lines, settled at its commit by `policy`
    // (a balancing line goes on `balancingAccount`).
    EntryEdit editEntry(const EntryKey& key, BalancePolicy policy, const QString& balancingAccount = {},
                        EntryStart start = EntryStart::Stored);
    // Stores a whole new entry in one edit: numbered when its number is
    // empty or starts with "?", its lines numbered Appended when they have
    // no number. Refused as EntryCheck refuses (the balance, the date, a
    // line number that is not six digits). The lines get their row ids.
    void postEntry(Entry& entry);
    // The lines of an entry, in number order.
    QList<Line> lines(const EntryKey& key) const;
    // Throws when the stored entry does not balance.
    void requireBalanced(const EntryKey& key) const;
    // Deletes the entry's lines, its invoices (with their payments and
    // audit rows) and deletes or unlinks its bills.
    void deleteEntry(const EntryKey& key, EntryBills bills);
    // Every row pointing at a line of the entry (its invoice, its bill, a
    // depreciation row) moves from the line's old number to its new one.
    // Lines only move up: callers move the highest first.
    void moveLinePointers(const EntryKey& key, const QString& from, const QString& to);
    // The narrow setters of one line, by row id.
    void setTick(qint64 lineRowId, const QString& tick);
    void set347Mark(qint64 lineRowId, bool counts);
    void setLink(const EntryKey& key, const QString& apunte, const QString& enlace, const QString& numDoc);

    // --- What a window read, checked in its save's transaction before it writes
    // Each throws, with the words for the user (code kChangedElsewhereCode),
    // when the books no longer hold what the window read.
    void requireEntryAsRead(const EntryKey& key, const ReadVersion& read) const;
    void requireInvoiceAsRead(const Invoice& invoice, const ReadVersion& read) const;
    void requireBillAsRead(const Bill& bill, const ReadVersion& read) const;
    // A line shown by a listing (the statement's marks): still stored at its
    // row id in its entry, under its number, account, text and amounts.
    void requireLineAsShown(const EntryKey& key, const Line& shown) const;

    // The audit row of a whole entry ("New", "Upd", "Del") under its key
    // "dd/mm/aaaa,nnnnnn"; its lines are audited only through it.
    void auditEntry(const QString& operation, const EntryKey& key, const QString& info = {});

    // --- Invoices
    std::optional<Invoice> invoice(qint64 rowId) const;
    // The invoice that points at the line, with its payments.
    std::optional<Invoice> invoiceAt(const EntryKey& key, const QString& apunte) const;
    QList<Payment> payments(const InvoiceKey& key) const;
    // The register number the next received invoice of the fiscal year takes.
    QString nextRegistro() const;
    // Points the invoice at its first line and writes it: a received
    // invoice without register number takes the next one; a new row is
    // inserted ("New"), a stored one gets only its changed columns ("Upd"
    // with them); its payments are rewritten, those under a former key
    // removed. The invoice gets its row id.
    void placeInvoice(Invoice& invoice, const EntryKey& key, const QString& apunte);
    // Writes the invoice as it is (no pointer, no register number given);
    // insert or update as placeInvoice().
    void writeInvoice(Invoice& invoice);
    // Deletes the invoice (its payments first when it is cash-basis) with a
    // "Del" audit row of its values; throws when it is gone.
    void deleteInvoice(qint64 rowId);
    // Gives the received invoice of key `invoice` register number `to`,
    // its payments along, with an "Upd" audit row.
    void changeRegistro(const InvoiceKey& invoice, const QString& to);
    // The receipt code the tax agency gave the invoice.
    void setReceiptCode(qint64 invoiceRowId, const QString& csv);

    // --- Bills
    std::optional<Bill> bill(qint64 rowId) const;
    std::optional<Bill> billAt(const EntryKey& key, const QString& apunte) const;
    // Points the bill at its line and writes it (insert or update, audited
    // as invoices are). The bill gets its row id.
    void placeBill(Bill& bill, const EntryKey& key, const QString& apunte);
    void writeBill(Bill& bill);
    // Deletes the bill with a "Del" audit row of its values; throws when it is gone.
    void deleteBill(qint64 rowId);
    // The entry's bills (or the one on a line) stay in the portfolio without a line.
    void unlinkBills(const EntryKey& key, const QString& apunte = {});
    void setBillPaid(qint64 billRowId, bool paid);
    // Takes the bill mark off the line the bill of that type points at.
    void clearBillMark(const EntryKey& key, const QString& apunte, const QString& billType);

    // --- Depreciation rows
    void pointDepreciation(const DepreciationPointer& row);
    // The rows posted on the entry return to "not posted".
    void unpostDepreciation(const EntryKey& key);

    // --- The bill form's save: only the columns it edits, audited as its list audits
    // Writes those columns of the bill (a new row leaves the others to their
    // defaults); a column counts as changed when its stored value differs at
    // all, an empty text over NULL too, and an empty date is NULL. An "Upd"
    // audit row lists the changes under `auditKey`. The bill gets its row id.
    void writeBillColumns(Bill& bill, const QStringList& columns, const QString& auditKey);

    // --- For the year-end, the company copy, the 347 marks and the depreciation schedule
    // An invoice pointed at its entry's line again (the verification's correction).
    void pointInvoice(qint64 invoiceRowId, const QString& apunte);
    // Deletes every invoice of the key (as deleteInvoice()) and whatever
    // payments stay stored under it; the number of invoices deleted.
    int deleteInvoices(const InvoiceKey& key);
    // The date of the operation, which the invoice's own form does not write.
    void setOperationDate(qint64 invoiceRowId, const QDate& fechaOper);
    // The 347 marks of a subaccount's lines after its own mark changed: every
    // line of it blank, then the lines given (by row id) marked.
    void set347Marks(const QString& cuenta, const QList<qint64>& markedLines);
    // One period of an asset's depreciation schedule.
    struct ScheduledQuota {
        QDate fecha;
        Amount cuota;
    };
    // Writes the asset's schedule, periods numbered from 1: a period not
    // posted yet takes its date and quota, a missing one is added, those not
    // posted past the last go. A posted period keeps its date and quota too.
    void writeDepreciationSchedule(const QString& asset, const QList<ScheduledQuota>& quotas);
    // Deletes the asset's whole schedule, posted periods too.
    void deleteDepreciationSchedule(const QString& asset);
    // An invoice copied from another company, inserted as it is ("New")
    // with its operation date and its payments.
    void insertCopiedInvoice(Invoice& invoice, const QDate& fechaOper);
    // One period of a depreciation schedule copied from another company.
    struct CopiedPeriod {
        DepreciationPointer row;
        Amount cuota;
    };
    // The asset's schedule becomes the copied periods (in period order):
    // each written over the one of its number, those past the last deleted.
    // A null pointer text is stored NULL, as the source holds it.
    void copyDepreciationSchedule(const QString& asset, const QList<CopiedPeriod>& periods);
    // Writes the stored invoice's changed columns as writeInvoice() does,
    // its payments left as they are (the verification's recalculated figures).
    void writeInvoiceFigures(Invoice& invoice);

    // --- For the subaccount transfer, the adaptation to the 2008 plan and a new company's copy
    // Every posting of a subaccount moves to another: the journal lines on
    // it, the invoices of which it is the party or the counterpart, the bills
    // of which it is the subject or the bank. The number of rows moved.
    qint64 transferSubaccount(const QString& source, const QString& target);
    // Each depreciation row's asset account becomes what `convert` makes of
    // it; a row it gives nothing for, or the same code, is left as it is.
    void recodeDepreciationAssets(const std::function<QString(const QString&)>& convert);
    // Every depreciation row of the company attached as `sourceAlias`, its
    // line pointers as they stand there.
    void copyDepreciationRows(const QString& sourceAlias);

    // --- For the year generator (tools/lodrix-gen)
    // A new invoice pointed at its line and inserted with its payments, as
    // it is: no register number given, no audit row, no look at what the
    // file holds under its key (a generated year holds nothing there yet).
    void insertGeneratedYearInvoice(Invoice& invoice, const EntryKey& key, const QString& apunte);

private:
    // The line writes of an edit, which settles the entry at its commit.
    friend class EntryEdit;
    void insertLine(const EntryKey& key, Line& line, LineNumbering numbering);
    void insertGeneratedLines(const EntryKey& key, QList<Line>& lines);
    // Inserts the line under its own number, or rewrites the stored one
    // (row id set) whole, with those codes.
    void writeLineAsRead(const EntryKey& key, Line& line, const LineCodes& codes);
    void rewriteEntry(const EntryKey& key, const QList<LineRemoval>& removed, QList<LineChange>& lines);
    // Rewrites one stored line by row id; throws when it is gone. A line
    // renumbered from storedApunte takes what hangs on it along.
    void updateLine(const EntryKey& key, const Line& line, const QString& storedApunte = {});
    void deleteLine(qint64 rowId);
    void deleteInvoiceLines(const EntryKey& key, const QString& bookType, const QString& numDoc);
    void renumberLine(const EntryKey& key, qint64 rowId, const QString& from, const QString& to);
    BlockNumbers makeRoomForBlock(const EntryKey& key, qint64 before, const QList<qint64>& block, qint64 first,
                                  qsizetype count, const QList<NumberedLine>& after);
    // Each edit writes inside a savepoint of its own, released once it and
    // every edit opened after it have committed; a dropped one rolls back
    // to it, and the edits opened after it go with it.
    qint64 openEditSavepoint();
    void releaseEditSavepoint(qint64 id);
    // Whether there was something of the edit's to roll back.
    bool rollBackEditSavepoint(qint64 id) noexcept;
    // `written`, when given, holds every line written into an entry that
    // held none before, which spares reading them.
    std::optional<Line> settleEntry(const EntryKey& key, BalancePolicy policy, const QString& balancingAccount,
                                    const EntryCheck* written);

    // The connection as the books use it: each statement runs inside the
    // owner's scope, which the guard of the book tables asks of a writer.
    class Statements {
    public:
        explicit Statements(SqliteDataSource& db) : db_(db) {}
        SqliteDataSource& source() const { return db_; }
        void Execute(const QString& sql, const ValueList& params = {}) const;
        Value QueryValue(const QString& sql, const Value& defaultValue = {}, const ValueList& params = {}) const;
        Row QueryRow(const QString& sql, const ValueList& params = {}) const;
        QList<Row> QueryArray(const QString& sql, const ValueList& params = {}) const;
        qint64 LastInsertRowId() const;
        int Changes() const;

    private:
        SqliteDataSource& db_;
    };

    template <class Record>
    void writeRecord(const ColumnMap<Record>& map, Record& record, const QString& auditKey);
    // Whether an empty value written over a NULL column counts as a change.
    enum class EmptyOverNull { Unchanged, Changed };
    // Inserts the row (rowId 0, then set) with `insert`, or writes over the
    // stored row the named columns that changed; audited either way.
    void writeRow(const QString& table, const QStringList& names, const ValueList& values, const QString& insert,
                  qint64& rowId, const QString& auditKey, EmptyOverNull emptyOverNull);
    void writePayments(const Invoice& invoice, const std::optional<InvoiceKey>& formerKey);
    void requireOwnRow(const QString& table, qint64 rowId, const EntryKey& key) const;
    // Throws when a line of the entry would be dated outside the company's
    // fiscal year, whose books are the only ones this file keeps.
    void requireInFiscalYear(const EntryKey& key);
    void makeRoom(const EntryKey& key, const QString& number);
    // Inserts the line under its own number, which must be six digits.
    void storeLine(const EntryKey& key, Line& line);
    // The debits and credits of the stored entry, and its last line number.
    std::pair<EntryCheck, QString> storedAmounts(const EntryKey& key) const;
    void audit(const QString& operation, const QString& table, const QString& key, const QString& info);

    Statements db_;
    std::unique_ptr<AuditSink> ownAudit_;
    AuditSink& audit_;
    QString auditMark_;
    std::optional<FiscalYear> fiscalYear_;  // read once, at the first line written
};

// "Tipo,Fecha,NumDoc": the audit key of an invoice; a bill's adds NEfecto.
QString invoiceAuditKey(const Invoice& invoice);
QString billAuditKey(const Bill& bill);

// --- Readers, for the forms and engines that read the books without writing them
std::optional<Invoice> readInvoice(SqliteDataSource& db, qint64 rowId);
// The invoice that points at the line, with its payments.
std::optional<Invoice> readInvoiceAt(SqliteDataSource& db, const EntryKey& key, const QString& apunte);
std::optional<Bill> readBill(SqliteDataSource& db, qint64 rowId);
std::optional<Bill> readBillAt(SqliteDataSource& db, const EntryKey& key, const QString& apunte);

}  // namespace books
}  // namespace lodrix
