#include "core/crearficheros.h"

#include "core/attachdatabase.h"
#include "core/companycodes.h"
#include "core/exclusivelock.h"
#include "core/schema.h"
#include "core/sqlerrorhook.h"
#include "core/tsqlitedatasource.h"
#include "platform/error.h"
#include "platform/workdir.h"


#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace lodrix {

using namespace Qt::StringLiterals;

namespace {

const QString kBusy = u"No se puede reconstruir la base de datos.\r\n\r\nEn este momento está siendo reconstruida "
                      u"por otro proceso o usuario."_s;
const QString kProblem = u"Se ha producido un problema al intentar reconstruir la base de datos."_s;
const QString kNewerVersion = u"La base de datos es de una versión posterior de Lodrix."_s;
const QString kFinished = u"\r\nProceso finalizado."_s;
const QString kAdding = u", Añadiendo registros..."_s;

// The program version assumed when the old file does not say.
const QString kUnknownProgramVersion = u"0.99"_s;

// A statement that turns rows of an older schema into the current one; it
// runs right after the table named has been built and filled.
struct Conversion {
    const char16_t* afterTable;
    int upToVersion;            // runs when the previous version is this or lower
    const char16_t* statement;
    const char16_t* oldTable = nullptr;  // reads this table of the old file, when it has it
};

const Conversion kConversions[] = {
    {u"Conceptos", 8, u"INSERT INTO Conceptos(Codigo,Descri) SELECT Codigo,Descri FROM DBOld.Tablas WHERE Tipo='CO'",
     u"Tablas"},
    {u"Estados", 8, u"INSERT INTO Estados(Codigo,Descri) SELECT Codigo,Descri FROM DBOld.tablas WHERE Tipo='ES'",
     u"Tablas"},
    {u"Inmovilizado", INT_MAX, u"UPDATE Diario SET Punteo=' ' WHERE Punteo ISNULL OR Punteo=''"},
    {u"LibroIva", 2, u"UPDATE LibroIva SET BaseIRPF=Base1+Base2+Base3+Base4+Base5 WHERE TipoIRPF<>0"},
    {u"LibroIva", 7, u"UPDATE LibroIva SET Libro='U' WHERE Libro=' ' AND Intracomun='S'"},
    {u"LibroIva", 7, u"UPDATE LibroIva SET Libro=CASE Tipo WHEN 'S' THEN 'S' ELSE 'F' END WHERE Libro=' ' AND IGIC='S'"},
    {u"LibroIva", 7, u"UPDATE LibroIva SET Libro=CASE Tipo WHEN 'S' THEN 'R' ELSE 'E' END WHERE Libro=' '"},
    {u"Subcuentas", 4,
     u"UPDATE Subcuentas SET Ctrl347='S' WHERE length(nif||razonsocial||domicilio||poblacion||provincia||cpostal)<>0 "
     u"OR ( Substr(Codigo,1,4) IN ('4000','4001','4004','4100','4101','4104','4300','4301','4304','4400','4401',"
     u"'4404') AND Substr(Codigo,5,6)<>'000000' )"},
    {u"Subcuentas", 17, u"UPDATE Subcuentas SET TipoNif=1 WHERE TipoNif=''"},
    {u"RegistroDatos", 18,
     u"UPDATE Cartera SET NumDoc=concat('_'||substr(NumDoc,2,24)) WHERE substr(NumDoc,1,1)=' '"},
    {u"RegistroDatos", 18, u"UPDATE Diario SET NumDoc=concat('_'||substr(NumDoc,2,24)) WHERE substr(NumDoc,1,1)=' '"},
    {u"RegistroDatos", 18,
     u"UPDATE LibroIva SET NumDoc=concat('_'||substr(NumDoc,2,24)) WHERE substr(NumDoc,1,1)=' '"},
    {u"RegistroDatos", 18,
     u"UPDATE PagosIva SET NumDoc=concat('_'||substr(NumDoc,2,24)) WHERE substr(NumDoc,1,1)=' '"},
    // Up to 20 an invoice without a number of invoices got an empty text.
    {u"LibroIva", 20, u"UPDATE LibroIva SET NumFacturas=0 WHERE NumFacturas=''"},
};

// Right-aligned in 11 characters, "." between thousands.
QString formatCount(qint64 n)
{
    QString digits = QString::number(n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u'.');
    return digits.rightJustified(11);
}

// Flushes a closed file, or a folder, to the disk.
bool syncToDisk(const QString& path, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// How a table of the new file gets its rows.
enum class Fill { CommonColumns, OldLibroIva };

struct CopyResult {
    qint64 lost = 0;
    bool damaged = false;
};

class CompanyFileBuilder {
public:
    CompanyFileBuilder(const CompanyBuild& build, BuildProgress& progress);
    bool run();

private:
    QString inFolder(const QString& name) const { return QDir(folder_).filePath(name); }
    void removeTemporary();
    bool readOldFile();
    bool buildInGuardedBlock();
    void attachOld();
    void closeNewFile();
    bool putInPlace();
    void noteFailure(const Error& e);

    void buildTable(const TableDef& table, Fill fill);
    CopyResult copyCommonColumns(const TableDef& table);
    void copyRowByRow(const QString& table, const QString& insert, CopyResult& result);
    qint64 upperRowId(const QString& table, CopyResult& result);
    void copyOldLibroIva();
    void convertAfter(const QString& table);
    bool oldHasTable(const QString& table);
    QStringList oldColumnNames(const QString& table);

    const CompanyBuild& build_;
    BuildProgress& progress_;
    QString folder_;
    QString file_;
    QString temporary_;
    QString lockFile_;
    bool hasOld_ = false;
    bool oldEnciphered_ = false;
    QString oldProgramVersion_ = kUnknownProgramVersion;
    // Why the build failed, in words the user can act on ("el disco está
    // lleno"); empty when only the error window can say.
    QString failure_;
    // What a recovery could not read, one line per table.
    QStringList unread_;
    TSQLITEDATASOURCE new_;
};

CompanyFileBuilder::CompanyFileBuilder(const CompanyBuild& build, BuildProgress& progress)
    : build_(build), progress_(progress), folder_(build.folder.isEmpty() ? workingFolder() : build.folder)
{
    // The company's file as it is named on disk (found without regard to
    // case), so a rebuild replaces it rather than building an empty twin;
    // the build's own files follow that name, so every spelling of the code
    // shares one lock.
    file_ = companyFile(build.code, folder_);
    const QString fileCode = companyCodeOfFile(file_);
    temporary_ = inFolder(buildTemporaryFileName(fileCode));
    lockFile_ = inFolder(buildLockFileName(fileCode));
}

bool CompanyFileBuilder::run()
{
    if (!isValidCompanyCode(build_.code)) {
        progress_.write(kProblem);
        return false;
    }
    // Held until the end of the build, on every way out.
    ExclusiveLockFile lock(lockFile_);
    progress_.write(companyFileName(build_.code) + u"\r\n"_s);
    if (!lock.acquired()) {
        // Open elsewhere is not the same as being rebuilt elsewhere, and a
        // folder that cannot hold the lock file is neither.
        progress_.write(lock.refusal() == LockFile::Refusal::HeldShared      ? companyInUseText(build_.code)
                        : lock.refusal() == LockFile::Refusal::HeldExclusive ? kBusy
                                                                              : lockNotCreatedText(lock));
        return false;
    }
    removeTemporary();
    if (QFile::exists(temporary_)) {
        progress_.write(kProblem);
        return false;
    }
    hasOld_ = QFile::exists(file_);
    bool ok = !hasOld_ || readOldFile();
    if (ok) {
        ok = buildInGuardedBlock();
        closeNewFile();
        ok = ok && putInPlace();
    }
    removeTemporary();
    if (ok && !unread_.isEmpty())
        progress_.write(u"\r\nNo se ha podido leer:\r\n"_s + unread_.join(QString()));
    if (!ok)
        progress_.write(u"\r\n"_s + kProblem + (failure_.isEmpty() ? QString() : u"\r\nMotivo: "_s + failure_ + u'.'));
    progress_.write(kFinished);
    return ok;
}

void CompanyFileBuilder::removeTemporary()
{
    QFile::remove(temporary_);
    QFile::remove(temporary_ + u"-journal"_s);
}

// Reads what the build needs to know of the old file, without writing to it:
// after a failed build it must be exactly as it was. False when the file
// belongs to a later release, whose columns this program would drop.
bool CompanyFileBuilder::readOldFile()
{
    TSQLITEDATASOURCE old;
    oldEnciphered_ = TSQLITEDATASOURCE::isEnciphered(file_);
    if (!old.CONNECT(file_))
        return true;  // the attach reports why it cannot be read
    oldEnciphered_ = old.LENCRYPTED;
    if (std::max(storedSchemaVersion(old), build_.previousVersion) > kSchemaVersion) {
        progress_.write(kNewerVersion);
        return false;
    }
    try {
        const QString version = old.QueryValue(u"SELECT Version FROM Config"_s).toText().trimmed();
        if (!version.isEmpty())
            oldProgramVersion_ = version;
    } catch (const Error&) {
    }
    return true;
}

bool CompanyFileBuilder::buildInGuardedBlock()
{
    LODRIX_PROCEDURE();
    try {
        if (!new_.CONNECT(temporary_))
            throw Error(u"SQLITE"_s, new_.lastConnectError(), {Value(temporary_)});
        // Still empty: SQLite's own default (readable by all) never applies
        // to company data, and its journals take the file's mode.
        if (QString why; !setPrivateFileMode(temporary_, &why))
            throw Error(u"SQLITE"_s, u"No se puede proteger el fichero: "_s + why, {Value(temporary_)});
        // A file that is still being built needs no journal syncs; it is
        // flushed once before it takes the company file's name.
        new_.Execute(u"PRAGMA synchronous = OFF"_s);
        // Pages that stay in memory are not written (and enciphered) twice.
        new_.Execute(u"PRAGMA cache_size = -65536"_s);
        // The rows of an enciphered company never reach the disk in the clear,
        // nor is the file enciphered in place after it has its name.
        if (oldEnciphered_ || isEncipheredCode(build_.code)) {
            if (const QString problem = databaseKeyProblem(); !problem.isEmpty())
                throw Error(u"SQLITE"_s, problem, {Value(temporary_)});
            if (!new_.ENCRYPT())
                new_.raise(u"PRAGMA rekey"_s);
        }
        if (hasOld_)
            attachOld();
        const bool libroIvaOfOldLayout = hasOld_ && oldProgramVersion_ <= u"0.98"_s;
        for (const TableDef& table : companyTables()) {
            const bool oldLibroIva = libroIvaOfOldLayout && table.name == u"LibroIva"_s;
            buildTable(table, oldLibroIva ? Fill::OldLibroIva : Fill::CommonColumns);
            convertAfter(table.name);
        }
        if (!isTemplateCode(build_.code)) {
            // Summed from the lines the file now holds, whatever an older
            // file kept: the triggers keep the sums from here on.
            new_.Execute(journalSumsTableStatement());
            refillJournalSums(new_);
            for (const QString& trigger : journalSumsTriggerStatements())
                new_.Execute(trigger);
            for (const QString& trigger : triggerStatements())
                new_.Execute(trigger);
        }
        for (const QString& view : viewStatements())
            new_.Execute(view);
        new_.Execute(hasOld_ ? u"INSERT INTO Log(Fecha,Info) VALUES(local_timestamp(),'BD reconstruida.')"_s
                             : u"INSERT INTO Log(Fecha,Info) VALUES(local_timestamp(),'BD creada.')"_s);
        if (build_.complete)
            build_.complete(new_);
        return true;
    } catch (const Error& e) {
        noteFailure(e);
        reportSqlError(e);
        return false;
    }
}

// Read at once, while the connection still holds the system's error of the
// failed write.
void CompanyFileBuilder::noteFailure(const Error& e)
{
    const int primary = e.code() & 0xFF;
    // SQLite reports a short write as a full disk without a system error,
    // and keeps the system's error only of a failed read, write or open.
    if (primary == SQLITE_FULL) {
        failure_ = fileErrorText(ENOSPC);
    } else if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) {
        const int systemError = sqlite3_system_errno(new_.handle());
        if (systemError != 0)
            failure_ = fileErrorText(systemError);
    }
}

void CompanyFileBuilder::attachOld()
{
    attachDatabase(new_, file_, u"DBOld"_s, oldEnciphered_ ? new_.key() : QByteArray());
}

void CompanyFileBuilder::closeNewFile()
{
    if (hasOld_ && new_.lConnected()) {
        try {
            new_.Execute(u"DETACH DATABASE DBOld"_s);
        } catch (const Error&) {
        }
    }
    new_.Disconnect();
}

// One rename replaces the old file, so there is no moment without a
// company file, and a failure leaves the old one in place.
bool CompanyFileBuilder::putInPlace()
{
    if (!syncToDisk(temporary_, false)
        || ::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(file_).constData()) != 0) {
        failure_ = fileErrorText(errno);
        return false;
    }
    syncToDisk(folder_, true);
    return true;
}

