#pragma once
// The journal listing: entry by entry with every line, a heading per entry
// and its total, then the total of the journal.

#include "platform/amount.h"

#include <QDate>
#include <QString>
#include <functional>

namespace lodrix {

class ListingSink;
class Progress;
class SqliteDataSource;

// "Con nº de asiento y nº de control", "Solo con nº de asiento", "Solo con
// nº de control": the running number n and the entry's own number.
enum class EntryHeading { NumberAndControl, NumberOnly, ControlOnly };

struct JournalListingOptions {
    QDate from;
    QString fromEntry;  // empty: from the first entry of the from date
    QDate to;
    QString toEntry = QStringLiteral("999999");
    EntryHeading heading = EntryHeading::NumberAndControl;
    bool mostrarPunteo = false;
};

struct JournalListingTotals {
    int entries = 0;
    Amount debe;
    Amount haber;
};

// Stops at the end of the lines, when pastLastPage answers true or when
// the progress is cancelled (no "Total diario" then). Throws Error when the
// statement fails.
JournalListingTotals writeJournalListing(ListingSink& sink, SqliteDataSource& db, const JournalListingOptions& options,
                                         Progress& progress, const std::function<bool()>& pastLastPage = {});

QString journalListingTitle(const QDate& from, const QDate& to);

}  // namespace lodrix
