#pragma once
// A realistic fiscal year for a company file: the opening entry, issued and
// received invoices (withholding, intra-EU, cash basis with payments, credit
// notes), bills paid and pending, payroll and other entries, with third
// parties whose names carry "ñ", accents and apostrophes. Deterministic for a
// seed. Small years go through the journal's own save; large ones through a
// bulk path that writes the same rows.

#include <QString>
#include <QtGlobal>

namespace lodrix {

class TEMPRESA;

struct YearOptions {
    qint64 lines = 2000;       // journal lines wanted (the year ends at the first entry past it)
    quint64 seed = 1;
    qint64 bulkFrom = 20000;   // from this many lines on, the bulk path
    int thirdParties = 0;      // customers and as many suppliers; 0: defaultThirdParties(lines)
};

// Grows with the lines, as a company's customers and suppliers do: 40 up to
// about 28,000 lines, 1,450 of each at a million (some 2,900 subaccounts).
int defaultThirdParties(qint64 lines);

struct YearResult {
    qint64 entries = 0;
    qint64 lines = 0;
    qint64 invoices = 0;
    qint64 bills = 0;
};

// Fills the open company's year; throws Error when a write fails.
YearResult generateYear(TEMPRESA& company, const YearOptions& options);

}  // namespace lodrix
