#pragma once
// The open companies, the active one first, and what the menu, toolbar and
// task panes call on them.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace lodrix {

class TEMPRESA;

// The separator between a company's code and its name in lists.
inline const QString kCompanySeparator = QStringLiteral(" - ");

// The open-company list itself (the active company first); it owns the
// companies.
using OpenCompanies = std::vector<std::unique_ptr<TEMPRESA>>;
const OpenCompanies& openCompanies();

TEMPRESA* OEMPRE(int position = 1);
bool HAYEMPRESAS();
QStringList AEMPRESAS(bool all = true);

void EMPABRIR(const QString& code = {});
bool EMPCERRAR();
bool EMPCREAR(const QString& name = {}, int year = 0);
void EMPBORRAR();
void EMPCAMBIAR();
void EMPCONFIG();
void EMPUSUARIOS();
void EMPCOMPACTAR();
bool SETEMPRESA(const QString& code = {});
// Opens, in order, every argument of exactly three characters whose company
// file exists; the last one opened is left active.
void openCompaniesFromArguments(const QStringList& arguments);
// Closes every open company (when the program ends); false when one refused.
bool closeAllCompanies();

// The company files of the working folder, as "code - name", sorted.
QStringList companyList(int fiscalYear = 0);
QString SELEMPRESA(const QString& title, bool deleteMode = false, int fiscalYear = 0);

struct CompanyFileInfo {
    QString entry;        // code + separator + name; empty when not listed
    QString planMarker;   // PGC2008 of the settings
    int schemaVersion = 0;
};
CompanyFileInfo GETEMPRE(const QString& fileName, int fiscalYear = 0);
void ORDENAREMPRESAS(QStringList& entries);

// Builds a new company file (in the working folder unless another is given),
// enciphered when its code says so, and completes its settings row as the
// wizard does: first day 1 January of the year, the plan marker given.
bool createCompanyFile(const QString& code, const QString& name, int year, const QString& planMarker,
                       const QString& folder = {});

// After a code change, the neighbouring fiscal years point at the new code.
void updateYearLinks(TEMPRESA& company, const QString& oldCode, const QString& newCode);

}  // namespace lodrix
