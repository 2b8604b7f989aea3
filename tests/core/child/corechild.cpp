// The other process of the company-file tests. Each mode says "ready",
// waits for one byte on its input, works, then says what it did:
//   encipher FILE   enciphers a plain file in place ("done");
//   create CODE     creates a company in the working folder ("done");
//   recover CODE    rebuilds the company in recovery mode ("done");
//   write FILE      holds the company as an open program does and commits
//                   one row at a time into Relleno until its input closes,
//                   then says how many rows it committed.

#include "core/companyui.h"
#include "core/crearficheros.h"
#include "core/empresas.h"
#include "core/exclusivelock.h"
#include "core/schema.h"
#include "core/tsqlitedatasource.h"
#include "platform/error.h"

#include <QCoreApplication>
#include <QStringList>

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

int write(const QString& file)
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
        } catch (const Error& e) {
            std::printf("error %s\n", e.what());
            return 3;
        }
    }
    std::printf("%d\n", committed);
    std::fflush(stdout);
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
        return write(args.value(1));
    return 1;
}
