// The other process of the company-file tests. Each mode says "ready",
// waits for one byte on its input, works, then says what it did:
//   encipher FILE   enciphers a plain file in place ("done");
//   create CODE     creates a company in the working folder ("done");
//   recover CODE    rebuilds the company in recovery mode ("done");
//   write FILE [MS] holds the company as an open program does and commits
//                   one row at a time into Relleno (MS milliseconds apart)
//                   until its input closes, then says how many rows it
//                   committed;
//   hold FILE       begins a write transaction, adds a row into Relleno
//                   and says "holding"; keeps the file so until its input
//                   closes, then rolls back ("done");
//   die FILE        begins a write transaction, adds rows into Relleno and
//                   writes them into the file before committing: says
//                   "pending" when a reader first kept it waiting, "written"
//                   once written, and dies there, its hot journal left
//                   beside the file;
//   scribble FILE   writes eight bytes into the middle of the file, past
//                   SQLite, as a failing program or disk would ("done").

#include "core/companyui.h"
#include "core/crearficheros.h"
#include "core/soundfiles.h"
#include "core/empresas.h"
#include "core/exclusivelock.h"
#include "core/schema.h"
#include "core/tsqlitedatasource.h"
#include "platform/error.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace lodrix;

namespace {

void say(const char* text)
{
    std::puts(text);
    std::fflush(stdout);
}

bool waitForGo()
{
    say("ready");
    char c;
    return ::read(0, &c, 1) == 1;
}

int encipher(const QString& file)
{
    TSQLITEDATASOURCE db;
    if (!db.CONNECT(file) || !waitForGo())
        return 2;
    if (!db.ENCRYPT())
        return 3;
    say("done");
    return 0;
}

int create(const QString& code)
{
    if (!waitForGo())
        return 2;
    if (!createCompanyFile(code, QStringLiteral("Nueva"), 2024, QStringLiteral("S")).isDone())
        return 3;
    say("done");
    return 0;
}

int recover(const QString& code)
{
    if (!waitForGo())
        return 2;
    TextBuildProgress progress;
    if (!CREARFICHEROS(CompanyBuild{code, kSchemaVersion, true, {}}, progress))
        return 3;
    say("done");
    return 0;
}

int write(const QString& file, int pauseMs)
{
    LockFile lock(companyLockFile(file), LockMode::Shared);
    TSQLITEDATASOURCE db;
    if (!lock.acquired() || !db.CONNECT(file) || !waitForGo())
        return 2;
    // Reads of the input no longer wait: its end stops the writing.
    ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
    int committed = 0;
    char c;
    while (::read(0, &c, 1) != 0) {
        try {
            db.Execute(QStringLiteral("INSERT INTO Relleno(b) VALUES(?)"), {Value(QStringLiteral("fila"))});
            ++committed;
            if (pauseMs > 0)
                ::usleep(useconds_t(pauseMs) * 1000);
        } catch (const Error& e) {
            std::printf("error %s\n", e.what());
            return 3;
        }
    }
    std::printf("%d\n", committed);
    std::fflush(stdout);
    return 0;
}

int hold(const QString& file)
{
    TSQLITEDATASOURCE db;
    if (!db.CONNECT(file) || !waitForGo())
        return 2;
    try {
        db.BeginImmediate();
        db.Execute(QStringLiteral("INSERT INTO Relleno(b) VALUES('fila retenida')"));
    } catch (const Error& e) {
        std::printf("error %s\n", e.what());
        return 3;
    }
    say("holding");
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    db.RollBackTrans();
    say("done");
    return 0;
}

int die(const QString& file)
{
    TSQLITEDATASOURCE db;
    if (!db.CONNECT(file) || !waitForGo())
        return 2;
    try {
        db.BeginImmediate();
        db.Execute(QStringLiteral("INSERT INTO Relleno(b) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c "
                                  "WHERE n < 2000) SELECT 'fila que nunca se guarda' FROM c"));
        // The file is written in place before the commit, as a large
        // transaction spills its pages; a reader of the file holds it off
        // only for a moment, and a writer waiting keeps new readers out.
        if (sqlite3_db_cacheflush(db.handle()) == SQLITE_BUSY) {
            say("pending");
            while (sqlite3_db_cacheflush(db.handle()) == SQLITE_BUSY)
                ::usleep(500);
        }
    } catch (const Error& e) {
        std::printf("error %s\n", e.what());
        return 3;
    }
    say("written");
    ::_exit(0);
}

int scribble(const QString& file)
{
    if (!waitForGo())
        return 2;
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY);
    const off_t size = fd < 0 ? 0 : ::lseek(fd, 0, SEEK_END);
    const char bytes[8] = {'\xA5', '\xA5', '\xA5', '\xA5', '\xA5', '\xA5', '\xA5', '\xA5'};
    const bool written = fd >= 0 && ::pwrite(fd, bytes, sizeof bytes, size / 4096 / 2 * 4096) == ssize_t(sizeof bytes);
    if (fd >= 0)
        ::close(fd);
    if (!written)
        return 3;
    say("done");
    return 0;
}

int known(const QString& file)
{
    if (!waitForGo())
        return 2;
    say(knownSound(file) ? "sound" : "unknown");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == QLatin1String("encipher"))
        return encipher(args.value(1));
    if (mode == QLatin1String("create"))
        return create(args.value(1));
    if (mode == QLatin1String("recover"))
        return recover(args.value(1));
    if (mode == QLatin1String("write"))
        return write(args.value(1), args.value(2).toInt());
    if (mode == QLatin1String("hold"))
        return hold(args.value(1));
    if (mode == QLatin1String("die"))
        return die(args.value(1));
    if (mode == QLatin1String("scribble"))
        return scribble(args.value(1));
    if (mode == QLatin1String("known"))
        return known(args.value(1));
    return 1;
}
