#include "lifecycle/newcompany.h"

#include "core/companycodes.h"
#include "core/crearficheros.h"
#include "core/empresa.h"
#include "core/schema.h"
#include "platform/clock.h"

#include <QDate>

namespace lodrix {

namespace {

constexpr int kFirstYearOf2008Plan = 2008;
// A company without a stored first day is taken to be of the fiscal year
// that begins within the next quarter.
constexpr int kDaysToNextYear = 91;

}  // namespace

bool canCreateCompany(const NewCompanyFields& fields, const QString& folder)
{
    const QString code = fields.code.trimmed();
    if (code.size() != 3 || fields.name.isEmpty())
        return false;
    if (fields.yearShown && fields.year < kFirstNewCompanyYear)
        return false;
    return (fields.rebuild && fields.yearShown) || !companyFileExists(code, folder);
}

QString nextFreeCompanyCode(const QString& after, const QString& folder)
{
    constexpr int kLastNumericCode = 999;
    bool numeric = false;
    const int own = after.trimmed().toInt(&numeric);
    for (int n = numeric ? own + 1 : 1; n <= kLastNumericCode; ++n) {
        const QString code = QString::number(n).rightJustified(3, u'0');
        if (!companyFileExists(code, folder))
            return code;
    }
    return {};
}

QString planMarkerFor(int year, bool smallCompany)
{
    if (year < kFirstYearOf2008Plan)
        return {};
    return smallCompany ? QStringLiteral("S") : QStringLiteral("G");
}

bool buildNewCompany(const NewCompanyFields& fields, const QString& planMarker, BuildProgress& progress,
                     const QString& folder)
{
    // A code that is not a company code never becomes a file name.
    if (!isValidCompanyCode(fields.code))
        return false;
    // A rebuild keeps rows that are already in the current schema.
    const int previousVersion = companyFileExists(fields.code, folder) ? kSchemaVersion : 0;
    CompanyBuild build{fields.code, previousVersion, false, folder};
    // Written before the file takes the company's name: a creation stopped at
    // any moment leaves either no company or one with its name and year.
    // A rebuilt company keeps the plan its chart is on: the type chosen on
    // the first page does not convert the chart.
    build.complete = [&](SqliteDataSource& db) {
        TEMPRESA::INITIALIZE(db, fields.name, QDate(fields.year, 1, 1), fields.rebuild ? Value() : Value(planMarker));
    };
    return CREARFICHEROS(build, progress);
}

std::optional<StoredCompany> companyForRebuild(const QString& code)
{
    TEMPRESA company;
    // Connecting would create a missing file.
    if (!companyFileExists(code) || !openCompany(company, code))
        return std::nullopt;
    std::optional<StoredCompany> stored;
    if (company.ACCEDER(QStringLiteral("CrearEmpresa"), {}, true)) {
        const QDate firstDay = company.firstDay().isValid() ? company.firstDay() : currentDate().addDays(kDaysToNextYear);
        stored = StoredCompany{company.name(), firstDay.year()};
    }
    company.CLOSE();
    return stored;
}

}  // namespace lodrix
