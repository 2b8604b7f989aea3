/*
 * Holds one process-wide statement opener. openStatement calls it with the company, subaccount and
 * start date; while none is installed, it runs the EXTRACTOS feature for the company instead,
 * without the subaccount or date.
 */
#include "journal/ui/statementopener.h"

#include "core/features.h"

namespace lodrix {

namespace {
StatementOpener& installedOpener()
{
    static StatementOpener opener;
    return opener;
}
}  // namespace

void setStatementOpener(StatementOpener opener)
{
    installedOpener() = std::move(opener);
}

void openStatement(TEMPRESA& company, const QString& cuenta, const QDate& from)
{
    if (!installedOpener()) {
        runFeature(QStringLiteral("EXTRACTOS"), &company);
        return;
    }
    installedOpener()(company, cuenta, from);
}

}  // namespace lodrix
