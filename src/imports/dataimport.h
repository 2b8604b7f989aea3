#pragma once
// The import of a subaccount file and a journal file (delimited text or
// JSON) into the active company, each in a transaction of its own: what the
// import window runs, without the window.

#include "imports/journalreader.h"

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

class DataImport {
public:
    DataImport(TEMPRESA& company, ImportSettings settings, ImportMonitor& monitor);

    // The subaccounts and, unless they failed, the journal. Refused without
    // the right to import into the company.
    void run();
    // False when the journal must not be imported.
    bool Subcuentas();
    void Diario();
    // The journal file's bytes in one transaction; true when it committed
    // at least one entry.
    bool importJournal(const QByteArray& bytes, const QString& name);

    // The rows of the journal import: {file line, text, note}.
    ImportErrorRows aError;

private:
    bool Subcuenta(const QString& line, const TextFormat& format);
    QString natureOf(const QString& code);
    // Removes an imported file, or says why it stays; false when it stays
    // because it could not be removed.
    bool putAway(const QString& path, bool chosen);

    TEMPRESA& company_;
    ImportSettings settings_;
    ImportMonitor& monitor_;
};

}  // namespace lodrix
