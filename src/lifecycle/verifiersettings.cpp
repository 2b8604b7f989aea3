// The verification's checks of what a recovery can lose besides rows: the
// settings row's name and first day, and the accounts of the reference
// chart the company was made from.

#include "lifecycle/verifier.h"

#include "accounts/charts/pgc2008.h"
#include "core/empresa.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

namespace {

const QString kSettings = QStringLiteral("La configuración de la empresa ");

}  // namespace

bool Verifier::settingsLackName(SqliteDataSource& db)
{
    const Row row = db.QueryRow(QStringLiteral("SELECT Nombre FROM Config"));
    return row.isEmpty() || row.value(0).toText().trimmed().isEmpty();
}

void Verifier::checkSettings()
{
    const Row row = db_.QueryRow(QStringLiteral("SELECT Nombre, Fecha FROM Config"));
    const bool noName = row.isEmpty() || row.value(0).toText().trimmed().isEmpty();
    const bool noFirstDay = row.isEmpty() || !row.value(1).toDate().isValid();
    if (noName) {
        // Only the user can say the name: without one the row stays as it is.
        const QString name = missingName_.trimmed();
        switch (correct([&] {
            if (name.isEmpty())
                throw Error(QStringLiteral("VERIFICAR"), QStringLiteral("Sin nombre"));
            TEMPRESA::INITIALIZE(db_, name, QDate());
        })) {
        case Mode::Corrected:
            add(kSettings + QStringLiteral("no tenía nombre y se le ha dado el nombre ") + name);
            break;
        case Mode::Failed:
            add(kSettings + QStringLiteral("no tiene nombre y no se ha podido corregir"));
            break;
        case Mode::Plain:
            add(kSettings + QStringLiteral("no tiene nombre"));
            break;
        }
    }
    if (noFirstDay) {
        // The year of the kept journal's first line: a fiscal year begins on
        // 1 January.
        QDate firstDay;
        switch (correct([&] {
            const QDate first = db_.QueryValue(QStringLiteral("SELECT min(Fecha) FROM Diario")).toDate();
            if (!first.isValid())
                throw Error(QStringLiteral("VERIFICAR"), QStringLiteral("Diario vacío"));
            firstDay = QDate(first.year(), 1, 1);
            const QString name = db_.QueryValue(QStringLiteral("SELECT Nombre FROM Config"), Value(QString())).toText();
            TEMPRESA::INITIALIZE(db_, name, firstDay);
        })) {
        case Mode::Corrected:
            add(kSettings + QStringLiteral("no tenía el primer día del ejercicio y se ha tomado del diario: ")
                + firstDay.toString(QStringLiteral("dd/MM/yyyy")));
            break;
        case Mode::Failed:
            add(kSettings + QStringLiteral("no tiene el primer día del ejercicio y no se ha podido tomar del diario"));
            break;
        case Mode::Plain:
            add(kSettings + QStringLiteral("no tiene el primer día del ejercicio"));
            break;
        }
    }
    // The company shows, and every later check uses, what the row says now.
    if ((noName || noFirstDay) && corregir_)
        company_.refreshSettings();
}

void Verifier::restoreChartAccounts()
{
    if (!codes_.chart())
        return;
    if (!codes_.loaded())
        codes_.load();
    for (const ChartRow& row : *codes_.chart()) {
        if (!go())
            return;
        CrearCuenta(row.code);
    }
}

}  // namespace lodrix