void CompanyFileBuilder::buildTable(const TableDef& table, Fill fill)
{
    progress_.write(u" "_s + table.name.leftJustified(14) + u": Creando"_s);
    progress_.refresh();
    new_.CreateTable(table.name, table.columns);
    CopyResult copied;
    if (fill == Fill::OldLibroIva)
        copyOldLibroIva();
    else if (hasOld_ && oldHasTable(table.name))
        copied = copyCommonColumns(table);
    // An index made over the rows already copied is built in one sorted
    // pass, many times faster than one kept up to date row by row.
    for (const IndexDef& index : table.indexes)
        new_.Execute(createIndexStatement(table.name, index));

    const qint64 count = new_.QueryValue(u"SELECT count(*) FROM "_s + table.name).toInt();
    QString line = formatCount(count) + (copied.damaged ? u"*"_s : QString());
    if (copied.lost > 0)
        line += u"\r\n"_s + QString(25, u' ') + u"perdidos... "_s + formatCount(copied.lost);
    // A damaged table hides how many rows it held: those looked for and
    // not read are a lower bound.
    if (copied.damaged)
        unread_ << u"  "_s + table.name + u": tabla dañada, "_s
                       + (copied.lost > 0 ? u"al menos "_s + QString::number(copied.lost) + u" registros"_s
                                          : u"sin saber cuántos registros"_s)
                       + u"\r\n"_s;
    else if (copied.lost > 0)
        unread_ << u"  "_s + table.name + u": "_s + QString::number(copied.lost) + u" registros\r\n"_s;
    progress_.write(line + u"\r\n"_s);
    progress_.refresh();
}

