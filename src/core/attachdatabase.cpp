/*
 * Attaches another company file to an open SQLite connection under an alias, binding the file name
 * and key as parameters. AttachedCompany ties the attachment to a scope: its constructor attaches,
 * with the installation's key when the file is enciphered, and its destructor detaches.
 */
#include "core/attachdatabase.h"

#include "core/tsqlitedatasource.h"
#include "platform/error.h"
#include "platform/pagekey.h"

#include <sqlite3.h>

namespace lodrix {

void attachDatabase(SqliteDataSource& db, const QString& fileName, const QString& alias, const QByteArray& key)
{
    // Only the alias is spliced into the text. The Error below quotes this text, so it shows the
    // placeholders, never the file or the key.
    const QString sql = QStringLiteral("ATTACH DATABASE ? AS ") + alias + QStringLiteral(" KEY ?");
    const QByteArray file = fileName.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db.handle(), sql.toUtf8().constData(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
    }
    // These are read before finalizing. When the prepare failed, rc holds its code and stmt is
    // null.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db.handle()));
    const int code = sqlite3_extended_errcode(db.handle());
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw Error(QStringLiteral("SQLITE"), message, {Value(sql)}, code);
}

AttachedCompany::AttachedCompany(SqliteDataSource& db, const QString& fileName, const QString& alias)
    : db_(db), alias_(alias)
{
    // With the page key this process derived for the file, as its own
    // connection is given it: the cipher does not derive it again.
    attachDatabase(db, fileName, alias,
                   TSQLITEDATASOURCE::isEnciphered(fileName) ? attachKey(db.handle(), fileName, databaseKey())
                                                              : QByteArray());
}

AttachedCompany::~AttachedCompany()
{
    // Detach errors are swallowed so that the destructor never throws.
    try {
        db_.Execute(QStringLiteral("DETACH DATABASE ") + alias_);
    } catch (const Error&) {
    }
}

}  // namespace lodrix
