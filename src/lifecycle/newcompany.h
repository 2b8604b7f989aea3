#pragma once
// Building the file of a new company (or rebuilding an existing one) for the
// new-company wizard: the checks of its first page, the build through the
// core's creation and the settings row it starts with.

#include <QString>
#include <optional>

namespace lodrix {

class BuildProgress;

// The smallest fiscal year a new company may have.
inline constexpr int kFirstNewCompanyYear = 2001;

// What the first page holds when "Crear" is pressed.
struct NewCompanyFields {
    QString code;
    QString name;
    bool yearShown = true;   // hidden for the import callers
    int year = 0;
    bool rebuild = false;    // an existing company, confirmed for rebuilding
};

// Whether "Crear" may be pressed: a code of three characters, a name, a year
// from 2001 when it is asked, and no company file of that code unless it is
// being rebuilt.
bool canCreateCompany(const NewCompanyFields& fields, const QString& folder = {});

// The code proposed for the next fiscal year of a company: the first
// numeric code after its own (after "000" for a code that is not a number)
// whose file does not exist; empty when none is left.
QString nextFreeCompanyCode(const QString& after, const QString& folder = {});

// The plan code of the settings row: none before 2008, else "S" for small
// companies and "G" for the general plan.
QString planMarkerFor(int year, bool smallCompany);

// Builds "Conta" + code + ".db" (enciphered when its code says so) with its
// settings row: name, first day 1 January of the year, plan code. A rebuild
// keeps the rows, the first day and the plan code already stored. False,
// with the reason in the progress text, when the file could not be built;
// the company file is then as it was before.
bool buildNewCompany(const NewCompanyFields& fields, const QString& planMarker, BuildProgress& progress,
                     const QString& folder = {});

// The stored name and fiscal year of a company about to be rebuilt.
struct StoredCompany {
    QString name;
    int year = 0;
};
// Opens the company through its company object (login included) and
// requires write access; none when it cannot be opened or the user may not
// change it.
std::optional<StoredCompany> companyForRebuild(const QString& code);

}  // namespace lodrix
