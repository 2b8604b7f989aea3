// lodrix-gen: makes a company file through the program's own code, for
// benchmarks and screenshots.
//
//   lodrix-gen --dir DIR --code CODE [--name NAME] [--year YEAR]
//
// The file is built in the current schema, enciphered when its code says so,
// and its settings row is written for the fiscal year given.

#include "core/companycodes.h"
#include "core/crearficheros.h"
#include "core/empresa.h"
#include "core/schema.h"
#include "core/sqlerrorhook.h"
#include "core/tsqlitedatasource.h"
#include "platform/error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace lodrix;

namespace {

class CollectedProgress : public BuildProgress {
public:
    void write(const QString& text) override { text_ += text; }
    const QString& text() const { return text_; }

private:
    QString text_;
};

void printError(const QString& text)
{
    std::fprintf(stderr, "lodrix-gen: %s\n", qPrintable(text));
}

bool writeSettings(const QString& file, const QString& code, const QString& name, int year)
{
    TSQLITEDATASOURCE db;
    if (!db.CONNECT(file))
        return false;
    if (isEncipheredCode(code) && !db.ENCRYPT())
        return false;
    TEMPRESA::INITIALIZE(db, name, QDate(year, 1, 1));
    return true;
}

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
    setSqlErrorWindow([] {
        if (OSQLERROR())
            printError(OSQLERROR()->description() + QStringLiteral(": ") + OSQLERROR()->statement());
    });

    CollectedProgress progress;
    if (!CREARFICHEROS(CompanyBuild{code, kSchemaVersion, false, folder}, progress)) {
        printError(progress.text());
        return 1;
    }
    const QString name = parser.isSet(nameOption) ? parser.value(nameOption) : QStringLiteral("Empresa ") + code;
    try {
        if (!writeSettings(QDir(folder).filePath(companyFileName(code)), code, name, year)) {
            printError(QStringLiteral("no se puede abrir la empresa ") + code);
            return 1;
        }
    } catch (const Error& e) {
        printError(e.description() + QStringLiteral(": ") + e.statement());
        return 1;
    }
    return 0;
}
