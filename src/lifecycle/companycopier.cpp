/*
 * Copies the chosen items of one company database (settings, accounts, subaccounts, concepts and
 * states, journal with VAT book, bills, fixed assets, properties) into another, inside a single
 * write transaction, and can rewrite account codes to the 2008 chart on the way.
 * CompanyCopier::run checks the right, the source's schema version and earlier copies recorded in
 * ImportEmpresa. It then builds a Run, which holds the shared state (seguir, cancelled, failure,
 * error rows, progress text) and calls each item's method in item order. Each method reads the
 * source in order and writes each row or entry inside its own savepoint, so a failed unit becomes
 * an error row. An error that closes the transaction, or a cancel, stops the copy and rolls
 * everything back. A committed copy records its items and the source's stamp, which later runs
 * read to ask about repeats; writeCopyErrors lists the error rows.
 */
#include "lifecycle/companycopier.h"

#include "accounts/charts/pgc2008.h"
#include "books/bookcolumns.h"
#include "books/books.h"
#include "books/entryrun.h"
#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/schema.h"
#include "core/transactionguard.h"
#include "listing/listingsink.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/error.h"
#include "platform/keyboardstate.h"
#include "platform/progress.h"
#include "platform/sqlitedatasource.h"
#include "platform/tempstore.h"
#include "platform/workdir.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <functional>
#include <optional>
#include <sqlite3.h>

namespace lodrix {

namespace {

// The subaccount CONVERTIR returns for a code whose 2008 equivalent is blank when no noEquivalent
// is given and the destination's PartPend is blank.
const QString kDefaultPending = QStringLiteral("5550000000");
// The entry number newEntryNumber keeps for the source's entry 0 on its first day, as long as the
// destination has no such entry on that date.
const QString kZeroEntry = QStringLiteral("000000");

// Builds the list in the order given, reading each literal as Latin-1.
QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* name : list)
        out << QString::fromLatin1(name);
    return out;
}

// The Config columns importarConfiguracion copies, in the order their values are read and bound;
// the loop inserts a start/end pair per group between the two fixed lists.
QStringList settingsColumns()
{
    QStringList columns =
        names({"RazonSocial", "NIF", "Domicilio", "Poblacion", "Provincia", "CPostal", "Telefono", "Contacto", "EMail", "Web",
               "IVASopor", "IVAReper", "EfCobrar", "EfPagar", "Retenciones", "IRPF", "Perd_Gana", "PartPend", "TiposIva",
               "TiposIgic", "TiposRec"});
    // Group 30 adds CtaIni30 then CtaFin30, and so on through 39, giving ten pairs.
    for (int group = 30; group <= 39; ++group)
        columns << QStringLiteral("CtaIni%1").arg(group) << QStringLiteral("CtaFin%1").arg(group);
    columns << names({"FSubcue", "FDiario", "Separ", "FormatoDOS", "FormatoDatos", "AvisoImportar", "SaveDiario", "Clave",
                      "Titulo", "ImpTitulo", "ImpFecha", "Periodic340", "RutasAjenas"});
    return columns;
}

// "UPDATE table SET a=?,b=? WHERE key=?"
QString updateStatement(const QString& table, const QStringList& columns, const QString& key)
{
    // Every column becomes a placeholder, so the key's value must be bound after all column
    // values, as importarInmovilizado and importarInmuebles do by appending it.
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + columns.join(QStringLiteral("=?,"))
           + QStringLiteral("=? WHERE ") + key + QStringLiteral("=?");
}

// One "?" per column, bound in column order; replace switches to INSERT OR REPLACE, e.g. {a,b}
// gives "INSERT INTO t(a,b) VALUES(?,?)".
QString insertStatement(const QString& table, const QStringList& columns, bool replace = false)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return (replace ? QStringLiteral("INSERT OR REPLACE INTO ") : QStringLiteral("INSERT INTO ")) + table + QLatin1Char('(')
           + columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES(") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Rounds to cents: 3.14159 becomes 314.159, rounds to 314 and comes back as 3.14.
Value money(const Value& v)
{
    return Value(std::round(v.toNumber() * 100.0) / 100.0);
}

// One character as a string, or a space past the end, so "I" gives "I" at index 0 and " " at index
// 2; importarDiario uses it to build links and invoice keys from short texts.
QString charAt(const QString& text, int i)
{
    return i < text.size() ? QString(text[i]) : QStringLiteral(" ");
}

// A row that could not be converted: its code has no conversion row.
struct Unconvertible {
    // The source code as read, put into the error text that names the account.
    QString code;
};

// What a failed write says to the user, in Spanish: the database's own
// message and statement never reach an error row. A message raised by a
// trigger of the schema is its own text.
QString failureText(const Error& e)
{
    // Errors from outside the database keep their own description; database errors are first
    // matched by extended code, then by primary code.
    if (e.subsystem() != QLatin1String("SQLITE"))
        return e.description();
    switch (e.code()) {
    case SQLITE_CONSTRAINT_TRIGGER:
        return e.description();
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        return QStringLiteral("ya existe en esta empresa un registro con la misma clave");
    case SQLITE_CONSTRAINT_NOTNULL:
        return QStringLiteral("le falta un dato obligatorio");
    default:
        break;
    }
    // The low byte is the primary code, so for instance a busy-snapshot extended code still reads
    // as busy.
    switch (e.code() & 0xFF) {
    case SQLITE_FULL:
        return QStringLiteral("el disco está lleno");
    case SQLITE_READONLY:
        return QStringLiteral("la empresa no admite cambios");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("la empresa está en uso en otro puesto");
    default:
        // The number shown is the full code as reported, extended part included.
        return QStringLiteral("error de la base de datos (código ") + QString::number(e.code()) + QLatin1Char(')');
    }
}

// The items a request runs: the accounts never while converting.
QList<int> itemsToRun(const CopyRequest& request)
{
    // Items in ascending index order; the accounts item is dropped when converting, matching what
    // run skips, so the record and the repeat question agree with what was really copied.
    QList<int> items;
    for (int item = 0; item < kCopyItemCount; ++item)
        if (request.items[item] && !(item == int(CopyItem::Cuentas) && request.convert))
            items << item;
    return items;
}

// The items as the record keeps them: their numbers, "1" to "8".
QString itemDigits(const QList<int>& items)
{
    // Item 0 gives '1', so items {0, 2, 4} become "135"; repeatQuestion looks for these digits in
    // Tablas.
    QString digits;
    for (int item : items)
        digits += QChar(u'1' + item);
    return digits;
}

}  // namespace

