/*
 * Reads and writes the accounting books: journal lines in Diario, invoices in LibroIva with their
 * payments in PagosIva, bills in Cartera and depreciation rows in Amortizaciones. Most statements
 * are built from the column maps, so the column list, the values and the reader stay in one order.
 * Statements refuses any Execute outside a transaction, and each changed invoice or bill is
 * audited with the table name suffixed by the audit mark. Entry changes go through an EntryEdit:
 * it opens a savepoint and writes lines; its commit checks or balances the entry, flushes its
 * queued audit rows and releases the savepoint, and dropping it uncommitted rolls back.
 * Renumbering a line also moves the invoice, bill and depreciation pointers that name its old
 * number.
 */
#include "books/books.h"

#include "core/empresa.h"
#include "core/fiscalyear.h"
#include "core/schema.h"
#include "platform/databasewords.h"
#include "platform/dates.h"
#include "platform/error.h"
#include "platform/ownedtables.h"
#include "platform/sqlitedatasource.h"

#include <QHash>

#include <atomic>
#include <exception>

namespace lodrix::books {

namespace {

// The subsystem that every Error built in this file is raised under.
const QString kSubsystem = QStringLiteral("DIARIO");

// The received invoices entered in this fiscal year: the register follows
// the entry date, not the invoice's own (a December invoice entered in
// January is January's); an invoice without entry goes by its own date.
// Those the year-end carried over keep the numbers of the previous year's
// register, which is not this one.
const QString kReceivedOfTheYear =
    QStringLiteral("Upper(Tipo)='S' AND year(Coalesce(FAsiento,Fecha))=Coalesce((SELECT year(Min(Fecha)) FROM "
                   "Config),year(Coalesce(FAsiento,Fecha)))");

// Pairs each name with the value at the same position, one "Name: value" per line, joined by CRLF;
// the loop runs over the names, so they set the line count. With labels A,B and values 1,2 the
// text is "A: 1\r\nB: 2".
QString namedValuesText(const QStringList& names, const ValueList& values)
{
    QStringList lines;
    for (int i = 0; i < names.size(); ++i)
        lines << names.at(i) + QStringLiteral(": ") + values.value(i).toDisplayText();
    return lines.join(QStringLiteral("\r\n"));
}

// What a writer was about to do with a row that is gone, for its message.
enum class RowWork { Delete, Update };

// Reads the given columns of one row by rowid, in the order given, and throws when the row is
// gone. The message only differs by what the caller was about to do, so a row removed meanwhile
// becomes an error instead of a silent skip or an empty audit.
template <class Source>
Row requireRow(Source& db, const QString& table, const QStringList& columns, qint64 rowId, RowWork work)
{
    const Row r = db.QueryRow(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                                  + table + QStringLiteral(" WHERE rowid=?"),
                              {Value(rowId)});
    if (r.isEmpty())
        throw Error(kSubsystem, work == RowWork::Delete ? QStringLiteral("No se encuentra el registro de ") + table
                                                              + QStringLiteral(" que se iba a eliminar.")
                                                        : QStringLiteral("El registro de ") + table
                                                              + QStringLiteral(" que se iba a modificar ya no existe."));
    return r;
}

// The stored row as its deletion's audit text lists it.
template <class Source, class Record>
Row requireDeletedRow(Source& db, const ColumnMap<Record>& map, qint64 rowId)
{
    // Reads only the deletion-audit columns, so the result lines up index by index with
    // deletionLabels() for namedValuesText and with the positions deletionIndexOf() gives.
    return requireRow(db, map.table(), map.deletionNames(), rowId, RowWork::Delete);
}

// The save is given up whole; what the user typed stays in the window.
[[noreturn]] void changedElsewhere(const QString& what)
{
    // The distinct code, passed beside the message, lets a caller recognise this refusal by code
    // rather than by its text.
    throw Error(kSubsystem, changedElsewhereText(what), {}, kChangedElsewhereCode);
}

Error unbalanced(const EntryKey& key)
{
    return Error(kSubsystem, QStringLiteral("El asiento ") + key.asiento + QStringLiteral(" quedaría descuadrado."));
}

// Payments hang off the invoice's four-part key, not its rowid, so this clears every payment line
// of one key at once; bind it with keyValues().
const QString kDeletePayments =
    QStringLiteral("DELETE FROM PagosIva WHERE Tipo=? AND Fecha=? AND NumDoc=? AND Registro=?");

// A payment under its invoice's key and its line number: inserted where
// nothing can be stored under them yet (a generated year), else replacing
// what is.
enum class PaymentWrite { Insert, Replace };
// Builds each text once, on first call. They bind the four key values, then the line number, then
// the payment map's columns in map order, matching keyValues() << line << map.values(). A map of N
// columns gives 5 + N placeholders, e.g. 9 for four.
const QString& paymentStatement(PaymentWrite write)
{
    const auto statement = [](const char* verb) {
        const ColumnMap<Payment>& map = paymentColumns();
        return QString::fromLatin1(verb) + QStringLiteral(" INTO PagosIva(Tipo,Fecha,NumDoc,Registro,Linea,") + map.list()
               + QStringLiteral(") VALUES(?,?,?,?,?") + QStringLiteral(",?").repeated(map.size()) + QLatin1Char(')');
    };
    static const QString insert = statement("INSERT");
    static const QString replace = statement("REPLACE");
    return write == PaymentWrite::Insert ? insert : replace;
}

// The order Tipo, Fecha, NumDoc, Registro matches every key condition on PagosIva and LibroIva in
// this file; changing it would misbind them.
ValueList keyValues(const InvoiceKey& key)
{
    return {Value(key.tipo), Value(key.fecha), Value(key.numDoc), Value(key.registro)};
}

// Fecha then Asiento, the order that the "Fecha=? AND Asiento=?" and "FAsiento=? AND Asiento=?"
// conditions expect; callers append Apunte or other values after it with <<.
ValueList entryValues(const EntryKey& key)
{
    return {Value(key.fecha), Value(key.asiento)};
}

// A journal line under its entry's key, then every column of the map; made
// once, as a year's generation, an import and a copy store a line at a time.
const QString& lineInsertStatement()
{
    // Two placeholders for the entry key plus one per mapped column, in map order; storeLine and
    // writeLineAsRead bind values in exactly that order.
    static const QString statement = [] {
        const ColumnMap<Line>& map = lineColumns();
        return QStringLiteral("INSERT INTO Diario(Fecha,Asiento,") + map.list() + QStringLiteral(") VALUES(?,?")
               + QStringLiteral(",?").repeated(map.size()) + QLatin1Char(')');
    }();
    return statement;
}

// Appends LIMIT 1, so at most one row is read even when the condition matches several. Column 0 is
// the rowid that selectStatement puts first, so map.read starts at column 1. No match gives
// nullopt, not an empty record.
template <class Source, class Record>
std::optional<Record> readOne(Source& db, const ColumnMap<Record>& map, const QString& condition,
                              const ValueList& params)
{
    const Row r = db.QueryRow(map.selectStatement(condition) + QStringLiteral(" LIMIT 1"), params);
    if (r.isEmpty())
        return std::nullopt;
    Record record;
    record.rowId = r.value(0).toInt();
    map.read(record, r, 1);
    return record;
}

}  // namespace

// Passes everything on unchanged to the company's register; Books has already added the audit mark
// to the table name.
void CompanyAudit::record(const QString& operation, const QString& table, const QString& key, const QString& info)
{
    company_.REGISTRAR(operation, table, key, info);
}

// Tipo, date text and number joined by commas; Registro is left out. deleteInvoice and
// changeRegistro build the same three-part key from the stored row.
QString invoiceAuditKey(const Invoice& invoice)
{
    return invoice.tipo + QLatin1Char(',') + dateToText(invoice.fecha) + QLatin1Char(',') + invoice.numDoc;
}

QString billAuditKey(const Bill& bill)
{
    // The invoice key's shape plus the bill number (nEfecto): the same four parts that
    // deleteBill's audit builds from the stored row.
    return bill.tipo + QLatin1Char(',') + dateToText(bill.fecha) + QLatin1Char(',') + bill.numDoc + QLatin1Char(',')
           + bill.nEfecto;
}

// Unlike the query methods, Execute also refuses to run outside a transaction. Every call through
// here, read or write, holds an OwnerScope on the connection only for its own duration.
void Books::Statements::Execute(const QString& sql, const ValueList& params) const
{
    // A write outside a transaction would be committed on its own, and an
    // entry could be left half written.
    if (!db_.inTransaction())
        throw Error(kSubsystem, QStringLiteral("Los libros solo se escriben dentro de una transacción."));
    const OwnerScope owner(db_);
    db_.Execute(sql, params);
}

Value Books::Statements::QueryValue(const QString& sql, const Value& defaultValue, const ValueList& params) const
{
    const OwnerScope owner(db_);
    return db_.QueryValue(sql, defaultValue, params);
}

Row Books::Statements::QueryRow(const QString& sql, const ValueList& params) const
{
    const OwnerScope owner(db_);
    return db_.QueryRow(sql, params);
}

QList<Row> Books::Statements::QueryArray(const QString& sql, const ValueList& params) const
{
    const OwnerScope owner(db_);
    return db_.QueryArray(sql, params);
}

// Must be read right after the insert it belongs to, on this connection; every caller in this file
// does so.
qint64 Books::Statements::LastInsertRowId() const
{
    return db_.LastInsertRowId();
}

// Rows touched by the latest statement. updateLine and writeLineAsRead require exactly 1 to detect
// a row deleted meanwhile, and transferSubaccount sums it.
int Books::Statements::Changes() const
{
    return db_.Changes();
}

// audit_ is bound to the given sink, which must outlive this Books; no CompanyAudit is created.
Books::Books(SqliteDataSource& db, AuditSink& audit, QString auditMark)
    : db_(db), audit_(audit), auditMark_(std::move(auditMark))
{
}

// Makes its own CompanyAudit and binds audit_ to it. This needs ownAudit_ to be declared before
// audit_, since members are initialised in declaration order.
Books::Books(TEMPRESA& company, QString auditMark)
    : db_(*company.database()),
      ownAudit_(std::make_unique<CompanyAudit>(company)),
      audit_(*ownAudit_),
      auditMark_(std::move(auditMark))
{
}

Books::~Books() = default;

// Appends auditMark_ to the table name, so a mark "X" files LibroIva changes under "LibroIvaX".
void Books::audit(const QString& operation, const QString& table, const QString& key, const QString& info)
{
    audit_.record(operation, table + auditMark_, key, info);
}

// --- What a window read

void Books::requireEntryAsRead(const EntryKey& key, const ReadVersion& read) const
{
    // Compares the entry's current version with the one captured when the window read it; any
    // difference, whatever changed, refuses the save.
    if (entryVersion(db_.source(), key) != read)
        changedElsewhere(QStringLiteral("el asiento ") + dateToText(key.fecha) + QLatin1Char(' ') + key.asiento);
}

// "la factura F-1 del 01/03/2024", or the record alone when its number is unknown.
static QString documentName(const QString& record, const QString& number, const QDate& fecha)
{
    // The number is trimmed. A blank number yields the record words alone, with no " del <date>"
    // tail.
    if (number.trimmed().isEmpty())
        return record;
    return record + QLatin1Char(' ') + number.trimmed() + QStringLiteral(" del ") + dateToText(fecha);
}

void Books::requireInvoiceAsRead(const Invoice& invoice, const ReadVersion& read) const
{
    // Checked by rowid against the version read; the message names the invoice by number and date.
    if (invoiceVersion(db_.source(), invoice.rowId) != read)
        changedElsewhere(documentName(QStringLiteral("la factura"), invoice.numDoc, invoice.fecha));
}

void Books::requireBillAsRead(const Bill& bill, const ReadVersion& read) const
{
    // The bill is named "NumDoc/NEfecto"; a blank NumDoc passes an empty number, so documentName
    // names it as "el efecto" alone.
    if (billVersion(db_.source(), bill.rowId) != read)
        changedElsewhere(documentName(QStringLiteral("el efecto"),
                                      bill.numDoc.trimmed().isEmpty()
                                          ? QString()
                                          : bill.numDoc.trimmed() + QLatin1Char('/') + bill.nEfecto.trimmed(),
                                      bill.fecha));
}

void Books::requireLineAsShown(const EntryKey& key, const Line& shown) const
{
    // Only the columns a window shows are compared: the entry key, number, account, concept and
    // amounts. A change to the tick, link, side or 347 mark does not refuse the save; a deleted
    // row does.
    const Row r = db_.QueryRow(QStringLiteral("SELECT Fecha,Asiento,Apunte,Cuenta,Concepto,Debe,Haber FROM Diario "
                                              "WHERE rowid=?"),
                               {Value(shown.rowId)});
    if (r.isEmpty() || r.value(0).toDate() != key.fecha || r.value(1).toText() != key.asiento
        || r.value(2).toText() != shown.apunte || r.value(3).toText() != shown.cuenta
        || r.value(4).toText() != shown.concepto || Amount::fromValue(r.value(5)) != shown.debe
        || Amount::fromValue(r.value(6)) != shown.haber)
        changedElsewhere(QStringLiteral("el asiento ") + dateToText(key.fecha) + QLatin1Char(' ') + key.asiento);
}

// --- Entries and lines

void Books::auditEntry(const QString& operation, const EntryKey& key, const QString& info)
{
    // Audit key "date,number" under Diario, suffixed by the mark like every other audit row.
    audit(operation, QStringLiteral("Diario"), dateToText(key.fecha) + QLatin1Char(',') + key.asiento, info);
}

QString Books::nextEntryNumber(const QDate& fecha) const
{
    // Numbers restart for each date: the highest stored on that date plus one, or 1 when the date
    // has none and Max gives NULL. The text converts with toLongLong, so "000007" gives 8, which
    // checkedEntryNumber receives with the date.
    const Value highest =
        db_.QueryValue(QStringLiteral("SELECT Max(Asiento) FROM Diario WHERE Fecha=?"), {}, {Value(fecha)});
    return checkedEntryNumber(highest.isNil() ? 1 : highest.toText().toLongLong() + 1, fecha);
}

QString Books::appendedLineNumber(const EntryKey& key) const
{
    const Value last =
        db_.QueryValue(QStringLiteral("SELECT Max(Apunte) FROM Diario WHERE Fecha=? AND Asiento=?"), {}, entryValues(key));
    // The highest Apunte of the entry, or an empty text when it has none, goes to the free
    // books::appendedLineNumber, the same helper that postEntry feeds with the line before.
    return books::appendedLineNumber(last.isNil() ? QString() : last.toText());
}

EntryEdit Books::editEntry(const EntryKey& key, BalancePolicy policy, const QString& balancingAccount,
                           EntryStart start)
{
    // The EntryEdit opens its savepoint in its constructor, so the edit is live from here until
    // its commit or its destruction.
    return EntryEdit(*this, key, policy, balancingAccount, start);
}

void Books::postEntry(Entry& entry)
{
    // Blank line numbers are filled from the line before them in list order, so a blank first line
    // is numbered from an empty text. Every line is summed before anything is written, so an entry
    // the check refuses throws with the database untouched.
    EntryCheck check;
    QString previous;
    for (Line& l : entry.lines) {
        if (l.apunte.isEmpty())
            l.apunte = books::appendedLineNumber(previous);
        check.add(l.apunte, l.debe, l.haber);
        previous = l.apunte;
    }
    if (const QString why = check.refusal(entry.key.fecha); !why.isEmpty())
        throw Error(kSubsystem, why);
    // A blank number, or one starting with '?', asks for the next free number on the date. It is
    // read only after the check has passed.
    if (entry.key.asiento.trimmed().isEmpty() || entry.key.asiento.startsWith(QLatin1Char('?')))
        entry.key.asiento = nextEntryNumber(entry.key.fecha);
    // Balanced policy with an Empty start: commit judges the sums added through this edit, which
    // were found balanced above; AsNumbered keeps the numbers just assigned.
    EntryEdit edit = editEntry(entry.key, BalancePolicy::Balanced, {}, EntryStart::Empty);
    for (Line& l : entry.lines)
        edit.add(l, LineNumbering::AsNumbered);
    edit.commit();
}

void Books::insertLine(const EntryKey& key, Line& line, LineNumbering numbering)
{
    // Appended, or any line without a number, gets the number after the entry's highest stored
    // one. Inserted with a number first shifts the lines from that number up to free it. Otherwise
    // the given number is used as it is.
    if (numbering == LineNumbering::Appended || line.apunte.isEmpty())
        line.apunte = appendedLineNumber(key);
    else if (numbering == LineNumbering::Inserted)
        makeRoom(key, line.apunte);
    storeLine(key, line);
}

void Books::requireInFiscalYear(const EntryKey& key)
{
    // The fiscal year is read once per Books and kept; while it is not valid, every date passes.
    if (!fiscalYear_)
        fiscalYear_ = FiscalYear::of(db_.source());
    if (fiscalYear_->isValid() && !fiscalYear_->contains(key.fecha))
        throw Error(kSubsystem, QStringLiteral("La fecha del asiento ") + dateToText(key.fecha) + QLatin1Char(' ')
                                    + key.asiento + QStringLiteral(" está fuera del ejercicio contable."));
}

void Books::storeLine(const EntryKey& key, Line& line)
{
    // The fiscal year and the number's limit are checked before the write. The entry key and then
    // every mapped column are bound in lineInsertStatement's order, and the new rowid goes back
    // into the line so later updates can address it.
    requireInFiscalYear(key);
    if (!isValidLineNumber(line.apunte))
        throw Error(kSubsystem, lineLimitText());
    const ColumnMap<Line>& map = lineColumns();
    ValueList values;
    values.reserve(map.size() + 2);
    values << Value(key.fecha) << Value(key.asiento);
    for (const BookColumn<Line>& c : map.columns())
        values << c.get(line);
    db_.Execute(lineInsertStatement(), values);
    line.rowId = db_.LastInsertRowId();
}

// Nothing moves unless a line already holds exactly that number. Otherwise that line and every
// later one are listed in number order, linesMovedByInsertion gives the new number for each index,
// and each move carries its invoice, bill and depreciation pointers. The limit is checked for each
// move, so an overflow throws after earlier moves; only the enclosing savepoint undoes those.
void Books::makeRoom(const EntryKey& key, const QString& number)
{
    const QList<Row> after =
        db_.QueryArray(QStringLiteral("SELECT rowid,Apunte FROM Diario WHERE Fecha=? AND Asiento=? AND Apunte>=? "
                                      "ORDER BY Apunte"),
                       entryValues(key) << Value(number));
    // The rows come ordered by Apunte, so the first is the lowest at or above the number; if it
    // differs, the number is free.
    if (after.isEmpty() || after.first().value(1).toText() != number)
        return;
    QStringList numbers;
    for (const Row& r : after)
        numbers << r.value(1).toText();
    for (const auto& [i, to] : linesMovedByInsertion(numbers, 0)) {
        if (!isValidLineNumber(to))
            throw Error(kSubsystem, lineLimitText());
        db_.Execute(QStringLiteral("UPDATE Diario SET Apunte=? WHERE rowid=?"), {Value(to), after.at(i).value(0)});
        moveLinePointers(key, numbers.at(i), to);
    }
}

// numberReplacingBlock works out the new numbers. The last one is checked against the limit before
// any row moves, so an overflow throws with nothing renumbered. Moved numbers are written as
// six-digit texts.
BlockNumbers Books::makeRoomForBlock(const EntryKey& key, qint64 before, const QList<qint64>& block, qint64 first,
                                     qsizetype count, const QList<NumberedLine>& after)
{
    const BlockNumbers numbers = numberReplacingBlock(before, block, first, count, after);
    checkedLineNumber(numbers.last, &key);
    // From the last line down, so a row pointing at a line is never taken
    // for one already moved onto its old number.
    for (auto it = numbers.moved.crbegin(); it != numbers.moved.crend(); ++it)
        renumberLine(key, it->first.rowId, sixDigits(it->first.apunte), sixDigits(it->second));
    return numbers;
}

// The rowid is read first, so map.read starts at column 1; the lines come ordered by Apunte.
QList<Line> Books::lines(const EntryKey& key) const
{
    const ColumnMap<Line>& map = lineColumns();
    QList<Line> lines;
    for (const Row& r : db_.QueryArray(map.selectStatement(QStringLiteral("Fecha=? AND Asiento=? ORDER BY Apunte")),
                                       entryValues(key))) {
        Line l;
        l.rowId = r.value(0).toInt();
        map.read(l, r, 1);
        lines << l;
    }
    return lines;
}

// Summed in whole cents, as the month sums are, never as the file's
// floating sums, so a cent is never lost or made up.
std::pair<EntryCheck, QString> Books::storedAmounts(const EntryKey& key) const
{
    // Built once. journalSumsCentsExpression turns each amount into whole cents before the SQL
    // sum, and Amount::fromCents reads the totals back. Max(Apunte) is returned beside the sums
    // because settleEntry numbers a balancing line after it.
    static const QString statement = QStringLiteral("SELECT Sum(") + journalSumsCentsExpression(QStringLiteral("Debe"))
                                     + QStringLiteral("),Sum(") + journalSumsCentsExpression(QStringLiteral("Haber"))
                                     + QStringLiteral("),Max(Apunte) FROM Diario WHERE Fecha=? AND Asiento=?");
    const Row sums = db_.QueryRow(statement, entryValues(key));
    EntryCheck amounts;
    amounts.add(Amount::fromCents(sums.value(0).toInt()), Amount::fromCents(sums.value(1).toInt()));
    return {amounts, sums.value(2).toText()};
}

void Books::requireBalanced(const EntryKey& key) const
{
    // Judged on what is stored, not on what any edit added.
    if (!storedAmounts(key).first.balanced())
        throw unbalanced(key);
}

std::optional<Line> Books::settleEntry(const EntryKey& key, BalancePolicy policy, const QString& balancingAccount,
                                       const EntryCheck* written)
{
    // Only the Balanced and BalancingLine policies check anything. When the edit summed every line
    // it wrote, those sums are judged; otherwise the stored entry is summed. Balanced throws when
    // the sums differ; BalancingLine writes one line for the difference.
    const bool checked = policy == BalancePolicy::Balanced || policy == BalancePolicy::BalancingLine;
    if (!checked || (written && written->balanced()))
        return std::nullopt;
    const auto [stored, last] = storedAmounts(key);
    // With written set and unbalanced, the stored sums are still read, for the highest line number
    // they carry.
    const EntryCheck& sums = written ? *written : stored;
    if (sums.balanced())
        return std::nullopt;
    if (policy == BalancePolicy::Balanced)
        throw unbalanced(key);
    // Without a configured account the entry cannot be balanced, and the whole edit is refused.
    if (balancingAccount.isEmpty())
        throw Error(kSubsystem, QStringLiteral("Falta la subcuenta PartPend en la configuración de la empresa: el "
                                               "asiento descuadrado no puede cuadrarse."));
    // A debit surplus puts the balancing amount on the credit side, and the other way round: debe
    // 100.00 against haber 90.00 gives a credit line of 10.00.
    const bool credit = sums.debe() > sums.haber();
    Line line;
    // Numbered two above the highest stored line: a highest "000004" gives 6, which
    // checkedLineNumber bounds with the entry named.
    line.apunte = checkedLineNumber(last.toLongLong() + 2, &key);
    line.cuenta = balancingAccount;
    line.side = credit ? Side::Credit : Side::Debit;
    line.concepto = QStringLiteral("¡Descuadre!");
    (credit ? line.haber : line.debe) = (sums.debe() - sums.haber()).abs();
    // rowId is 0, so writeLineAsRead inserts it. Its DH code comes from its side, with no tick and
    // an empty third code.
    writeLineAsRead(key, line, {sideCode(line.side), noTick(), QString()});
    return line;
}

// A record of a removed line is deleted only when its row belongs to this
// entry: an unsaved duplicate number must never reach another entry's rows.
void Books::requireOwnRow(const QString& table, qint64 rowId, const EntryKey& key) const
{
    // Compares the row's FAsiento and Asiento with this entry's key; a missing row is refused the
    // same as a row of another entry.
    const Row r = db_.QueryRow(QStringLiteral("SELECT FAsiento,Asiento FROM ") + table + QStringLiteral(" WHERE rowid=?"),
                               {Value(rowId)});
    if (r.isEmpty() || r.value(0).toDate() != key.fecha || r.value(1).toText() != key.asiento)
        throw Error(kSubsystem, QStringLiteral("El registro de ") + table
                                    + QStringLiteral(" del apunte eliminado no pertenece a este asiento."));
}

void Books::rewriteEntry(const EntryKey& key, const QList<LineRemoval>& removed, QList<LineChange>& lines)
{
    // Removals run first, so a kept line may take over the number of a removed one without a
    // clash.
    for (const LineRemoval& r : removed) {
        // rowId 0 is a line never stored; only the records linked to it are removed.
        if (r.rowId != 0)
            deleteLine(r.rowId);
        if (r.invoiceRowId != 0) {
            requireOwnRow(QStringLiteral("LibroIva"), r.invoiceRowId, key);
            deleteInvoice(r.invoiceRowId);
        }
        if (r.billRowId != 0) {
            requireOwnRow(QStringLiteral("Cartera"), r.billRowId, key);
            deleteBill(r.billRowId);
        }
        // The bill stays in the portfolio without a line: its number could
        // otherwise be taken by another line of the entry.
        if (r.unlinkBill && !r.apunte.isEmpty())
            unlinkBills(key, r.apunte);
    }
    // From the last line up: insertions only raise numbers, so writing the
    // highest first keeps (Fecha, Asiento, Apunte) unique after every statement.
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines.at(i).line.rowId != 0)
            updateLine(key, lines.at(i).line, lines.at(i).storedApunte);
    // New lines go in last, after every kept line holds its final number, and their rowids are set
    // in the caller's list.
    for (LineChange& c : lines)
        if (c.line.rowId == 0)
            storeLine(key, c.line);
}

