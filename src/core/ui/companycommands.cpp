/*
 * Deletes a company only after one is chosen, its checks pass and the questions are answered, then
 * calls SETEMPRESA in every case.
 */
#include "core/ui/companycommands.h"

#include "core/empresas.h"
#include "platform/prompter.h"

namespace lodrix {

void EMPBORRAR()
{
    const QString code = SELEMPRESA(QStringLiteral("Borrar empresa"), true).trimmed();
    if (!code.isEmpty() && showOutcome(companyDeletable(code)))
        runAsking([&](const Answers& answers) { return deleteCompany(code, answers); });
    SETEMPRESA();
}

}  // namespace lodrix