const QStringList& copyItemCaptions()
{
    // Indexed by item number; the order must match logTexts and the methods table in run.
    static const QStringList captions = {
        QStringLiteral("Configuración general"), QStringLiteral("Cuentas"),      QStringLiteral("Subcuentas"),
        QStringLiteral("Conceptos y estados"),   QStringLiteral("Diario y Libro de IVA"), QStringLiteral("Cartera"),
        QStringLiteral("Inmovilizado"),          QStringLiteral("Inmuebles")};
    return captions;
}

// Returns the code unchanged when not converting or when it is blank, nullopt when there is no
// conversion row, and otherwise the 2008 code or a substitute.
std::optional<QString> CONVERTIR(const QString& code, bool converting, const QString& partPend,
                                 const std::optional<QString>& noEquivalent)
{
    // An empty code needs no conversion: a bill without bank, an asset without supplier.
    if (!converting || code.trimmed().isEmpty())
        return code;
    const CorrespondenceRow* row = findCorrespondence(code);
    // A nullopt makes convertOrThrow throw Unconvertible; importarSubcuentas instead skips the row
    // without an error row.
    if (!row)
        return std::nullopt;
    // importarSubcuentas passes an empty noEquivalent, so its subaccounts without equivalent
    // become blank and are skipped rather than merged into the pending subaccount.
    if (row->code2008.isEmpty()) {
        if (noEquivalent)
            return *noEquivalent;
        return partPend.trimmed().isEmpty() ? kDefaultPending : partPend;
    }
    // The rest of the code follows the (padded) 2008 code, so that a
    // 10-character code stays 10 characters.
    const QString target = row->code2008.leftJustified(row->code1990.size(), QLatin1Char('0'));
    // With code1990 "430", code2008 "4301" and code "4300000012": the target stays "4301"
    // (leftJustified never truncates), mid(4) is "000012", giving "4301000012".
    return target + code.mid(target.size());
}

QStringList copySourceEntries(const QString& destinationCode, const QString& folder)
{
    // The destination's own file name, upper-cased so the comparison with each listed file ignores
    // case.
    const QString own = (QStringLiteral("CONTA") + destinationCode.trimmed() + QStringLiteral(".DB")).toUpper();
    QDir dir(folder.isEmpty() ? workingFolder() : folder);
    QStringList entries;
    // Only plain files; a name must be 11 characters, "conta" plus three characters plus ".db" in
    // any case, e.g. "CONTA001.DB".
    for (const QString& file : dir.entryList(QDir::Files)) {
        if (file.size() != 11 || !file.startsWith(QStringLiteral("conta"), Qt::CaseInsensitive)
            || !file.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive) || file.toUpper() == own)
            continue;
        const QString entry = GETEMPRE(dir.filePath(file)).entry;
        // Files whose entry comes back empty are left out of the list.
        if (!entry.isEmpty())
            entries << entry;
    }
    ORDENAREMPRESAS(entries);
    return entries;
}

// Returns null when the file is missing or cannot be opened for reading; the caller owns the
// company returned.
std::unique_ptr<TEMPRESA> openCopySource(const QString& code)
{
    // A missing file would be created by connecting to it.
    if (!companyFileExists(code))
        return nullptr;
    auto source = std::make_unique<TEMPRESA>();
    if (!source->openForReading(code))
        return nullptr;
    return source;
}

// The state of one copy; each item runs begin, its rows, then end. It holds references to both
// databases and the request, so it must not outlive them.
struct CompanyCopier::Run {
    Run(TEMPRESA& destinationCompany, TEMPRESA& sourceCompany, Progress& p, const CopyRequest& r)
        : destination(destinationCompany), dst(*destinationCompany.database()), src(*sourceCompany.database()),
          progress(p), request(r)
    {
        // Read once: importarDiario refuses a source of another year with it, and newEntryNumber
        // keeps entry 0 only on this day.
        sourceFirstDay = sourceCompany.firstDay();
        // Only the file name part of the connection text, appended to each item's log line.
        sourceFile = QFileInfo(src.connectionText()).fileName();
    }

    TEMPRESA& destination;
    SqliteDataSource& dst;
    SqliteDataSource& src;
    // The copied rows are the source's: the destination's audit keeps none of them.
    books::NoAudit noAudit;
    // Copied rows are written through the destination's books; sourceBooks only reads the
    // invoices' payments from the source.
    books::Books books{dst, noAudit};
    books::Books sourceBooks{src, noAudit};
    Progress& progress;
    const CopyRequest& request;
    // Refreshed from the destination by begin, so items after the settings item use the pending
    // subaccount the source brought.
    QString partPend;
    QDate sourceFirstDay;
    QString sourceFile;
    // False stops the rows of the current item and all later items; run then rolls the whole copy
    // back. cancelled tells a cancel apart from a failure.
    bool seguir = true;
    bool cancelled = false;
    // Set only by an error that stops the copy; it becomes the outcome's failure text.
    QString failure;
    // One row per unit left out, as "Table(position) text", e.g. "Cuentas(12) ...".
    QStringList errors;
    QString text;  // the finished lines of the progress label
    // Not empty between begin and end; run uses that to close the label of an item that threw.
    QString title;
    // What the journal's copy has numbered so far: each date's highest
    // entry, the highest register number of the received invoices.
    QHash<QDate, qint64> highestEntry;
    // Reset by failEntry so the next received invoice reads the book's maximum again.
    std::optional<qint64> highestRegistro;

    std::optional<QString> convert(const QString& code, const std::optional<QString>& noEquivalent = std::nullopt) const
    {
        // Whether to convert comes from the request; the pending subaccount is the destination's
        // current one.
        return CONVERTIR(code, request.convert, partPend, noEquivalent);
    }
    QString convertOrThrow(const QString& code) const
    {
        // Callers inside guarded or importarDiario turn the thrown Unconvertible into an error row
        // for the unit.
        const auto converted = convert(code);
        if (!converted)
            throw Unconvertible{code};
        return *converted;
    }

