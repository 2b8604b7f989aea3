#include "lifecycle/modelcompanies.h"

#include "accounts/charts/chartfill.h"
#include "core/companycodes.h"
#include "core/companyui.h"
#include "core/crearficheros.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/schema.h"
#include "platform/sqlitedatasource.h"

#include <QHash>

namespace lodrix {

namespace {

// The first fiscal year of the 2008 plan.
constexpr int kModelYear = 2008;

}  // namespace

const QList<ModelCompany>& modelCompanies()
{
    static const QList<ModelCompany> models = {
        {"PYM", "Empresa modelo P.G.C. PYMEs", true},
        {"PGC", "Empresa modelo P.G.C. General", false},
    };
    return models;
}

namespace {

// A model company written by an older release is brought into the current
// schema, as opening it would; else the source list would leave it out.
void upgradeModelCompany(const QString& code, const QString& folder)
{
    const int stored = GETEMPRE(companyFile(code, folder)).schemaVersion;
    if (stored <= 0 || stored >= kSchemaVersion)
        return;
    CompanyBuild build{code, stored, false, folder};
    // In the rebuilt file before it takes the model's name, so the model is
    // never seen in the new schema with the old settings.
    build.complete = [](SqliteDataSource& db) {
        const Row row = db.QueryRow(QStringLiteral("SELECT Nombre,Fecha FROM Config"));
        TEMPRESA::INITIALIZE(db, row.value(0).toText(), row.value(1).toDate());
    };
    TextBuildProgress progress;
    CREARFICHEROS(build, progress);
}

}  // namespace

QList<Outcome> ensureModelCompanies(const QString& folder)
{
    QList<Outcome> failures;
    for (const ModelCompany& model : modelCompanies()) {
        const QString code = QString::fromLatin1(model.code);
        if (companyFileExists(code, folder)) {
            upgradeModelCompany(code, folder);
            continue;
        }
        // Whether or not the program installed the chart for new companies,
        // a model company has it, from the moment it has its name.
        const QString plan = model.smallCompany ? QStringLiteral("S") : QStringLiteral("G");
        if (Outcome made = createCompanyFile(code, QString::fromUtf8(model.name), kModelYear, plan, folder,
                                             fillChartFrom2008);
            !made.isDone())
            failures << made;
    }
    return failures;
}

QList<SourceCompany> sourceCompanies(const QString& newCode, bool smallCompany, const QString& folder)
{
    const QString chosenPlan = smallCompany ? QStringLiteral("S") : QStringLiteral("G");
    QHash<QString, SourceCompany> byEntry;
    QStringList entries;
    for (const QString& code : companyCodesIn(folder)) {
        if (code.compare(newCode, Qt::CaseInsensitive) == 0)
            continue;
        const CompanyFileInfo info = GETEMPRE(companyFile(code, folder));
        if (info.entry.isEmpty() || info.schemaVersion != kSchemaVersion)
            continue;
        if (!info.planMarker.isEmpty() && info.planMarker != chosenPlan)
            continue;
        const QString entry = entryWithYear(info);
        byEntry.insert(entry, SourceCompany{code, entry, info.planMarker});
        entries << entry;
    }
    ORDENAREMPRESAS(entries);
    QList<SourceCompany> sources;
    for (const QString& entry : entries)
        sources << byEntry.value(entry);
    return sources;
}

int proposedSource(const QList<SourceCompany>& sources, bool smallCompany)
{
    for (const ModelCompany& model : modelCompanies()) {
        if (model.smallCompany != smallCompany)
            continue;
        for (int i = 0; i < sources.size(); ++i)
            if (sources[i].code.compare(QString::fromLatin1(model.code), Qt::CaseInsensitive) == 0)
                return i;
    }
    return -1;
}

}  // namespace lodrix