// Every mapped column is rewritten by rowid, and Changes() other than 1 means the row has
// vanished. A known stored number lets the linked pointers be moved to the new number; an empty
// storedApunte skips that move.
void Books::updateLine(const EntryKey& key, const Line& line, const QString& storedApunte)
{
    requireInFiscalYear(key);
    const ColumnMap<Line>& map = lineColumns();
    QStringList sets;
    for (const QString& name : map.names())
        sets << name + QStringLiteral("=?");
    db_.Execute(QStringLiteral("UPDATE Diario SET ") + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE rowid=?"),
                map.values(line) << Value(line.rowId));
    if (db_.Changes() != 1)
        throw Error(kSubsystem, QStringLiteral("El apunte ") + storedApunte
                                    + QStringLiteral(" ya no existe: otro usuario ha modificado el asiento."));
    // Its invoice, bill and depreciation row follow the line.
    if (!storedApunte.isEmpty())
        moveLinePointers(key, storedApunte, line.apunte);
}

void Books::deleteLine(qint64 rowId)
{
    // Removes only the Diario row; callers such as rewriteEntry remove its invoice or bill
    // themselves.
    db_.Execute(QStringLiteral("DELETE FROM Diario WHERE rowid=?"), {Value(rowId)});
}

void Books::deleteEntry(const EntryKey& key, EntryBills bills)
{
    // The lines go first. Then each invoice posted on the entry goes through deleteInvoice, so it
    // is audited and its cash-basis payments are removed.
    db_.Execute(QStringLiteral("DELETE FROM Diario WHERE Fecha=? AND Asiento=?"), entryValues(key));
    for (const Row& invoice :
         db_.QueryArray(QStringLiteral("SELECT rowid FROM LibroIva WHERE FAsiento=? AND Asiento=?"), entryValues(key)))
        deleteInvoice(invoice.value(0).toInt());
    // The entry's bills go with it or stay in the portfolio unlinked; none may
    // keep pointing at a line number another entry of the date could reuse.
    if (bills == EntryBills::Delete) {
        for (const Row& b :
             db_.QueryArray(QStringLiteral("SELECT rowid FROM Cartera WHERE FAsiento=? AND Asiento=?"), entryValues(key)))
            deleteBill(b.value(0).toInt());
    } else {
        unlinkBills(key);
    }
}

