#pragma once
// Company files for benchmarks: a journal of any size, made by bulk inserts
// inside SQLite (no row goes through C++), built once per process run into
// a temporary folder and handed out by path. The same data is kept plain
// and enciphered, so a benchmark can compare the two in one run.

#include <QString>

namespace lodrix::bench {

struct JournalShape {
    int lines = 1000000;
    int subaccounts = 3000;
    // An entry has this many lines: debit and credit of the same amount in
    // turn, so every entry balances.
    static constexpr int kLinesPerEntry = 4;
};

// The folder the companies are made in (the working folder of the run).
QString benchFolder();

// The company code of a shape (plain or enciphered); its file is
// companyFile(code, benchFolder()). Empty when the build failed.
QString benchCompany(const JournalShape& shape, bool enciphered);

// The file of benchCompany(shape, enciphered).
QString benchCompanyFile(const JournalShape& shape, bool enciphered);

}  // namespace lodrix::bench