    // The label is the finished lines, then the current title, then e.g. " 45%".
    void show(const QString& tail) { progress.setText(text + title + tail); }
    // Each item also looks at the cancel button as it starts, so that a
    // short table can be cancelled too.
    void begin(const QString& itemTitle)
    {
        // Set before the cancel check, so a cancelled item still gets its line from end.
        title = itemTitle;
        // The settings item may have brought the source's pending subaccount.
        partPend = dst.QueryValue(QStringLiteral("SELECT PartPend FROM Config")).toText();
        show(QString());
        progress.processEvents();
        if (progress.cancelled()) {
            cancelled = true;
            seguir = false;
        }
    }
    void end()
    {
        // Only an item that ran to its end is shown and recorded with "100%"; a cancelled or
        // stopped one keeps its title alone.
        if (!cancelled && seguir)
            show(QStringLiteral("100%"));
        text += title + (cancelled || !seguir ? QString() : QStringLiteral("100%")) + QStringLiteral("\r\n");
        title.clear();
        progress.setText(text);
    }
    // Every 100 rows: the percentage and a look at the cancel button.
    void tick(qint64 position, qint64 total)
    {
        // Only every 100th row: position 250 shows nothing, 300 of 1000 shows " 30%"
        // (rightJustified pads to three characters). A zero total shows 100.
        if (position % 100 != 0)
            return;
        const qint64 percent = total > 0 ? position * 100 / total : 100;
        show(QString::number(percent).rightJustified(3) + QLatin1Char('%'));
        progress.processEvents();
        if (progress.cancelled()) {
            cancelled = true;
            seguir = false;
        }
    }

    void addError(const QString& table, qint64 position, const QString& description, const QString& argument = {})
    {
        // For example "Subcuentas(7) text - argument"; the argument part is left off when empty.
        QString row = table + QLatin1Char('(') + QString::number(position) + QStringLiteral(") ") + description;
        if (!argument.isEmpty())
            row += QStringLiteral(" - ") + argument;
        errors << row;
    }

    // Writes one unit inside a savepoint: all of it or, on an error, none of
    // it and an error row. An error that ended the transaction (full disk,
    // I/O error, no memory) stops the copy.
    bool guarded(const QString& table, qint64 position, const std::function<void()>& write)
    {
        // Unconvertible is rethrown as an Error inside the savepoint, so it is handled like any
        // failed write and rolls back only this unit.
        try {
            return inRecordSavepoint(
                dst,
                [&] {
                    try {
                        write();
                    } catch (const Unconvertible& u) {
                        throw Error(QStringLiteral("IMPORTAREMPRESA"),
                                    QStringLiteral("La cuenta ") + u.code
                                        + QStringLiteral(" no se puede convertir al nuevo P.G.C."));
                    }
                },
                [&](const Error& e) { addError(table, position, failureText(e)); });
        } catch (const Error& e) {
            // An Error reaching here stops the copy. If the transaction is still open its text is
            // reported; otherwise the transaction was closed by the database. Either way run rolls
            // back.
            failure = dst.inTransaction()
                          ? QStringLiteral("No se ha importado nada: ") + failureText(e) + QLatin1Char('.')
                          : QStringLiteral("La base de datos ha cerrado la transacción. No se ha importado nada.");
            seguir = false;
            return false;
        }
    }

    // Reads the source rows in order and hands each with its position.
    void eachRow(const QString& countSql, const QString& sql, const std::function<void(const Row&, qint64)>& handle)
    {
        // The count is taken first so tick can compute percentages; position numbers the rows from
        // 1, and error rows show it.
        const qint64 total = src.QueryValue(countSql).toInt();
        Statement rows(src, sql, {});
        qint64 position = 0;
        // A cancel seen by tick, or a stopping error, ends the loop before the next row.
        while (seguir && rows.step()) {
            ++position;
            handle(rows.row(), position);
            tick(position, total);
        }
    }

    void importarConfiguracion()
    {
        begin(QStringLiteral("Importando CONFIGURACION: "));
        QStringList columns = settingsColumns();
        // The settings columns plus PGC2008 in one row, in that order.
        const Row source = src.QueryRow(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(",PGC2008 FROM Config"));
        ValueList values(source.begin(), source.end());
        // A blank source PGC2008 is dropped so the destination keeps its own; otherwise the column
        // is added, so columns and values always line up.
        if (values.size() > columns.size() && values.last().toText().trimmed().isEmpty())
            values.removeLast();
        else
            columns << QStringLiteral("PGC2008");
        // The settings are one unit, numbered 1 in any error row.
        guarded(QStringLiteral("Config"), 1, [&] {
            // No WHERE clause: every Config row of the destination takes the source's values.
            dst.Execute(QStringLiteral("UPDATE Config SET ") + columns.join(QStringLiteral("=?,")) + QStringLiteral("=?"), values);
        });
        end();
    }

    void importarCuentas()
    {
        begin(QStringLiteral("Importando CUENTAS: "));
        // Never run while converting: run and itemsToRun skip this item then.
        eachRow(QStringLiteral("SELECT count(*) FROM Cuentas"), QStringLiteral("SELECT Codigo,Titulo,Tipo FROM Cuentas ORDER BY Codigo"),
                [&](const Row& r, qint64 position) {
                    guarded(QStringLiteral("Cuentas"), position, [&] {
                        // Update first; zero changed rows means the account is missing, so it is
                        // inserted with the same values.
                        dst.Execute(QStringLiteral("UPDATE Cuentas SET Titulo=?,Tipo=? WHERE Codigo=?"), {r[1], r[2], r[0]});
                        if (dst.Changes() == 0)
                            dst.Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES(?,?,?)"), {r[0], r[1], r[2]});
                    });
                });
        end();
    }

