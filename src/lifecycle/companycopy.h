#pragma once
// Copying a new company's settings and masters from another company file
// (a model company or the previous fiscal year): settings, accounts,
// subaccounts, concepts and bill states, fixed assets with their schedules,
// and rented premises. Each step stands alone: a failed step is reported
// and marked, and the next one runs.

#include <QString>

namespace lodrix {

class SqliteDataSource;
class StepLog;

struct CompanyCopy {
    QString targetCode;
    QString sourceCode;
    QString folder;  // empty: the working folder
};

struct CompanyCopyResult {
    bool attached = false;   // false: the source could not be reached, nothing was copied
    bool succeeded = false;  // every step did its work
};

// Copies from the source attached as "DBSource" to a connection on the new
// company.
CompanyCopyResult copyFromCompany(SqliteDataSource& target, const CompanyCopy& copy, StepLog& log);

// A model company's code does not begin with a digit; a copy from one sets
// the rate lists by the new company's fiscal year.
bool isModelCompanyCode(const QString& code);

// The name of the attached source in the copy's statements.
inline const QString kCopySourceAlias = QStringLiteral("DBSource");

}  // namespace lodrix
