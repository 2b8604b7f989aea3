#pragma once
// The small company file the targets that write to the books work on, made
// in a temporary working folder once per run.

#include "core/empresa.h"
#include "core/empresas.h"
#include "core/sqlerrorhook.h"
#include "platform/sqlitedatasource.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace lodrix::fuzz {

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The application on the offscreen platform and the company "001", open;
// a database error is only reported (what writes rolls back).
inline TEMPRESA* openFuzzCompany(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto* app = new QGuiApplication(*argc, *argv);
    Q_UNUSED(app);
    static QTemporaryDir work;
    qputenv("LODRIX_DIR", work.path().toUtf8());
    setSqlErrorWindow([] {});
    if (!createCompanyFile(QStringLiteral("001"), QStringLiteral("Fuzz"), 2024, QStringLiteral("S"), work.path()).isDone())
        fail("the company could not be made");
    auto* company = new TEMPRESA;
    if (!openCompany(*company, QStringLiteral("001"), true))
        fail("the company could not be opened");
    // Nothing here needs to survive a crash: no waiting for the disk.
    company->database()->ExecuteScript(QStringLiteral("PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;"));
    return company;
}

}  // namespace lodrix::fuzz
