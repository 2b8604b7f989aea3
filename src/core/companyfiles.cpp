/*
 * Reads each company file of the working folder into a CompanyFileInfo and builds the sorted lists
 * the user chooses from. GETEMPRE checks, in order, the kind of entry, whether it exists, the
 * database key, the connection and the Config row. It turns each failure into a damaged entry or a
 * busy flag. listedCompanies runs it over the files of companyCodesIn plus irregularCompanyFiles,
 * and companyList, companyChoices and SELEMPRESA format the result. companyFileFinding is a
 * separate check that runs SQLite's quick_check.
 */
#include "core/companyfiles.h"

#include "core/companycodes.h"
#include "core/companyui.h"
#include "core/databasedamage.h"
#include "core/tsqlitedatasource.h"
#include "platform/error.h"

#include <QFileInfo>

#include <sqlite3.h>
#include <algorithm>

namespace lodrix {

namespace {

// The program's version from which the settings row carries the plan marker.
const QString kPlanMarkerVersion = QStringLiteral("1.30");

}  // namespace

CompanyFileInfo GETEMPRE(const QString& fileName, int fiscalYear)
{
    // An info whose entry stays empty is left out of every list.
    CompanyFileInfo info;
    const QString code = companyCodeOfFile(fileName);
    // A name without a valid code is not a company file and is never listed.
    if (!isValidCompanyCode(code))
        return info;
    // A damaged file stays in the full list, so that it can be opened and
    // recovered; a list of one fiscal year cannot know its year.
    auto damaged = [&](const QString& reason) {
        info.damaged = true;
        info.reason = reason;
        // Only the full list gets the damaged entry; in a one-year list the entry stays empty, so
        // the file is left out.
        if (fiscalYear == 0)
            info.entry = code + kCompanySeparator + kDamagedCompanyName + QStringLiteral(" (") + reason + u')';
        return info;
    };
    const QFileInfo file(fileName);
    // Checked before anything opens the file, since opening a FIFO would wait for ever.
    if (const QString problem = companyFileProblem(fileName); !problem.isEmpty())
        return damaged(problem);
    if (!companyFileExists(code, file.absolutePath()))
        return info;
    // An enciphered file cannot be read without a valid key, so it is listed as damaged; a plain
    // file whose code is not enciphered still goes on to open.
    if (!databaseKeyProblem().isEmpty() && (isEncipheredCode(code) || TSQLITEDATASOURCE::isEnciphered(fileName)))
        return damaged(QStringLiteral("la clave de la base de datos (\"Config/ClaveBaseDatos\") no tiene 16 caracteres"));
    TSQLITEDATASOURCE db;
    if (!db.CONNECT(fileName)) {
        // A busy connection means another program holds the file; any other failing code is taken
        // as damage.
        if (db.lastConnectCode() != SQLITE_BUSY)
            return damaged(damageReason(db.lastConnectCode()));
        info.busy = true;
        return info;
    }
    // Query errors arrive as Error, whose code may be an extended SQLite code; only its low byte,
    // the primary code, is compared, so a busy or locked variant marks the file busy.
    try {
        const Row row = db.QueryRow(QStringLiteral("SELECT Nombre, Fecha, Version, VersionDB, PGC2008 FROM Config"));
        // With no row, or a VersionDB that is not a number, nothing else in the row is relied on.
        if (row.isEmpty() || !row.value(3).isNumber())
            return damaged(QStringLiteral("no se puede leer su versión"));
        info.schemaVersion = int(row.value(3).toInt());
        // Version is compared as text with "1.30": a file of "1.30" with VersionDB 2 reads
        // PGC2008, one of "1.29" does not.
        if (row.value(2).toText() >= kPlanMarkerVersion && info.schemaVersion >= 2)
            info.planMarker = row.value(4).toText();
        info.fiscalYear = row.value(1).toDate().year();
        // In a one-year list the entry is set only for a file of that year; any other year leaves
        // it empty and unlisted.
        if (fiscalYear == 0 || info.fiscalYear == fiscalYear)
            info.entry = code + kCompanySeparator + row.value(0).toText();
    } catch (const Error& e) {
        // Held by another workstation is not damage.
        if ((e.code() & 0xFF) != SQLITE_BUSY && (e.code() & 0xFF) != SQLITE_LOCKED)
            return damaged(damageReason(e.code() & 0xFF));
        info.busy = true;
    }
    return info;
}

QString entryWithYear(const CompanyFileInfo& info)
{
    // A damaged entry already carries its reason, and a year of 0 or less means the year is
    // unknown.
    if (info.damaged || info.fiscalYear <= 0)
        return info.entry;
    return info.entry + QStringLiteral(" (") + QString::number(info.fiscalYear) + u')';
}

QString companyFileFinding(const QString& fileName)
{
    if (const QString problem = companyFileProblem(fileName); !problem.isEmpty())
        return problem;
    TSQLITEDATASOURCE db;
    if (!db.CONNECT(fileName))
        return db.lastConnectCode() == SQLITE_BUSY ? QString() : damageReason(db.lastConnectCode());
    try {
        // quick_check answers with a single row "ok" when it finds nothing, and otherwise with
        // rows that describe what it found.
        const QList<Row> rows = db.QueryArray(QStringLiteral("PRAGMA quick_check"));
        if (rows.size() == 1 && rows[0].value(0).toText() == QLatin1String("ok"))
            return {};
        // Any answer other than a lone "ok" is reported as corruption.
        return damageReason(SQLITE_CORRUPT);
    } catch (const Error& e) {
        const int primary = e.code() & 0xFF;
        return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? QString() : damageReason(primary);
    }
}

QString companyDamagedText(const QString& code, const QString& reason)
{
    return QStringLiteral("La empresa ") + code + QStringLiteral(" está dañada: ") + reason
           + QStringLiteral(".\r\n¿Desea reconstruirla en modo de recuperación?");
}

namespace {

bool entryBefore(const QString& a, const QString& b)
{
    // Entries that begin with a non-digit, empty ones included, sort before those that begin with
    // a digit; within each group the plain text order holds, so "A01 - X" comes before "001 - Y".
    const bool aDigit = !a.isEmpty() && a[0].isDigit();
    const bool bDigit = !b.isEmpty() && b[0].isDigit();
    if (aDigit != bDigit)
        return !aDigit;
    return a < b;
}

// The company files of the folder that the list shows, in its order.
QList<CompanyFileInfo> listedCompanies(int fiscalYear)
{
    QStringList files;
    // The regular files come first, then the irregular entries, so that links, folders and FIFOs
    // named like company files still reach GETEMPRE.
    for (const QString& code : companyCodesIn())
        files << companyFile(code);
    files << irregularCompanyFiles();
    QList<CompanyFileInfo> listed;
    for (const QString& file : std::as_const(files)) {
        CompanyFileInfo info = GETEMPRE(file, fiscalYear);
        // Whoever holds it now may let it go before the user chooses it;
        // the opening says so if not.
        if (info.busy && fiscalYear == 0)
            info.entry = companyCodeOfFile(file) + kCompanySeparator + kBusyCompanyName;
        // An empty entry means the file is not part of this list.
        if (!info.entry.isEmpty())
            listed << std::move(info);
    }
    std::sort(listed.begin(), listed.end(),
              [](const CompanyFileInfo& a, const CompanyFileInfo& b) { return entryBefore(a.entry, b.entry); });
    return listed;
}

// The list the user chooses from: a list of every year shows each
// company's year.
QStringList companyChoices(int fiscalYear)
{
    QStringList entries;
    for (const CompanyFileInfo& info : listedCompanies(fiscalYear))
        entries << (fiscalYear == 0 ? entryWithYear(info) : info.entry);
    return entries;
}

}  // namespace

void ORDENAREMPRESAS(QStringList& entries)
{
    // The same order the company lists use.
    std::sort(entries.begin(), entries.end(), entryBefore);
}

QStringList companyList(int fiscalYear)
{
    QStringList entries;
    for (const CompanyFileInfo& info : listedCompanies(fiscalYear))
        entries << info.entry;
    return entries;
}

QString SELEMPRESA(const QString& title, bool deleteMode, int fiscalYear)
{
    QStringList entries;
    try {
        entries = companyChoices(fiscalYear);
    } catch (const Error&) {
        // Three spaces are returned for no choice, the same value a cancelled choice gives below.
        return QStringLiteral("   ");
    }
    const QString chosen = companyUi().chooseCompany(title, deleteMode, entries);
    // The code is the first three characters of an entry.
    return chosen.isEmpty() ? QStringLiteral("   ") : chosen.left(3);
}

}  // namespace lodrix
