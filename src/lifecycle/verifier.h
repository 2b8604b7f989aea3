#pragma once
// The verification of a company: the chart and its hierarchy, the
// subaccounts, the journal's balance and its links to the VAT books, and
// the books' own figures. Each finding names what it found and, when there
// is one, the record to open. Corrections are made only when asked and
// when the company grants "Verificar"; the run never asks anything.

#include "accounts/missingaccounts.h"
#include "platform/error.h"
#include "platform/value.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace lodrix {

class ListingSink;
class Progress;
class SqliteDataSource;
class Statement;
class TEMPRESA;

// A reference is "C" + account, "S" + subaccount, "D" + yyyymmdd + entry
// number, "I" + book type + invoice date as yyyymmdd + document number;
// empty when there is nothing to open.
struct VerifyFinding {
    QString text;
    QString reference;
    bool operator==(const VerifyFinding&) const = default;
};

// What the run reports to its window and where it learns of a cancel.
class VerifyProgress {
public:
    virtual ~VerifyProgress() = default;
    // Progress text to append, CR LF included.
    virtual void append(const QString& text) = 0;
    // Hands control to the event loop: every 100 rows, and now and then
    // inside a long statement.
    virtual void processEvents() {}
    // The cancel flag, tested before each row.
    virtual bool cancelled() = 0;
};

struct VerifyResult {
    QList<VerifyFinding> findings;
    bool interrupted = false;
    // SQLite's own check found the file damaged: the run stopped before its
    // own checks, and this says what is damaged (as damageReason does).
    QString damage;
    // A statement failed: the run stopped there, with what it had found and
    // corrected so far kept in `findings`.
    std::optional<Error> failure;
};

class Verifier {
public:
    // `corregir` repairs what can be repaired, when the company grants the
    // right.
    Verifier(TEMPRESA& company, VerifyProgress& progress, bool corregir);
    ~Verifier();
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;

    // SQLite's own check of the whole file, then every phase in order. A
    // failed statement ends the run, which keeps its findings and names the
    // error as the last of them.
    VerifyResult run();
    bool corrections() const { return corregir_; }

    // After a recovery: the accounts of the reference chart the company was
    // made from that are missing are named and, with corrections, restored.
    void setRestoreChart(bool restore) { restoreChart_ = restore; }
    // The name the settings take, with corrections, when they have none; the
    // window asks it before the run.
    void setMissingName(const QString& name) { missingName_ = name; }
    // Whether the company's settings row has no name (or there is no row).
    static bool settingsLackName(SqliteDataSource& db);

    // Reports, and with corrections creates, a missing account (codes
    // shorter than 10) or subaccount (10); longer codes are never reported.
    void CrearCuenta(const QString& code);

    static const QString kLogLine;

private:
    enum class Mode { Plain, Corrected, Failed };
    struct AccountRow {
        QString code;
        QString tipo;
    };

    // The check before each row: false once the run must stop.
    bool go();
    // Runs the correction when corrections are on, in a write transaction
    // of its own; a failed statement rolls it back and turns the finding
    // into its failure text.
    Mode correct(const std::function<void()>& fix);
    void add(const QString& text, const QString& reference = {});
    void say(const QString& text);
    // Runs the statement and hands each row to `each`, testing the stop
    // flag before each one; the statement itself is interruptible.
    void rows(const QString& sql, const std::function<void(const Statement&)>& each) { rows(sql, {}, each); }
    void rows(const QString& sql, const ValueList& params, const std::function<void(const Statement&)>& each);
    static int interruptCheck(void* self);


    void checkSettings();
    void restoreChartAccounts();
    void checkChart();
    void checkSubaccounts();
    void checkJournal();
    void checkVatBooks();
    void missingSubaccounts(const QString& sql);
    // What the corrections made may ask for in turn (the account of a
    // subaccount made for a journal line, the subaccount of a balancing
    // line): made too, so that a run with corrections leaves nothing for
    // the next run to find.
    void completeChart();
    // The subaccounts the journal's lines and the invoices name that do not exist.
    void journalSubaccounts();
    void invoiceSubaccounts();
    void unbalancedEntries();
    void missingInvoices();
    // The month sums the reports read, against the journal's own lines.
    void monthSums();
    // Reported only: the lines are the user's to move or delete.
    void linesOutsideFiscalYear();
    void invalidInvoiceTypes();
    void invoiceLinks();
    void calculationErrors();
    void invoicesAgainstJournal();
    void deleteInvoice(qint64 rowId);

    TEMPRESA& company_;
    SqliteDataSource& db_;
    VerifyProgress& progress_;
    bool corregir_ = false;
    bool seguir_ = false;
    qint64 checks_ = 0;
    qint64 ticks_ = 0;
    QList<VerifyFinding> aError_;
    // The codes as read when the chart's check began, kept current.
    MissingAccounts codes_;
    QSet<QString> reportedMissing_;
    bool restoreChart_ = false;
    QString missingName_;
};

// "Nº" and "Descripción", one row per finding with its position, inside the
// progress window's periodic check (every 100 rows); false when cancelled.
bool writeVerifyListing(ListingSink& sink, const QList<VerifyFinding>& findings, Progress& progress);

}  // namespace lodrix