// Copies the columns that the old table shares with the new definition; a
// NULL in a column with a default arrives as that default.
CopyResult CompanyFileBuilder::copyCommonColumns(const TableDef& table)
{
    progress_.write(kAdding);
    QStringList oldColumns = oldColumnNames(table.name);
    QStringList columns;
    QStringList expressions;
    for (const ColumnDef& column : table.columns) {
        if (!oldColumns.contains(column.name, Qt::CaseInsensitive))
            continue;
        columns << column.name;
        expressions << (column.defaultValue.isNil() ? column.name
                                                    : u"ifnull("_s + column.name + u','
                                                          + SqliteDataSource::sqlLiteral(column.defaultValue) + u')');
    }
    CopyResult result;
    if (columns.isEmpty())
        return result;
    const QString into = table.name + u'(' + columns.join(u',') + u") SELECT "_s + expressions.join(u',')
                         + u" FROM DBOld."_s + table.name;
    if (build_.recovery)
        copyRowByRow(table.name, u"INSERT INTO "_s + into + u" WHERE _RowId_=?"_s, result);
    else
        new_.Execute(u"INSERT OR REPLACE INTO "_s + into);
    return result;
}

// Each row is its own statement, so a row that cannot be read or written is
// counted as lost and the copy goes on. The values go from file to file
// inside SQLite, exactly as they were stored.
void CompanyFileBuilder::copyRowByRow(const QString& table, const QString& insert, CopyResult& result)
{
    qint64 bound = upperRowId(table, result);
    try {
        new_.BeginTrans();
        for (qint64 rowId = 1; rowId <= bound; ++rowId) {
            try {
                new_.Execute(insert, {Value(rowId)});
                if (result.damaged && new_.Changes() > 0)
                    bound = std::max(bound, rowId + 1000);
            } catch (const Error&) {
                ++result.lost;
            }
        }
        new_.CommitTrans();
    } catch (const Error&) {
        result.damaged = true;
        try {
            if (new_.inTransaction())
                new_.CommitTrans();
        } catch (const Error&) {
        }
    }
}

