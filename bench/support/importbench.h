#pragma once
// What the benchmarks of other products' company imports share: a folder of
// source files per size, a new empty company per run, and the summary of
// import and reading figures.

#include "measure.h"
#include "support/benchcompany.h"
#include "support/tempfilewrites.h"

#include "core/transactionguard.h"
#include "platform/sqlitedatasource.h"

#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/tsqlitedatasource.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <memory>
#include <vector>

namespace lodrix::bench {

// The folder of the source files of `records` records, made when missing.
inline QString importSourceFolder(const QString& name, int records)
{
    const QString dir = benchFolder() + QLatin1Char('/') + name + QString::number(records);
    QDir().mkpath(dir);
    return dir;
}

// Enciphers a company file made a moment ago, before it is opened.
inline void encipherCompanyFile(const QString& code)
{
    TSQLITEDATASOURCE db;
    if (!db.CONNECT(companyFile(code, benchFolder())) || !db.ENCRYPT())
        std::abort();
}

// A new empty company to import into, its code `prefix` and a number.
inline std::unique_ptr<TEMPRESA> newImportCompany(const QString& prefix, bool enciphered = false)
{
    static int companies = 0;
    const QString code = prefix + QString::number(companies++).rightJustified(2, QLatin1Char('0'));
    if (!createCompanyFile(code, QStringLiteral("Importada"), 2024, QStringLiteral("S"), benchFolder()).isDone())
        std::abort();
    if (enciphered)
        encipherCompanyFile(code);
    auto company = std::make_unique<TEMPRESA>();
    if (!openCompany(*company, code, true))
        std::abort();
    return company;
}

// The median of the seconds of `runs` runs of a baseline: one run of a
// baseline on a busy machine can be off by half.
constexpr int kBaselineRuns = 3;

template <typename Run>
double medianSeconds(Run run, int runs = kBaselineRuns)
{
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i)
        seconds.push_back(run());
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

// One run of the floor below, on the rows given.
inline double bareInsertOnceSeconds(const std::map<QString, QList<Row>>& rows, bool enciphered)
{
    const std::unique_ptr<TEMPRESA> floor = newImportCompany(QStringLiteral("B"), enciphered);
    SqliteDataSource& db = *floor->database();
    for (const Row& r : db.QueryArray(QStringLiteral("SELECT name FROM sqlite_master WHERE type='trigger'")))
        db.Execute(QStringLiteral("DROP TRIGGER ") + r.value(0).toText());
    const auto start = std::chrono::steady_clock::now();
    TransactionGuard t(db);
    for (const auto& [table, list] : rows) {
        if (list.isEmpty())
            continue;
        QStringList marks;
        for (qsizetype i = 0; i < list.first().size(); ++i)
            marks << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES(") + marks.join(u',') + u')';
        for (const Row& r : list)
            db.Execute(sql, r);
    }
    t.commit();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Only its time is wanted: the run's folder does not keep each copy.
    const QString file = companyFile(floor->code(), benchFolder());
    floor->CLOSE();
    QFile::remove(file);
    return seconds;
}

// The floor of an import: the rows it wrote into the journal and the VAT
// book, inserted with one prepared statement per table into a new company
// whose triggers are dropped, as a bare import of the rows would; enciphered
// when the import's company is. The median of kBaselineRuns.
inline double bareInsertSeconds(TEMPRESA& imported, bool enciphered = false)
{
    std::map<QString, QList<Row>> rows;
    for (const QString table : {QStringLiteral("Diario"), QStringLiteral("LibroIva")})
        rows[table] = imported.database()->QueryArray(QStringLiteral("SELECT * FROM ") + table);
    return medianSeconds([&] { return bareInsertOnceSeconds(rows, enciphered); });
}

// An import's time beside its floor, and what it wrote to temporary files.
struct ImportAgainstFloor {
    double seconds = 0;
    double floorSeconds = 0;
    TempFileWrites temp;
};

// Runs the import and counts what it wrote to temporary files; the floor is
// measured afterwards, outside the import's timing.
template <typename Import>
ImportAgainstFloor measureImport(Import import)
{
    ImportAgainstFloor m;
    const TempFileWrites before = tempFileWrites();
    const auto start = std::chrono::steady_clock::now();
    import();
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const TempFileWrites after = tempFileWrites();
    m.temp = {after.files - before.files, after.writes - before.writes, after.bytes - before.bytes};
    return m;
}

inline void printAgainstFloor(const char* what, const ImportAgainstFloor& m)
{
    if (m.floorSeconds <= 0)
        return;
    std::printf("%s: %.2f s, %.2f x the bare insert of its rows without triggers (%.2f s, the median of %d runs); "
                "%lld writes (%lld bytes) "
                "into %lld temporary files\n",
                what, m.seconds, m.seconds / m.floorSeconds, m.floorSeconds, kBaselineRuns, (long long)m.temp.writes,
                (long long)m.temp.bytes, (long long)m.temp.files);
}

// One line per size and kind of company: "<what> of N records[, enciphered
// company]: ..." against its floor.
inline void printFloors(const std::string& what, const std::map<int, ImportAgainstFloor>& plain,
                        const std::map<int, ImportAgainstFloor>& enciphered)
{
    for (const auto& [n, m] : plain)
        printAgainstFloor((what + " of " + std::to_string(n) + " records").c_str(), m);
    for (const auto& [n, m] : enciphered)
        printAgainstFloor((what + " of " + std::to_string(n) + " records, enciphered company").c_str(), m);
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