// Enlace is read by position: the first character is "I" or "i", the third is the book type, and
// the document number must match too.
void Books::deleteInvoiceLines(const EntryKey& key, const QString& bookType, const QString& numDoc)
{
    // Generated ("I") and hand-edited ("i") lines of this book and number alike.
    db_.Execute(QStringLiteral("DELETE FROM Diario WHERE Fecha=? AND Asiento=? AND Substr(Enlace,1,1) IN ('I','i') "
                               "AND Substr(Enlace,3,1)=? AND NumDoc=?"),
                entryValues(key) << Value(bookType) << Value(numDoc));
}

// Equal numbers return at once. Otherwise the rows of LibroIva, Cartera and Amortizaciones that
// point at the old number within this entry move to the new one; Amortizaciones holds the entry
// date in Fecha, the other two in FAsiento.
void Books::moveLinePointers(const EntryKey& key, const QString& from, const QString& to)
{
    if (from == to)
        return;
    const ValueList params = {Value(to), Value(key.fecha), Value(key.asiento), Value(from)};
    db_.Execute(QStringLiteral("UPDATE LibroIva SET Apunte=? WHERE FAsiento=? AND Asiento=? AND Apunte=?"), params);
    db_.Execute(QStringLiteral("UPDATE Cartera SET Apunte=? WHERE FAsiento=? AND Asiento=? AND Apunte=?"), params);
    db_.Execute(QStringLiteral("UPDATE Amortizaciones SET Apunte=? WHERE Fecha=? AND Asiento=? AND Apunte=?"), params);
}

