/*
 * Maps the company's configuration row to the controls of its form and back. A single static table
 * of bindings names each control, its column and how its value is converted. Each rate column
 * holds a list spread over seven controls, and each group from 30 to 39 has a start account and an
 * end account. loadConfigValues reads the row into control values. putConfigValues writes them
 * back, collecting rate slots per column and writing each list once at the end. saveConfigRow
 * wraps that write, together with a log line, in a write transaction and cancels the edit on any
 * exception.
 */
#include "admin/configbindings.h"

#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/transactionguard.h"
#include "platform/amount.h"
#include "platform/sqldataset.h"
#include "platform/sqlitedatasource.h"

#include <QDate>
#include <QDir>

namespace lodrix {

namespace {

QList<ConfigBinding> buildBindings()
{
    using K = ConfigControl;
    QList<ConfigBinding> b = {
        {"oNombre", "Nombre", K::Text},
        {"oTipoConta", "PGC2008", K::Plan},
        {"oAnterior", "Anterior", K::CompanyLink},
        {"oSiguiente", "Siguiente", K::CompanyLink},
        {"oRazonSoc", "RazonSocial", K::Text},
        {"oNIF", "NIF", K::Text},
        {"oDomicilio", "Domicilio", K::Text},
        {"oPoblacion", "Poblacion", K::Text},
        {"oProvincia", "Provincia", K::Text},
        {"oCPostal", "CPostal", K::Text},
        {"oTelefono", "Telefono", K::Text},
        {"oContacto", "Contacto", K::Text},
        {"oEMail", "EMail", K::Text},
        {"oWeb", "Web", K::Text},
        {"oCtaCobrar", "EfCobrar", K::Text},
        {"oCtaPagar", "EfPagar", K::Text},
        {"oCtaIVARep", "IVAReper", K::Text},
        {"oCtaIVASop", "IVASopor", K::Text},
        {"oCtaRetenciones", "Retenciones", K::Text},
        {"oCtaIrpf", "IRPF", K::Text},
        {"oCtaPerdGana", "Perd_Gana", K::Text},
        {"oCtaPartPendi", "PartPend", K::Text},
    };
    const QList<std::pair<QString, QString>> rateLists = {
        {"oIva", "TiposIva"}, {"oRec", "TiposRec"}, {"oIgic", "TiposIgic"}, {"oRecIgic", "TiposRecIgic"}};
    // Each rate column feeds seven controls, such as oIva1 to oIva7. The slot is 1-based and
    // indexes the parsed list at slot - 1.
    for (const auto& [prefix, column] : rateLists)
        for (int slot = 1; slot <= 7; ++slot)
            b.append({prefix + QString::number(slot), column, K::Rate, slot});
    for (int group = 30; group <= 39; ++group) {
        const QString g = QString::number(group);
        // For example, group 30 binds oCta_ini_30 to CtaIni30 and oCta_fin_30 to CtaFin30.
        b.append({"oCta_ini_" + g, "CtaIni" + g, K::Text});
        b.append({"oCta_fin_" + g, "CtaFin" + g, K::Text});
    }
    b.append({
        {"oFDiario", "FDiario", K::Text},
        {"oFCuentas", "FSubcue", K::Text},
        {"oSeparador", "Separ", K::Text},
        {"oFormatoDatos", "FormatoDatos", K::Choice},
        {"oFormatoDOS", "FormatoDOS", K::Check},
        {"oAvisoImportar", "AvisoImportar", K::Check},
        {"oFuente", "Fuente", K::Text},
        {"oImpTitulo", "ImpTitulo", K::Check},
        {"oTitulo", "Titulo", K::Text},
        {"oImpFecha", "ImpFecha", K::Check},
        {"oSaveDiario", "SaveDiario", K::Check},
    });
    return b;
}

QString text(const Value& v)
{
    // A nil value is taken as an empty text.
    return v.isNil() ? QString() : v.toText();
}

// The stored rate lists are read once per column, not once per slot.
RateList ratesOf(const SqliteDataset& config, const QString& column, QHash<QString, RateList>& read)
{
    auto it = read.find(column);
    // The first slot of a column parses the stored text; the other six slots reuse the cached
    // list.
    if (it == read.end())
        it = read.insert(column, parseRateList(text(config.FieldGet(column))));
    return *it;
}

}  // namespace

const QList<ConfigBinding>& configBindings()
{
    // The table is built once, on first use, and both loading and saving walk the same bindings in
    // the same order.
    static const QList<ConfigBinding> bindings = buildBindings();
    return bindings;
}

int planEntry(const QString& marker)
{
    // "S" gives entry 1 and "G" gives entry 2; any other marker, the empty one included, gives 0,
    // and saving leaves that marker untouched.
    if (marker == QLatin1String("S"))
        return 1;
    if (marker == QLatin1String("G"))
        return 2;
    return 0;
}

int fiscalYearShown(const Value& fecha)
{
    const QDate date = fecha.isDate() ? fecha.toDate() : QDate();
    // A value that is not a date, or not a valid date, shows the current year.
    return date.isValid() ? date.year() : QDate::currentDate().year();
}

namespace {
// The code of a company whose file is there, else "".
QString linkedCode(const QString& code)
{
    const QString trimmed = code.trimmed();
    // A code is kept only when it is non-empty, a valid company code and its file exists;
    // surrounding spaces are dropped.
    return !trimmed.isEmpty() && isValidCompanyCode(trimmed) && companyFileExists(trimmed) ? trimmed : QString();
}
}  // namespace

CompanyLink companyLink(const QString& code)
{
    const QString trimmed = linkedCode(code);
    if (trimmed.isEmpty())
        return {};
    const CompanyFileInfo info = GETEMPRE(companyFile(trimmed));
    // The entry is the code and its separator, six characters, then the name.
    return {trimmed, info.entry.mid(trimmed.size() + kCompanySeparator.size())};
}

ConfigValues loadConfigValues(const SqliteDataset& config)
{
    ConfigValues values;
    QHash<QString, RateList> rateLists;
    for (const ConfigBinding& b : configBindings()) {
        const Value stored = config.FieldGet(b.column);
        switch (b.kind) {
        case ConfigControl::Text:
            values.insert(b.control, Value(text(stored)));
            break;
        case ConfigControl::Check:
            // A check is on only when the stored marker is "S"; saving writes "S" or an empty
            // text.
            values.insert(b.control, Value(text(stored) == QLatin1String("S")));
            break;
        case ConfigControl::Choice:
            // The stored choice is 0-based and the control is 1-based: a stored 0 shows as 1.
            // Saving subtracts one, and any value below 1 is saved as 0.
            values.insert(b.control, Value(int(stored.toInt()) + 1));
            break;
        case ConfigControl::Rate:
            values.insert(b.control, ratesOf(config, b.column, rateLists)[b.slot - 1].toValue());
            break;
        case ConfigControl::Plan:
            values.insert(b.control, Value(planEntry(text(stored))));
            break;
        case ConfigControl::CompanyLink:
            // A link to a company whose file is missing loads as empty, so saving the form
            // unchanged writes it back empty.
            values.insert(b.control, Value(linkedCode(text(stored))));
            break;
        }
    }
    return values;
}

void putConfigValues(SqliteDataset& config, const ConfigValues& values)
{
    QHash<QString, RateList> rateLists;
    for (const ConfigBinding& b : configBindings()) {
        const Value v = values.value(b.control);
        switch (b.kind) {
        case ConfigControl::Text:
        case ConfigControl::CompanyLink:
            // An import file's path typed here is the user's own choice,
            // even where another product's files had set it.
            if ((b.column == QLatin1String("FSubcue") || b.column == QLatin1String("FDiario"))
                && text(config.FieldGet(b.column)).trimmed() != text(v).trimmed())
                config.FieldPut(QStringLiteral("RutasAjenas"), Value(QString()));
            config.FieldPut(b.column, Value(text(v)));
            break;
        case ConfigControl::Check:
            config.FieldPut(b.column, Value(v.toBool() ? QStringLiteral("S") : QString()));
            break;
        case ConfigControl::Choice:
            config.FieldPut(b.column, Value(std::max<qint64>(v.toInt(), 1) - 1));
            break;
        case ConfigControl::Rate:
            // The lists here start new and are filled slot by slot from the controls, not from the
            // stored text; nothing is written for rates until every binding has been walked.
            rateLists[b.column][b.slot - 1] = Amount::fromValue(v);
            break;
        case ConfigControl::Plan:
            // A 1990-plan company has no group to save from: its marker stays.
            if (const qint64 entry = v.toInt(); entry == 1 || entry == 2)
                config.FieldPut(b.column, Value(entry == 1 ? QStringLiteral("S") : QStringLiteral("G")));
            break;
        }
    }
    // Each rate column is written once, with all of its slots formatted together.
    for (auto it = rateLists.cbegin(); it != rateLists.cend(); ++it)
        config.FieldPut(it.key(), Value(formatRateList(it.value())));
}

bool saveConfigRow(TEMPRESA& company, SqliteDataset& config, const ConfigValues& values)
{
    // Nothing is saved without a current row or a database, and false tells the caller so.
    if (config.RecCount() == 0 || config.Eof() || !company.database())
        return false;
    inWriteTransaction(*company.database(), [&] {
        // FastEdit opens the row for editing. An exception from the log, the puts or the update
        // cancels that edit and is rethrown, so inWriteTransaction sees the failure.
        config.FastEdit();
        try {
            // The log line is written inside the same transaction as the row.
            company.SAVELOG(QStringLiteral("Save config"));
            putConfigValues(config, values);
            config.FastUpdate();
        } catch (...) {
            config.Cancel();
            throw;
        }
    });
    return true;
}

}  // namespace lodrix
