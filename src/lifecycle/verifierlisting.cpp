/*
 * Writes the verification findings into a listing with two columns, a running number and the
 * finding's text, one row per finding in list order.
 */
#include "lifecycle/verifier.h"

#include "listing/listingsink.h"
#include "platform/progress.h"

namespace lodrix {

bool writeVerifyListing(ListingSink& sink, const QList<VerifyFinding>& findings, Progress& progress)
{
    sink.AddColumn(QStringLiteral("Nº"), QStringLiteral("N"), Value(7), Value(0), QStringLiteral("@E 999,999"),
                   QStringLiteral("R"));
    sink.AddColumn(QStringLiteral("Descripción"), QStringLiteral("C"), Value(100), Value(0), {}, QStringLiteral("L"));
    progress.setMaximum(findings.size());
    for (qsizetype i = 0; i < findings.size(); ++i) {
        // Progress is reported only at every hundredth row, e.g. step(100) at i = 99. A false
        // answer stops the listing there and returns false, with the rows already added left in
        // the sink.
        if ((i + 1) % 100 == 0 && !progress.step(i + 1))
            return false;
        sink.AddRow({Value(qint64(i + 1)), Value(findings.at(i).text)});
    }
    return true;
}

}  // namespace lodrix
