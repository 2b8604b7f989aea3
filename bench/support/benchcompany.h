#pragma once
// Company files for benchmarks: a year of any number of journal lines, made
// by the journal engine's year generator, built once per process run into a
// temporary folder (the run's working folder) and handed out by code. The
// same data is kept plain and enciphered, so a benchmark can compare the two
// in one run.

#include <QString>
#include <QStringList>

#include <functional>

namespace lodrix {
class TEMPRESA;
}

namespace lodrix::bench {

// The generator's options (lodrix-gen --lines N --parties N).
struct JournalShape {
    int lines = 1000000;  // at least: the year ends with a whole entry
    int parties = 0;      // customers and as many suppliers; 0: the generator's default for the lines
};

// The folder the companies are made in (the working folder of the run).
QString benchFolder();

// The company code of a shape (plain or enciphered); its file is
// companyFile(code, benchFolder()). Empty when the build failed.
QString benchCompany(const JournalShape& shape, bool enciphered);

// The file of benchCompany(shape, enciphered).
QString benchCompanyFile(const JournalShape& shape, bool enciphered);

// A failed statement says why on stderr instead of opening a window.
void reportSqlErrorsOnStderr();

// The company of benchCompany(shape, enciphered), opened once and kept
// open until closeBenchCompanies; aborts when it cannot be opened.
TEMPRESA& openBenchCompany(const JournalShape& shape, bool enciphered);
void closeBenchCompanies();

// The main of a benchmark program on companies: the offscreen platform,
// failed statements on stderr, the benchmarks, then `summary` (ratios and
// peaks), and the companies closed; non-zero when a bound was missed. Run
// with kFreshCase first, it runs that one case in `fresh` instead, given
// the arguments after it, and returns what it returns.
int runCompanyBenchmarks(int argc, char** argv, const std::function<void()>& summary = {},
                         const std::function<int(const QStringList& arguments)>& fresh = {});

}  // namespace lodrix::bench
