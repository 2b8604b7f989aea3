#pragma once
// The import of a subaccount file and a journal file (delimited text or
// JSON) into the active company, each in a transaction of its own: what the
// import window runs, without the window.

#include "imports/journalreader.h"

namespace lodrix {

class TEMPRESA;

struct ImportSettings {
    QString subaccountFile;  // FSubcue
    QString journalFile;     // FDiario
    TextFormat format;       // FormatoDatos, FormatoDOS, Separ (";" when empty)
    bool dosOffered = false; // FormatoDOS is "S": the window shows its checkbox
};

ImportSettings readImportSettings(const TEMPRESA& company);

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

    TEMPRESA& company_;
    ImportSettings settings_;
    ImportMonitor& monitor_;
};

}  // namespace lodrix