void Books::setTick(qint64 lineRowId, const QString& tick)
{
    // Stores tickCode's form of the tick, not the text as given.
    db_.Execute(QStringLiteral("UPDATE Diario SET Punteo=? WHERE rowid=?"), {Value(tickCode(tick)), Value(lineRowId)});
}

void Books::set347Mark(qint64 lineRowId, bool counts)
{
    // Ctrl347 holds mark347Code's coding of the flag, not a boolean.
    db_.Execute(QStringLiteral("UPDATE Diario SET Ctrl347=? WHERE rowid=?"), {Value(mark347Code(counts)), Value(lineRowId)});
}

void Books::setLink(const EntryKey& key, const QString& apunte, const QString& enlace, const QString& numDoc)
{
    // + binds before <<, so the values run Enlace, NumDoc, Fecha, Asiento, Apunte, as the
    // placeholders do. The line is addressed by entry key and number, not by rowid.
    db_.Execute(QStringLiteral("UPDATE Diario SET Enlace=?,NumDoc=? WHERE Fecha=? AND Asiento=? AND Apunte=?"),
                ValueList{Value(enlace), Value(numDoc)} + entryValues(key) << Value(apunte));
}

// --- Records written whole

// Writes every column of the record into its stored row, or a new row when
// it has none. A record whose row is gone fails instead of being skipped.
template <class Record>
void Books::writeRecord(const ColumnMap<Record>& map, Record& record, const QString& auditKey)
{
    // Passes the map's own insert text with EmptyOverNull::Unchanged, so an empty value over a
    // stored NULL does not count as a change.
    writeRow(map.table(), map.names(), map.values(record), map.insertStatement(), record.rowId, auditKey,
             EmptyOverNull::Unchanged);
}

// rowId 0 inserts every value, keeps the new rowid and audits "New" with no detail. Otherwise it
// reads the stored row, throwing if it is gone, and sets only the columns that differ, auditing
// each as "Name: old -> new" on its own line. No differences means no statement and no audit.
// Stored Importe 10 against 12 gives "SET Importe=?" and "Importe: 10 -> 12".
void Books::writeRow(const QString& table, const QStringList& names, const ValueList& values, const QString& insert,
                     qint64& rowId, const QString& auditKey, EmptyOverNull emptyOverNull)
{
    if (rowId == 0) {
        db_.Execute(insert, values);
        rowId = db_.LastInsertRowId();
        audit(QStringLiteral("New"), table, auditKey, {});
        return;
    }
    const Row stored = requireRow(db_, table, names, rowId, RowWork::Update);
    QStringList sets;
    ValueList params;
    QStringList changes;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const Value& before = stored.at(int(i));
        const Value& now = values.at(i);
        // Under Unchanged, a stored NULL against an empty new value counts as equal, so a record
        // read from NULL is not rewritten as empty; under Changed it is written and audited.
        if (before == now || (emptyOverNull == EmptyOverNull::Unchanged && before.isNil() && now.isEmpty()))
            continue;
        sets << names.at(i) + QStringLiteral("=?");
        params << now;
        changes << names.at(i) + QStringLiteral(": ") + before.toDisplayText() + QStringLiteral(" -> ")
                       + now.toDisplayText();
    }
    if (sets.isEmpty())
        return;
    db_.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QLatin1Char(','))
                    + QStringLiteral(" WHERE rowid=?"),
                params << Value(rowId));
    audit(QStringLiteral("Upd"), table, auditKey, changes.join(QStringLiteral("\r\n")));
}

// --- Invoices

std::optional<Invoice> Books::invoice(qint64 rowId) const
{
    // The payments are read by the invoice's key as it is stored, after the record itself.
    std::optional<Invoice> found = readOne(db_, invoiceColumns(), QStringLiteral("rowid=?"), {Value(rowId)});
    if (found)
        found->payments = payments(found->key());
    return found;
}

std::optional<Invoice> Books::invoiceAt(const EntryKey& key, const QString& apunte) const
{
    std::optional<Invoice> found = readOne(db_, invoiceColumns(), QStringLiteral("FAsiento=? AND Asiento=? AND Apunte=?"),
                                           entryValues(key) << Value(apunte));
    if (found)
        found->payments = payments(found->key());
    return found;
}

// There is no rowid column here, so map.read starts at 0. Ordering by Linea makes position i match
// line i+1 as writePayments stores it.
QList<Payment> Books::payments(const InvoiceKey& key) const
{
    const ColumnMap<Payment>& map = paymentColumns();
    QList<Payment> payments;
    for (const Row& r : db_.QueryArray(QStringLiteral("SELECT ") + map.list()
                                           + QStringLiteral(" FROM PagosIva WHERE Tipo=? AND Fecha=? AND NumDoc=? AND "
                                                            "Registro=? ORDER BY Linea"),
                                       keyValues(key))) {
        Payment p;
        map.read(p, r);
        payments << p;
    }
    return payments;
}

