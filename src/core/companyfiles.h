#pragma once
// The company files of the working folder as the lists and the opening see
// them: each file's name and state, the list the user chooses from, and what
// a damaged one is called.

#include <QString>
#include <QStringList>

namespace lodrix {

// The separator between a company's code and its name in lists.
inline const QString kCompanySeparator = QStringLiteral(" - ");

// What a company file that cannot be read as a company is listed as, in
// place of its name.
inline const QString kDamagedCompanyName = QStringLiteral("*** Empresa dañada ***");
// And one that another program held while the list read it.
inline const QString kBusyCompanyName = QStringLiteral("*** Empresa en uso por otro programa ***");
// Says what is wrong with a company file and offers the recovery rebuild.
QString companyDamagedText(const QString& code, const QString& reason);
// SQLite's quick check of a company file: "" when it found nothing (or the
// file is held busy elsewhere), else the reason in Spanish.
QString companyFileFinding(const QString& fileName);

// The company files of the working folder, as "code - name", sorted; a file
// that cannot be read as a company (a link to a missing file included) is
// listed with kDamagedCompanyName and its reason, one held by another
// program with kBusyCompanyName (neither in a list of one fiscal year).
QStringList companyList(int fiscalYear = 0);
QString SELEMPRESA(const QString& title, bool deleteMode = false, int fiscalYear = 0);

struct CompanyFileInfo {
    QString entry;        // code + separator + name; empty when not listed
    QString planMarker;   // PGC2008 of the settings
    int schemaVersion = 0;
    int fiscalYear = 0;    // the year of the stored first day
    bool damaged = false;  // listed with kDamagedCompanyName
    bool busy = false;     // held by another program: nothing could be read
    QString reason;        // why it is damaged, as the list shows it
};
CompanyFileInfo GETEMPRE(const QString& fileName, int fiscalYear = 0);
// The entry as a list of every year shows it: with the company's year in
// brackets when it is known, so that two years of one company can be told
// apart.
QString entryWithYear(const CompanyFileInfo& info);
void ORDENAREMPRESAS(QStringList& entries);

}  // namespace lodrix
