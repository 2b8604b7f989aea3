// The other process of the lifecycle tests:
//   hold FILE          holds the company as an open program does, says
//                      "ready" and waits until its input closes;
//   backup DEST FILE.. makes a backup (LIMIT_BYTES in the environment caps
//                      the size of files it may write);
//   crash FILE         changes every row of Relleno and dies before the
//                      commit, leaving a rollback journal;
//   yearend CODE       closes the company's year into its next company
//                      (every step but the wizard and the stock dialog),
//                      printing each progress line, for a test to kill;
//   newcompany CODE [stepped]
//                      builds a new company as the wizard's first page
//                      does, then says "done" or "failed" and the progress
//                      text; stepped, it says "step" after each piece of
//                      progress and waits for a byte on its input. With
//                      DISK_ROOM in the environment, the database files
//                      find the disk full beyond that many bytes;
//   models             makes the model companies the wizard offers, then
//                      says "done".

#include "core/companyui.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/exclusivelock.h"
#include "core/tsqlitedatasource.h"
#include "lifecycle/backupwriter.h"
#include "lifecycle/modelcompanies.h"
#include "lifecycle/newcompany.h"
#include "lifecycle/yearendrun.h"

#include <QCoreApplication>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using namespace lodrix;

namespace {

class Silent : public BackupProgress {
public:
    void progress(int) override {}
    bool cancelled() override { return false; }
};

int hold(const QString& file)
{
    LockFile lock(companyLockFile(file), LockMode::Shared);
    TSQLITEDATASOURCE db;
    if (!lock.acquired() || !db.CONNECT(file))
        return 2;
    std::puts("ready");
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
}

int backup(const QStringList& args)
{
    const QByteArray limit = qgetenv("LIMIT_BYTES");
    if (!limit.isEmpty()) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t bytes = limit.toULongLong();
        const rlimit cap{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &cap);
    }
    Silent progress;
    const BackupResult result = BackupWriter(args.value(0), args.mid(1)).run(progress);
    std::printf("%d|%d|%s\n", int(result.outcome), result.errorCode, result.errorText.toUtf8().constData());
    return 0;
}

int crash(const QString& file)
{
    TSQLITEDATASOURCE db;
    if (!db.CONNECT(file))
        return 2;
    db.Execute(QStringLiteral("PRAGMA cache_size=5"));
    db.BeginTrans();
    db.Execute(QStringLiteral("UPDATE Relleno SET b = zeroblob(length(b))"));
    std::fflush(stdout);
    ::_exit(0);
}

int yearEnd(const QString& code)
{
    EMPABRIR(code);
    TEMPRESA* company = OEMPRE();
    if (!company)
        return 2;
    YearEndChoices choices;
    choices.checked.fill(true);
    choices.set(YearEndStep::NuevaEmpresa, false);
    choices.set(YearEndStep::Regularizacion, false);
    const auto say = [](const QString& text) {
        std::puts(text.trimmed().toUtf8().constData());
        std::fflush(stdout);
    };
    say(QStringLiteral("ready"));
    const bool finished = runYearEnd(*company, choices, {say, {}}).isDone();
    say(finished ? QStringLiteral("done") : QStringLiteral("stopped"));
    closeAllCompanies();
    return 0;
}

class SteppedProgress : public TextBuildProgress {
public:
    explicit SteppedProgress(bool stepped) : stepped_(stepped) {}
    void write(const QString& piece) override
    {
        TextBuildProgress::write(piece);
        if (!stepped_)
            return;
        std::puts("step");
        std::fflush(stdout);
        char c;
        if (::read(0, &c, 1) != 1)
            stepped_ = false;
    }

private:
    bool stepped_;
};

off_t diskRoom = 0;

// A full disk as the system shows it: what fits is written, then ENOSPC.
ssize_t writeWithinRoom(int fd, const void* data, size_t size, off_t offset)
{
    if (offset >= diskRoom) {
        errno = ENOSPC;
        return -1;
    }
    return ::pwrite(fd, data, std::min<size_t>(size, size_t(diskRoom - offset)), offset);
}

void fillDiskBeyondRoom()
{
    diskRoom = off_t(qgetenv("DISK_ROOM").toLongLong());
    if (diskRoom == 0)
        return;
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    vfs->xSetSystemCall(vfs, "pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&writeWithinRoom));
}

int newCompany(const QString& code, bool stepped)
{
    fillDiskBeyondRoom();
    SteppedProgress progress(stepped);
    const bool built = buildNewCompany(NewCompanyFields{code, QStringLiteral("Nueva ") + code, true, 2024, false},
                                       QStringLiteral("S"), progress);
    std::printf("%s\n%s\n", built ? "done" : "failed", progress.text.toUtf8().constData());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == QLatin1String("hold"))
        return hold(args.value(1));
    if (mode == QLatin1String("backup"))
        return backup(args.mid(1));
    if (mode == QLatin1String("crash"))
        return crash(args.value(1));
    if (mode == QLatin1String("yearend"))
        return yearEnd(args.value(1));
    if (mode == QLatin1String("models")) {
        ensureModelCompanies();
        std::puts("done");
        return 0;
    }
    if (mode == QLatin1String("newcompany"))
        return newCompany(args.value(1), args.value(2) == QLatin1String("stepped"));
    return 1;
}