    void importarSubcuentas()
    {
        begin(QStringLiteral("Importando SUBCUENTAS: "));
        // Shift held as the item starts leaves the account-level subaccounts out.
        const bool skipAccountLevel = heldModifiers().testFlag(Qt::ShiftModifier);
        eachRow(QStringLiteral("SELECT count(*) FROM Subcuentas"),
                QStringLiteral("SELECT Codigo,Titulo,NIF,TipoNIF,RazonSocial,Domicilio,Poblacion,Provincia,CPostal,Pais,Tipo,"
                               "Ctrl347 FROM Subcuentas ORDER BY Codigo"),
                [&](const Row& r, qint64 position) {
                    // A code with no conversion row or no equivalent gives no target and the row
                    // is skipped silently, with no error row.
                    const auto target = convert(r[0].toText(), QString());
                    if (!target || target->trimmed().isEmpty())
                        return;
                    // Characters five to ten: "4300000000" is skipped, "4300000012" is copied.
                    if (skipAccountLevel && target->mid(4, 6) == QLatin1String("000000"))
                        return;
                    // Anything but exactly "S" is written as "N".
                    const Value ctrl347(r[11].toText() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N"));
                    guarded(QStringLiteral("Subcuentas"), position, [&] {
                        // An existing subaccount is updated only when not converting; while
                        // converting, several old codes can share one target and the first one's
                        // data stays.
                        const bool exists = dst.QueryValue(QStringLiteral("SELECT count(*) FROM Subcuentas WHERE Codigo=?"), {},
                                                           {Value(*target)})
                                                .toInt()
                                            > 0;
                        if (!exists) {
                            dst.Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,NIF,TipoNIF,RazonSocial,Domicilio,"
                                                       "Poblacion,Provincia,CPostal,Pais,Tipo,Ctrl347) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)"),
                                        {Value(*target), r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], ctrl347});
                        } else if (!request.convert) {
                            // A blank TipoNIF becomes 1 on update only; an insert takes the
                            // source's value as it is, and Pais is written only on insert.
                            const Value tipoNif = r[3].toText().trimmed().isEmpty() ? Value(1) : r[3];
                            dst.Execute(QStringLiteral("UPDATE Subcuentas SET Titulo=?,NIF=?,TipoNIF=?,RazonSocial=?,Domicilio=?,"
                                                       "Poblacion=?,Provincia=?,CPostal=?,Tipo=?,Ctrl347=? WHERE Codigo=?"),
                                        {r[1], r[2], tipoNif, r[4], r[5], r[6], r[7], r[8], r[10], ctrl347, Value(*target)});
                        }
                    });
                });
        end();
    }

    void importarConceptos()
    {
        begin(QStringLiteral("Importando CONCEPTOS y ESTADOS: "));
        // Each table counts its own rows, so the percentage covers one table at a time, with 50%
        // shown between them.
        for (const QString& table : {QStringLiteral("Conceptos"), QStringLiteral("Estados")}) {
            // A cancel during Conceptos leaves Estados out.
            if (!seguir)
                break;
            eachRow(QStringLiteral("SELECT count(*) FROM ") + table, QStringLiteral("SELECT Codigo,Descri FROM ") + table,
                    [&](const Row& r, qint64 position) {
                        guarded(table, position, [&] {
                            // Replaced by key: a code already in the destination takes the
                            // source's description.
                            dst.Execute(QStringLiteral("INSERT OR REPLACE INTO ") + table + QStringLiteral("(Codigo,Descri) VALUES(?,?)"),
                                        {r[0], r[1]});
                        });
                    });
            if (table == QLatin1String("Conceptos") && seguir)
                show(QStringLiteral(" 50%"));
        }
        end();
    }

    // Every column of the invoice and its cash-basis payments go with it:
    // without the regime keys, the cash-basis mark and the payments the
    // copy's returns would differ from the source's. "Registro", "CliProv",
    // "VentComp" and "Asiento" are given their new values, and the payments
    // follow the invoice's new key.
    void copyInvoice(const Row& line, const QString& newEntry)
    {
        // The invoice's columns come with the date of its operation and its
        // receipt code, in one reading.
        const books::ColumnMap<books::Invoice>& map = books::invoiceColumns();
        // Built once: rowid at 0, the map's columns from 1, then FechaOper and CSV, hence the two
        // offsets below.
        static const QString select = QStringLiteral("SELECT rowid,") + map.list()
                                      + QStringLiteral(",FechaOper,CSV FROM LibroIva WHERE FAsiento=? AND Asiento=? AND Apunte=?");
        const qsizetype fechaOper = map.size() + 1;
        const qsizetype csv = map.size() + 2;
        // A journal line may match several VAT rows; each is copied with the same new entry
        // number.
        for (const Row& stored : src.QueryArray(select, {line[0], line[1], line[2]})) {
            books::Invoice copied;
            map.read(copied, stored, 1);
            // Payments are read with the source key before Asiento and Registro are changed.
            copied.payments = sourceBooks.payments(copied.key());
            const bool issued = copied.tipo.toUpper() == QLatin1String("R");
            // Converted before the duplicate check, so the check compares destination codes.
            copied.cliProv = convertOrThrow(copied.cliProv);
            // An issued invoice is known by its date and number; a received
            // one by its supplier's too: either, already in the book, would
            // count twice in the VAT returns.
            if (dst.QueryValue(QStringLiteral("SELECT count(*) FROM LibroIva WHERE Tipo=? AND Fecha=? AND NumDoc=? AND "
                                              "(? OR CliProv=?)"),
                               {},
                               {Value(copied.tipo), Value(copied.fecha), Value(copied.numDoc), Value(issued),
                                Value(copied.cliProv)})
                    .toInt()
                > 0)
                throw Error(QStringLiteral("IMPORTAREMPRESA"),
                            QStringLiteral("la factura ") + copied.tipo + QLatin1Char(' ') + dateToText(copied.fecha)
                                + QLatin1Char(' ') + copied.numDoc + QStringLiteral(" ya existe en esta empresa"));
            // For an issued invoice the bound flag is true, so "(? OR CliProv=?)" matches any
            // supplier; a received one matches only with the same supplier.
            if (issued) {
                copied.registro = QString();
            } else {
                // Only the copy writes the book while it runs: read once, then counted.
                if (!highestRegistro)
                    highestRegistro =
                        dst.QueryValue(QStringLiteral("SELECT Max(Registro) FROM LibroIva")).toText().trimmed().toLongLong();
                // Numbered after the destination's highest: a maximum of 41 gives 42 next; a blank
                // maximum text reads as 0, so the first is 1.
                copied.registro = sixDigits(++*highestRegistro);
            }
            // A zero row id makes the insert add a new row rather than reuse the source's.
            copied.rowId = 0;
            copied.ventComp = convertOrThrow(copied.ventComp);
            copied.asiento = newEntry;
            // The operation date is not among the map's columns, so it is passed apart.
            books.insertCopiedInvoice(copied, stored[fechaOper].toDate());
            if (!stored[csv].toText().isEmpty())
                books.setReceiptCode(copied.rowId, stored[csv].toText());
        }
    }

    QString newEntryNumber(const QDate& date, const QString& sourceEntry)
    {
        // The source's entry 0 on its first day keeps number 000000 unless the destination already
        // has it on that date; a non-numeric source number also reads as 0.
        if (sourceEntry.toLongLong() == 0 && date == sourceFirstDay
            && dst.QueryValue(QStringLiteral("SELECT count(*) FROM Diario WHERE Fecha=? AND Asiento=?"), {},
                              {Value(date), Value(kZeroEntry)})
                       .toInt()
                   == 0)
            return kZeroEntry;
        // Only the copy adds entries while it runs: a date's highest number
        // is read once, then counted.
        auto highest = highestEntry.find(date);
        if (highest == highestEntry.end())
            highest = highestEntry.insert(date, books.nextEntryNumber(date).toLongLong() - 1);
        const QString number = books::checkedEntryNumber(*highest + 1, date);
        // Counted only after checkedEntryNumber returned, so a throw leaves the count as it was.
        ++*highest;
        return number;
    }

    // Lines with the same date and source entry number, in order, form one entry: it gets a
    // savepoint, a new number and one edit; any failure in it rolls back the whole entry and
    // leaves one error row.
    void importarDiario()
    {
        begin(QStringLiteral("Importando DIARIO y LIBRO DE IVA: "));
        show(QStringLiteral("0%"));
        // Entries of another year are not copied; the item still ends normally with one error row.
        if (sourceFirstDay != destination.firstDay()) {
            errors << QStringLiteral("Las empresas son de ejercicios distintos. No se ha importado el diario.");
            end();
            return;
        }
        const qint64 total = src.QueryValue(QStringLiteral("SELECT count(*) FROM Diario")).toInt();
        Statement rows(src,
                       QStringLiteral("SELECT Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber,Punteo,Enlace,Ctrl347,NumDoc "
                                      "FROM Diario ORDER BY Fecha,Asiento,Apunte"),
                       {});
        QDate entryDate;
        QString entrySource;
        QString entryTarget;
        bool entryOpen = false;
        bool entryFailed = false;
        QString lastInvoice;
        // Each entry's lines go through one edit, inside the entry's savepoint.
        books::EntryRun edits(books, books::BalancePolicy::AsRead);
        // A failed entry was already rolled back and released by failEntry, so only the open flag
        // is cleared.
        auto closeEntry = [&] {
            if (!entryOpen)
                return;
            entryOpen = false;
            if (entryFailed)
                return;
            edits.finish();
            dst.Execute(QStringLiteral("RELEASE CopyEntry"));
        };
        // The row names the entry left out and why, never the statement.
        auto failEntry = [&](qint64 position, const QString& reason) {
            addError(QStringLiteral("Diario"), position,
                     QStringLiteral("El asiento ") + dateToText(entryDate) + QLatin1Char(' ') + entrySource
                         + QStringLiteral(" no se ha importado: ") + reason + QLatin1Char('.'));
            // Later lines of this entry are skipped until the date or the source entry number
            // changes.
            entryFailed = true;
            // What the entry took is given back: its number, a register number.
            highestEntry.remove(entryDate);
            highestRegistro.reset();
            // With no transaction there is no savepoint to roll back to: the edit is dropped and
            // the copy stops.
            if (!dst.inTransaction()) {
                edits.abandon();
                failure = QStringLiteral("La base de datos ha cerrado la transacción. No se ha importado nada.");
                seguir = false;
                return;
            }
            // ROLLBACK TO keeps the savepoint in SQLite; the RELEASE that follows removes it.
            dst.Execute(QStringLiteral("ROLLBACK TO CopyEntry"));
            dst.Execute(QStringLiteral("RELEASE CopyEntry"));
            edits.abandon();
        };
        qint64 position = 0;
        while (seguir && rows.step()) {
            ++position;
            const Row line = rows.row();
            const QDate date = line[0].toDate();
            const QString entry = line[1].toText();
            // A new entry starts at the first line or whenever the date or the source entry number
            // changes.
            if (!entryOpen || date != entryDate || entry != entrySource) {
                if (entryOpen)
                    closeEntry();
                entryDate = date;
                entrySource = entry;
                entryFailed = false;
                lastInvoice.clear();
                try {
                    // The savepoint opens before the number is taken, so a failure in numbering is
                    // rolled back with the entry.
                    dst.Execute(QStringLiteral("SAVEPOINT CopyEntry"));
                    entryOpen = true;
                    entryTarget = newEntryNumber(date, entry);
                } catch (const Error& e) {
                    failEntry(position, failureText(e));
                }
            }
            if (!entryFailed) {
                try {
                    const QString enlace = line[9].toText();
                    const QString numDoc = line[11].toText();
                    // Only the invoice mark and its side go with the line: its bill and
                    // other links are not copied.
                    const QString link = enlace.trimmed().isEmpty()
                                             ? enlace
                                             : charAt(enlace, 0) + QLatin1Char(' ') + charAt(enlace, 2) + QLatin1Char(' ');
                    books::Line copied;
                    copied.apunte = line[2].toText();
                    copied.cuenta = convertOrThrow(line[3].toText());
                    copied.side = sideFromCode(line[4].toText());
                    copied.concepto = line[5].toText();
                    copied.debe = Amount::fromValue(line[6]);
                    copied.haber = Amount::fromValue(line[7]);
                    copied.tick = line[8].toText().left(1);
                    copied.enlace = link;
                    copied.numDoc = numDoc;
                    // Its 347 mark as stored there (blank, empty or "S").
                    edits.of({date, entryTarget}).add(copied, {sideCode(copied.side), copied.tick, line[10].toText()});
                    // An invoice line starts its enlace with "I" and has a NumDoc; the key of
                    // Julian day, source entry, side and NumDoc makes consecutive lines of one
                    // invoice copy it once.
                    if (enlace.startsWith(QLatin1Char('I'), Qt::CaseInsensitive) && !numDoc.trimmed().isEmpty()) {
                        const QString key = QString::number(date.toJulianDay()) + QLatin1Char('|') + entry + QLatin1Char('|')
                                            + charAt(enlace, 2) + QLatin1Char('|') + numDoc;
                        if (key != lastInvoice) {
                            // copyInvoice finds the VAT rows by the source line's date, entry and
                            // line numbers.
                            copyInvoice(line, entryTarget);
                            lastInvoice = key;
                        }
                    }
                } catch (const Error& e) {
                    // A database error or a duplicate invoice from copyInvoice fails the whole
                    // entry.
                    failEntry(position, failureText(e));
                } catch (const Unconvertible& u) {
                    failEntry(position, QStringLiteral("la cuenta ") + u.code + QStringLiteral(" no se puede convertir al nuevo P.G.C"));
                }
            }
            // Counted per line, across failed entries too.
            tick(position, total);
        }
        // A cancelled copy rolls back as a whole; the entry's savepoint goes with it.
        if (entryOpen && !entryFailed && seguir)
            closeEntry();
        else
            edits.finish();
        end();
    }

    void importarCartera()
    {
        // A bill is known by Tipo, Fecha, Numdoc and NEfecto: existing ones take the source's
        // values, otherwise a new bill is written.
        begin(QStringLiteral("Importando CARTERA: "));
        eachRow(QStringLiteral("SELECT count(*) FROM Cartera"),
                QStringLiteral("SELECT Tipo,Fecha,Numdoc,NEfecto,Vto,TipoEfecto,Sujeto,Banco,Concepto,Importe,Estado,Pagado "
                               "FROM Cartera ORDER BY Tipo,Fecha,Numdoc,NEfecto"),
                [&](const Row& r, qint64 position) {
                    guarded(QStringLiteral("Cartera"), position, [&] {
                        // Blank codes pass unchanged; an unconvertible one fails this bill only.
                        const QString sujeto = convertOrThrow(r[6].toText());
                        const QString banco = convertOrThrow(r[7].toText());
                        // The bill's line and remittance stay the destination's.
                        auto copyInto = [&](books::Bill& bill) {
                            bill.vto = r[4].toDate();
                            bill.tipoEfecto = r[5].toText();
                            bill.sujeto = sujeto;
                            bill.banco = banco;
                            bill.concepto = r[8].toText();
                            bill.importe = Amount::fromValue(r[9]);
                            bill.estado = r[10].toText();
                            bill.pagado = r[11].toText();
                        };
                        const QList<Row> stored = dst.QueryArray(
                            QStringLiteral("SELECT rowid FROM Cartera WHERE Tipo=? AND Fecha=? AND Numdoc=? AND NEfecto=?"),
                            {r[0], r[1], r[2], r[3]});
                        // Each destination bill with that key is read and written back through the
                        // books with the source's values.
                        for (const Row& id : stored) {
                            std::optional<books::Bill> bill = books.bill(id.value(0).toInt());
                            copyInto(*bill);
                            books.writeBill(*bill);
                        }
                        // No match: a new bill with the source's key fields plus the copied
                        // values.
                        if (stored.isEmpty()) {
                            books::Bill bill;
                            bill.tipo = r[0].toText();
                            bill.fecha = r[1].toDate();
                            bill.numDoc = r[2].toText();
                            bill.nEfecto = r[3].toText();
                            copyInto(bill);
                            books.writeBill(bill);
                        }
                    });
                });
        end();
    }

    // Each asset is updated by its converted code or inserted, then its depreciation schedule is
    // copied, all in one savepoint.
    void importarInmovilizado()
    {
        begin(QStringLiteral("Importando INMOVILIZADO: "));
        const QStringList columns = names({"CtaAmortizacion", "CtaGasto", "Proveedor", "Descripcion", "FechaAdquisicion", "NFactura",
                                           "ValorAdquisicion", "ValorInicial", "ValorResidual", "Periodo", "FechaInicio",
                                           "Acumulado", "Pendiente"});
        eachRow(QStringLiteral("SELECT count(*) FROM Inmovilizado"),
                QStringLiteral("SELECT CtaInmovilizado,") + columns.join(QLatin1Char(','))
                    + QStringLiteral(" FROM Inmovilizado ORDER BY CtaInmovilizado"),
                [&](const Row& r, qint64 position) {
                    guarded(QStringLiteral("Inmovilizado"), position, [&] {
                        const QString code = convertOrThrow(r[0].toText());
                        // Values follow the columns' order; the three account columns are
                        // converted and the three value columns rounded to cents with money.
                        ValueList values = {Value(convertOrThrow(r[1].toText())), Value(convertOrThrow(r[2].toText())),
                                            Value(convertOrThrow(r[3].toText())), r[4], r[5], r[6], money(r[7]), money(r[8]),
                                            money(r[9]), r[10], r[11], r[12], r[13]};
                        dst.Execute(updateStatement(QStringLiteral("Inmovilizado"), columns, QStringLiteral("CtaInmovilizado")),
                                    values + ValueList{Value(code)});
                        // Zero changed rows means no asset with that code, so one is inserted with
                        // the code first.
                        if (dst.Changes() == 0)
                            dst.Execute(insertStatement(QStringLiteral("Inmovilizado"), QStringList{QStringLiteral("CtaInmovilizado")} + columns),
                                        ValueList{Value(code)} + values);
                        QList<books::Books::CopiedPeriod> periods;
                        // The schedule is read by the source code and written under the converted
                        // one.
                        for (const Row& s : src.QueryArray(
                                 QStringLiteral("SELECT Periodo,Fecha,Asiento,Apunte,Cuota,Amortizado FROM Amortizaciones "
                                                "WHERE CtaInmovilizado=? ORDER BY Periodo"),
                                 {r[0]}))
                            periods << books::Books::CopiedPeriod{{code, int(s[0].toInt()), s[1].toDate(), s[2].toText(),
                                                                   s[3].toText(), Amount::fromValue(s[5])},
                                                                  Amount::fromValue(s[4])};
                        books.copyDepreciationSchedule(code, periods);
                    });
                });
        end();
    }

    void importarInmuebles()
    {
        // Properties are copied with their codes unchanged, by update or else insert.
        begin(QStringLiteral("Importando INMUEBLES: "));
        const QStringList columns =
            names({"Descripcion", "SituInmueble", "RefCatastral", "TipoVia", "NombreVia", "TipoNum", "NumeroDirec", "ModNumero",
                   "Bloque", "Portal", "Escalera", "Planta", "Puerta", "Complemento", "CMunicipio", "Municipio", "CPostal",
                   "Localidad", "Provincia"});
        eachRow(QStringLiteral("SELECT count(*) FROM Inmuebles"),
                QStringLiteral("SELECT Codigo,") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM Inmuebles ORDER BY Codigo"),
                [&](const Row& r, qint64 position) {
                    guarded(QStringLiteral("Inmuebles"), position, [&] {
                        // The row read is Codigo then the columns, so dropping its first value
                        // gives the update's values and the whole row fits the insert.
                        const ValueList values = r.mid(1);
                        dst.Execute(updateStatement(QStringLiteral("Inmuebles"), columns, QStringLiteral("Codigo")),
                                    values + ValueList{r[0]});
                        if (dst.Changes() == 0)
                            dst.Execute(insertStatement(QStringLiteral("Inmuebles"), QStringList{QStringLiteral("Codigo")} + columns), r);
                    });
                });
        end();
    }
};

