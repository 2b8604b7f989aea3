/*
 * Wraps one entry's changes. Each method passes the work to Books under the entry's key and keeps
 * two things for the commit: the debit and credit sums of lines added through add() or
 * addGenerated(), and a queue of audit rows. Any other change calls changed(), so the commit reads
 * the entry back instead of trusting those sums.
 */
#include "books/entryedit.h"

#include "books/books.h"
#include "platform/error.h"

namespace lodrix::books {

// An edit opened on an empty entry starts with its sums trusted; one opened on a stored entry
// never does, since the stored lines are not in added_.
EntryEdit::EntryEdit(Books& books, const EntryKey& key, BalancePolicy policy, const QString& balancingAccount,
                     EntryStart start)
    : books_(&books),
      key_(key),
      policy_(policy),
      balancingAccount_(balancingAccount),
      summed_(start == EntryStart::Empty)
{
}

EntryEdit::EntryEdit(EntryEdit&&) noexcept = default;
EntryEdit& EntryEdit::operator=(EntryEdit&&) noexcept = default;
EntryEdit::~EntryEdit() = default;

void EntryEdit::add(Line& line, LineNumbering numbering)
{
    books_->insertLine(key_, line, numbering);
    added_.add(line.debe, line.haber);
}

void EntryEdit::add(Line& line, const LineCodes& codes)
{
    // Cleared so the line goes in as a new row whatever id it came with; the write gives it its
    // own.
    line.rowId = 0;
    books_->writeLineAsRead(key_, line, codes);
    added_.add(line.debe, line.haber);
}

void EntryEdit::addGenerated(QList<Line>& lines)
{
    books_->insertGeneratedLines(key_, lines);
    for (const Line& l : std::as_const(lines))
        added_.add(l.debe, l.haber);
}

void EntryEdit::rewrite(const Line& line, const LineCodes& codes)
{
    if (line.rowId == 0)
        throw Error(QStringLiteral("DIARIO"), QStringLiteral("El apunte ") + line.apunte
                                                  + QStringLiteral(" que se iba a modificar no está guardado."));
    // Runs before the write, so a write that throws still leaves the commit reading the entry
    // back.
    changed();
    // A copy, because the write takes a non-const line and this one is const.
    Line stored = line;
    books_->writeLineAsRead(key_, stored, codes);
}

void EntryEdit::replace(const QList<LineRemoval>& removed, QList<LineChange>& lines)
{
    changed();
    books_->rewriteEntry(key_, removed, lines);
}

void EntryEdit::remove(qint64 rowId)
{
    changed();
    books_->deleteLine(rowId);
}

void EntryEdit::removeInvoiceLines(const QString& bookType, const QString& numDoc)
{
    changed();
    books_->deleteInvoiceLines(key_, bookType, numDoc);
}

void EntryEdit::renumber(qint64 rowId, const QString& from, const QString& to)
{
    changed();
    books_->renumberLine(key_, rowId, from, to);
}

BlockNumbers EntryEdit::makeRoomForBlock(qint64 before, const QList<qint64>& block, qint64 first, qsizetype count,
                                         const QList<NumberedLine>& after)
{
    changed();
    return books_->makeRoomForBlock(key_, before, block, first, count, after);
}

void EntryEdit::audit(const QString& operation, const QString& info, const std::optional<EntryKey>& under)
{
    audits_ << AuditRow{operation, info, under.value_or(key_)};
}

std::optional<Line> EntryEdit::commit()
{
    if (committed_)
        throw Error(QStringLiteral("DIARIO"), QStringLiteral("Los cambios del asiento ") + key_.asiento
                                                  + QStringLiteral(" ya se habían confirmado."));
    // The sums are passed only while summed_ holds; otherwise a null pointer goes in their place.
    std::optional<Line> balancing =
        books_->settleEntry(key_, policy_, balancingAccount_, summed_ ? &added_ : nullptr);
    // Audit rows come after settling, so a refused balance throws before any is written and
    // committed_ stays false.
    for (const AuditRow& row : std::as_const(audits_))
        books_->auditEntry(row.operation, row.key, row.info);
    committed_ = true;
    return balancing;
}

}  // namespace lodrix::books
