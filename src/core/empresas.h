#pragma once
// The open companies, the active one first, and what the menu, toolbar and
// task panes call on them.

#include "core/companyfiles.h"
#include "core/databasedamage.h"
#include "core/empresa.h"
#include "platform/outcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace lodrix {

class SqliteDataSource;

// What follows a company's name wherever it is shown while the company takes
// no writes (" (solo consulta)"), or while its file's check could not run
// to its end (" (sin comprobar)"), else nothing; read each time it is shown,
// since either can change after the company opened.
QString readOnlyMark(const TEMPRESA& company);

TEMPRESA* OEMPRE(int position = 1);
bool HAYEMPRESAS();
QStringList AEMPRESAS(bool all = true);

void EMPABRIR(const QString& code = {});
bool EMPCREAR(const QString& name = {}, int year = 0);
// Whether the company the user chose may be deleted: not open here, and
// the user has the permission (an alert to show otherwise).
Outcome companyDeletable(const QString& code);
// Deletes that company's file once the two questions are answered.
Outcome deleteCompany(const QString& code, const Answers& answers);
Outcome EMPCAMBIAR();
void EMPCONFIG();
Outcome EMPUSUARIOS(const Answers& answers);
Outcome EMPCOMPACTAR(const Answers& answers);
bool SETEMPRESA(const QString& code = {});
// Opens, in order, every argument of exactly three characters whose company
// file exists; the last one opened is left active.
void openCompaniesFromArguments(const QStringList& arguments);
// Closes every open company (when the program ends); false when one refused.
bool closeAllCompanies();

// Asks whether to rebuild in recovery mode a company in which damage was met
// while it was open (the windows install it); with none it is not rebuilt.
using RecoveryQuestion = std::function<bool(const QString& question)>;
void setRecoveryQuestion(RecoveryQuestion question);
// Closes the open company, rebuilds it in recovery mode and opens the
// rebuilt file; the question is the caller's.
void recoverOpenCompany(const QString& code);
// Runs on a company rebuilt in recovery mode once it is open and active
// again (the windows install the verification of the rebuilt file); with
// none nothing runs.
using AfterRecovery = std::function<void(TEMPRESA& company)>;
void setAfterRecovery(AfterRecovery check);

// Fills a new company's chart from the reference chart of its plan (the
// small-company chart when the flag is true). The chart lives above this
// layer, which only calls it.
using NewCompanyChart = std::function<void(SqliteDataSource& db, bool smallCompany)>;
void setNewCompanyChart(NewCompanyChart fill);

// Builds a new company file (in the working folder unless another is given),
// enciphered when its code says so, and completes its settings row as the
// wizard does: first day 1 January of the year, the plan marker given. A
// 2008 plan ("S" or "G") also gets its chart: the one given, else the one
// installed, if any.
// Refused, with the text to show, when the file could not be made.
Outcome createCompanyFile(const QString& code, const QString& name, int year, const QString& planMarker,
                          const QString& folder = {}, const NewCompanyChart& chart = {});

}  // namespace lodrix