// The highest row id of the old table; when that cannot be read the table is
// damaged and the rows are looked for from its first row id on.
qint64 CompanyFileBuilder::upperRowId(const QString& table, CopyResult& result)
{
    try {
        return new_.QueryValue(u"SELECT Max(_RowId_) FROM DBOld."_s + table).toInt();
    } catch (const Error&) {
        result.damaged = true;
    }
    try {
        return new_.QueryValue(u"SELECT _RowId_ FROM DBOld."_s + table + u" LIMIT 1"_s, Value(1000)).toInt();
    } catch (const Error&) {
        return 1000;
    }
}

// Files of program version 0.98 and older kept one withholding rate per
// rate line and no VAT amounts: those are computed from the bases.
void CompanyFileBuilder::copyOldLibroIva()
{
    progress_.write(kAdding);
    QStringList columns{u"Tipo"_s,     u"Fecha"_s,   u"NumDoc"_s,  u"Registro"_s, u"CliProv"_s,   u"VentComp"_s,
                        u"FAsiento"_s, u"Asiento"_s, u"Apunte"_s,  u"Concepto"_s, u"Base"_s,      u"IVA"_s,
                        u"Recargo"_s,  u"IRPF"_s,    u"TotalFact"_s};
    QStringList expressions = columns;
    columns << u"TipoIRPF"_s;
    expressions << u"TipoIRPF1"_s;
    for (int n = 1; n <= 5; ++n) {
        const QString base = u"Base%1"_s.arg(n);
        const QString vatRate = u"TipoIva%1"_s.arg(n);
        const QString surchargeRate = u"TipoRec%1"_s.arg(n);
        columns << base << vatRate << surchargeRate << u"Iva%1"_s.arg(n) << u"Rec%1"_s.arg(n);
        expressions << base << vatRate << surchargeRate
                    << u"Round(Round(%1,2)*%2/100,2)"_s.arg(base, vatRate)
                    << u"Round(Round(%1,2)*%2/100,2)"_s.arg(base, surchargeRate);
    }
    new_.Execute(u"INSERT OR REPLACE INTO LibroIva("_s + columns.join(u',') + u") SELECT "_s + expressions.join(u',')
                 + u" FROM DBOld.LibroIva"_s);
}

