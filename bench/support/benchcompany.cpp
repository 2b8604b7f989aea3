#include "benchcompany.h"
#include "bounds.h"
#include "freshprocess.h"

#include "accounts/charts/chartfill.h"
#include "core/companycheck.h"
#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/sqlerrorhook.h"
#include "core/tsqlitedatasource.h"
#include "platform/error.h"
#include "yeargen.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>

namespace lodrix::bench {

namespace {

// Also the run's working folder, where the companies are opened from.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    [[maybe_unused]] static const bool working = qputenv("LODRIX_DIR", dir.path().toLocal8Bit());
    return dir;
}

// The journal engine's year generator writes the lines, as the program
// would: a realistic year with its invoices, bills and payroll. It works on
// an open company, which this process then counts as opened once; the
// benchmarks get copies that it never opened.
bool generate(const JournalShape& shape, const QString& code)
{
    // With the chart a new company gets, as the generator's own program
    // makes it: without it a verification finds every account missing.
    installNewCompanyChart();
    if (!createCompanyFile(code, QStringLiteral("Empresa de pruebas"), 2024, QStringLiteral("S"), benchFolder()).isDone())
        return false;
    TEMPRESA company;
    if (!openCompany(company, code, true))
        return false;
    YearOptions options;
    options.lines = shape.lines;
    options.thirdParties = shape.parties;
    generateYear(company, options);
    return company.CLOSE();
}

// A copy of the generated file; enciphered in place when asked (each page
// enciphered once).
QString copyOf(const QString& generated, const QString& code, bool enciphered)
{
    const QString file = companyFile(code, benchFolder());
    if (!QFile::copy(companyFile(generated, benchFolder()), file))
        return {};
    TSQLITEDATASOURCE db;
    return !enciphered || (db.CONNECT(file) && db.ENCRYPT()) ? code : QString();
}

// Generated "GEA", "GEB"...; plain copies "AAA", "AAB"...; enciphered ones
// "001", "002"...
QString codeFor(int index, const QString& prefix)
{
    return prefix.isEmpty() ? QStringLiteral("%1").arg(index + 1, 3, 10, QLatin1Char('0')) : prefix + QChar(u'A' + index);
}

}  // namespace

QString benchFolder()
{
    // A fresh case works in the folder of the run that started it.
    static const QString inherited = qEnvironmentVariable(kFreshCaseFolder);
    return inherited.isEmpty() ? folder().path() : inherited;
}

QString benchCompany(const JournalShape& shape, bool enciphered)
{
    static QMap<QPair<int, int>, QPair<QString, QString>> made;
    const QPair<int, int> key{shape.lines, shape.parties};
    if (!made.contains(key)) {
        const int index = int(made.size());
        QPair<QString, QString> codes;
        try {
            const QString generated = codeFor(index, QStringLiteral("GE"));
            if (generate(shape, generated)) {
                codes.first = copyOf(generated, codeFor(index, QStringLiteral("AA")), false);
                codes.second = copyOf(generated, codeFor(index, {}), true);
            }
            QFile::remove(companyFile(generated, benchFolder()));
        } catch (const Error& e) {
            std::fprintf(stderr, "the benchmark company could not be made: %s\n", qPrintable(e.description()));
        }
        made.insert(key, codes);
    }
    return enciphered ? made[key].second : made[key].first;
}

QString benchCompanyFile(const JournalShape& shape, bool enciphered)
{
    const QString code = benchCompany(shape, enciphered);
    return code.isEmpty() ? QString() : companyFile(code, benchFolder());
}

void reportSqlErrorsOnStderr()
{
    setSqlErrorWindow([] {
        if (OSQLERROR())
            std::fprintf(stderr, "%s\n", qPrintable(OSQLERROR()->description()));
    });
}

namespace {
std::map<QString, std::unique_ptr<TEMPRESA>>& openedCompanies()
{
    static std::map<QString, std::unique_ptr<TEMPRESA>> opened;
    return opened;
}
}  // namespace

TEMPRESA& openBenchCompany(const JournalShape& shape, bool enciphered)
{
    const QString code = benchCompany(shape, enciphered);
    std::unique_ptr<TEMPRESA>& company = openedCompanies()[code];
    if (!company) {
        company = std::make_unique<TEMPRESA>();
        if (code.isEmpty() || !openCompany(*company, code, true))
            std::abort();
    }
    return *company;
}

void closeBenchCompanies()
{
    for (auto& [code, company] : openedCompanies())
        company->CLOSE();
    openedCompanies().clear();
}

int runCompanyBenchmarks(int argc, char** argv, const std::function<void()>& summary,
                         const std::function<int(const QStringList& arguments)>& fresh)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    reportSqlErrorsOnStderr();
    if (fresh && argc > 1 && qstrcmp(argv[1], kFreshCase) == 0) {
        QStringList arguments;
        for (int i = 2; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        // The figures of the opening as it was, checking every file whole.
        if (qEnvironmentVariableIsSet(kWholeCheckAtOpening))
            setWholeCheckAtOpeningPages(std::numeric_limits<int>::max());
        return fresh(arguments);
    }
    benchmark::Initialize(&argc, argv);
    runBenchmarks();
    benchmark::Shutdown();
    if (summary)
        summary();
    closeBenchCompanies();
    return bounds().report();
}

}  // namespace lodrix::bench