// The highest register number among this year's received invoices, plus one, as six digits:
// "000041" gives sixDigits(42). A text that doesn't parse, toLongLong reads as 0, so the first
// number is 1.
QString Books::nextRegistro() const
{
    const Value highest =
        db_.QueryValue(QStringLiteral("SELECT Max(Registro) FROM LibroIva WHERE ") + kReceivedOfTheYear, {});
    return sixDigits(highest.toText().toLongLong() + 1);
}

void Books::placeInvoice(Invoice& invoice, const EntryKey& key, const QString& apunte)
{
    // Only received invoices are numbered, and only while they have no number; issued invoices
    // keep the number given. The invoice is then pointed at its journal line and written.
    if (invoice.isReceived() && invoice.registro.trimmed().isEmpty())
        invoice.registro = nextRegistro();
    invoice.fAsiento = key.fecha;
    invoice.asiento = key.asiento;
    invoice.apunte = apunte;
    writeInvoice(invoice);
}

void Books::writeInvoice(Invoice& invoice)
{
    // The key as stored is read before the write, because writeRecord may change Tipo, Fecha,
    // NumDoc or Registro, and the payments under the old key must be found afterwards. A new
    // invoice has no former key.
    std::optional<InvoiceKey> formerKey;
    if (invoice.rowId != 0) {
        const Row r = db_.QueryRow(QStringLiteral("SELECT Tipo,Fecha,NumDoc,Registro FROM LibroIva WHERE rowid=?"),
                                   {Value(invoice.rowId)});
        if (!r.isEmpty())
            formerKey = InvoiceKey{r.value(0).toText(), r.value(1).toDate(), r.value(2).toText(), r.value(3).toText()};
    }
    writeRecord(invoiceColumns(), invoice, invoiceAuditKey(invoice));
    writePayments(invoice, formerKey);
}

void Books::writePayments(const Invoice& invoice, const std::optional<InvoiceKey>& formerKey)
{
    const ValueList key = keyValues(invoice.key());
    // Payments stored under the invoice's former key would be left behind.
    if (formerKey && keyValues(*formerKey) != key)
        db_.Execute(kDeletePayments, keyValues(*formerKey));
    const ColumnMap<Payment>& map = paymentColumns();
    for (int i = 0; i < invoice.payments.size(); ++i)
        db_.Execute(paymentStatement(PaymentWrite::Replace), ValueList(key) << Value(i + 1)
                                                                            << map.values(invoice.payments.at(i)));
    db_.Execute(QStringLiteral("DELETE FROM PagosIva WHERE Tipo=? AND Fecha=? AND NumDoc=? AND Registro=? AND Linea>=?"),
                ValueList(key) << Value(int(invoice.payments.size()) + 1));
}

void Books::deleteInvoice(qint64 rowId)
{
    // The deletion columns are read first, for the audit text and the payment key. Payments are
    // removed only when the stored keys mark a cash-basis invoice, and the audit is written before
    // the row goes.
    const ColumnMap<Invoice>& map = invoiceColumns();
    const Row r = requireDeletedRow(db_, map, rowId);
    // The key comes first in the map's order.
    const ValueList key = {r.value(0), r.value(1), r.value(2), r.value(3)};
    // Looked up once for the life of the program; deletionIndexOf throws if either column is not
    // among the deletion columns.
    static const int claveRegimen = map.deletionIndexOf(QStringLiteral("ClaveRegimen"));
    static const int claveOper = map.deletionIndexOf(QStringLiteral("ClaveOper"));
    if (isCashBasisKeys(r.value(claveRegimen).toText(), r.value(claveOper).toText()))
        db_.Execute(kDeletePayments, key);
    audit(QStringLiteral("Del"), QStringLiteral("LibroIva"),
          r.value(0).toText() + QLatin1Char(',') + dateToText(r.value(1).toDate()) + QLatin1Char(',')
              + r.value(2).toText(),
          namedValuesText(map.deletionLabels(), r));
    db_.Execute(QStringLiteral("DELETE FROM LibroIva WHERE rowid=?"), {Value(rowId)});
}

// The LibroIva update finds invoices by the old number among the year's received invoices, while
// the PagosIva update matches the full old key. The audit key starts with "S" because only
// received invoices carry a register number.
void Books::changeRegistro(const InvoiceKey& invoice, const QString& to)
{
    db_.Execute(QStringLiteral("UPDATE LibroIva SET Registro=? WHERE Registro=? AND ") + kReceivedOfTheYear,
                {Value(to), Value(invoice.registro)});
    // The payments carry the number in their key: they move with it.
    db_.Execute(QStringLiteral("UPDATE PagosIva SET Registro=? WHERE Registro=? AND Tipo=? AND Fecha=? AND NumDoc=?"),
                {Value(to), Value(invoice.registro), Value(invoice.tipo), Value(invoice.fecha), Value(invoice.numDoc)});
    audit(QStringLiteral("Upd"), QStringLiteral("LibroIva"),
          QStringLiteral("S,") + dateToText(invoice.fecha) + QLatin1Char(',') + invoice.numDoc,
          QStringLiteral("Registro: ") + invoice.registro + QStringLiteral(" -> ") + to);
}

void Books::setReceiptCode(qint64 invoiceRowId, const QString& csv)
{
    // CSV is set only by this setter in this file; writeRecord and the readers go by the map.
    db_.Execute(QStringLiteral("UPDATE LibroIva SET CSV=? WHERE rowid=?"), {Value(csv), Value(invoiceRowId)});
}

// --- Bills

std::optional<Bill> Books::bill(qint64 rowId) const
{
    return readOne(db_, billColumns(), QStringLiteral("rowid=?"), {Value(rowId)});
}

std::optional<Bill> Books::billAt(const EntryKey& key, const QString& apunte) const
{
    return readOne(db_, billColumns(), QStringLiteral("FAsiento=? AND Asiento=? AND Apunte=?"),
                   entryValues(key) << Value(apunte));
}

// Unlike placeInvoice, no number is assigned; the bill is only pointed at its line and written.
void Books::placeBill(Bill& bill, const EntryKey& key, const QString& apunte)
{
    bill.fAsiento = key.fecha;
    bill.asiento = key.asiento;
    bill.apunte = apunte;
    writeBill(bill);
}

void Books::writeBill(Bill& bill)
{
    writeRecord(billColumns(), bill, billAuditKey(bill));
}

// The audit key is built from the first four deletion columns, which must be Tipo, Fecha, NumDoc
// and NEfecto in that order to match billAuditKey.
void Books::deleteBill(qint64 rowId)
{
    const ColumnMap<Bill>& map = billColumns();
    const Row r = requireDeletedRow(db_, map, rowId);
    audit(QStringLiteral("Del"), QStringLiteral("Cartera"),
          r.value(0).toText() + QLatin1Char(',') + dateToText(r.value(1).toDate()) + QLatin1Char(',')
              + r.value(2).toText() + QLatin1Char(',') + r.value(3).toText(),
          namedValuesText(map.deletionLabels(), r));
    db_.Execute(QStringLiteral("DELETE FROM Cartera WHERE rowid=?"), {Value(rowId)});
}

void Books::unlinkBills(const EntryKey& key, const QString& apunte)
{
    // An empty apunte unlinks every bill of the entry, otherwise only the bill on that line. The
    // bill keeps its row, with FAsiento NULL and Asiento and Apunte empty.
    if (apunte.isEmpty())
        db_.Execute(QStringLiteral("UPDATE Cartera SET FAsiento=NULL,Asiento='',Apunte='' WHERE FAsiento=? AND Asiento=?"),
                    entryValues(key));
    else
        db_.Execute(QStringLiteral("UPDATE Cartera SET FAsiento=NULL,Asiento='',Apunte='' WHERE FAsiento=? AND "
                                   "Asiento=? AND Apunte=?"),
                    entryValues(key) << Value(apunte));
}

void Books::setBillPaid(qint64 billRowId, bool paid)
{
    // Paid is stored as "S", unpaid as an empty text rather than NULL.
    db_.Execute(QStringLiteral("UPDATE Cartera SET Pagado=? WHERE rowid=?"),
                {Value(paid ? QStringLiteral("S") : QString()), Value(billRowId)});
}