void CompanyFileBuilder::convertAfter(const QString& table)
{
    for (const Conversion& c : kConversions) {
        if (table != QString::fromUtf16(c.afterTable) || build_.previousVersion > c.upToVersion)
            continue;
        if (c.oldTable && !(hasOld_ && oldHasTable(QString::fromUtf16(c.oldTable))))
            continue;
        new_.Execute(QString::fromUtf16(c.statement));
    }
    // The rebuild's mark in the log, right after the old log's rows. The old
    // file is never written to, so the line is added to the new one.
    if (table == u"Log"_s && hasOld_ && !build_.recovery && oldProgramVersion_ >= u"1.30"_s)
        new_.Execute(u"INSERT INTO Log(Fecha,Info) VALUES(local_timestamp(),'Reconstruir la BD...')"_s);
}

bool CompanyFileBuilder::oldHasTable(const QString& table)
{
    return new_
               .QueryValue(u"SELECT count(*) FROM DBOld.sqlite_master WHERE type IN ('table','view') AND "
                           u"name=? COLLATE NOCASE"_s,
                           Value(0), {Value(table)})
               .toInt()
           > 0;
}

QStringList CompanyFileBuilder::oldColumnNames(const QString& table)
{
    Statement query(new_, u"SELECT * FROM DBOld."_s + table + u" LIMIT 0"_s, {});
    QStringList names;
    for (int i = 0; i < query.columnCount(); ++i)
        names << query.columnName(i);
    return names;
}

}  // namespace

QString buildTemporaryFileName(const QString& code)
{
    return u"Conta"_s + code + u".db$"_s;
}

QString buildLockFileName(const QString& code)
{
    return u"Conta"_s + code + u".$$$"_s;
}

bool CREARFICHEROS(const CompanyBuild& build, BuildProgress& progress)
{
    LODRIX_PROCEDURE();
    return CompanyFileBuilder(build, progress).run();
}

}  // namespace lodrix
