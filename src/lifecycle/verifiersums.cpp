// The verification's checks of the journal against what is kept beside
// it: the month sums per subaccount and the fiscal year of each line.

#include "lifecycle/verifier.h"

#include "core/empresa.h"
#include "core/schema.h"
#include "journal/invariants.h"
#include "platform/dates.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

namespace {

QString monthText(int mes)
{
    return QStringLiteral("%1/%2").arg(mes % 100, 2, 10, QLatin1Char('0')).arg(mes / 100);
}

}  // namespace

void Verifier::monthSums()
{
    const QList<MonthSumsDifference> differences = monthSumsDifferences(db_);
    if (differences.isEmpty() || !go())
        return;
    // The sums are the lines' own, so they are rebuilt whole from them: a
    // row changed, added or lost anywhere comes out as the triggers keep it.
    const Mode mode = correct([&] { refillJournalSums(db_); });
    for (const MonthSumsDifference& d : differences) {
        const QString head =
            QStringLiteral("Los saldos mensuales de la subcuenta ") + d.cuenta + QStringLiteral(" en ") + monthText(d.mes);
        const QString reference = d.cuenta.isEmpty() ? QString() : QStringLiteral("S") + d.cuenta;
        switch (mode) {
        case Mode::Corrected:
            add(head + QStringLiteral(" no coincidían con el diario y han sido corregidos."), reference);
            break;
        case Mode::Failed:
            add(head + QStringLiteral(" no coinciden con el diario y no se han podido corregir."), reference);
            break;
        case Mode::Plain:
            add(head + QStringLiteral(" no coinciden con el diario."), reference);
            break;
        }
    }
}

void Verifier::linesOutsideFiscalYear()
{
    for (const EntryOutsideYear& e : entriesOutsideFiscalYear(db_)) {
        if (!go())
            return;
        add(QStringLiteral("El asiento ") + dateToText(e.fecha) + u' ' + e.asiento + QStringLiteral(" tiene ")
                + QString::number(e.apuntes)
                + (e.apuntes == 1 ? QStringLiteral(" apunte") : QStringLiteral(" apuntes"))
                + QStringLiteral(" fuera del ejercicio."),
            QStringLiteral("D") + e.fecha.toString(QStringLiteral("yyyyMMdd")) + e.asiento);
    }
}

}  // namespace lodrix
