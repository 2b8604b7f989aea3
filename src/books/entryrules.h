#pragma once
// The rules an entry's lines keep whichever way they are written: how lines
// are numbered, the limit of their numbers, and how an entry balances. The
// books apply them to every write; the journal editor asks them before it
// offers a save, so the user hears the same words.

#include "books/bookrecords.h"

#include <utility>

namespace lodrix::books {

// How the lines of an entry must balance once they are written.
enum class BalancePolicy {
    // Refused unless they balance.
    Balanced,
    // One that does not balance gets a line for the difference on the
    // account the caller names (an imported entry's "¡Descuadre!").
    BalancingLine,
    // Stored as given: the year-end carries the balances the books give it.
    AsCarried,
    // Stored as another file holds them: the imports of another product's
    // company and the copy between companies take its lines as they are.
    AsRead,
    // The entry stays as the user left it: the lines of an invoice deleted
    // from its VAT book leave the rest unchanged and unnumbered again, and a
    // bill's two opposite lines leave the entry's balance where it was.
    AsLeft,
};

// "El asiento no admite más apuntes…"; the entry is named where the user is
// not looking at it (a file being imported).
QString lineLimitText(const EntryKey* named = nullptr);
// The six digits of a line number; throws Error past 999999.
QString checkedLineNumber(qint64 number, const EntryKey* named = nullptr);
// Why a line number read from another file cannot be stored in the entry:
// past the limit, or no six digits at all.
QString lineNumberRefusal(const QString& apunte, const EntryKey& key);

// The six digits of an entry number of that date; throws Error past 999999.
QString checkedEntryNumber(qint64 number, const QDate& fecha);
// What the user hears when an entry does not balance.
QString unbalancedEntryText();

// The lines of an entry as far as its rules look at them.
class EntryCheck {
public:
    void add(const QString& apunte, const Amount& debe, const Amount& haber);
    // Amounts only, where the numbers are checked as they are given.
    void add(const Amount& debe, const Amount& haber);
    bool balanced() const { return debe_ == haber_; }
    const Amount& debe() const { return debe_; }
    const Amount& haber() const { return haber_; }
    // Why the lines cannot be stored as an entry of that date, empty when
    // they can: a line number past the limit, then the balance, then the date.
    QString refusal(const QDate& fecha) const;

private:
    Amount debe_;
    Amount haber_;
    bool numbersValid_ = true;
};

// --- Numbering
// The number a line appended after `previous` takes ("000002" in an empty entry).
QString appendedLineNumber(const QString& previous);
// A line inserted at position `at` of the entry's numbers takes the number
// there; that line and the run of consecutive numbers after it move up by
// one. The lines that move, as (position, new number), the last first, so
// no number is ever taken twice.
QList<std::pair<qsizetype, QString>> linesMovedByInsertion(const QStringList& numbers, qsizetype at);

// A stored line's row and number.
struct NumberedLine {
    qint64 rowId = 0;
    qint64 apunte = 0;
};
// Where `count` lines replacing a block of an entry's stored lines go, by an
// import's rule: the block's own numbers first, then each two above the one
// before (the first at `first`, or two above the line before the block when
// that is higher); a stored line after the block keeps its number while it
// stays above the one before, else moves two above it.
struct BlockNumbers {
    QList<qint64> lines;  // the replacing lines' numbers
    QList<std::pair<NumberedLine, qint64>> moved;  // the lines after the block that move, in number order
    qint64 last = 0;  // the entry's last number afterwards (`before` when nothing follows)
};
BlockNumbers numberReplacingBlock(qint64 before, const QList<qint64>& block, qint64 first, qsizetype count,
                                  const QList<NumberedLine>& after);

}  // namespace lodrix::books
