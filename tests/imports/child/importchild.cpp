// The other process of the import tests:
//   journal CODE FILE [wait]  opens the company, says "ready" and imports the
//                             journal file into it, then says "done"; with
//                             "wait" it says "committed" between the
//                             commit and the file's removal and waits there
//                             until its input closes, for a test to kill.

#include "core/empresa.h"
#include "core/empresas.h"
#include "imports/dataimport.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

using namespace lodrix;

namespace {

void say(const char* text)
{
    std::puts(text);
    std::fflush(stdout);
}

int journal(const QString& code, const QString& file, bool wait)
{
    EMPABRIR(code);
    TEMPRESA* company = OEMPRE();
    if (!company)
        return 2;
    if (wait)
        setJournalCommittedHookForTesting([] {
            say("committed");
            char c;
            while (::read(0, &c, 1) > 0) {
            }
        });
    ImportSettings settings = readImportSettings(*company);
    settings.subaccountFile.clear();
    settings.journalFile = file;
    ImportMonitor silent;
    say("ready");
    DataImport(*company, settings, silent).run();
    say("done");
    closeAllCompanies();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("journal"))
        return journal(args.value(1), args.value(2), args.value(3) == QLatin1String("wait"));
    return 1;
}
