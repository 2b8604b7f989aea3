#pragma once
// A company's fiscal year: from the first day stored in its settings to
// 31 December of that day's year. Every reader of the year's bounds takes
// them from here.

#include <QDate>

namespace lodrix {

class SqliteDataSource;

struct FiscalYear {
    QDate first;
    QDate last;

    // Invalid bounds for an invalid first day (a company without settings).
    static FiscalYear startingOn(const QDate& firstDay);
    // The year of the company in that file.
    static FiscalYear of(SqliteDataSource& db);

    bool isValid() const { return first.isValid(); }
    bool contains(const QDate& date) const { return date.isValid() && date >= first && date <= last; }
};

}  // namespace lodrix
