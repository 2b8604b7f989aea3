#pragma once
// A connection to one SQLite file, as the company windows use it: statements
// with bound parameters, single values, rows and arrays, transactions and
// datasets. Text crosses this boundary as Windows-1252; DATE columns as day
// numbers. A failing statement throws Error("SQLITE", message, {statement}).

#include "platform/value.h"

#include <QHash>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lodrix {

class SqliteDataset;

// One column of a table definition: kind C (text), N (numeric), I (integer),
// D (date), T (time stamp) or M (memo).
struct ColumnDef {
    QString name;
    char kind = 'C';
    int length = 0;
    int decimals = 0;
    // nil: no default; the texts "CURRENT_TIMESTAMP" and "RANDOM_STAMP" (32
    // random hexadecimal digits, new for each row) are written as expressions
    Value defaultValue;
    bool key = false;
};

// The code of the Error a refused write throws: SQLite's read-only code
// (callers that look at the primary code see a write that cannot be made)
// with an extended part SQLite never gives, so the refusal, whose words are
// already the user's, is told apart from SQLite's own.
constexpr int kWritesRefusedCode = 8 | (64 << 8);

class SqliteDataSource {
public:
    // SQLite's own default (about 2 MB) makes an enciphered file decipher
    // the same pages again and again on any report over the journal. The
    // cache is filled only as pages are read, so a small file costs no more.
    static constexpr int kDefaultPageCacheMB = 256;

    SqliteDataSource();
    virtual ~SqliteDataSource();
    SqliteDataSource(const SqliteDataSource&) = delete;
    SqliteDataSource& operator=(const SqliteDataSource&) = delete;

    // The page key given to every connection of this source; empty: none.
    void setKey(const QByteArray& key) { key_ = key; }
    const QByteArray& key() const { return key_; }
    // How long a statement waits for a file another connection holds.
    void setBusyTimeout(int ms) { busyTimeoutMs_ = ms; }
    int busyTimeout() const { return busyTimeoutMs_; }
    // The most memory each connection keeps of the file's pages, in MB; taken
    // at Connect.
    void setPageCacheMB(int mb) { pageCacheMB_ = mb; }
    int pageCacheMB() const { return pageCacheMB_; }

    // Opens (and creates when missing) the file; false when it cannot be opened.
    bool Connect(const QString& fileName, bool useKey);
    // Taken at Connect: the file is opened for reading only (never created),
    // and every write on the connection fails.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }
    virtual void Disconnect();
    bool lConnected() const { return db_ != nullptr; }
    // A connection that reads in the background (a file's check): damage it
    // meets is not reported as met by the program (it says what it found
    // itself), and its statements are not the program's own work, which it
    // gives way to.
    void setBackground(bool background) { background_ = background; }

    // From now on every write on this connection fails with an Error whose
    // description is `why`, a transaction already open included (its
    // commit is refused and rolled back whole). Any thread may call it.
    void refuseWrites(const QString& why);
    // Writes go through again (what refused them was mistaken).
    void allowWrites();
    // Until a hold lets go, the first write on this connection first asks
    // `hold` (on the connection's thread, before anything is written; it may
    // keep the thread waiting): "" lets that write and every later one
    // through, any other text refuses that write alone with it. Writes
    // refused (refuseWrites) meanwhile are refused as such. nullptr lets go.
    void holdWrites(std::function<QString()> hold) { writeHold_ = std::move(hold); }
    bool writesHeld() const { return bool(writeHold_); }
    bool writesRefused() const { return writesRefused_.load(std::memory_order_acquire); }
    QString writeRefusal() const;
    const QString& connectionText() const { return fileName_; }
    // The SQLite message of the last failed Connect.
    const QString& lastConnectError() const { return lastConnectError_; }
    // SQLite's primary result code of the failed connection (0 after success).
    int lastConnectCode() const { return lastConnectExtendedCode_ & 0xFF; }
    int lastConnectExtendedCode() const { return lastConnectExtendedCode_; }
    sqlite3* handle() const { return db_; }

    void Execute(const QString& sql, const ValueList& params = {});
    Value QueryValue(const QString& sql, const Value& defaultValue = {}, const ValueList& params = {});
    Row QueryRow(const QString& sql, const ValueList& params = {});
    QList<Row> QueryArray(const QString& sql, const ValueList& params = {});
    // Runs several statements separated by ";" (no parameters).
    void ExecuteScript(const QString& sql);

