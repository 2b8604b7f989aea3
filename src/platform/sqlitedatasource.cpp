#include "platform/sqlitedatasource.h"

#include "platform/codec.h"
#include "platform/dates.h"
#include "platform/error.h"
#include "platform/ownedtables.h"
#include "platform/pagekey.h"
#include "platform/sqldataset.h"
#include "platform/sqlfunctions.h"
#include "platform/writtenpages.h"

#include <QScopeGuard>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>

namespace lodrix {

static_assert((kWritesRefusedCode & 0xFF) == SQLITE_READONLY);

namespace {

constexpr int kStatementCacheSize = 64;

std::atomic<std::uint64_t> busyWaitCount{0};
std::atomic<std::uint64_t> programStepCount{0};
std::atomic<int> programStatementCount{0};

// The waits between the attempts of a connection that finds the file busy,
// in microseconds, the last one repeated: short at first, since a reader
// that steps aside does so within one page read, and short throughout,
// since a program that commits in a steady stream leaves the file free only
// for the few milliseconds between its commits.
constexpr int kBusyWaitsUs[] = {100, 200, 500, 1000, 2000};
constexpr int kBusyWaitSteps = int(sizeof kBusyWaitsUs / sizeof kBusyWaitsUs[0]);

qint64 busyWaitedUs(int attempts)
{
    qint64 total = 0;
    for (int i = 0; i < attempts; ++i)
        total += kBusyWaitsUs[std::min(i, kBusyWaitSteps - 1)];
    return total;
}

void bindValue(sqlite3_stmt* stmt, int index, const Value& v)
{
    switch (v.type()) {
    case Value::Type::Nil:
        sqlite3_bind_null(stmt, index);
        break;
    case Value::Type::Text: {
        const QByteArray bytes = toWindows1252(v.toText());
        sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case Value::Type::Number: {
        const double n = v.toNumber();
        if (n == std::trunc(n) && std::fabs(n) < 9.0e15)
            sqlite3_bind_int64(stmt, index, sqlite3_int64(n));
        else
            sqlite3_bind_double(stmt, index, n);
        break;
    }
    case Value::Type::Date:
        if (v.toDate().isValid())
            sqlite3_bind_int64(stmt, index, dayNumber(v.toDate()));
        else
            sqlite3_bind_null(stmt, index);
        break;
    case Value::Type::Logical:
        sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
        break;
    }
}

bool isDateDecl(const char* decl)
{
    return decl && sqlite3_stricmp(decl, "DATE") == 0;
}

// --- Owned tables
// Never destroyed: connections closed by static destructors at exit still
// reach them.

OwnedTables& ownedTables()
{
    static auto* guard = new OwnedTables;
    return *guard;
}

bool guarded()
{
    return !ownedTables().tables.isEmpty();
}

// A connection is used by one thread at a time, and its statements are
// prepared and run where its scopes are opened.
thread_local QHash<const SqliteDataSource*, int> t_ownerScopes;
// While a statement is prepared: where the owned table it writes goes.
thread_local QString* t_classifying = nullptr;
// While SQLite runs a script: its text.
thread_local const QString* t_running = nullptr;
// While one of our statements runs: what SQLite prepares inside it (a
// VACUUM's copy of every table, the statement itself prepared again after a
// schema change) is its own doing, which the statement's check covered.
thread_local bool t_stepping = false;

// The prepared statements that write an owned table, and which; a statement
// finalized leaves, so none that SQLite allocates later in its place inherits it.
std::mutex& writersMutex()
{
    static auto* m = new std::mutex;
    return *m;
}

QHash<sqlite3_stmt*, QString>& writers()
{
    static auto* w = new QHash<sqlite3_stmt*, QString>;
    return *w;
}

std::atomic<bool> anyWriters{false};

void reportIfStray(const SqliteDataSource* source, const QString& table, const QString& sql)
{
    if (t_ownerScopes.value(source) == 0 && ownedTables().report)
        ownedTables().report(table, sql);
}

int authorize(void* source, int action, const char* table, const char*, const char*, const char*)
{
    if (action != SQLITE_INSERT && action != SQLITE_UPDATE && action != SQLITE_DELETE)
        return SQLITE_OK;
    const QString name = QString::fromUtf8(table);
    if (!ownedTables().tables.contains(name, Qt::CaseInsensitive))
        return SQLITE_OK;
    if (t_classifying)
        *t_classifying = name;
    else if (!t_stepping)
        reportIfStray(static_cast<const SqliteDataSource*>(source), name, t_running ? *t_running : QString());
    return SQLITE_OK;
}

// Before a statement's first step: a writer of an owned table outside its owner's scope is reported.
void checkOwnedWrite(const SqliteDataSource& source, sqlite3_stmt* stmt, const QString& sql)
{
    if (!guarded() || sqlite3_stmt_busy(stmt) || sqlite3_stmt_readonly(stmt))
        return;
    QString table;
    {
        const std::lock_guard lock(writersMutex());
        table = writers().value(stmt);
    }
    if (!table.isEmpty())
        reportIfStray(&source, table, sql);
}

void finalizeStatement(sqlite3_stmt* stmt)
{
    if (!stmt)
        return;
    if (anyWriters.load(std::memory_order_relaxed)) {
        const std::lock_guard lock(writersMutex());
        writers().remove(stmt);
    }
    sqlite3_finalize(stmt);
}

}  // namespace

OwnedTables guardOwnedTables(OwnedTables guard)
{
    std::swap(ownedTables(), guard);
    return guard;
}

void reportOwnedTablesFault(const QString& table, const QString& what)
{
    if (guarded() && ownedTables().report)
        ownedTables().report(table, what);
}

OwnerScope::OwnerScope(const SqliteDataSource& db) : db_(db), counted_(guarded())
{
    if (counted_)
        ++t_ownerScopes[&db_];
}

OwnerScope::~OwnerScope()
{
    if (counted_ && --t_ownerScopes[&db_] == 0)
        t_ownerScopes.remove(&db_);
}

bool isDateColumn(sqlite3_stmt* stmt, int i)
{
    return isDateDecl(sqlite3_column_decltype(stmt, i));
}

Value columnValue(sqlite3_stmt* stmt, int i, bool isDate)
{
    // One call that takes the connection's lock; the value's own readers take
    // none, which is sound while one thread at a time uses the connection.
    sqlite3_value* v = sqlite3_column_value(stmt, i);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        if (isDate)
            return Value(dateFromDayNumber(sqlite3_value_int64(v)));
        return Value(double(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        if (isDate)
            return Value(dateFromDayNumber(std::llround(sqlite3_value_double(v))));
        return Value(sqlite3_value_double(v));
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return Value(fromWindows1252(p, sqlite3_value_bytes(v)));
    }
    }
}

SqliteDataSource::SqliteDataSource() = default;

SqliteDataSource::~SqliteDataSource()
{
    Disconnect();
}

bool SqliteDataSource::Connect(const QString& fileName, bool useKey)
{
    Disconnect();
    lastConnectError_.clear();
    lastConnectExtendedCode_ = 0;
    sqlite3* db = nullptr;
    const QByteArray path = fileName.toUtf8();
    const int flags = readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // Through the layer that tells a file's check what this process wrote.
    int rc = sqlite3_open_v2(path.constData(), &db, flags, watchedVfsName());
    if (rc == SQLITE_OK && useKey && !key_.isEmpty()) {
        const QByteArray key = connectionKey(db, key_);
        rc = sqlite3_key(db, key.constData(), int(key.size()));
    }
    if (rc == SQLITE_OK) {
        sqlite3_busy_handler(db, &SqliteDataSource::waitWhileBusy, this);
        sqlite3_commit_hook(db, &SqliteDataSource::commitAllowed, this);
        sqlite3_extended_result_codes(db, 1);
        rc = registerSqlFunctions(db);
    }
    // Reading the schema proves the key (or its absence) fits the file.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA recursive_triggers = OFF", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray cache = "PRAGMA cache_size = -" + QByteArray::number(qMax(1, pageCacheMB_) * 1024);
        rc = sqlite3_exec(db, cache.constData(), nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        lastConnectError_ = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        lastConnectExtendedCode_ = rc;
        sqlite3_close_v2(db);
        return false;
    }
    db_ = db;
    fileName_ = fileName;
    if (guarded())
        sqlite3_set_authorizer(db_, &authorize, this);
    return true;
}

std::uint64_t busyWaits()
{
    return busyWaitCount.load(std::memory_order_relaxed);
}

std::uint64_t programSteps()
{
    return programStepCount.load(std::memory_order_relaxed);
}

int programStatements()
{
    return programStatementCount.load(std::memory_order_relaxed);
}

// SQLite's own busy wait, with shorter first waits, and counted so that a
// long reader of this process knows a writer waits for it.
int SqliteDataSource::waitWhileBusy(void* source, int attempt)
{
    const qint64 limitUs = qint64(static_cast<SqliteDataSource*>(source)->busyTimeoutMs_) * 1000;
    const qint64 waitedUs = busyWaitedUs(attempt);
    if (waitedUs >= limitUs)
        return 0;
    busyWaitCount.fetch_add(1, std::memory_order_relaxed);
    const qint64 us = std::min<qint64>(kBusyWaitsUs[std::min(attempt, kBusyWaitSteps - 1)], limitUs - waitedUs);
    std::this_thread::sleep_for(std::chrono::microseconds(us));
    return 1;
}

int SqliteDataSource::commitAllowed(void* source)
{
    return static_cast<SqliteDataSource*>(source)->writesRefused() ? 1 : 0;
}

void SqliteDataSource::refuseWrites(const QString& why)
{
    {
        const std::lock_guard lock(refusalMutex_);
        refusal_ = why;
    }
    writesRefused_.store(true, std::memory_order_release);
}

void SqliteDataSource::allowWrites()
{
    writesRefused_.store(false, std::memory_order_release);
}

QString SqliteDataSource::writeRefusal() const
{
    const std::lock_guard lock(refusalMutex_);
    return refusal_;
}

namespace {

[[noreturn]] void refuse(const QString& why, const QString& sql, const ValueList& params)
{
    ValueList args{Value(sql)};
    args += params;
    throw Error(QStringLiteral("SQLITE"), why, args, kWritesRefusedCode);
}

}  // namespace

void SqliteDataSource::raiseRefusal(const QString& sql, const ValueList& params) const
{
    refuse(writeRefusal(), sql, params);
}

void SqliteDataSource::beforeWrite(const QString& sql, const ValueList& params)
{
    if (writeHold_) {
        // A write made while the hold keeps the thread waiting (from the
        // event loop it runs) cannot wait a second time.
        if (askingHold_)
            refuse(QStringLiteral("El fichero de la empresa se está comprobando antes del primer cambio. Vuelva a "
                                  "intentarlo en unos momentos."),
                   sql, params);
        // A copy: the hold may let itself go while it runs.
        const std::function<QString()> hold = writeHold_;
        askingHold_ = true;
        const auto asked = qScopeGuard([this] { askingHold_ = false; });
        const QString why = hold();
        if (why.isEmpty())
            writeHold_ = nullptr;
        else if (!writesRefused())
            refuse(why, sql, params);
    }
    if (writesRefused())
        raiseRefusal(sql, params);
}

void SqliteDataSource::Disconnect()
{
    clearStatementCache();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void SqliteDataSource::clearStatementCache()
{
    for (sqlite3_stmt* s : std::as_const(cache_))
        finalizeStatement(s);
    cache_.clear();
}

sqlite3_stmt* SqliteDataSource::prepare(const QString& sql)
{
    if (!db_)
        throw Error(QStringLiteral("SQLITE"), QStringLiteral("No hay conexión con la base de datos"), {sql});
    // A cached statement is taken out while in use, so a nested use of the
    // same text prepares its own.
    if (sqlite3_stmt* cached = cache_.take(sql))
        return cached;
    const QByteArray bytes = toWindows1252(sql);
    sqlite3_stmt* stmt = nullptr;
    QString ownedTable;
    QString* outer = std::exchange(t_classifying, &ownedTable);
    const int rc = sqlite3_prepare_v3(db_, bytes.constData(), int(bytes.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                      nullptr);
    t_classifying = outer;
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        raise(sql);
    }
    if (!ownedTable.isEmpty() && stmt) {
        const std::lock_guard lock(writersMutex());
        writers().insert(stmt, ownedTable);
        anyWriters.store(true, std::memory_order_relaxed);
    }
    return stmt;
}

// Cached under the text it was prepared from: the text SQLite keeps is the
// Windows-1252 bytes, which do not read back as the same text.
void SqliteDataSource::release(sqlite3_stmt* stmt, const QString& sql)
{
    if (!stmt)
        return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (!db_ || cache_.size() >= kStatementCacheSize) {
        finalizeStatement(stmt);
        return;
    }
    if (cache_.contains(sql))
        finalizeStatement(stmt);
    else
        cache_.insert(sql, stmt);
}

namespace {

DamageObserver& damageObserver()
{
    static DamageObserver observer;
    return observer;
}

}  // namespace

bool isDamageCode(int code)
{
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void setDamageObserver(DamageObserver observer)
{
    damageObserver() = std::move(observer);
}

void SqliteDataSource::raise(const QString& sql, const ValueList& params) const
{
    const QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("No hay conexión");
    const int code = db_ ? sqlite3_extended_errcode(db_) : 0;
    if (code == SQLITE_CONSTRAINT_COMMITHOOK && writesRefused())
        raiseRefusal(sql, params);
    if (isDamageCode(code) && !background_ && damageObserver())
        damageObserver()(fileName_, code & 0xFF);
    ValueList args{Value(sql)};
    args += params;
    throw Error(QStringLiteral("SQLITE"), message, args, code);
}

Statement::Statement(SqliteDataSource& source, const QString& sql, const ValueList& params)
    : source_(source), sql_(sql), params_(params), stmt_(source.prepare(sql))
{
    for (int i = 0; i < params.size(); ++i)
        bindValue(stmt_, i + 1, params[i]);
}

Statement::~Statement()
{
    if (counted_)
        programStatementCount.fetch_sub(1, std::memory_order_relaxed);
    source_.release(stmt_, sql_);
}

bool Statement::step()
{
    // A text without a statement (blank, only a comment) prepares to none.
    if (!stmt_)
        return false;
    if (!sqlite3_stmt_readonly(stmt_))
        source_.beforeWrite(sql_, params_);
    checkOwnedWrite(source_, stmt_, sql_);
    if (!source_.background_) {
        programStepCount.fetch_add(1, std::memory_order_relaxed);
        if (!counted_) {
            counted_ = true;
            programStatementCount.fetch_add(1, std::memory_order_relaxed);
        }
    }
    const bool outer = std::exchange(t_stepping, true);
    const int rc = sqlite3_step(stmt_);
    t_stepping = outer;
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    source_.raise(sql_, params_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int i) const
{
    return fromWindows1252(QByteArray(sqlite3_column_name(stmt_, i)));
}

const std::vector<bool>& Statement::dateColumns() const
{
    // Read once per statement, not once per row and column.
    if (!kindsRead_) {
        const int n = columnCount();
        dateColumns_.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            dateColumns_[size_t(i)] = isDateColumn(stmt_, i);
        kindsRead_ = true;
    }
    return dateColumns_;
}

Value Statement::value(int i) const
{
    const std::vector<bool>& dates = dateColumns();
    return columnValue(stmt_, i, i >= 0 && size_t(i) < dates.size() && dates[size_t(i)]);
}

Row Statement::row() const
{
    const std::vector<bool>& dates = dateColumns();
    const int n = int(dates.size());
    Row r;
    r.reserve(n);
    for (int i = 0; i < n; ++i)
        r.append(columnValue(stmt_, i, dates[size_t(i)]));
    return r;
}

void SqliteDataSource::Execute(const QString& sql, const ValueList& params)
{
    Statement st(*this, sql, params);
    while (st.step()) {
    }
}

void SqliteDataSource::ExecuteScript(const QString& sql)
{
    if (!db_)
        raise(sql);
    beforeWrite(sql, {});
    const QByteArray bytes = toWindows1252(sql);
    const QString* outer = std::exchange(t_running, &sql);
    const int rc = sqlite3_exec(db_, bytes.constData(), nullptr, nullptr, nullptr);
    t_running = outer;
    if (rc != SQLITE_OK)
        raise(sql);
}

Value SqliteDataSource::QueryValue(const QString& sql, const Value& defaultValue, const ValueList& params)
{
    Statement st(*this, sql, params);
    if (st.step() && st.columnCount() > 0)
        return st.value(0);
    return defaultValue;
}

Row SqliteDataSource::QueryRow(const QString& sql, const ValueList& params)
{
    Statement st(*this, sql, params);
    return st.step() ? st.row() : Row();
}

QList<Row> SqliteDataSource::QueryArray(const QString& sql, const ValueList& params)
{
    Statement st(*this, sql, params);
    QList<Row> rows;
    while (st.step())
        rows.append(st.row());
    return rows;
}

void SqliteDataSource::BeginTrans()
{
    Execute(QStringLiteral("BEGIN"));
}

void SqliteDataSource::BeginImmediate()
{
    // Every write transaction of the program begins here: refused before it
    // holds the file.
    beforeWrite(QStringLiteral("BEGIN IMMEDIATE"), {});
    Execute(QStringLiteral("BEGIN IMMEDIATE"));
}

void SqliteDataSource::CommitTrans()
{
    Execute(QStringLiteral("COMMIT"));
}

void SqliteDataSource::RollBackTrans()
{
    // Rolling back when SQLite already ended the transaction is not an error.
    if (inTransaction())
        Execute(QStringLiteral("ROLLBACK"));
}

bool SqliteDataSource::inTransaction() const
{
    return db_ && !sqlite3_get_autocommit(db_);
}

qint64 SqliteDataSource::LastInsertRowId() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int SqliteDataSource::Changes() const
{
    return db_ ? sqlite3_changes(db_) : 0;
}

QString SqliteDataSource::StrSql(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}

QString likeLiteral(const QString& text)
{
    QString pattern;
    pattern.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            pattern += u'\\';
        pattern += c;
    }
    return pattern;
}

QStringList SqliteDataSource::GetTables(const QString& pattern)
{
    QStringList names;
    const auto rows = QueryArray(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name LIKE ? ORDER BY name"),
        {pattern});
    for (const Row& r : rows)
        names << r.value(0).toText();
    return names;
}

QString SqliteDataSource::sqlType(const ColumnDef& c)
{
    switch (c.kind) {
    case 'C': return QStringLiteral("VARCHAR(%1)").arg(c.length);
    case 'N':
        if (c.decimals == 0)
            return c.length <= 9 ? QStringLiteral("INTEGER") : QStringLiteral("INT64");
        if (c.length >= 8)
            return QStringLiteral("CURRENCY(%1,%2)").arg(c.length).arg(c.decimals);
        return QStringLiteral("DECIMAL(%1,%2)").arg(c.length).arg(c.decimals);
    case 'I': return QStringLiteral("INTEGER");
    case 'D': return QStringLiteral("DATE");
    case 'T': return QStringLiteral("DATETIME");
    case 'M': return QStringLiteral("MEMOTEXT");
    default: return QStringLiteral("VARCHAR(%1)").arg(c.length);
    }
}

QString SqliteDataSource::sqlLiteral(const Value& v)
{
    if (v.isText()) {
        if (v.toText() == QLatin1String("CURRENT_TIMESTAMP"))
            return v.toText();
        if (v.toText() == QLatin1String("RANDOM_STAMP"))
            return QStringLiteral("(lower(hex(randomblob(16))))");
        return QLatin1Char('\'') + SqliteDataSource::StrSql(v.toText()) + QLatin1Char('\'');
    }
    return v.toDisplayText();
}

QString SqliteDataSource::createTableStatement(const QString& name, const QList<ColumnDef>& columns)
{
    QStringList clauses;
    QStringList keys;
    for (const ColumnDef& c : columns)
        if (c.key)
            keys << c.name;
    const bool autoIncrementKey = keys.size() == 1 && std::any_of(columns.begin(), columns.end(), [](const ColumnDef& c) {
                                      return c.key && c.kind == 'I';
                                  });
    for (const ColumnDef& c : columns) {
        QString clause = c.name + QLatin1Char(' ') + sqlType(c);
        if (autoIncrementKey && c.key)
            clause = c.name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
        if (!c.defaultValue.isNil())
            clause += QStringLiteral(" DEFAULT ") + sqlLiteral(c.defaultValue);
        clauses << clause;
    }
    QString sql = QStringLiteral("CREATE TABLE ") + name + QStringLiteral("( ") + clauses.join(QStringLiteral(", "));
    if (!keys.isEmpty() && !autoIncrementKey)
        sql += QStringLiteral(", PRIMARY KEY (") + keys.join(QLatin1Char(',')) + QLatin1Char(')');
    return sql + QStringLiteral(" )");
}

void SqliteDataSource::CreateTable(const QString& name, const QList<ColumnDef>& columns)
{
    Execute(createTableStatement(name, columns));
}

bool SqliteDataSource::Rekey(const QByteArray& key)
{
    if (!db_ || writesRefused() || writesHeld())
        return false;
    clearStatementCache();
    // Rewrites the whole file through SQLite's own statements, as a VACUUM
    // does: no row is written, so the guard of owned tables has none to check.
    const bool outer = std::exchange(t_stepping, true);
    const int rc = sqlite3_rekey(db_, key.constData(), int(key.size()));
    t_stepping = outer;
    return rc == SQLITE_OK;
}

std::unique_ptr<SqliteDataset> SqliteDataSource::Table(const QString& tableOrStatement, const ValueList& params)
{
    const QString trimmed = tableOrStatement.trimmed();
    const bool isName = !trimmed.contains(QLatin1Char(' '));
    const QString sql = isName ? QStringLiteral("SELECT * FROM ") + trimmed : trimmed;
    return Query(sql, params);
}

std::unique_ptr<SqliteDataset> SqliteDataSource::Query(const QString& statement, const ValueList& params)
{
    auto ds = std::make_unique<SqliteDataset>(*this, statement, params);
    ds->Open();
    return ds;
}

}  // namespace lodrix
