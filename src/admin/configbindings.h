#pragma once
// The company settings dialog's controls and the columns of the settings row
// they edit, in one table: loading and saving walk the same list, so a
// control can never be loaded from one column and saved into another.

#include "core/ratelists.h"
#include "platform/value.h"

#include <QHash>
#include <QList>
#include <QString>

namespace lodrix {

class SqliteDataset;
class TEMPRESA;

enum class ConfigControl {
    Text,         // an edit of the column's text
    Check,        // "S" checked, anything else unchecked; saved as "S" or ""
    Choice,       // a radio group whose entry is the column's number + 1
    Rate,         // one of the seven rates of a rate list (slot 1 to 7)
    Plan,         // "S" entry 1 ("PYMEs"), "G" entry 2 ("General"), else hidden
    CompanyLink,  // the code of a neighbouring fiscal year's company
};

struct ConfigBinding {
    QString control;  // the control's name ("oNombre")
    QString column;   // the column of Config ("Nombre")
    ConfigControl kind = ConfigControl::Text;
    int slot = 0;     // the rate's position in its list (Rate only)
};

const QList<ConfigBinding>& configBindings();

// What the controls hold, by control name: texts, logicals for check boxes,
// entry numbers for radio groups (0 for a hidden plan group), rates as
// numbers with two decimals.
using ConfigValues = QHash<QString, Value>;

// The plan group's entry for a stored marker: 0 (hidden) for the 1990 plan.
int planEntry(const QString& marker);
// The four-digit year "Ejercicio" shows (the current year without a date).
int fiscalYearShown(const Value& fecha);

// A neighbouring year's company as the dialog shows it: code and name when
// its file is in the working folder, else both empty.
struct CompanyLink {
    QString code;
    QString name;
};
CompanyLink companyLink(const QString& code);

// The controls' values from the current row of the settings table.
ConfigValues loadConfigValues(const SqliteDataset& config);
// Writes every bound column of the current row from the values (the plan
// only while its group is shown). The row must be in edit mode.
void putConfigValues(SqliteDataset& config, const ConfigValues& values);

// "Save config" in the company log and the row, in one transaction: both
// or neither. False when there is no row to edit; a failed write throws
// after rolling both back.
bool saveConfigRow(TEMPRESA& company, SqliteDataset& config, const ConfigValues& values);

}  // namespace lodrix
