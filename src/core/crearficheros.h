#pragma once
// Building a company file in the current schema, or rebuilding an existing
// one into it with its rows converted from the version they were written
// with. The new file is built beside the old one and takes its place in one
// rename, so after any failure the old file is as it was.

#include <QString>

#include <functional>

namespace lodrix {

class SqliteDataSource;

// Receives the progress text of a build.
class BuildProgress {
public:
    virtual ~BuildProgress() = default;
    virtual void write(const QString& text) = 0;
    // After each table line: a window repaints and lets pending events run.
    virtual void refresh() {}
};

struct CompanyBuild {
    QString code;
    // The schema version the existing rows were written with (0: none); it
    // selects the conversions.
    int previousVersion = 0;
    // Copies the rows one by one, skipping the rows that cannot be read.
    bool recovery = false;
    QString folder;  // empty: the working folder
    // Fills in a new file (settings, chart) before it takes the company's
    // name, so a company is never seen half made.
    std::function<void(SqliteDataSource&)> complete = {};
};

// Builds "Conta" + code + ".db"; true when the new file is in place.
bool CREARFICHEROS(const CompanyBuild& build, BuildProgress& progress);

// Names of the files of a build, in its folder.
QString buildTemporaryFileName(const QString& code);  // "Conta" + code + ".db$"
QString buildLockFileName(const QString& code);       // "Conta" + code + ".$$$"

}  // namespace lodrix
