#pragma once
// A company file for a test, built once per test executable and copied into
// the working folder: building one runs the whole schema, a copy is cheap.
// For test executables that link the company engine.

#include "core/companycodes.h"
#include "core/empresas.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace lodrix::test {

// As createCompanyFile, into the working folder; false when the file is
// there already or could not be built.
inline bool createTestCompany(const QString& code, const QString& name, int year,
                              const QString& planMarker = QStringLiteral("S"))
{
    static TestFolder built;
    static QHash<QString, QString> folders;  // what was built -> where
    const QString key = QStringList{code, name, QString::number(year), planMarker}.join(u'\n');
    auto it = folders.constFind(key);
    if (it == folders.constEnd()) {
        const QString folder = built.file(QString::number(folders.size()));
        if (!QDir().mkpath(folder) || !createCompanyFile(code, name, year, planMarker, folder).isDone())
            return false;
        it = folders.insert(key, folder);
    }
    const QString target = companyFile(code);
    return !QFile::exists(target) && QFile::copy(companyFile(code, *it), target);
}

}  // namespace lodrix::test
