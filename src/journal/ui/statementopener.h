#pragma once
// The statement window as the journal reaches it: the report windows sit
// above the journal, so they install the opener at start-up; until then the
// statement opens through the feature map, on no subaccount.

#include <QDate>
#include <QString>
#include <functional>

namespace lodrix {

class TEMPRESA;

// Opens the statement of the subaccount from the date (none: as it is).
using StatementOpener = std::function<void(TEMPRESA& company, const QString& cuenta, const QDate& from)>;

void setStatementOpener(StatementOpener opener);
void openStatement(TEMPRESA& company, const QString& cuenta, const QDate& from);

}  // namespace lodrix