void Books::clearBillMark(const EntryKey& key, const QString& apunte, const QString& billType)
{
    // Only when Enlace has "C" in position 2 and billType's first character in position 4;
    // characters 1 and 3 are kept and 2 and 4 blanked, so "aCbT" with type "T" becomes "a b ".
    db_.Execute(QStringLiteral("UPDATE Diario SET Enlace=Substr(Enlace,1,1)||' '||Substr(Enlace,3,1)||' ' "
                               "WHERE Fecha=? AND Asiento=? AND Apunte=? AND Substr(Enlace,2,1)='C' AND "
                               "Substr(Enlace,4,1)=?"),
                entryValues(key) << Value(apunte) << Value(billType.left(1)));
}

// --- Depreciation rows

void Books::pointDepreciation(const DepreciationPointer& row)
{
    // The row is found by asset and period; a period that does not exist is not created.
    db_.Execute(QStringLiteral("UPDATE Amortizaciones SET Fecha=?,Asiento=?,Apunte=?,Amortizado=? WHERE "
                               "CtaInmovilizado=? AND Periodo=?"),
                {Value(row.fecha), Value(row.asiento), Value(row.apunte), row.amortizado.toValue(), Value(row.asset),
                 Value(row.period)});
}

void Books::unpostDepreciation(const EntryKey& key)
{
    // Clears the entry pointer and sets Amortizado to 0, but Fecha keeps the date it had.
    db_.Execute(QStringLiteral("UPDATE Amortizaciones SET Asiento='',Apunte='',Amortizado=0 WHERE Fecha=? AND "
                               "Asiento=?"),
                entryValues(key));
}

// --- The imports: lines written with the codes their file gave

void Books::writeLineAsRead(const EntryKey& key, Line& line, const LineCodes& codes)
{
    // DH, Punteo and Ctrl347 take the codes the file gave, not the line's own; every other column
    // comes from the line. rowId 0 inserts and keeps the new rowid; otherwise the row is updated
    // by rowid, and the method throws if no row changed.
    requireInFiscalYear(key);
    // The number another file gave the line is held to the limit too; the
    // entry is named, as the user is not looking at it.
    if (!isValidLineNumber(line.apunte))
        throw Error(kSubsystem, lineNumberRefusal(line.apunte, key));
    const ColumnMap<Line>& map = lineColumns();
    // The positions and the update text are worked out once; indexOf throws naming any column the
    // map lacks.
    static const qsizetype dh = map.indexOf(QStringLiteral("DH"));
    static const qsizetype punteo = map.indexOf(QStringLiteral("Punteo"));
    static const qsizetype ctrl347 = map.indexOf(QStringLiteral("Ctrl347"));
    // An insert binds the entry key first, an update the row id last.
    const bool insert = line.rowId == 0;
    ValueList values;
    values.reserve(map.size() + 2);
    if (insert)
        values << Value(key.fecha) << Value(key.asiento);
    for (qsizetype i = 0; i < map.size(); ++i)
        values << (i == dh        ? Value(codes.dh)
                   : i == punteo  ? Value(codes.punteo)
                   : i == ctrl347 ? Value(codes.ctrl347)
                                  : map.columns().at(i).get(line));
    if (insert) {
        db_.Execute(lineInsertStatement(), values);
        line.rowId = db_.LastInsertRowId();
        return;
    }
    static const QString statement = [&] {
        QStringList sets;
        for (const QString& name : map.names())
            sets << name + QStringLiteral("=?");
        return QStringLiteral("UPDATE Diario SET ") + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE rowid=?");
    }();
    db_.Execute(statement, values << Value(line.rowId));
    if (db_.Changes() != 1)
        throw Error(kSubsystem, QStringLiteral("El apunte ") + line.apunte
                                    + QStringLiteral(" ya no existe: otro usuario ha modificado el asiento."));
}

// The line moves by rowid, and its pointers are matched by the old number, so `from` must be the
// number stored.
void Books::renumberLine(const EntryKey& key, qint64 rowId, const QString& from, const QString& to)
{
    db_.Execute(QStringLiteral("UPDATE Diario SET Apunte=? WHERE rowid=?"), {Value(to), Value(rowId)});
    moveLinePointers(key, from, to);
}

// --- For the year-end, the company copy, the 347 marks and the depreciation schedule

void Books::insertGeneratedLines(const EntryKey& key, QList<Line>& lines)
{
    // Every line is numbered and checked before any insert, so a number over the limit throws with
    // nothing written. Only the key, number, account, side, concept and amounts are given; the
    // other columns are left to the table.
    requireInFiscalYear(key);
    QString previous;
    for (Line& l : lines) {
        if (l.apunte.isEmpty())
            l.apunte = books::appendedLineNumber(previous);
        if (!isValidLineNumber(l.apunte))
            throw Error(kSubsystem, lineLimitText());
        previous = l.apunte;
    }
    for (Line& l : lines) {
        db_.Execute(QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber) "
                                   "VALUES(?,?,?,?,?,?,?,?)"),
                    entryValues(key) << Value(l.apunte) << Value(l.cuenta) << Value(sideCode(l.side)) << Value(l.concepto)
                                     << l.debe.toValue() << l.haber.toValue());
        l.rowId = db_.LastInsertRowId();
    }
}

void Books::pointInvoice(qint64 invoiceRowId, const QString& apunte)
{
    db_.Execute(QStringLiteral("UPDATE LibroIva SET Apunte=? WHERE rowid=?"), {Value(apunte), Value(invoiceRowId)});
}

int Books::deleteInvoices(const InvoiceKey& key)
{
    // Deletes every invoice under the key, each one audited with its cash-basis payments removed.
    // The key's payments are then removed in any case, and the count of invoice rows found is
    // returned.
    const QList<Row> rows =
        db_.QueryArray(QStringLiteral("SELECT rowid FROM LibroIva WHERE Tipo=? AND Fecha=? AND NumDoc=? AND Registro=?"),
                       keyValues(key));
    for (const Row& r : rows)
        deleteInvoice(r.value(0).toInt());
    db_.Execute(kDeletePayments, keyValues(key));
    return int(rows.size());
}

void Books::setOperationDate(qint64 invoiceRowId, const QDate& fechaOper)
{
    // FechaOper is outside the invoice map; only this setter and insertCopiedInvoice write it.
    db_.Execute(QStringLiteral("UPDATE LibroIva SET FechaOper=? WHERE rowid=?"), {Value(fechaOper), Value(invoiceRowId)});
}

void Books::set347Marks(const QString& cuenta, const QList<qint64>& markedLines)
{
    // Clears the mark on every line of the account, then sets it on the listed rows one by one, by
    // rowid.
    db_.Execute(QStringLiteral("UPDATE Diario SET Ctrl347=? WHERE Cuenta=?"), {Value(mark347Code(false)), Value(cuenta)});
    for (const qint64 rowId : markedLines)
        set347Mark(rowId, true);
}

void Books::writeDepreciationSchedule(const QString& asset, const QList<ScheduledQuota>& quotas)
{
    // For period i+1, the date and quota change only while nothing is posted (Amortizado 0 or
    // NULL), and a missing period is inserted. Unposted periods beyond the list are then deleted;
    // posted ones keep their figures. With 5 stored, 3 given and period 4 posted: 1–3 are
    // rewritten if unposted, 4 stays, 5 goes.
    for (qsizetype i = 0; i < quotas.size(); ++i) {
        const ScheduledQuota& q = quotas.at(i);
        const Value period(int(i + 1));
        db_.Execute(QStringLiteral("UPDATE Amortizaciones SET Fecha=?,Cuota=? WHERE CtaInmovilizado=? AND Periodo=? "
                                   "AND IfNull(Amortizado,0)=0"),
                    {Value(q.fecha), q.cuota.toValue(), Value(asset), period});
        db_.Execute(QStringLiteral("INSERT INTO Amortizaciones(CtaInmovilizado,Periodo,Fecha,Cuota) SELECT ?,?,?,? "
                                   "WHERE NOT EXISTS (SELECT 1 FROM Amortizaciones WHERE CtaInmovilizado=? AND Periodo=?)"),
                    {Value(asset), period, Value(q.fecha), q.cuota.toValue(), Value(asset), period});
    }
    db_.Execute(QStringLiteral("DELETE FROM Amortizaciones WHERE CtaInmovilizado=? AND Periodo>=? "
                               "AND IfNull(Amortizado,0)=0"),
                {Value(asset), Value(int(quotas.size() + 1))});
}

void Books::deleteDepreciationSchedule(const QString& asset)
{
    // Removes every period of the asset, posted or not.
    db_.Execute(QStringLiteral("DELETE FROM Amortizaciones WHERE CtaInmovilizado=?"), {Value(asset)});
}