    void BeginTrans();
    void BeginImmediate();
    void CommitTrans();
    void RollBackTrans();
    bool inTransaction() const;
    qint64 LastInsertRowId() const;
    int Changes() const;

    static QString StrSql(const QString& text);
    QStringList GetTables(const QString& pattern = QStringLiteral("%"));
    static QString sqlType(const ColumnDef& column);
    // A column default as SQL: text quoted, numbers as they are,
    // CURRENT_TIMESTAMP as the word.
    static QString sqlLiteral(const Value& value);
    static QString createTableStatement(const QString& name, const QList<ColumnDef>& columns);
    void CreateTable(const QString& name, const QList<ColumnDef>& columns);

    // Enciphers the connected file in place with the key; false on failure.
    bool Rekey(const QByteArray& key);

    // A table (name or statement) or query as an open dataset.
    std::unique_ptr<SqliteDataset> Table(const QString& tableOrStatement, const ValueList& params = {});
    std::unique_ptr<SqliteDataset> Query(const QString& statement, const ValueList& params = {});

    [[noreturn]] void raise(const QString& sql, const ValueList& params = {}) const;

private:
    friend class SqliteDataset;
    friend class Statement;

    sqlite3_stmt* prepare(const QString& sql);
    void release(sqlite3_stmt* stmt, const QString& sql);
    void clearStatementCache();

    sqlite3* db_ = nullptr;
    QString fileName_;
    bool readOnly_ = false;
    QString lastConnectError_;
    int lastConnectExtendedCode_ = 0;
    QByteArray key_;
    int busyTimeoutMs_ = 1000;
    int pageCacheMB_ = kDefaultPageCacheMB;
    bool background_ = false;
    std::atomic<bool> writesRefused_{false};
    mutable std::mutex refusalMutex_;
    QString refusal_;
    std::function<QString()> writeHold_;
    bool askingHold_ = false;
    QHash<QString, sqlite3_stmt*> cache_;

    [[noreturn]] void raiseRefusal(const QString& sql, const ValueList& params) const;
    // Before a statement that writes: the hold, then a refusal.
    void beforeWrite(const QString& sql, const ValueList& params);
    static int waitWhileBusy(void* source, int attempt);
    static int commitAllowed(void* source);
};

// How many times a connection of this process found the file held by
// another and waited: a reader that holds the file for long stretches (a
// background check) watches it and lets go at once, so that a writer kept
// waiting at its commit gets through.
std::uint64_t busyWaits();
// The program's own work on its connections (not background ones): how
// many statement steps they have taken, and how many statements are under
// way now (one long step reads for long without a further step). A
// background reader pauses while either moves.
std::uint64_t programSteps();
int programStatements();

// Whether an error code says the file itself is damaged (SQLite's "database
// disk image is malformed" or "file is not a database").
bool isDamageCode(int code);
// Called with the file's name and the primary code whenever a statement
// meets damage, so that the program can offer the recovery; it must neither
// throw nor ask anything.
using DamageObserver = std::function<void(const QString& fileName, int code)>;
void setDamageObserver(DamageObserver observer);

// A text taken literally inside a LIKE pattern with ESCAPE '\': the
// backslash escapes "%", "_" and itself. Every LIKE built from what a user
// typed goes through it.
QString likeLiteral(const QString& text);

// The value of column i of the current row, text decoded from
// Windows-1252; isDate (isDateColumn, read once per statement) reads its
// numbers as dates.
Value columnValue(sqlite3_stmt* stmt, int i, bool isDate);
// Whether column i is declared DATE (its numbers are day numbers).
bool isDateColumn(sqlite3_stmt* stmt, int i);

// A prepared statement with its parameters bound, reset on destruction.
class Statement {
public:
    Statement(SqliteDataSource& source, const QString& sql, const ValueList& params);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool step();  // true while there is a row
    int columnCount() const;
    QString columnName(int i) const;
    Value value(int i) const;
    Row row() const;
    sqlite3_stmt* handle() const { return stmt_; }

private:
    // Whether each column is declared DATE.
    const std::vector<bool>& dateColumns() const;

    SqliteDataSource& source_;
    QString sql_;
    ValueList params_;
    sqlite3_stmt* stmt_;
    bool counted_ = false;
    mutable bool kindsRead_ = false;
    mutable std::vector<bool> dateColumns_;
};

}  // namespace lodrix
