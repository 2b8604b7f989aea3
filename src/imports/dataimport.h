#pragma once
// The import of a subaccount file and a journal file (delimited text or
// JSON) into the active company, each in a transaction of its own: what the
// import window runs, without the window.

#include "imports/importhistory.h"
#include "imports/journalreader.h"
#include "platform/outcome.h"

#include <functional>

namespace lodrix {

class TEMPRESA;

struct ImportSettings {
    QString subaccountFile;  // FSubcue
    QString journalFile;     // FDiario
    TextFormat format;       // FormatoDatos, FormatoDOS, Separ (";" when empty)
    bool dosOffered = false; // FormatoDOS is "S": the window shows its checkbox
    // RutasAjenas is "S": the paths were read from another product's files.
    // Such a file is then removed after its import only when the user chose
    // it in the window.
    bool foreignPaths = false;
    bool subaccountChosen = false;
    bool journalChosen = false;
};

ImportSettings readImportSettings(const TEMPRESA& company);

// Tests only: runs between a journal file's commit and its removal, where
// a program that dies leaves an imported file in place.
void setJournalCommittedHookForTesting(std::function<void()> hook);

// The key of the journal's question whether to post again the entries of
// the file that were posted before from another file.
inline const QString kRepeatedEntriesQuestion = QStringLiteral("AsientosYaImportados");
// The key of the question whether to add the entries that changed since an
// earlier import posted them, the old ones staying.
inline const QString kChangedEntriesQuestion = QStringLiteral("AsientosCambiados");
// The key of the question whether to import again a file imported before
// whose entries are none of them in the journal any more.
inline const QString kFileAgainQuestion = QStringLiteral("FicheroYaImportado");

class DataImport {
public:
    DataImport(TEMPRESA& company, ImportSettings settings, ImportMonitor& monitor);

    // The subaccounts and, unless they failed, the journal. Refused without
    // the right to import into the company. A journal file imported before
    // is refused, unless none of its entries is in the journal any more:
    // then it asks (default Yes). When the journal file holds entries
    // posted before from another file, or changes them (the same date and
    // number), nothing of the journal is written and a question is
    // returned for each kind (default No): call again with the answers, and
    // the journal alone is imported, those entries posted again or the
    // changed ones added beside the old ones (yes), or each left out with a
    // row (no).
    Outcome run(const Answers& answers = {});
    // False when the journal must not be imported.
    bool Subcuentas();
    Outcome Diario(const Answers& answers = {});
    // The journal file's bytes in one transaction, with the question above.
    Outcome importJournal(const QByteArray& bytes, const QString& name, const Answers& answers = {});
    // The entries the last journal import committed.
    int postedEntries() const { return posted_; }

    // The rows of the journal import: {file line, text, note}.
    ImportErrorRows aError;

private:
    struct JournalFile;
    // Reads the journal's entries in order, each handed over with the line
    // it begins on unless a line of it was refused; the refused lines' rows
    // go to `rows` when given.
    void readEntries(JournalFile& file, ImportErrorRows* rows,
                     const std::function<void(ImportedLines&, int firstLine)>& entry);
    // The entries of the file posted before from other files, and those
    // changed since, by their place among the file's entries.
    EarlierEntries findEarlierEntries(JournalFile& file);
    bool Subcuenta(const QString& line, const TextFormat& format, int n);
    // An existing subaccount whose name or tax number the file changes:
    // counted, and a note row when it has journal lines.
    void noteRenamed(const QString& code, const QStringList& changes, int n);
    QString natureOf(const QString& code);
    // Removes an imported file, or says why it stays; false when it stays
    // because it could not be removed.
    bool putAway(const QString& path, bool chosen);

    TEMPRESA& company_;
    ImportSettings settings_;
    ImportMonitor& monitor_;
    bool subaccountsDone_ = false;
    int renamed_ = 0;
    ImportErrorRows renamedNotes_;  // kept apart until the subaccounts commit
    bool journalAllowed_ = true;
    int posted_ = 0;
};

}  // namespace lodrix
