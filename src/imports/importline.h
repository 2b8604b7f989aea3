#pragma once
// What the readers of imported journal files hand to the posting: one record
// per accepted line, the error rows shown at the end, and the window's side
// of a long import (status texts and the cancel button).

#include "books/bookrecords.h"
#include "platform/amount.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace lodrix {

// One accepted journal line of an imported file.
struct ImportedLine {
    QDate fecha;
    QString asiento;  // the entry number as read; the posting numbers anew
    QString cuenta;
    QString dh;  // "D" or "H"
    QString concepto;
    Amount debe;
    Amount haber;
    // "" no invoice; "S" received, "R" issued; lower case when the invoice's
    // journal lines are the file's own.
    QString tipo;
    QString numDoc;
    // The invoice opened on this line; the reader may still be completing it.
    std::shared_ptr<books::Invoice> iva;
    // False: the invoice's VAT, customer and withholding lines are not
    // generated (the file gives them).
    std::optional<bool> generate;
    int fileLine = 0;  // 0: the entry's first line stands for it
    int conceptsCut = 0;  // the line's and its invoice's concepts cut to their column
    // The line's values as the file gives them, its entry number left out:
    // what tells an entry imported before.
    QString asRead;

    bool lowerCaseType() const { return !tipo.isEmpty() && tipo.at(0).isLower(); }
};
using ImportedLines = QList<ImportedLine>;

// One row of the error list: the file line, the text, and whether it is a
// note that did not stop the line or entry.
struct ImportErrorRow {
    int line = 0;
    QString text;
    bool note = false;
    bool operator==(const ImportErrorRow&) const = default;
};
using ImportErrorRows = QList<ImportErrorRow>;

// The window that runs an import: its status lines and its cancel button.
// The default shows nothing and never cancels.
class ImportMonitor {
public:
    virtual ~ImportMonitor() = default;
    virtual void subaccountTitle(const QString& /*text*/) {}
    virtual void subaccountStatus(const QString& /*text*/) {}
    virtual void journalTitle(const QString& /*text*/) {}
    virtual void journalStatus(const QString& /*text*/) {}
    virtual void appendJournalStatus(const QString& /*text*/) {}
    // Hands control to the window; false once the user cancelled.
    virtual bool keepGoing() { return true; }
};

// Thrown when the user cancelled; the caller rolls the file back.
struct ImportCancelled {};

inline const QString kImportCancelledText =
    QStringLiteral("La importación ha sido cancelada. No se han importado datos.");

}  // namespace lodrix
