#include "core/crearficheros.h"

#include "core/attachdatabase.h"
#include "core/companycodes.h"
#include "core/exclusivelock.h"
#include "core/schema.h"
#include "core/sqlerrorhook.h"
#include "core/tsqlitedatasource.h"
#include "platform/error.h"
#include "platform/ownedtables.h"
#include "platform/workdir.h"


#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>
#include <optional>
#include <vector>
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
    // Before the stamps a file had none: it draws its own, and the copies it
    // recorded keep an empty source stamp (known by code and year instead).
    {u"Config", kSchemaImportedEntries - 1,
     u"UPDATE Config SET Sello=lower(hex(randomblob(16))) WHERE Ifnull(Sello,'')=''"},
};

// The new file could not take a write: the build cannot go on.
bool isWriteError(const Error& e)
{
    switch (e.code() & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_NOMEM:
        return true;
    case SQLITE_IOERR:
        return e.code() != SQLITE_IOERR_READ && e.code() != SQLITE_IOERR_SHORT_READ;
    default:
        return false;
    }
}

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

struct ValueFree {
    void operator()(sqlite3_value* value) const { sqlite3_value_free(value); }
};
using OwnedValue = std::unique_ptr<sqlite3_value, ValueFree>;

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
    void readRecoveredVersion();
    bool missingTables();
    bool oldTableReadable(const QString& table);
    bool mendSchemaCopy(const QByteArray& key);
    void closeNewFile();
    bool putInPlace();
    bool keepDamaged();
    void noteFailure(const Error& e);

    void buildTable(const TableDef& table, Fill fill);
    CopyResult copyCommonColumns(const TableDef& table);
    void copyReadableRows(const QString& table, const QStringList& columns, const QStringList& expressions,
                          CopyResult& result);
    void walkReadableRows(const QString& table, const QStringList& columns, const QStringList& expressions,
                          CopyResult& result);
    void writeRows(Statement& insert, std::vector<std::vector<OwnedValue>>& rows, CopyResult& result);
    void rollBackQuietly();
    std::optional<qint64> nextReadableRowId(const QString& table, qint64 after);
    std::optional<qint64> rowsBetween(const QString& table, qint64 after, std::optional<qint64> next);
    void copyOldLibroIva();
    void convertAfter(const QString& table);
    bool oldHasTable(const QString& table);
    std::optional<bool> oldSchemaHas(const QString& table);
    QStringList oldColumnNames(const QString& table);

    const CompanyBuild& build_;
    BuildProgress& progress_;
    QString folder_;
    QString file_;
    QString temporary_;
    // A copy of a file whose schema table is damaged, mended to be read.
    QString mended_;
    // The old file's schema could not be read whole.
    bool schemaDamaged_ = false;
    QString lockFile_;
    bool hasOld_ = false;
    // The version the old rows were written with, which picks the conversions.
    int previousVersion_ = 0;
    bool oldEnciphered_ = false;
    QString oldProgramVersion_ = kUnknownProgramVersion;
    // Why the build failed, in words the user can act on ("el disco está
    // lleno"); empty when only the error window can say.
    QString failure_;
    // What a recovery could not read, one line per table.
    QStringList unread_;
    // The name the damaged file keeps after a recovery.
    QString keptDamaged_;
    TSQLITEDATASOURCE new_;
};