void writeCopyErrors(ListingSink& sink, const ListingHeading& heading, const QStringList& errors, Progress& progress)
{
    // Two columns: a running number from 1 and the error text.
    sink.setHeading(heading);
    sink.AddColumn(QStringLiteral("#"), QStringLiteral("N"), Value(7), Value(0), QStringLiteral("@E 999,999"), QStringLiteral("R"));
    sink.AddColumn(QStringLiteral("Descripción"), QStringLiteral("C"), Value(100), {}, {}, QStringLiteral("L"));
    progress.setMaximum(errors.size());
    for (qsizetype i = 0; i < errors.size(); ++i) {
        // Progress is stepped every 100 rows; a false step, such as a cancel, ends the list early.
        if (i % 100 == 0 && !progress.step(i))
            break;
        sink.AddRow({Value(qint64(i + 1)), Value(errors[i])});
    }
    sink.AddRow();
}

// Holds references: both companies and the progress must outlive the copier.
CompanyCopier::CompanyCopier(TEMPRESA& destination, TEMPRESA& source, Progress& progress)
    : destination_(destination), source_(source), progress_(progress)
{
}

CompanyCopier::~CompanyCopier() = default;

// Empty when the source's schema version matches this program's; otherwise the text that refuses
// the copy.
QString CompanyCopier::versionProblem() const
{
    const int version = source_.settings().versionDb;
    if (version == kSchemaVersion)
        return {};
    // A newer file may hold columns and rules this program does not know:
    // copied as far as this program reads it, it would lose them unseen.
    if (version > kSchemaVersion)
        return QStringLiteral("La empresa ") + source_.code().trimmed()
               + QStringLiteral(" fue creada con una versión posterior de Lodrix.\r\n\r\nDebe actualizar el programa "
                                "antes de importar sus datos.");
    // An older source must be brought up to date by opening it first.
    return QStringLiteral("La empresa ") + source_.code().trimmed()
           + QStringLiteral(" fue creada con una versión anterior de Lodrix.\r\n\r\nDebe actualizarla antes de importar, usando "
                            "la opción de 'Abrir empresa'.");
}

