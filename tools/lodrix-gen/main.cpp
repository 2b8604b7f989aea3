// lodrix-gen: makes a company file through the program's own code, for
// benchmarks and screenshots.
//
//   lodrix-gen --dir DIR --code CODE [--name NAME] [--year YEAR]
//
// The company is made as the program makes one: built in the current schema,
// enciphered when its code says so, its settings row written for the year,
// its chart the small-company chart of the 2008 plan from 2008 on.

#include "accounts/chartfill.h"
#include "core/empresas.h"
#include "core/schema.h"
#include "core/sqlerrorhook.h"
#include "platform/error.h"
#include "platform/prompter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace lodrix;

namespace {

void printError(const QString& text)
{
    std::fprintf(stderr, "lodrix-gen: %s\n", qPrintable(text));
}

// A tool has no windows: messages and database errors go to stderr.
class StderrPrompter : public Prompter {
public:
    void message(MsgKind, const QString& text, const QString&) override { printError(text); }
    bool ask(const QString& text, const QString&, bool defaultYes) override
    {
        printError(text);
        return defaultYes;
    }
    int choose(MsgKind, const QString& text, const QString&, const QStringList&, int defaultButton) override
    {
        printError(text);
        return defaultButton;
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Varmelotica"));
    QCoreApplication::setApplicationName(QStringLiteral("Lodrix"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Crea una empresa de prueba."));
    parser.addHelpOption();
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Carpeta de la empresa."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption codeOption(QStringLiteral("code"), QStringLiteral("Código de la empresa."),
                                        QStringLiteral("CODE"));
    const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("Nombre de la empresa."),
                                        QStringLiteral("NAME"));
    const QCommandLineOption yearOption(QStringLiteral("year"), QStringLiteral("Ejercicio (2024 si no se da)."),
                                        QStringLiteral("YEAR"), QStringLiteral("2024"));
    parser.addOptions({dirOption, codeOption, nameOption, yearOption});
    parser.process(app);

    const QString code = parser.value(codeOption);
    const int year = parser.value(yearOption).toInt();
    if (!parser.isSet(dirOption) || !isValidCompanyCode(code) || year < 1900 || year > 9999) {
        printError(QStringLiteral("uso: lodrix-gen --dir DIR --code CODE [--name NAME] [--year YEAR]"));
        return 2;
    }
    const QString folder = QDir(parser.value(dirOption)).absolutePath();
    if (!QDir().mkpath(folder)) {
        printError(QStringLiteral("no se puede crear la carpeta ") + folder);
        return 1;
    }
    StderrPrompter prompter;
    setPrompter(&prompter);
    setSqlErrorWindow([] {
        if (OSQLERROR())
            printError(OSQLERROR()->description() + QStringLiteral(": ") + OSQLERROR()->statement());
    });

    const QString name = parser.isSet(nameOption) ? parser.value(nameOption) : QStringLiteral("Empresa ") + code;
    installNewCompanyChart();
    const QString plan = year >= 2008 ? QStringLiteral("S") : QString();
    if (!createCompanyFile(code, name, year, plan, folder)) {
        printError(QStringLiteral("no se ha podido crear la empresa ") + code);
        return 1;
    }
    return 0;
}