void Books::insertCopiedInvoice(Invoice& invoice, const QDate& fechaOper)
{
    // Placeholders for every mapped column plus FechaOper. The row is audited as new, and its
    // payments are written with no former key to clear.
    static const QString sql = [] {
        const ColumnMap<Invoice>& map = invoiceColumns();
        return QStringLiteral("INSERT INTO LibroIva(") + map.list() + QStringLiteral(",FechaOper) VALUES(?")
               + QStringLiteral(",?").repeated(map.size()) + QLatin1Char(')');
    }();
    db_.Execute(sql, invoiceColumns().values(invoice) << Value(fechaOper));
    invoice.rowId = db_.LastInsertRowId();
    audit(QStringLiteral("New"), invoiceColumns().table(), invoiceAuditKey(invoice), {});
    writePayments(invoice, std::nullopt);
}

// A period never posted may hold no pointer at all (NULL), which the copy keeps.
static Value textOrNull(const QString& text)
{
    // Relies on QString's null versus empty distinction: a null text becomes NULL, while an empty
    // non-null text stays "".
    return text.isNull() ? Value() : Value(text);
}

void Books::copyDepreciationSchedule(const QString& asset, const QList<CopiedPeriod>& periods)
{
    // INSERT OR REPLACE overwrites a period already stored. Then every period above the last one
    // copied is deleted, posted or not, so the list must end with its highest period; an empty
    // list leaves last at 0 and deletes all of the asset's periods.
    int last = 0;
    for (const CopiedPeriod& p : periods) {
        db_.Execute(QStringLiteral("INSERT OR REPLACE INTO Amortizaciones(CtaInmovilizado,Periodo,Fecha,Asiento,Apunte,"
                                   "Cuota,Amortizado) VALUES(?,?,?,?,?,?,?)"),
                    {Value(asset), Value(p.row.period), Value(p.row.fecha), textOrNull(p.row.asiento),
                     textOrNull(p.row.apunte), p.cuota.toValue(), p.row.amortizado.toValue()});
        last = p.row.period;
    }
    db_.Execute(QStringLiteral("DELETE FROM Amortizaciones WHERE CtaInmovilizado=? AND Periodo>?"),
                {Value(asset), Value(last)});
}

void Books::writeInvoiceFigures(Invoice& invoice)
{
    // Writes the invoice row only; unlike writeInvoice it leaves the payments as they are.
    writeRecord(invoiceColumns(), invoice, invoiceAuditKey(invoice));
}

// --- For the subaccount transfer, the adaptation to the 2008 plan and a new company's copy

qint64 Books::transferSubaccount(const QString& source, const QString& target)
{
    // Replaces the source code with the target in each listed column and returns the rows changed
    // over all five statements, so a row holding the code in both LibroIva columns counts twice.
    static const struct {
        const char* table;
        const char* column;
    } kPostings[] = {{"Diario", "Cuenta"}, {"LibroIva", "CliProv"}, {"LibroIva", "VentComp"},
                     {"Cartera", "Sujeto"}, {"Cartera", "Banco"}};
    qint64 moved = 0;
    for (const auto& p : kPostings) {
        const QString column = QString::fromLatin1(p.column);
        db_.Execute(QStringLiteral("UPDATE ") + QString::fromLatin1(p.table) + QStringLiteral(" SET ") + column
                        + QStringLiteral("=? WHERE ") + column + QStringLiteral("=?"),
                    {Value(target), Value(source)});
        moved += db_.Changes();
    }
    return moved;
}

void Books::recodeDepreciationAssets(const std::function<QString(const QString&)>& convert)
{
    // Each row is updated by RowId; an empty conversion or an unchanged code leaves the row as it
    // is.
    for (const Row& row : db_.QueryArray(QStringLiteral("SELECT RowId,CtaInmovilizado FROM Amortizaciones"))) {
        const QString converted = convert(row.value(1).toText());
        if (!converted.isEmpty() && converted != row.value(1).toText())
            db_.Execute(QStringLiteral("UPDATE Amortizaciones SET CtaInmovilizado=? WHERE RowId=?"),
                        {Value(converted), row.value(0)});
    }
}

void Books::copyDepreciationRows(const QString& sourceAlias)
{
    static const QString kColumns = QStringLiteral("CtaInmovilizado,Periodo,Fecha,Asiento,Apunte,Cuota,Amortizado");
    // sourceAlias is the schema name qualifying the source table; the rows are copied as they are
    // and added to those already there.
    db_.Execute(QStringLiteral("INSERT INTO Amortizaciones(") + kColumns + QStringLiteral(") SELECT ") + kColumns
                + QStringLiteral(" FROM ") + sourceAlias + QStringLiteral(".Amortizaciones"));
}

// --- For the year generator (tools/lodrix-gen)

void Books::insertGeneratedYearInvoice(Invoice& invoice, const EntryKey& key, const QString& apunte)
{
    // Plain inserts: no audit, no register number and no read of a former key, unlike placeInvoice
    // and writeInvoice.
    invoice.fAsiento = key.fecha;
    invoice.asiento = key.asiento;
    invoice.apunte = apunte;
    db_.Execute(invoiceColumns().insertStatement(), invoiceColumns().values(invoice));
    invoice.rowId = db_.LastInsertRowId();
    for (int i = 0; i < invoice.payments.size(); ++i)
        db_.Execute(paymentStatement(PaymentWrite::Insert),
                    keyValues(invoice.key()) << Value(i + 1) << paymentColumns().values(invoice.payments.at(i)));
}

// --- An entry's edit

namespace {

// id tells the edits apart across every Books on one connection. committed marks an edit whose
// commit came while a later edit was still open, so its release has to wait.
struct EditSavepoint {
    qint64 id;
    bool committed;
};

// The savepoints of the edits open on each connection, outermost first:
// several Books may write through one connection.
QHash<const SqliteDataSource*, QList<EditSavepoint>>& openEdits()
{
    // Per thread and keyed by connection, so nesting is tracked separately for each connection; a
    // connection's list is emptied but never removed from the hash.
    static thread_local QHash<const SqliteDataSource*, QList<EditSavepoint>> edits;
    return edits;
}

// Named by its depth, not its id: the same few texts come back edit after
// edit, so the connection keeps them prepared instead of filling its cache
// of prepared statements with names that never return.
QString editSavepointName(qsizetype depth)
{
    return QStringLiteral("EntryEdit") + QString::number(depth);
}

// -1 when the id is not in the list.
qsizetype editIndex(const QList<EditSavepoint>& edits, qint64 id)
{
    for (qsizetype i = 0; i < edits.size(); ++i)
        if (edits.at(i).id == id)
            return i;
    return -1;
}

}  // namespace

// Ids come from a program-wide atomic counter, so they never repeat. The savepoint is named from
// the depth before the edit is appended: the first edit on a connection uses EntryEdit0, the next
// EntryEdit1.
qint64 Books::openEditSavepoint()
{
    static std::atomic<qint64> last{0};
    const qint64 id = ++last;
    QList<EditSavepoint>& edits = openEdits()[&db_.source()];
    db_.Execute(QStringLiteral("SAVEPOINT ") + editSavepointName(edits.size()));
    edits << EditSavepoint{id, false};
    return id;
}

void Books::releaseEditSavepoint(qint64 id)
{
    QList<EditSavepoint>& edits = openEdits()[&db_.source()];
    const qsizetype i = editIndex(edits, id);
    // A missing id means the rollback of an earlier edit already cut this one from the list.
    if (i < 0)
        throw Error(kSubsystem, QStringLiteral("Los cambios del asiento se han deshecho con los de otro asiento que "
                                               "no se había confirmado."));
    // Savepoints are released from the innermost outward for as long as the innermost is
    // committed. If edits A and B are open and A commits first, nothing is released until B
    // commits; then both go.
    edits[i].committed = true;
    // An edit opened after this one still writes inside its savepoint.
    while (!edits.isEmpty() && edits.last().committed) {
        edits.removeLast();
        // After removeLast the size equals the removed edit's depth, which names its savepoint.
        db_.Execute(QStringLiteral("RELEASE ") + editSavepointName(edits.size()));
    }
}

// Rolling back to an edit also drops every edit opened after it, since their savepoints are nested
// inside. The list is cut before the statements run, so it stays consistent even if they fail.
// ROLLBACK TO keeps the savepoint open, so a RELEASE follows.
bool Books::rollBackEditSavepoint(qint64 id) noexcept
{
    QList<EditSavepoint>& edits = openEdits()[&db_.source()];
    const qsizetype i = editIndex(edits, id);
    if (i < 0)
        return false;
    edits.resize(i);
    try {
        const QString name = editSavepointName(i);
        db_.Execute(QStringLiteral("ROLLBACK TO ") + name);
        db_.Execute(QStringLiteral("RELEASE ") + name);
        return true;
    } catch (const Error&) {
        // The caller's transaction, or a savepoint of its own, ended
        // already: what the edit wrote went with it.
        return false;
    }
}