bool CompanyCopier::conversionApplies(const CopyRequest& request) const
{
    // Only items that read account codes count; the accounts item is not among them.
    const bool converting = request.items[int(CopyItem::Subcuentas)] || request.items[int(CopyItem::Diario)]
                            || request.items[int(CopyItem::Cartera)] || request.items[int(CopyItem::Inmovilizado)];
    // Applies only when the source has no plan set and the destination has one.
    return converting && source_.settings().plan.isEmpty()
           && !destination_.settings().plan.isEmpty();
}

QString CompanyCopier::sourceStamp() const
{
    // The source's Config stamp, trimmed; run records it and repeatQuestion matches it.
    return source_.database()->QueryValue(QStringLiteral("SELECT Sello FROM Config")).toText().trimmed();
}

// The source's entries spread over its journal, one from each stretch of
// its dates: a copy that took the journal left them all, and a company that
// only began as a copy on disk of the source holds few of them. A journal
// without entries tells nothing: the stamp decides.
bool CompanyCopier::sourceEntriesCopied() const
{
    // Twelve dates spread over the source's range: with 365 days, sample 1 starts 30 days in and
    // sample 11 starts 334 days in.
    constexpr int kSampled = 12;
    SqliteDataSource& src = *source_.database();
    SqliteDataSource& dst = *destination_.database();
    const Row range = src.QueryRow(QStringLiteral("SELECT Min(Fecha),Max(Fecha) FROM Diario"));
    // A source journal with no dates returns true, so the stamp alone decides.
    if (range.value(0).isNil())
        return true;
    const qint64 first = range.value(0).toInt();
    const qint64 days = range.value(1).toInt() - first + 1;
    // What a copy keeps of each line, in the entry's line order (the account
    // may have been converted to the 2008 plan).
    const QString lineText = QStringLiteral("IfNull(Apunte,'')||'|'||IfNull(DH,'')||'|'||IfNull(Concepto,'')||'|'||%1||'|'||%2||'|'||"
                                                "IfNull(NumDoc,'')")
                                 .arg(journalSumsCentsExpression(QStringLiteral("Debe")),
                                      journalSumsCentsExpression(QStringLiteral("Haber")));
    const QString signature = QStringLiteral("SELECT group_concat(t,'/') FROM (SELECT ") + lineText
                              + QStringLiteral(" AS t FROM Diario WHERE Fecha=? AND Asiento=? ORDER BY Apunte)");
    for (int k = 0; k < kSampled; ++k) {
        // The sample date is never past the last date, so an entry is always found.
        const Row entry = src.QueryRow(QStringLiteral("SELECT Fecha,Asiento FROM Diario WHERE Fecha>=? ORDER BY "
                                                      "Fecha,Asiento,Apunte LIMIT 1"),
                                       {Value(first + k * days / kSampled)});
        const Row firstLine = src.QueryRow(QStringLiteral("SELECT ") + lineText + QStringLiteral(" FROM Diario WHERE "
                                                                                              "Fecha=? AND Asiento=? "
                                                                                              "ORDER BY Apunte LIMIT 1"),
                                           {entry.value(0), entry.value(1)});
        // The whole entry's lines, in line order, joined with '/'.
        const QString wanted = src.QueryValue(signature, {}, {entry.value(0), entry.value(1)}).toText();
        // Only the entries of that date whose first line is the same are read whole.
        for (const Row& there : dst.QueryArray(QStringLiteral("SELECT DISTINCT Asiento FROM Diario WHERE Fecha=? AND ")
                                                   + lineText + QStringLiteral("=?"),
                                               {entry.value(0), firstLine.value(0)}))
            if (dst.QueryValue(signature, {}, {entry.value(0), there.value(0)}).toText() == wanted)
                return true;
    }
    return false;
}

