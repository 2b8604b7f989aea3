#pragma once
// Posting one imported journal entry: its plain lines, the invoices its lines
// carry with their journal lines, subaccounts created for unknown codes, a
// balancing line when it does not balance, and the audit rows. It writes
// inside the import's transaction and never commits.

#include "books/books.h"
#include "imports/importline.h"
#include "journal/invoicelines.h"

#include <QHash>
#include <QSet>
#include <optional>
#include <deque>

namespace lodrix {

class SqliteDataSource;
class TEMPRESA;

// The layout of an imported file: the program's own, or the export of the
// other accounting product, whose invoices already posted are left alone.
enum class ImportLayout { Own = 0, Quembra = 1 };

class ImportedEntryPoster {
public:
    ImportedEntryPoster(TEMPRESA& company, ImportLayout layout, ImportErrorRows& errors, ImportMonitor& monitor);

    // Writes the entry and empties `lines`. A database error, a setting the
    // entry needs left empty or a line number past 999999 throws Error, and
    // a cancel ImportCancelled: the caller then rolls the whole file back.
    void SaveDiario(ImportedLines& lines, int firstLine);
    // The entries that wrote something.
    int postedEntries() const { return posted_; }
    // The date and number the last entry was posted under.
    const books::EntryKey& lastEntry() const { return entry_; }

private:
    using EntryRef = books::EntryKey;
    // A journal line to write: what the invoice or the file gives it.
    struct OutLine {
        QString cuenta;
        QString dh;
        QString concepto;
        Amount importe;
        QString ctrl347;
    };
    struct StoredLine {
        qint64 rowId = 0;
        qint64 apunte = 0;
        QString cuenta, dh, concepto, enlace, numDoc, punteo;
        Amount debe, haber;
    };

    int postInvoice(const ImportedLines& lines, int i, int firstLine);
    bool quembraInvoicePosted(const ImportedLines& lines, int firstLine);
    // The row of the invoice already in the VAT book, 0 when there is none.
    qint64 findInvoice(const books::Invoice& invoice, EntryRef& entry, qint64& apunte);
    QList<OutLine> invoiceJournalLines(const ImportedLines& lines, int i, int last, const QString& cliProvMark,
                                       int errorLine);
    // Returns the number of the invoice's first line.
    qint64 appendLines(const QList<OutLine>& out, const books::Invoice& invoice, bool lowerCase);
    // The invoice group a line's link and number put it in ("" for none),
    // and the groups of the entry's lines so far.
    static QString groupKey(const QString& enlace, const QString& numDoc);
    void trackGroup(const QString& enlace, const QString& numDoc, qint64 apunte);
    // Returns the number of the invoice's first line.
    qint64 rewriteLines(const QList<OutLine>& out, const books::Invoice& invoice, bool lowerCase, const EntryRef& entry,
                        qint64 apunte);
    void writeInvoiceRow(books::Invoice& invoice, qint64 rowId);
    // Audits the changes of the entry rewritten so far before another one.
    void switchRewrittenEntry(const std::optional<EntryRef>& entry);
    // Commits the edit: a balancing line when the entry does not balance,
    // then its audit rows.
    void balance(books::EntryEdit& edit, int errorLine);
    // The open edit of the entry, opened when first met.
    books::EntryEdit& editOf(const EntryRef& entry);
    // The subaccount's 347 mark; created with a title of question marks and
    // the side and mark given when it does not exist.
    QString ensureSubaccount(const QString& code, const QString& tipo, const QString& ctrl347, int errorLine);
    // Writes the line under its number (a new one), or over the stored line `rowId`.
    void writeLine(const EntryRef& entry, qint64 apunte, const QString& cuenta, const QString& dh,
                   const QString& concepto, Amount debe, Amount haber, const QString& ctrl347,
                   const QString& enlace, const QString& numDoc, qint64 rowId = 0, const QString& punteo = noTick());
    void checkCancel(int counted);

    TEMPRESA& company_;
    SqliteDataSource& db_;
    books::Books books_;
    ImportLayout layout_;
    ImportErrorRows& errors_;
    ImportMonitor& monitor_;
    InvoiceAccounts accounts_;
    QString partPend_;  // the account that balances an unbalanced entry
    QHash<QString, QString> marks_;  // subaccounts known to exist -> Ctrl347

    // The entry being posted.
    EntryRef entry_;
    qint64 next_ = 2;
    // The other entry whose invoice lines are being rewritten and its change
    // text.
    std::optional<EntryRef> rewritten_;
    QString changes_;
    // The edits of the new entry (first) and of every entry rewritten for it.
    std::deque<books::EntryEdit> edits_;
    QString lastGroup_;
    qint64 groupStart_ = 0;
    QSet<QString> closedGroups_;
    QHash<QDate, qint64> highestEntry_;  // per date, in this file
    int posted_ = 0;
};

}  // namespace lodrix
