#pragma once
// An edit of one entry's lines. Every writer changes lines through one, and
// its commit settles the entry once: the balance policy its writer named,
// then the entry's audit rows. Each line is numbered, checked against the
// line limit and the fiscal year as it is written, since the entry's key
// must stay unique after every statement. An edit dropped without a commit
// writes nothing more: its caller's transaction rolls back what it wrote.

#include "books/entryrules.h"

#include <optional>

namespace lodrix::books {

class Books;

// The side, tick and 347 mark a line is stored with as a file gives them
// (an empty mark, a subaccount's own "N", another product's codes), which a
// typed line would store as "D"/"H", " " and "S"/" ".
struct LineCodes {
    QString dh;
    QString punteo;
    QString ctrl347;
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

// What the entry held when its edit opened.
enum class EntryStart {
    Stored,
    // Nothing: while the edit only adds lines, their sums are the entry's
    // and the commit reads nothing back.
    Empty,
};

class EntryEdit {
public:
    EntryEdit(EntryEdit&&) noexcept;
    EntryEdit& operator=(EntryEdit&&) noexcept;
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
};

}  // namespace lodrix::books
