#pragma once
// What the benchmarks of other products' company imports share: a folder of
// source files per size, a new empty company per run, and the summary of
// import and reading figures.

#include "measure.h"
#include "support/benchcompany.h"

#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/empresas.h"

#include <QDir>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace lodrix::bench {

// The folder of the source files of `records` records, made when missing.
inline QString importSourceFolder(const QString& name, int records)
{
    const QString dir = benchFolder() + QLatin1Char('/') + name + QString::number(records);
    QDir().mkpath(dir);
    return dir;
}

// A new empty company to import into, its code `prefix` and a number.
inline std::unique_ptr<TEMPRESA> newImportCompany(const QString& prefix)
{
    static int companies = 0;
    const QString code = prefix + QString::number(companies++).rightJustified(2, QLatin1Char('0'));
    if (!createCompanyFile(code, QStringLiteral("Importada"), 2024, QStringLiteral("S"), benchFolder()))
        std::abort();
    auto company = std::make_unique<TEMPRESA>();
    if (!company->OPEN(code, true))
        std::abort();
    return company;
}

// One line a size measured both ways: `source` names what was read.
inline void printImportSummary(const char* source, const std::map<int, Measure>& imports,
                               const std::map<int, Measure>& reads)
{
    for (const auto& [n, import] : imports)
        if (const auto read = reads.find(n); read != reads.end())
            std::printf("journal %s of %d records: import %.2f s, peak %.1f MB; reading alone %.2f s, peak %.1f MB\n",
                        source, n, import.seconds, import.peakMB, read->second.seconds, read->second.peakMB);
}

}  // namespace lodrix::bench
