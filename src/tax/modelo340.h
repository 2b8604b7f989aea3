#pragma once
// The return of the registered books for a month or a quarter: its check
// listing and its file of 500-byte records, streamed from the VAT books.

#include "platform/amount.h"
#include "tax/exportfile.h"
#include "tax/taxinvoice.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace lodrix {

class ListingSink;
class Progress;
class SqliteDataSource;
class TEMPRESA;

struct Periodo340 {
    bool mensual = false;
    int numero = 1;  // 1-12 for a month, 1-4 for a quarter
};

// A calendar month or quarter: the return declares calendar periods,
// whatever the fiscal year.
struct CalendarPeriod340 {
    int year = 0;
    Periodo340 periodo;
    bool operator==(const CalendarPeriod340& o) const
    {
        return year == o.year && periodo.mensual == o.periodo.mensual && periodo.numero == o.periodo.numero;
    }
};

// The calendar months (or quarters) the fiscal year touches, in order.
QList<CalendarPeriod340> periods340(const QDate& firstDay, const QDate& lastDay, bool mensual);
// The month before today's (the quarter before), among those the fiscal
// year touches: its first before it, its last once it is over.
CalendarPeriod340 defaultPeriod340(const QDate& today, const QDate& firstDay, const QDate& lastDay, bool mensual);
std::pair<QDate, QDate> periodDates340(int year, const Periodo340& periodo);
// "03", "06", "09", "12" for quarters, the month for a month.
QString periodCode340(const Periodo340& periodo);
// "01".."12" or "1T".."4T".
QString periodName340(const Periodo340& periodo);

// The folder "AEAT/340_<year>" in the home folder when it holds a web page,
// else the documents folder.
QString folder340(int year);
// <folder>/<NIF>_<year>_<MM or QT>.340
QString fichero340(const QString& folder, const QString& nif, int year, const Periodo340& periodo);
// <home>/AEAT/340_<year>/Programa/nre<yy>340t.html cut to the agency's
// eight characters: "nre9340t.html", "nre10340.html".
QString defaultProgram340(int year);
// "Lodrix.ini", section "MODELO340", key the year; else the default.
QString programPath340(int year);
bool storeProgramPath340(int year, const QString& path);

struct Declarant340 {
    int year = 0;  // of the period declared
    QString nif;
    QString razonSocial;
    QString titulo;  // the company's heading, named when there is no razonSocial
    QString telefono;
    QString contacto;
};
// The company's, for the year of its first day (the caller sets the year
// of the period it declares).
Declarant340 declarant340(const TEMPRESA& company);
// What the declarant lacks for the file to be written, one sentence each.
QStringList faltanDeclarante340(const Declarant340& d);
// What an invoice row lacks: then the file leaves it out.
QStringList faltan340(const TaxInvoice& row);
// "Periodic340" of the company's settings: "M" monthly, else quarterly.
bool monthly340(const TEMPRESA& company);
void storeMonthly340(TEMPRESA& company, bool mensual);
// A program path the hand-over may open: an existing local file ending in
// ".htm" or ".html".
bool isProgram340(const QString& path);

struct Totals340 {
    qint64 records = 0;
    Amount base;
    Amount cuota;
    Amount total;
};

QByteArray record340Type1(const Declarant340& d, const Periodo340& periodo, const Totals340& totals);
// The record of line k of an invoice row, counted among the lines the
// returns count (taxLines: line 1, the other lines with a base, the
// replaced invoice taken back by a substitution); throws TaxFieldError
// naming the invoice and the field that does not fit.
QByteArray record340Type2(const Declarant340& d, const TaxInvoice& row, int k, qint64 number);
// All the records of the row, numbered from `firstNumber`.
QList<QByteArray> records340(const Declarant340& d, const TaxInvoice& row, qint64 firstNumber);

// Walks the rows of the period (one per invoice and payment) in the
// return's order, or unordered for a visitor that only sums and checks
// them; the visitor answers false to stop. False when the progress was
// cancelled.
bool walk340(SqliteDataSource& db, const QDate& from, const QDate& to, Progress& progress,
             const std::function<void(const TaxInvoice&)>& visit, bool ordered = true);

inline const QString kSinRegistros340 = QStringLiteral("¡No hay registros en este periodo!");
// Two passes over the rows: the totals, then the records written one by one.
// Refused when the declarant lacks data; the rows that lack data are left
// out (the written outcome's message then says how many).
ExportOutcome export340(SqliteDataSource& db, const QString& path, const Declarant340& d, const Periodo340& periodo,
                        Progress& progress);

inline const QString kTitulo340 = QStringLiteral("Listado de comprobación del modelo 340");
// Then the page of what the file would leave out. False when cancelled.
bool write340Listing(SqliteDataSource& db, ListingSink& sink, const Declarant340& d, const QDate& from, const QDate& to,
                     Progress& progress);

}  // namespace lodrix
