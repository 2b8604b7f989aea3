#pragma once
// Adapting a copied chart of the 1990 plan to the 2008 plan: accounts and
// subaccounts take their 2008 codes, the 2008 chart and its account-level
// subaccounts are written over them, and what has no equivalent is marked
// with a "*" at the start of its title (no conversion row) or removed (a
// row without 2008 code). The fixed assets' accounts follow their
// subaccounts.

namespace lodrix {

class SqliteDataSource;
class StepLog;

// True when both transactions (accounts; subaccounts with the assets'
// accounts) were committed.
bool adaptTo2008Plan(SqliteDataSource& db, bool smallCompany, StepLog& log);

}  // namespace lodrix
