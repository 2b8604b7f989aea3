#pragma once
// The book tables: only `Books` writes them (and the company file's build
// and rebuild, which copy whole tables). The test programs and debug builds
// guard them at run time (guardOwnedTables).

#include <QStringList>

namespace lodrix::books {

inline const QStringList& bookTables()
{
    static const QStringList tables = {QStringLiteral("Diario"), QStringLiteral("LibroIva"), QStringLiteral("PagosIva"),
                                       QStringLiteral("Cartera"), QStringLiteral("Amortizaciones")};
    return tables;
}

}  // namespace lodrix::books
