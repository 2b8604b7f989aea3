/*
 * Helpers for tests that build company files with CREARFICHEROS in a TestFolder and then inspect
 * the results. buildCompany captures the progress text through RecordingProgress and returns it
 * with the success flag. The other helpers locate the company file, read raw bytes, list the
 * folder and run single-value queries.
 */
#pragma once
// Building company files in a test folder, and reading what they hold.

#include "core/crearficheros.h"
#include "core/schema.h"
#include "core/tsqlitedatasource.h"
#include "platform/workdir.h"
#include "testfolder.h"

#include <QFile>
#include <QDir>
#include <functional>

namespace lodrix::test {

// Keeps the progress text; runs a hook at each refresh.
class RecordingProgress : public BuildProgress {
public:
    void write(const QString& text) override { text_ += text; }
    // Lets a test act at each refresh of the build; nothing runs when onRefresh is unset.
    void refresh() override
    {
        if (onRefresh)
            onRefresh();
    }
    const QString& text() const { return text_; }
    std::function<void()> onRefresh;

private:
    QString text_;
};

struct BuildOutcome {
    bool ok = false;
    QString text;
};

// previousVersion defaults to the current schema version and recovery to false. The folder's path
// is handed to the build as the place to work in.
inline BuildOutcome buildCompany(const TestFolder& folder, const QString& code, int previousVersion = kSchemaVersion,
                                 bool recovery = false)
{
    RecordingProgress progress;
    const bool ok = CREARFICHEROS(CompanyBuild{code, previousVersion, recovery, folder.path()}, progress);
    return {ok, progress.text()};
}

inline QString companyFile(const TestFolder& folder, const QString& code)
{
    return folder.file(companyFileName(code));
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file yields an empty array rather than an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file of the folder, sorted.
inline QStringList folderFiles(const TestFolder& folder)
{
    // Hidden files are listed too.
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

inline qint64 countOf(SqliteDataSource& db, const QString& sql, const ValueList& params = {})
{
    return db.QueryValue(sql, Value(0), params).toInt();
}

}  // namespace lodrix::test
