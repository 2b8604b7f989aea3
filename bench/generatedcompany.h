#pragma once
// A company file of the year generator in a temporary folder (in /dev/shm
// when there is one, so the figures are the program's and not the disk's
// flushes), opened for a benchmark.

#include "core/empresa.h"
#include "core/empresas.h"
#include "core/sqlerrorhook.h"
#include "platform/error.h"
#include "yeargen.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace lodrix::bench {

inline std::unique_ptr<QTemporaryDir> benchFolder()
{
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/lodrix-bench-XXXXXX")
                                                                    : QDir::tempPath() + QStringLiteral("/lodrix-bench-XXXXXX");
    auto folder = std::make_unique<QTemporaryDir>(base);
    qputenv("LODRIX_DIR", folder->path().toLocal8Bit());
    return folder;
}

// A failed statement says why on stderr instead of opening a window.
inline void reportSqlErrorsOnStderr()
{
    setSqlErrorWindow([] {
        if (OSQLERROR())
            std::fprintf(stderr, "%s\n", qPrintable(OSQLERROR()->description()));
    });
}

// A code with a leading number makes an enciphered company.
inline std::unique_ptr<TEMPRESA> generatedCompany(const QString& folder, const QString& code, qint64 lines, quint64 seed,
                                                  int thirdParties = 40)
{
    if (!createCompanyFile(code, QStringLiteral("Banco de pruebas"), 2024, QStringLiteral("S"), folder))
        std::abort();
    auto company = std::make_unique<TEMPRESA>();
    if (!company->OPEN(code, true))
        std::abort();
    YearOptions options;
    options.lines = lines;
    options.seed = seed;
    options.thirdParties = thirdParties;
    generateYear(*company, options);
    return company;
}

}  // namespace lodrix::bench
