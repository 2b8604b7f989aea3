#pragma once
// Building a company file in the current schema, or rebuilding an existing
// one into it with its rows converted from the version they were written
// with. The new file is built beside the old one and takes its place in one
// rename, so after any failure the old file is as it was.

#include <QDateTime>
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
    // Copies every row that can be read, stepping past the pages that cannot,
    // and keeps the damaged file beside the new one.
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
// The name a recovery gives the damaged file it leaves beside the rebuilt
// one: "Conta" + code + "-dañada-" + yyyyMMdd-hhmmss + ".db", never taken
// for a company file.
QString damagedCopyFileName(const QString& code, const QDateTime& when);

}  // namespace lodrix
