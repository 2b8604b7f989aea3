/*
 * Saves an invoice of the VAT books. Save derives the columns, reads the stored row, checks the
 * payments, sends an invoice carried over from the previous year to saveCarriedOver, checks the
 * control accounts unless the caller already did, loads the target entry, refuses a second invoice
 * of the same book and number there, places the invoice's lines and checks the entry, and only
 * then opens the one transaction in which SaveDiario writes the entry and copies the stored
 * invoice back. inSaveTransaction wraps every write with the check against the read version given
 * at construction and a log line.
 */
#include "journal/vatinvoicesave.h"

#include "books/books.h"
#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "journal/carriedover.h"
#include "journal/entrymodel.h"
#include "journal/entrysave.h"
#include "journal/invoicelines.h"
#include "journal/paymentyear.h"
#include "journal/vatinvoicecalc.h"
#include "platform/dates.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"

#include <tuple>

namespace lodrix {

namespace {

const QString kSubsystem = QStringLiteral("LIBROIVA");
const QString kNotSaved = QStringLiteral("La factura no ha sido guardada.");

InvoiceAccounts controlAccounts(const TEMPRESA& company)
{
    return company.settings().invoiceAccounts;
}

// The first line of each run of lines of the invoice's book and number.
QStringList groupStarts(const QList<JournalLine>& lines, const books::Invoice& invoice)
{
    // Example: lines A and B of the invoice, C of another, D of the invoice give the starts of A
    // and D.
    QStringList starts;
    for (int i = 0; i < lines.size(); ++i)
        if (isLineOfInvoice(lines.at(i), invoice, false)
            && (i == 0 || !isLineOfInvoice(lines.at(i - 1), invoice, false)))
            starts << lines.at(i).Apunte;
    return starts;
}

// What an invoice's entry posted: its key, parties, keys and figures.
auto postedPart(const books::Invoice& i)
{
    // A tuple of references, so != compares these fields one by one.
    return std::tie(i.tipo, i.fecha, i.numDoc, i.registro, i.cliProv, i.ventComp, i.inversion, i.intracomun, i.igic,
                    i.isp, i.claveFactura, i.claveRegimen, i.claveOper, i.base, i.iva, i.recargo, i.baseIrpf,
                    i.tipoIrpf, i.irpf, i.totalFact, i.rates);
}

QString entryNumber(const books::Invoice& invoice)
{
    const QString& asiento = invoice.asiento;
    return isNewEntryNumber(asiento) ? QStringLiteral("??????") : asiento;
}

}  // namespace

QDate proposedEntryDate(const QDate& invoiceDate, const QDate& fiscalYearStart)
{
    const int year = fiscalYearStart.year();
    // An invalid date or one before the start's calendar year takes the start; one after it takes
    // that year's December 31; any other keeps its own date.
    if (!invoiceDate.isValid() || invoiceDate.year() < year)
        return fiscalYearStart;
    return invoiceDate.year() > year ? QDate(year, 12, 31) : invoiceDate;
}

bool isNewEntryNumber(const QString& asiento)
{
    // toLongLong gives 0 for text it cannot read, so such text also counts as new.
    return asiento.trimmed().toLongLong() == 0;
}

VatInvoiceSave::VatInvoiceSave(TEMPRESA& company, std::optional<books::ReadVersion> read)
    : company_(company), read_(std::move(read))
{
}

Outcome VatInvoiceSave::inSaveTransaction(const books::Invoice& invoice,
                                          const std::function<void(books::Books&)>& write) const
{
    return saveTransaction(
        *company_.database(),
        [&] {
            books::Books books(company_);
            // Only a stored invoice, and only when a read version was given, is checked against
            // it.
            if (invoice.rowId != 0 && read_)
                books.requireInvoiceAsRead(invoice, *read_);
            company_.SAVELOG(QStringLiteral("Save libroiva ") + invoice.tipo + QLatin1Char(' ')
                             + dateToText(invoice.fecha) + QLatin1Char(' ') + invoice.numDoc);
            write(books);
        },
        kNotSaved);
}

Outcome VatInvoiceSave::checkControlAccounts(const books::Invoice& invoice) const
{
    if (const QString missing = missingControlAccount(invoice, controlAccounts(company_)); !missing.isEmpty())
        return Outcome::refused(missing);
    return Outcome::done();
}

QString VatInvoiceSave::twinRefusal(const books::Invoice& invoice, const EntryModel& entry) const
{
    const QString asiento = entryNumber(invoice);
    // A new entry has no lines yet that another invoice could hold.
    if (asiento.startsWith(QLatin1Char('?')))
        return {};
    const QStringList starts = groupStarts(entry.lines(), invoice);
    // Allowed when no run of the invoice's lines exists, or when a stored invoice's one run starts
    // at its own first line.
    const bool ownGroupOnly =
        starts.isEmpty()
        || (invoice.rowId != 0 && starts == QStringList{invoice.apunte});
    if (!ownGroupOnly)
        return QStringLiteral("El asiento ") + asiento
               + QStringLiteral(" ya contiene otra factura del mismo libro con el número ") + invoice.numDoc
               + QLatin1Char('.');
    return {};
}

std::optional<books::Invoice> VatInvoiceSave::stored(const books::Invoice& invoice) const
{
    if (invoice.rowId == 0)
        return std::nullopt;
    return books::readInvoice(*company_.database(), invoice.rowId);
}

// Its lines stay in the previous year's books, where they were posted:
// this year keeps only the row and the payments made since. What was
// posted (key, parties, keys, figures) is that year's: a change here would
// part the VAT books from the journal that posted them. The rest of the
// row is stored as carried, whatever the form's lists show for it.
Outcome VatInvoiceSave::saveCarriedOver(books::Invoice& invoice, const books::Invoice& stored)
{
    books::Invoice asPosted = stored;
    // Derived the same way Save derived the form's invoice, so the comparison ignores stale stored
    // summary columns.
    deriveInvoiceColumns(asPosted);
    if (postedPart(invoice) != postedPart(asPosted))
        return Outcome::refused(QStringLiteral("La factura se contabilizó en el ejercicio ")
                                + QString::number(stored.fAsiento.year())
                                + QStringLiteral(": en este ejercicio solo se pueden cambiar sus pagos."));
    // Every field but the payments comes from the stored row, so the form's other edits are
    // dropped.
    books::Invoice kept = stored;
    kept.payments = invoice.payments;
    const Outcome saved = inSaveTransaction(kept, [&](books::Books& books) { books.writeInvoice(kept); });
    // Replaced only on success, so a refusal leaves the caller's invoice as it was.
    if (saved.isDone())
        invoice = kept;
    return saved;
}

Outcome VatInvoiceSave::Save(books::Invoice& invoice, const Answers& answers, AccountsCheck accounts)
{
    // Damage found in the file says so, as the journal's save does.
    if (!company_.ACCEDER(QStringLiteral("LibroIva")))
        return Outcome::refused(company_.writeRefusal());
    // Done first: the payment, carried-over and control-account checks all read the derived
    // columns.
    deriveInvoiceColumns(invoice);
    const std::optional<books::Invoice> before = stored(invoice);
    // A new invoice's payments are compared against an empty list.
    if (const QString why = paymentsRefusal(company_, invoice, before ? before->payments : QList<books::Payment>());
        !why.isEmpty())
        return Outcome::refused(why);
    if (before && isCarriedOver(before->fAsiento, company_.firstDay()))
        return saveCarriedOver(invoice, *before);
    if (accounts == AccountsCheck::Run)
        if (const Outcome checked = checkControlAccounts(invoice); !checked.isDone())
            return checked;
    EntryModel entry(company_);
    entry.Load(invoice.fAsiento, entryNumber(invoice));
    if (const QString why = twinRefusal(invoice, entry); !why.isEmpty())
        return Outcome::refused(why);
    // This is where the answers are used, for the bill of a generated line taken out.
    if (Outcome placed = entry.placeInvoiceOfBook(invoice, answers); !placed.isDone())
        return placed;
    if (const QString why = EntrySave::refusal(entry.state()); !why.isEmpty())
        return Outcome::refused(why);
    // Every refusal above returns before the transaction, so a refused save writes nothing.
    return inSaveTransaction(invoice, [&](books::Books&) { SaveDiario(invoice, entry); });
}

void VatInvoiceSave::SaveDiario(books::Invoice& invoice, EntryModel& entry)
{
    EntryState& state = entry.state();
    EntrySave save(company_, state);
    // The books refuse the save when the lines written and kept do not balance.
    save.write();
    // After the write, the invoice is found among the entry's lines by type and number; the stored
    // copy replaces the caller's but keeps the caller's payments.
    for (const JournalLine& l : std::as_const(state.aApuntes))
        if (l.iva && l.iva->tipo == invoice.tipo && l.iva->numDoc == invoice.numDoc) {
            const QList<books::Payment> pagos = invoice.payments;
            invoice = *l.iva;
            invoice.payments = pagos;
            return;
        }
    // Thrown inside the write that inSaveTransaction runs, so the save ends with its error.
    throw Error(kSubsystem, QStringLiteral("La factura ") + invoice.numDoc
                                + QStringLiteral(" no ha quedado guardada en el asiento."));
}

}  // namespace lodrix