// EntryStart::Empty lets commit judge the edit's own sums; any other start leaves it to the stored
// ones. The count of exceptions in flight is kept so that drop can tell a destructor run during
// unwinding from a commit the writer forgot.
EntryEdit::EntryEdit(Books& books, const EntryKey& key, BalancePolicy policy, const QString& balancingAccount,
                     EntryStart start)
    : books_(&books),
      key_(key),
      policy_(policy),
      balancingAccount_(balancingAccount),
      summed_(start == EntryStart::Empty),
      savepoint_(books.openEditSavepoint()),
      exceptionsAtStart_(std::uncaught_exceptions())
{
}

// The moved-from edit loses its Books, so its destructor does nothing; the savepoint now belongs
// to this edit.
EntryEdit::EntryEdit(EntryEdit&& other) noexcept
    : books_(std::exchange(other.books_, nullptr)),
      key_(std::move(other.key_)),
      policy_(other.policy_),
      balancingAccount_(std::move(other.balancingAccount_)),
      added_(other.added_),
      summed_(other.summed_),
      audits_(std::move(other.audits_)),
      committed_(other.committed_),
      commitTried_(other.commitTried_),
      savepoint_(other.savepoint_),
      exceptionsAtStart_(other.exceptionsAtStart_)
{
}

EntryEdit& EntryEdit::operator=(EntryEdit&& other) noexcept
{
    if (this != &other) {
        // drop() comes first, so an uncommitted edit being overwritten is rolled back before this
        // object takes over another.
        drop();
        books_ = std::exchange(other.books_, nullptr);
        key_ = std::move(other.key_);
        policy_ = other.policy_;
        balancingAccount_ = std::move(other.balancingAccount_);
        added_ = other.added_;
        summed_ = other.summed_;
        audits_ = std::move(other.audits_);
        committed_ = other.committed_;
        commitTried_ = other.commitTried_;
        savepoint_ = other.savepoint_;
        exceptionsAtStart_ = other.exceptionsAtStart_;
    }
    return *this;
}

EntryEdit::~EntryEdit()
{
    drop();
}

void EntryEdit::drop() noexcept
{
    if (!books_ || committed_)
        return;
    // Dropped while an error is on its way, or after its commit failed, the
    // edit goes with the caller's work; otherwise its writer forgot the
    // commit. What the caller undid already was no one's fault.
    const bool forgotten = !commitTried_ && std::uncaught_exceptions() <= exceptionsAtStart_;
    if (books_->rollBackEditSavepoint(savepoint_) && forgotten)
        reportOwnedTablesFault(QStringLiteral("Diario"),
                               QStringLiteral("Edición del asiento ") + dateToText(key_.fecha) + QLatin1Char(' ')
                                   + key_.asiento + QStringLiteral(" abandonada sin confirmar: se ha deshecho."));
    // Cleared so that a later drop, such as the destructor's, does nothing.
    books_ = nullptr;
}

void EntryEdit::add(Line& line, LineNumbering numbering)
{
    // Only what this edit adds is summed; those sums are what commit judges when the edit started
    // Empty.
    books_->insertLine(key_, line, numbering);
    added_.add(line.debe, line.haber);
}

void EntryEdit::add(Line& line, const LineCodes& codes)
{
    // rowId is cleared, so writeLineAsRead always inserts, even a line read from elsewhere.
    line.rowId = 0;
    books_->writeLineAsRead(key_, line, codes);
    added_.add(line.debe, line.haber);
}

void EntryEdit::addGenerated(QList<Line>& lines)
{
    books_->insertGeneratedLines(key_, lines);
    for (const Line& l : std::as_const(lines))
        added_.add(l.debe, l.haber);
}

void EntryEdit::rewrite(const Line& line, const LineCodes& codes)
{
    // Works on a copy, leaving the caller's line as it is. Here and in each method below that
    // rewrites or removes stored lines, changed() is called first; the add methods don't call it.
    if (line.rowId == 0)
        throw Error(kSubsystem, QStringLiteral("El apunte ") + line.apunte
                                                  + QStringLiteral(" que se iba a modificar no está guardado."));
    changed();
    Line stored = line;
    books_->writeLineAsRead(key_, stored, codes);
}

void EntryEdit::replace(const QList<LineRemoval>& removed, QList<LineChange>& lines)
{
    changed();
    books_->rewriteEntry(key_, removed, lines);
}

void EntryEdit::remove(qint64 rowId)
{
    changed();
    books_->deleteLine(rowId);
}

void EntryEdit::removeInvoiceLines(const QString& bookType, const QString& numDoc)
{
    changed();
    books_->deleteInvoiceLines(key_, bookType, numDoc);
}

void EntryEdit::renumber(qint64 rowId, const QString& from, const QString& to)
{
    changed();
    books_->renumberLine(key_, rowId, from, to);
}

BlockNumbers EntryEdit::makeRoomForBlock(qint64 before, const QList<qint64>& block, qint64 first, qsizetype count,
                                         const QList<NumberedLine>& after)
{
    changed();
    return books_->makeRoomForBlock(key_, before, block, first, count, after);
}

void EntryEdit::audit(const QString& operation, const QString& info, const std::optional<EntryKey>& under)
{
    // Rows are queued, not written: they reach the audit only in commit, after the entry is
    // settled, and a dropped edit discards them. `under` files a row under another entry's key.
    audits_ << AuditRow{operation, info, under.value_or(key_)};
}

// Settle first, which may throw or write a balancing line inside the savepoint; then audit, then
// release. An error at any step leaves committed_ false with commitTried_ set, so drop rolls back
// without reporting a forgotten commit. A second commit throws.
std::optional<Line> EntryEdit::commit()
{
    if (committed_)
        throw Error(kSubsystem, QStringLiteral("Los cambios del asiento ") + key_.asiento
                                                  + QStringLiteral(" ya se habían confirmado."));
    commitTried_ = true;
    std::optional<Line> balancing =
        books_->settleEntry(key_, policy_, balancingAccount_, summed_ ? &added_ : nullptr);
    for (const AuditRow& row : std::as_const(audits_))
        books_->auditEntry(row.operation, row.key, row.info);
    books_->releaseEditSavepoint(savepoint_);
    committed_ = true;
    return balancing;
}

// --- Readers, for the forms and engines that read the books without writing them

std::optional<Invoice> readInvoice(SqliteDataSource& db, qint64 rowId)
{
    // A short-lived Books with NoAudit; reading writes nothing, and the query calls need no
    // transaction.
    NoAudit none;
    return Books(db, none).invoice(rowId);
}

std::optional<Invoice> readInvoiceAt(SqliteDataSource& db, const EntryKey& key, const QString& apunte)
{
    NoAudit none;
    return Books(db, none).invoiceAt(key, apunte);
}

std::optional<Bill> readBill(SqliteDataSource& db, qint64 rowId)
{
    // Goes straight to readOne on the connection, without a Books.
    return readOne(db, billColumns(), QStringLiteral("rowid=?"), {Value(rowId)});
}

std::optional<Bill> readBillAt(SqliteDataSource& db, const EntryKey& key, const QString& apunte)
{
    return readOne(db, billColumns(), QStringLiteral("FAsiento=? AND Asiento=? AND Apunte=?"),
                   entryValues(key) << Value(apunte));
}

// --- The bill form's save: only the columns it edits, audited as its list audits

void Books::writeBillColumns(Bill& bill, const QStringList& columns, const QString& auditKey)
{
    // Only the listed columns, named as the map names them; an unknown name throws before anything
    // is written. An empty date is written as NULL. The insert text is built for these columns on
    // each call, and EmptyOverNull::Changed writes and audits an empty value over a stored NULL.
    const ColumnMap<Bill>& map = billColumns();
    QStringList names;
    ValueList values;
    for (const QString& name : columns) {
        const BookColumn<Bill>* column = map.column(name);
        if (!column)
            throw Error(kSubsystem, QStringLiteral("Campo inexistente: ") + map.table() + QLatin1Char('.') + name);
        const Value v = column->get(bill);
        names << column->name;
        values << (v.type() == Value::Type::Date && v.isEmpty() ? Value() : v);
    }
    const QString insert = QStringLiteral("INSERT INTO ") + map.table() + QLatin1Char('(') + names.join(QLatin1Char(','))
                           + QStringLiteral(") VALUES(") + QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))
                           + QLatin1Char(')');
    // The form's list always counted an empty text over NULL as a change.
    writeRow(map.table(), names, values, insert, bill.rowId, auditKey, EmptyOverNull::Changed);
}

}  // namespace lodrix::books
