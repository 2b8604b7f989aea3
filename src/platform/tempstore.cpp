#include "platform/tempstore.h"

#include "platform/error.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

TempStoreInMemory::TempStoreInMemory(SqliteDataSource& source)
    : source_(source), previous_(source.QueryValue(QStringLiteral("PRAGMA temp_store")).toInt())
{
    source_.Execute(QStringLiteral("PRAGMA temp_store=MEMORY"));
}

TempStoreInMemory::~TempStoreInMemory()
{
    try {
        source_.Execute(QStringLiteral("PRAGMA temp_store=") + QString::number(previous_));
    } catch (const Error&) {
        // Only where temporary data is kept stays changed; nothing is lost.
    }
}

}  // namespace lodrix