CompanyFileBuilder::CompanyFileBuilder(const CompanyBuild& build, BuildProgress& progress)
    : build_(build), progress_(progress), folder_(build.folder.isEmpty() ? workingFolder() : build.folder),
      previousVersion_(build.previousVersion)
{
    // The company's file as it is named on disk (found without regard to
    // case), so a rebuild replaces it rather than building an empty twin;
    // the build's own files follow that name, so every spelling of the code
    // shares one lock.
    file_ = companyFile(build.code, folder_);
    // A company file that is a link is built where the file it leads to is,
    // under that file's lock: the link keeps leading to the rebuilt file.
    if (const QString real = realCompanyFile(file_); real != file_ && QFileInfo(real).isFile()) {
        file_ = real;
        folder_ = QFileInfo(real).absolutePath();
    }
    const QString fileCode = companyCodeOfFile(file_);
    temporary_ = inFolder(buildTemporaryFileName(fileCode));
    mended_ = temporary_ + u"old"_s;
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
    if (const QString problem = companyFileProblem(file_); !problem.isEmpty()) {
        progress_.write(kProblem + u"\r\nMotivo: el fichero de la empresa "_s + problem + u".\r\n"_s + kFinished);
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
    if (ok && !keptDamaged_.isEmpty())
        progress_.write(u"\r\nLa base de datos dañada se conserva como "_s + keptDamaged_ + u".\r\n"_s);
    if (!ok)
        progress_.write(u"\r\n"_s + kProblem + (failure_.isEmpty() ? QString() : u"\r\nMotivo: "_s + failure_ + u'.'));
    progress_.write(kFinished);
    return ok;
}

void CompanyFileBuilder::removeTemporary()
{
    for (const QString& file : {temporary_, mended_}) {
        QFile::remove(file);
        QFile::remove(file + u"-journal"_s);
    }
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
        if (hasOld_) {
            attachOld();
            if (build_.recovery)
                readRecoveredVersion();
        }
        const bool libroIvaOfOldLayout = hasOld_ && oldProgramVersion_ <= u"0.98"_s;
        {
            // Whole tables, the books' among them, copied and converted.
            const OwnerScope copyingTables(new_);
            for (const TableDef& table : companyTables()) {
                const bool oldLibroIva = libroIvaOfOldLayout && table.name == u"LibroIva"_s;
                buildTable(table, oldLibroIva ? Fill::OldLibroIva : Fill::CommonColumns);
                convertAfter(table.name);
            }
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
    const QByteArray key = oldEnciphered_ ? new_.key() : QByteArray();
    try {
        attachDatabase(new_, file_, u"DBOld"_s, key);
        return;
    } catch (const Error&) {
        if (!build_.recovery)
            throw;
    }
    // A damaged page of the schema table (the text of a trigger, of an
    // index) keeps SQLite from reading any of the file: the recovery reads
    // what of the schema can be read, and passes over the rest.
    new_.Execute(u"PRAGMA writable_schema = ON"_s);
    attachDatabase(new_, file_, u"DBOld"_s, key);
    schemaDamaged_ = true;
    if (!missingTables())
        return;
    // A table whose own definition (or the row of the schema table that
    // holds it) cannot be read is read through a copy of the file that takes
    // the program's definition in its place; the damaged file itself is never
    // written to.
    new_.Execute(u"DETACH DATABASE DBOld"_s);
    const bool mended = mendSchemaCopy(key);
    attachDatabase(new_, mended ? mended_ : file_, u"DBOld"_s, key);
}

// A damaged file of an older schema recovered: its rows are converted from
// the version it says it was written with, when that can be read.
void CompanyFileBuilder::readRecoveredVersion()
{
    try {
        const Value stored = new_.QueryValue(u"SELECT VersionDB FROM DBOld.Config"_s);
        if (stored.isNumber() && stored.toInt() > 0 && stored.toInt() < previousVersion_)
            previousVersion_ = int(stored.toInt());
    } catch (const Error&) {
    }
}

// Whether one of the program's tables is not among those SQLite took from
// the old file's schema, though the schema table names it or cannot be read
// whole (an older file may simply not have it).
bool CompanyFileBuilder::missingTables()
{
    for (const TableDef& table : companyTables()) {
        if (!oldTableReadable(table.name) && oldSchemaHas(table.name) != false)
            return true;
    }
    return false;
}

bool CompanyFileBuilder::oldTableReadable(const QString& table)
{
    try {
        oldColumnNames(table);
        return true;
    } catch (const Error&) {
        return false;
    }
}

// Copies the old file and mends the copy's schema table: every row of it
// that reads is kept, with the program's own definition for a table of the
// program whose stored one SQLite cannot take; what cannot be read is left
// out, and so are the triggers and views, which a copy never needs. False
// when there is no copy to read from.
bool CompanyFileBuilder::mendSchemaCopy(const QByteArray& key)
{
    QFile::remove(mended_);
    if (!QFile::copy(file_, mended_) || !setPrivateFileMode(mended_))
        return false;
    try {
        attachDatabase(new_, mended_, u"DBFix"_s, key);
    } catch (const Error&) {
        return false;
    }
    struct SchemaRow {
        qint64 rowId;
        QString type;
        QString name;
        QString sql;
    };
    QList<SchemaRow> rows;
    QList<qint64> unreadable;
    // Row by row, so that a row that cannot be read is only that row; when
    // even the last row id cannot be had, as far as the table reads.
    std::optional<qint64> last;
    try {
        last = new_.QueryValue(u"SELECT max(rowid) FROM DBFix.sqlite_master"_s).toInt();
    } catch (const Error&) {
    }
    if (last) {
        for (qint64 id = 1; id <= *last; ++id) {
            try {
                const Row row = new_.QueryRow(u"SELECT type,name,sql FROM DBFix.sqlite_master WHERE rowid=?"_s, {Value(id)});
                if (!row.isEmpty())
                    rows << SchemaRow{id, row.value(0).toText(), row.value(1).toText(), row.value(2).toText()};
            } catch (const Error&) {
                unreadable << id;
            }
        }
    } else {
        try {
            Statement walk(new_, u"SELECT rowid,type,name,sql FROM DBFix.sqlite_master"_s, {});
            while (walk.step())
                rows << SchemaRow{walk.value(0).toInt(), walk.value(1).toText(), walk.value(2).toText(),
                                  walk.value(3).toText()};
        } catch (const Error&) {
        }
    }
    // Each definition is tried in an empty database of its own: what SQLite
    // takes there it takes from the copy.
    SqliteDataSource scratch;
    if (!scratch.Connect(u":memory:"_s, false)) {
        new_.Execute(u"DETACH DATABASE DBFix"_s);
        return false;
    }
    const auto takes = [&](const QString& sql) {
        try {
            scratch.Execute(sql);
            return true;
        } catch (const Error&) {
            return false;
        }
    };
    const auto drop = [&](qint64 rowId) {
        try {
            new_.Execute(u"DELETE FROM DBFix.sqlite_master WHERE rowid=?"_s, {Value(rowId)});
        } catch (const Error&) {
        }
    };
    for (const qint64 id : std::as_const(unreadable))
        drop(id);
    for (const SchemaRow& row : std::as_const(rows)) {
        if (row.type != u"table"_s || takes(row.sql))
            continue;
        const auto own = std::find_if(companyTables().begin(), companyTables().end(), [&](const TableDef& t) {
            return t.name.compare(row.name, Qt::CaseInsensitive) == 0;
        });
        if (own == companyTables().end()) {
            drop(row.rowId);
            continue;
        }
        const QString sql = SqliteDataSource::createTableStatement(own->name, own->columns);
        try {
            new_.Execute(u"UPDATE DBFix.sqlite_master SET sql=? WHERE rowid=?"_s, {Value(sql), Value(row.rowId)});
            takes(sql);
        } catch (const Error&) {
            drop(row.rowId);
        }
    }
    for (const SchemaRow& row : std::as_const(rows)) {
        if (row.type == u"trigger"_s || row.type == u"view"_s || (row.type == u"index"_s && !takes(row.sql)))
            drop(row.rowId);
    }
    try {
        new_.Execute(u"DETACH DATABASE DBFix"_s);
    } catch (const Error&) {
        return false;
    }
    return true;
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
// company file, and a failure leaves the old one in place. A recovered file
// keeps the damaged one beside it, under its own name: what could not be
// read may still be read from it by other means.
bool CompanyFileBuilder::putInPlace()
{
    if (!syncToDisk(temporary_, false)) {
        failure_ = fileErrorText(errno);
        return false;
    }
    if (build_.recovery && hasOld_ && !keepDamaged())
        return false;
    if (::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(file_).constData()) != 0) {
        failure_ = fileErrorText(errno);
        if (!keptDamaged_.isEmpty())
            QFile::remove(inFolder(keptDamaged_));
        keptDamaged_.clear();
        return false;
    }
    syncToDisk(folder_, true);
    return true;
}

// A second name for the damaged file, which stays when the company's name
// passes to the rebuilt one; a copy where the folder takes no links.
bool CompanyFileBuilder::keepDamaged()
{
    const QString stamped = damagedCopyFileName(companyCodeOfFile(file_), QDateTime::currentDateTime());
    QString name;
    QString path;
    // A second recovery within the same second takes the next free name.
    for (int n = 1;; ++n) {
        name = n == 1 ? stamped : stamped.chopped(3) + u'-' + QString::number(n) + u".db"_s;
        path = inFolder(name);
        if (::link(QFile::encodeName(file_).constData(), QFile::encodeName(path).constData()) == 0)
            break;
        const int linkError = errno;
        if (linkError == EEXIST && n < 100)
            continue;
        if (linkError == EEXIST || QFile::exists(path) || !QFile::copy(file_, path)) {
            failure_ = fileErrorText(linkError);
            return false;
        }
        break;
    }
    if (QString why; !setPrivateFileMode(path, &why)) {
        QFile::remove(path);
        failure_ = why;
        return false;
    }
    keptDamaged_ = name;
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
    else if (hasOld_ && !build_.recovery && oldHasTable(table.name))
        copied = copyCommonColumns(table);
    else if (hasOld_ && build_.recovery && oldTableReadable(table.name))
        copied = copyCommonColumns(table);
    else if (hasOld_ && build_.recovery && schemaDamaged_ && oldSchemaHas(table.name) != false)
        copied.damaged = true;  // its definition is lost with the schema's damaged part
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
    if (build_.recovery)
        copyReadableRows(table.name, columns, expressions, result);
    else
        new_.Execute(u"INSERT OR REPLACE INTO "_s + table.name + u'(' + columns.join(u',') + u") SELECT "_s
                     + expressions.join(u',') + u" FROM DBOld."_s + table.name);
    return result;
}

// What a recovery cannot read never ends its copy. The table is read
// through its own tree (never through an index, which may be the damaged
// part) in the tree's own order, so a row out of place (a damaged row id)
// is kept like any other instead of ending a range. When nothing stops the
// reading, one statement copies the whole table.
void CompanyFileBuilder::copyReadableRows(const QString& table, const QStringList& columns,
                                          const QStringList& expressions, CopyResult& result)
{
    try {
        new_.BeginTrans();
        new_.Execute(u"INSERT INTO "_s + table + u'(' + columns.join(u',') + u") SELECT "_s + expressions.join(u',')
                     + u" FROM DBOld."_s + table + u" NOT INDEXED"_s);
        new_.CommitTrans();
        return;
    } catch (const Error& e) {
        rollBackQuietly();
        // The new file that takes no more rows ends the build.
        if (isWriteError(e))
            throw;
    }
    walkReadableRows(table, columns, expressions, result);
}

// The rows read so far, written in one transaction of their own: a read that
// meets damage spoils the transaction it runs in, so none is open while the
// old file is read.
void CompanyFileBuilder::writeRows(Statement& insert, std::vector<std::vector<OwnedValue>>& rows, CopyResult& result)
{
    if (rows.empty())
        return;
    new_.BeginTrans();
    try {
        for (const std::vector<OwnedValue>& row : rows) {
            sqlite3_reset(insert.handle());
            for (std::size_t i = 0; i < row.size(); ++i)
                sqlite3_bind_value(insert.handle(), int(i) + 1, row[i].get());
            try {
                insert.step();
            } catch (const Error& e) {
                // A row that does not go into the new table (a key already
                // there) is lost as an unreadable one is.
                if (isWriteError(e))
                    throw;
                ++result.lost;
            }
        }
        sqlite3_reset(insert.handle());
        new_.CommitTrans();
    } catch (const Error&) {
        sqlite3_reset(insert.handle());
        rollBackQuietly();
        throw;
    }
    rows.clear();
}

// Walks the old table in its tree's order from the first row; where a read
// fails, the walk goes on at the first row id after it that reads again,
// and the rows between are counted as lost.
void CompanyFileBuilder::walkReadableRows(const QString& table, const QStringList& columns,
                                          const QStringList& expressions, CopyResult& result)
{
    constexpr std::size_t kRowsPerWrite = 2000;
    const QString walk = u"SELECT _RowId_,"_s + expressions.join(u',') + u" FROM DBOld."_s + table
                         + u" NOT INDEXED WHERE _RowId_>=? ORDER BY _RowId_"_s;
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << u"?"_s;
    Statement insert(new_, u"INSERT INTO "_s + table + u'(' + columns.join(u',') + u") VALUES("_s + marks.join(u',') + u')',
                     {});
    std::vector<std::vector<OwnedValue>> rows;
    qint64 from = std::numeric_limits<qint64>::min();
    for (;;) {
        std::optional<qint64> last;
        bool failed = false;
        try {
            Statement read(new_, walk, {Value(from)});
            for (;;) {
                try {
                    if (!read.step())
                        break;
                } catch (const Error&) {
                    failed = true;
                    break;
                }
                last = sqlite3_column_int64(read.handle(), 0);
                std::vector<OwnedValue> row;
                row.reserve(std::size_t(columns.size()));
                for (int i = 1; i <= columns.size(); ++i)
                    row.emplace_back(sqlite3_value_dup(sqlite3_column_value(read.handle(), i)));
                rows.push_back(std::move(row));
                if (rows.size() >= kRowsPerWrite)
                    writeRows(insert, rows, result);
            }
        } catch (const Error& e) {
            // The walk cannot even begin: nothing of the table can be read.
            if (isWriteError(e))
                throw;
            result.damaged = true;
            break;
        }
        writeRows(insert, rows, result);
        if (!failed)
            break;
        // Row ids start at 1. A walk that fails on the very row it was
        // resumed at cannot read that row, though its row id reads.
        qint64 after = 0;
        if (last) {
            after = *last;
        } else if (from != std::numeric_limits<qint64>::min()) {
            after = from;
            ++result.lost;
        }
        const std::optional<qint64> next = nextReadableRowId(table, after);
        const std::optional<qint64> lost = rowsBetween(table, after, next);
        if (!next || !lost)
            result.damaged = true;
        if (lost)
            result.lost += *lost;
        if (!next)
            break;
        from = *next;
    }
}

void CompanyFileBuilder::rollBackQuietly()
{
    try {
        new_.RollBackTrans();
    } catch (const Error&) {
    }
}

// The lowest row id above `after` from which the table reads again: the
// search steps ahead in doubling strides until a read succeeds, then halves
// back to the first row id that reads. None when nothing after it reads.
std::optional<qint64> CompanyFileBuilder::nextReadableRowId(const QString& table, qint64 after)
{
    const QString probe = u"SELECT _RowId_ FROM DBOld."_s + table + u" NOT INDEXED WHERE _RowId_>=? ORDER BY _RowId_ LIMIT 1"_s;
    const auto reads = [&](qint64 id) {
        try {
            new_.QueryValue(probe, {}, {Value(id)});
            return true;
        } catch (const Error&) {
            return false;
        }
    };
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 unreadable = after;
    qint64 readable = 0;
    for (qint64 stride = 1;; stride *= 2) {
        if (stride > kMax - after)
            return std::nullopt;
        if (reads(after + stride)) {
            readable = after + stride;
            break;
        }
        unreadable = after + stride;
        if (stride > kMax / 2)
            return std::nullopt;
    }
    while (readable - unreadable > 1) {
        const qint64 middle = unreadable + (readable - unreadable) / 2;
        (reads(middle) ? readable : unreadable) = middle;
    }
    return readable;
}

// The rows of the old table with a row id above `after` and below `next`
// (none: to the end), counted through the first of its indexes that reads;
// without one, the row ids between the two, which a table whose rows were
// never deleted fills. None when no count can be had.
std::optional<qint64> CompanyFileBuilder::rowsBetween(const QString& table, qint64 after, std::optional<qint64> next)
{
    QStringList indexes;
    try {
        for (const Row& row : new_.QueryArray(u"SELECT name FROM DBOld.sqlite_master WHERE type='index' AND "
                                              u"tbl_name=? COLLATE NOCASE AND sql IS NOT NULL"_s,
                                              {Value(table)}))
            indexes << row.value(0).toText();
    } catch (const Error&) {
    }
    for (const QString& index : std::as_const(indexes)) {
        try {
            return new_
                .QueryValue(u"SELECT count(*) FROM DBOld."_s + table + u" INDEXED BY \""_s + index
                                + u"\" WHERE _RowId_>? AND _RowId_<?"_s,
                            {}, {Value(after), Value(next.value_or(std::numeric_limits<qint64>::max()))})
                .toInt();
        } catch (const Error&) {
        }
    }
    if (!next)
        return std::nullopt;
    return *next - after - 1;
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
        if (table != QString::fromUtf16(c.afterTable) || previousVersion_ > c.upToVersion)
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
    return oldSchemaHas(table).value_or(false);
}

// Whether the old file's schema table names the table; none when that
// cannot be read.
std::optional<bool> CompanyFileBuilder::oldSchemaHas(const QString& table)
{
    try {
        return new_
                   .QueryValue(u"SELECT count(*) FROM DBOld.sqlite_master WHERE type IN ('table','view') AND "
                               u"name=? COLLATE NOCASE"_s,
                               Value(0), {Value(table)})
                   .toInt()
               > 0;
    } catch (const Error&) {
        return std::nullopt;
    }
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

QString damagedCopyFileName(const QString& code, const QDateTime& when)
{
    return u"Conta"_s + code + u"-dañada-"_s + when.toString(u"yyyyMMdd-HHmmss"_s) + u".db"_s;
}


bool CREARFICHEROS(const CompanyBuild& build, BuildProgress& progress)
{
    LODRIX_PROCEDURE();
    return CompanyFileBuilder(build, progress).run();
}

}  // namespace lodrix
