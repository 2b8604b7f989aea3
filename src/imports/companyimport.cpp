/*
 * Runs an import's steps in one write transaction of the company database: it logs a line, runs
 * the steps and, unless they ended cancelled, creates the chart accounts they left missing. A
 * thrown Error becomes an error row and rolls everything back. Once the transaction has ended,
 * finish appends the closing line to the progress lines and picks the outcome from the cancel flag
 * and aError. setLine rewrites the last progress line, and each change of the lines is passed to
 * the monitor as a whole text.
 */
#include "imports/companyimport.h"

#include "accounts/missingaccounts.h"
#include "core/empresa.h"
#include "core/transactionguard.h"
#include "platform/databasewords.h"
#include "platform/sqlitedatasource.h"
#include "platform/error.h"

namespace lodrix {

CompanyImport::CompanyImport(TEMPRESA& company, CompanyImportMonitor& monitor)
    : company_(company), monitor_(monitor)
{
}

CompanyImport::Outcome CompanyImport::runSteps(const QString& logText, const std::function<void()>& steps)
{
    // Set when the steps clear lSeguir or throw an Error; it chooses between rollback and commit.
    bool cancelled = false;
    inWriteTransactionOrRollBack(*company_.database(), [&] {
        company_.SAVELOG(logText);
        try {
            steps();
            cancelled = !lSeguir;
            if (!cancelled)
                createMissingChart();
        } catch (const Error& e) {
            // The error row carries the failing statement, and the whole transaction rolls back,
            // including the log line.
            addErrorRow(databaseErrorText(e), {}, e.statement());
            cancelled = true;
        }
        return cancelled ? WriteEnd::RollBack : WriteEnd::Commit;
    });
    // finish runs after the transaction has ended, whether it committed or rolled back.
    return finish(cancelled);
}

CompanyImport::Outcome CompanyImport::finish(bool cancelled)
{
    // lSeguir stays false after every finish, cancelled or not.
    lSeguir = false;
    if (cancelled) {
        lines_ << QString() << QStringLiteral("La importación ha sido cancelada.");
        monitor_.progress(progressText());
        return Outcome::Cancelled;
    }
    // An empty line separates the closing message from the progress lines above it.
    lines_ << QString()
           << (aError.isEmpty() ? QStringLiteral("Los datos han sido importados correctamente.")
                                : QStringLiteral("Se han producido errores al importar los datos."));
    monitor_.progress(progressText());
    return aError.isEmpty() ? Outcome::Imported : Outcome::ImportedWithErrors;
}

void CompanyImport::createMissingChart()
{
    // Runs inside runSteps' transaction, so accounts it creates are rolled back with the steps;
    // each code in completion.failed becomes an error row with no place or statement.
    const ChartCompletion completion = createMissingAccounts(*company_.database(), company_.settings().plan,
                                                             QStringLiteral("Creada por la importación"));
    for (const QString& code : completion.failed)
        addErrorRow(missingAccountText(code, MissingAccountEnd::Failed), {}, {});
}

void CompanyImport::setLine(const QString& text)
{
    // With no lines yet, the text becomes the first line rather than replacing one.
    if (lines_.isEmpty())
        lines_ << text;
    else
        lines_.last() = text;
    monitor_.progress(progressText());
}

void CompanyImport::addErrorRow(const QString& description, const QString& place, const QString& statement)
{
    // Example: description "X", place "P" and statement "S" give "Descripción: X  -  P  -
    // Sentencia: S"; an empty place or statement drops its part.
    QString row = QStringLiteral("Descripción: ") + description;
    if (!place.isEmpty())
        row += QStringLiteral("  -  ") + place;
    if (!statement.isEmpty())
        row += QStringLiteral("  -  Sentencia: ") + statement;
    aError << row;
}

}  // namespace lodrix
