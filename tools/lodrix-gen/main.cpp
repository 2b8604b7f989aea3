// lodrix-gen: makes a company file through the program's own code, for
// benchmarks and screenshots.
//
//   lodrix-gen --dir DIR --code CODE [--name NAME] [--year YEAR]
//              [--lines N] [--seed S] [--bulk-from N] [--parties N]
//
// The company is made as the program makes one: built in the current schema,
// enciphered when its code says so, its settings row written for the year,
// its chart the small-company chart of the 2008 plan from 2008 on. With
// --lines it gets a realistic year of about N journal lines, which must then
// pass the books' invariant check. --parties gives its number of customers
// (and as many suppliers); by default it grows with the lines.

#include "accounts/charts/chartfill.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "journal/invariants.h"
#include "yeargen.h"
#include "core/schema.h"
#include "core/sqlerrorhook.h"
#include "platform/error.h"
#include "platform/prompter.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>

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

// The year goes in through the company object, as the program writes it.
int fillYear(const QString& folder, const QString& code, const YearOptions& options)
{
    qputenv("LODRIX_DIR", folder.toLocal8Bit());
    TEMPRESA company;
    if (!openCompany(company, code, true)) {
        printError(QStringLiteral("no se ha podido abrir la empresa ") + code);
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    try {
        const YearResult r = generateYear(company, options);
        std::printf("%lld asientos, %lld apuntes, %lld facturas, %lld efectos en %.1f s\n", r.entries, r.lines,
                    r.invoices, r.bills, double(timer.elapsed()) / 1000.0);
    } catch (const Error& e) {
        printError(e.description() + QLatin1Char(' ') + e.statement());
        return 1;
    }
    const QStringList findings = checkBookInvariants(*company.database());
    for (const QString& f : findings)
        printError(f);
    company.CLOSE();
    return findings.isEmpty() ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Opening a company shows a busy cursor, which needs a GUI application;
    // the tool has no windows, so it runs on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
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
    const QCommandLineOption linesOption(QStringLiteral("lines"), QStringLiteral("Apuntes del diario (0: ninguno)."),
                                         QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Semilla."), QStringLiteral("S"),
                                        QStringLiteral("1"));
    const QCommandLineOption bulkOption(QStringLiteral("bulk-from"),
                                        QStringLiteral("Desde cuántos apuntes se escriben en bloque."),
                                        QStringLiteral("N"), QStringLiteral("20000"));
    const QCommandLineOption partiesOption(
        QStringLiteral("parties"), QStringLiteral("Clientes (y otros tantos proveedores); por omisión, según los apuntes."),
        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({dirOption, codeOption, nameOption, yearOption, linesOption, seedOption, bulkOption, partiesOption});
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
    if (!createCompanyFile(code, name, year, plan, folder).isDone()) {
        printError(QStringLiteral("no se ha podido crear la empresa ") + code);
        return 1;
    }
    YearOptions options;
    options.lines = parser.value(linesOption).toLongLong();
    options.seed = parser.value(seedOption).toULongLong();
    options.bulkFrom = parser.value(bulkOption).toLongLong();
    bool partiesOk = false;
    options.thirdParties = parser.value(partiesOption).toInt(&partiesOk);
    if (!partiesOk || options.thirdParties < 0 || options.thirdParties > 99999) {
        printError(QStringLiteral("--parties: un número de 0 a 99999"));
        return 2;
    }
    return options.lines > 0 ? fillYear(folder, code, options) : 0;
}
