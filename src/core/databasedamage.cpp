#include "core/databasedamage.h"

#include "platform/error.h"
#include "platform/sqlitedatasource.h"

#include <QHash>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>

namespace lodrix {

namespace {

// The tables and indexes of the file by the page number of their root;
// empty when even the schema cannot be read.
QHash<qint64, Row> objectsByRoot(SqliteDataSource& db)
{
    QHash<qint64, Row> objects;
    try {
        for (const Row& row : db.QueryArray(QStringLiteral("SELECT type,name,tbl_name,rootpage FROM sqlite_master "
                                                           "WHERE type IN ('table','index')")))
            objects.insert(row.value(3).toInt(), row);
    } catch (const Error&) {
    }
    return objects;
}

QString objectName(const Row& object)
{
    return object.value(0).toText() == QLatin1String("index")
               ? QStringLiteral("el índice ") + object.value(1).toText() + QStringLiteral(" de la tabla ")
                     + object.value(2).toText()
               : QStringLiteral("la tabla ") + object.value(1).toText();
}

// Names what one line of SQLite's check points at: "Tree N" is the tree
// whose root is page N; an index "in" or "from" which entries are missing or
// wrong is that index. A page that the free-page list hands out while a
// tree still uses it is reported on the tree as its second owner. Pages
// that no tree reaches any more ("never used") follow from the damage
// named on their tree and name nothing themselves.
QStringList damagedParts(const QString& line, const QHash<qint64, Row>& objects)
{
    static const QRegularExpression tree(QStringLiteral("^Tree (\\d+) "));
    static const QRegularExpression index(QStringLiteral("(?:in|from) index (\\S+)"));
    QStringList parts;
    if (const QRegularExpressionMatch m = tree.match(line); m.hasMatch()) {
        if (const auto it = objects.constFind(m.captured(1).toLongLong()); it != objects.constEnd())
            parts << objectName(it.value());
    } else if (const QRegularExpressionMatch named = index.match(line); named.hasMatch()) {
        for (const Row& object : objects)
            if (object.value(0).toText() == QLatin1String("index") && object.value(1).toText() == named.captured(1))
                parts << objectName(object);
    }
    if (line.startsWith(QLatin1String("Freelist")) || line.contains(QLatin1String("2nd reference to page")))
        parts << QStringLiteral("la lista de páginas libres");
    return parts;
}

QStringList checkLines(SqliteDataSource& db, const QString& pragma)
{
    QStringList lines;
    for (const Row& row : db.QueryArray(pragma))
        lines += row.value(0).toText().split(u'\n', Qt::SkipEmptyParts);
    lines.removeAll(QStringLiteral("*** in database main ***"));
    return lines;
}

bool isOk(const QStringList& lines)
{
    return lines.size() == 1 && lines[0] == QLatin1String("ok");
}

}  // namespace

QString DatabaseDamage::reason() const
{
    return parts.isEmpty() ? damageReason(SQLITE_CORRUPT)
                           : damageReason(SQLITE_CORRUPT) + QStringLiteral(" (") + parts.join(QStringLiteral(", "))
                                 + QStringLiteral(")");
}

DatabaseDamage checkDatabase(SqliteDataSource& db, bool full)
{
    const QString pragma = full ? QStringLiteral("PRAGMA integrity_check") : QStringLiteral("PRAGMA quick_check");
    DatabaseDamage damage;
    QStringList lines;
    bool stopped = false;
    try {
        lines = checkLines(db, pragma);
    } catch (const Error& e) {
        // Damage that stops the check itself (a row it reads for the
        // columns' constraints) is damage too.
        if (!isDamageCode(e.code()))
            throw;
        stopped = true;
    }
    if (!stopped && isOk(lines))
        return damage;
    damage.damaged = true;
    const QHash<qint64, Row> objects = objectsByRoot(db);
    const auto note = [&](const QString& part) {
        if (!damage.parts.contains(part))
            damage.parts << part;
    };
    // A page that cannot be read at all (an enciphered page that no longer
    // deciphers) leaves the connection failing every later page of that
    // check, so its later lines name trees that are sound.
    const bool unreadablePage = std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
        return line.contains(QLatin1String("unable to get the page"));
    });
    if (!stopped && !unreadablePage) {
        for (const QString& line : std::as_const(lines))
            for (const QString& part : damagedParts(line, objects))
                note(part);
        return damage;
    }
    // The whole check could not say where: each table alone, its trees only
    // (reading an index's rows is what stops on a damaged one).
    for (const Row& object : objects) {
        if (object.value(0).toText() != QLatin1String("table"))
            continue;
        try {
            const QStringList tableLines = checkLines(
                db, QStringLiteral("PRAGMA quick_check(\"") + object.value(1).toText() + QStringLiteral("\")"));
            if (isOk(tableLines))
                continue;
            bool named = false;
            for (const QString& line : tableLines)
                for (const QString& part : damagedParts(line, objects)) {
                    note(part);
                    named = true;
                }
            if (!named)
                note(objectName(object));
        } catch (const Error& e) {
            if (isDamageCode(e.code()))
                note(objectName(object));
        }
    }
    return damage;
}

QString damageReason(int sqliteCode)
{
    switch (sqliteCode) {
    case SQLITE_NOTADB:
        return QStringLiteral("no es una base de datos de Lodrix o está cifrada con otra clave");
    case SQLITE_CORRUPT:
        return QStringLiteral("su contenido está dañado");
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
        return QStringLiteral("no se puede abrir el fichero");
    case SQLITE_IOERR:
    case SQLITE_FULL:
        return QStringLiteral("no se puede leer el fichero");
    default:
        return QStringLiteral("no se puede leer como empresa");
    }
}

}  // namespace lodrix