QString CompanyCopier::repeatQuestion(const CopyRequest& request) const
{
    // The items this request will really run, so a skipped accounts item is never asked about.
    const QList<int> items = itemsToRun(request);
    // The source is known by the stamp its data carries and its first day,
    // so the same data under another file code or company name is still
    // asked about. A company file copied on disk keeps the stamp of the one
    // it was copied from: when the earlier copy took the journal, the
    // source's entries tell whether it is the same company. A copy recorded
    // before the stamps is known by the source's code or name.
    const QString stamp = sourceStamp();
    // Earlier copies of a source with the same first day, newest first, matched by stamp or, for
    // unstamped rows, by code or name.
    const QList<Row> earlier = destination_.database()->QueryArray(
        QStringLiteral("SELECT Fecha,Tablas,IfNull(Sello,'')<>'' FROM ImportEmpresa WHERE Desde=? AND ((Sello<>'' AND "
                       "Sello=?) OR (IfNull(Sello,'')='' AND (Upper(Empresa)=Upper(?) OR Nombre=?))) "
                       "ORDER BY Fecha DESC,rowid DESC"),
        {Value(source_.firstDay()), Value(stamp), Value(source_.code().trimmed()), Value(source_.name().trimmed())});
    std::optional<bool> entriesCopied;  // read once, when asked
    for (const Row& r : earlier) {
        // Tablas holds item digits; this checks for the journal's digit.
        const bool tookJournal = r.value(1).toText().contains(QChar(u'1' + int(CopyItem::Diario)));
        // The third column tells whether the earlier row has a stamp.
        if (r.value(2).toBool() && tookJournal) {
            if (!entriesCopied)
                entriesCopied = sourceEntriesCopied();
            // A stamped journal copy whose sampled entries are missing here is taken as another
            // company and passed over.
            if (!*entriesCopied)
                continue;
        }
        QStringList repeated;
        for (int item : items)
            if (r.value(1).toText().contains(QChar(u'1' + item)))
                repeated << copyItemCaptions()[item];
        if (repeated.isEmpty())
            continue;
        // Fecha is stored with milliseconds, so the first 19 characters give the date and time.
        const QDateTime when = QDateTime::fromString(r.value(0).toText().left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        return QStringLiteral("Los datos de la empresa ") + source_.code().trimmed() + QStringLiteral(" del ejercicio ")
               + QString::number(source_.firstDay().year()) + QStringLiteral(" ya se importaron en esta empresa el ")
               + dateToText(when.date()) + QStringLiteral(" a las ") + when.time().toString(QStringLiteral("hh:mm"))
               + QStringLiteral(" (") + repeated.join(QStringLiteral(", "))
               + QStringLiteral(").\r\n\r\nSi los importa de nuevo, lo que ya se importó puede quedar duplicado."
                                "\r\n\r\n¿Desea importarlos de nuevo?");
    }
    // No earlier copy shares an item: nothing to ask.
    return {};
}

CopyOutcome CompanyCopier::run(const CopyRequest& request)
{
    // The outcome keeps its defaults for any part not reached.
    CopyOutcome outcome;
    // The right is checked again here: the window may have been open a while.
    if (!destination_.ACCEDER(QStringLiteral("ImportarEmpresa")) || !destination_.database() || !source_.database()) {
        outcome.failure = QStringLiteral("No tiene permiso para importar datos en la empresa ") + destination_.code().trimmed()
                          + QLatin1Char('.');
        return outcome;
    }
    // Refused here too, not only by the window: nothing of a source of
    // another version is copied.
    if (const QString problem = versionProblem(); !problem.isEmpty()) {
        outcome.failure = problem;
        return outcome;
    }
    // Asked before anything is written, never in the middle of the copy.
    if (!request.repeatConfirmed) {
        try {
            // When a question comes back, run returns before writing anything; the caller asks and
            // calls again with repeatConfirmed.
            outcome.question = repeatQuestion(request);
        } catch (const Error& e) {
            outcome.failure = QStringLiteral("No se ha importado nada: ") + failureText(e) + QLatin1Char('.');
            return outcome;
        }
        if (!outcome.question.isEmpty())
            return outcome;
    }
    Run run(destination_, source_, progress_, request);
    // Indexed by item number, in the same order as copyItemCaptions.
    static const char* const logTexts[kCopyItemCount] = {
        "Importar configuración desde empresa ", "Importar cuentas desde empresa ",    "Importar subcuentas desde empresa ",
        "Importar conceptos desde empresa ",     "Importar diario desde empresa ",     "Importar cartera desde empresa ",
        "Importar inmovilizado desde empresa ",  "Importar inmuebles desde empresa "};
    // The item methods, in item order, called through member pointers.
    const std::array<void (Run::*)(), kCopyItemCount> methods = {
        &Run::importarConfiguracion, &Run::importarCuentas,  &Run::importarSubcuentas,   &Run::importarConceptos,
        &Run::importarDiario,        &Run::importarCartera,  &Run::importarInmovilizado, &Run::importarInmuebles};
    try {
        // One read transaction: a workstation writing to the source meanwhile
        // cannot give a copy that is half before and half after its change.
        TempStoreInMemory savepointsInMemory(run.dst);
        ReadTransaction reading(run.src);
        // Reads the source before the destination's write begins; in SQLite a deferred
        // transaction's snapshot starts with its first read.
        run.src.QueryValue(QStringLiteral("SELECT count(*) FROM Config"));
        // committed reflects whether the lambda's Commit took effect; RollBack and throws leave
        // nothing written.
        outcome.committed = inWriteTransactionOrRollBack(run.dst, [&] {
            for (int item = 0; item < kCopyItemCount; ++item) {
                // Once stopped, later items are skipped.
                if (!request.items[item] || (item > 0 && !run.seguir))
                    continue;
                if (item == int(CopyItem::Cuentas) && request.convert)
                    continue;
                try {
                    run.destination.SAVELOG(QString::fromUtf8(logTexts[item]) + run.sourceFile);
                    (run.*methods[item])();
                } catch (const Error& e) {
                    // An error outside the rows' savepoints leaves one row under the item's
                    // caption, numbered 0; later items still run unless the transaction closed.
                    run.addError(copyItemCaptions()[item], 0, failureText(e));
                    if (!run.dst.inTransaction()) {
                        run.failure =
                            QStringLiteral("La base de datos ha cerrado la transacción. No se ha importado nada.");
                        run.seguir = false;
                    }
                    // An item that threw after begin gets its label line closed here.
                    if (!run.title.isEmpty())
                        run.end();
                }
            }
            // A cancel or a stopping error rolls everything back; error rows alone do not.
            if (!run.seguir || !run.dst.inTransaction())
                return WriteEnd::RollBack;
            // Kept with the copy itself: a copy rolled back was never made.
            run.dst.Execute(QStringLiteral("INSERT INTO ImportEmpresa(Fecha,Empresa,Nombre,Ejercicio,Desde,Hasta,"
                                           "Tablas,Sello) VALUES(?,?,?,?,?,?,?,?)"),
                            {Value(currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))),
                             Value(source_.code().trimmed()), Value(source_.name().trimmed()),
                             Value(source_.firstDay().year()), Value(source_.firstDay()), Value(source_.lastDay()),
                             Value(itemDigits(itemsToRun(request))), Value(sourceStamp())});
            // A commit with error rows keeps every unit that succeeded.
            return WriteEnd::Commit;
        });
    } catch (const Error& e) {
        // An error from the transaction itself, as it begins or ends.
        run.failure = QStringLiteral("No se ha importado nada: ") + failureText(e) + QLatin1Char('.');
    }
    // The outcome takes Run's state, including a failure set while rows ran.
    outcome.cancelled = run.cancelled;
    outcome.failure = run.failure;
    outcome.errors = run.errors;
    outcome.progressText = run.text;
    return outcome;
}

}  // namespace lodrix
