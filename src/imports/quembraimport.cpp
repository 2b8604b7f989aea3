/*
 * Imports one Quembra company into the open company. run() first has the outside exporter write
 * four table dumps into the company's folder, then runs seven steps in a fixed order inside
 * runSteps, each announced by step() with a percentage line. The chart of accounts comes from the
 * sample company, and cuentas() fills natures_, which subcuentas() needs in order to give each
 * subaccount its nature; so cuentas() must run first. The other steps read the dumps through
 * readDump() or read the concepts file in fixed records, and each record's write sits in its own
 * savepoint. lSeguir, latched false by keepGoing() on cancel, stops the remaining steps.
 */
#include "imports/quembraimport.h"

#include "books/books.h"
#include "books/entryrun.h"
#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/transactionguard.h"
#include "core/tsqlitedatasource.h"
#include "core/utilfuncs.h"
#include "platform/commandrunner.h"
#include "platform/databasewords.h"
#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace lodrix {

namespace {

// Progress is shown and cancel is checked once every this many records, rows or items.
constexpr int kTick = 100;

// The sample company's name as companyFileExists and companyFile take it.
const QString kSample = QStringLiteral("---");

// Entry and line numbers are stored as CEROS makes them with width 6.
QString sixDigits(int n)
{
    return CEROS(Value(qint64(n)), 6);
}

}  // namespace

std::unique_ptr<SqliteDataSource> connectSampleCompany()
{
    // Connecting to a missing file would create it.
    if (!companyFileExists(kSample))
        return nullptr;
    auto db = std::make_unique<TSQLITEDATASOURCE>();
    // CONNECT and the probe below may throw Error; any such throw gives none rather than a
    // half-usable connection.
    try {
        if (!db->CONNECT(companyFile(kSample)))
            return nullptr;
        // A probe: the result is dropped, but it throws when the file is not a readable database
        // with a Cuentas table.
        db->QueryValue(QStringLiteral("SELECT count(*) FROM Cuentas"));
    } catch (const Error&) {
        return nullptr;
    }
    return db;
}

QString QuembraImporter::companyNumber(const QString& masterPath)
{
    // completeBaseName drops the last suffix only, so "/q/EMP12.DAT" gives "EMP12", then "12"; a
    // base name of one character is returned whole.
    return QFileInfo(masterPath).completeBaseName().right(2);
}

QString QuembraImporter::findFile(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // Hidden files count too, and the first entry equal to the name ignoring case wins.
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    // This path may not exist; callers find that out when their open fails.
    return dir.filePath(name);
}

QuembraImporter::QuembraImporter(TEMPRESA& company, SqliteDataSource& sample, const QString& masterPath,
                                 const QDate& dFecha, bool convert, QuembraMonitor& monitor)
    : CompanyImport(company, monitor),
      sample_(sample),
      folder_(QFileInfo(masterPath).absolutePath()),
      number_(companyNumber(masterPath)),
      dFecha_(dFecha),
      convert_(convert)
{
}

QuembraImporter::~QuembraImporter() = default;

void QuembraImporter::percent(qint64 done, qint64 total)
{
    // For example, 250 of 1000 gives 25. A total of 0 divides by 1, and the result is capped at
    // 100 when done runs past total.
    const qint64 p = std::min<qint64>(100, done * 100 / std::max<qint64>(1, total));
    // Padded to three characters, so the figure lines up with the "  0%" and "100%" that step()
    // writes.
    setLine(title_ + QString::number(p).rightJustified(3, u' ') + QLatin1Char('%'));
}

bool QuembraImporter::keepGoing()
{
    // Once cancelled, the flag stays false and the monitor is no longer asked.
    if (lSeguir && !monitor_.keepGoing())
        lSeguir = false;
    return lSeguir;
}

void QuembraImporter::addError(const QString& description, const QString& statement)
{
    addErrorRow(description, {}, statement);
}

void QuembraImporter::addTableError(const QString& place, const Error& e)
{
    // Unlike addError, this appends a plain text to aError, with no separate place column.
    aError << place + QStringLiteral(") ") + databaseErrorText(e)
                  + (e.statement().isEmpty() ? QString() : QStringLiteral(" - ") + e.statement());
}

void QuembraImporter::addDumpError(const QString& description, const QString& file, qint64 offset)
{
    // The place reads as the dump's file name and the byte where the item began, e.g. "X.$$$ (byte
    // 1234)".
    addErrorRow(description, QFileInfo(file).fileName() + QStringLiteral(" (byte ") + QString::number(offset) + QLatin1Char(')'),
                {});
}

bool QuembraImporter::exportTables()
{
    lines_ << QStringLiteral("Extrayendo datos de Quembra...");
    monitor_.progress(progressText());
    // The utility is run once per table, then told to stop; it writes the
    // dumps into the company's folder, named as the batch of the product's
    // own procedure named them.
    QList<QStringList> runs;
    // Each -SAVE run gets the table's .CTB file, found ignoring case, and a relative output name
    // that the utility writes in folder_, its working folder.
    for (QuembraTable t : {QuembraTable::Cuenta, QuembraTable::Apunte, QuembraTable::Dativa, QuembraTable::Cartef}) {
        const QString table = quembraTableName(t) + number_;
        runs << QStringList{QStringLiteral("-SAVE"), findFile(folder_, table + QStringLiteral(".CTB")),
                            table + QStringLiteral(".$$$")};
    }
    // The stop run comes last, after all four tables are saved.
    runs << QStringList{QStringLiteral("-STOP")};
    for (const QStringList& arguments : std::as_const(runs)) {
        // Passing keepGoing lets a cancel interrupt a long run.
        const auto outcome = commandRunner().run({exporter_, arguments, folder_}, [this] { return keepGoing(); });
        // Only a cancel aborts. Any other failed run goes on, and the steps read whatever dumps
        // are already in the folder.
        if (outcome.result == CommandRunner::Result::Cancelled || !lSeguir) {
            lSeguir = false;
            return false;
        }
    }
    // Completes the line added at the start of this method.
    lines_.last() += QStringLiteral(" Ok.");
    lines_ << QString();
    monitor_.progress(progressText());
    return true;
}

bool QuembraImporter::step(const QString& title)
{
    // Once cancelled, every later step is skipped.
    if (!lSeguir)
        return false;
    // Marks the previous step's line as done before the new title replaces title_.
    if (!title_.isEmpty())
        setLine(title_ + QStringLiteral("100%"));
    title_ = title;
    // Keeps one blank line between this step and earlier output, without doubling a blank line
    // already there.
    if (!lines_.isEmpty() && !lines_.last().isEmpty())
        lines_ << QString();
    setLine(title_ + QStringLiteral("  0%"));
    return true;
}

QuembraImporter::Outcome QuembraImporter::run()
{
    // The outside program runs before the write transaction begins: the
    // company file is not held while it runs, however long it takes.
    if (!exportTables())
        return finish(true);
    return runSteps(QStringLiteral("Importar desde Quembra empresa ") + number_, [this] {
        using StepFn = void (QuembraImporter::*)();
        // The order matters: cuentas fills natures_, which subcuentas reads.
        const QList<QPair<QString, StepFn>> steps = {
            {QStringLiteral("Importando CONFIGURACION: "), &QuembraImporter::config},
            {QStringLiteral("Importando CUENTAS: "), &QuembraImporter::cuentas},
            {QStringLiteral("Importando SUBCUENTAS: "), &QuembraImporter::subcuentas},
            {QStringLiteral("Importando DIARIO: "), &QuembraImporter::diario},
            {QStringLiteral("Importando LIBRO DE IVA: "), &QuembraImporter::libroIva},
            {QStringLiteral("Importando CARTERA: "), &QuembraImporter::cartera},
            {QStringLiteral("Importando CONCEPTOS y ESTADOS: "), &QuembraImporter::conceptosEstados}};
        for (const auto& [title, fn] : steps)
            if (step(title))
                (this->*fn)();
        // The last step gets its 100% only when the run was not cancelled.
        if (lSeguir)
            setLine(title_ + QStringLiteral("100%"));
    });
}

// Each record in its own savepoint: a failure is an error row, nothing of
// the record stays, and the import goes on.
#define LODRIX_RECORD_GUARD(...)                                            \
    inRecordSavepoint(                                                      \
        *company_.database(), [&] { __VA_ARGS__ },                          \
        [&](const Error& e) { addError(databaseErrorText(e), e.statement()); });

// Fecha is written as null when no valid fiscal-year date was given.
void QuembraImporter::config()
{
    // The text import reads the product's own text exports of subaccounts
    // and journal with these.
    LODRIX_RECORD_GUARD({
        company_.database()->Execute(
            QStringLiteral("UPDATE Config SET Fecha=?,FSubcue=?,FDiario=?,FormatoDOS=?,FormatoDatos=?,Separ=?"),
            {dFecha_.isValid() ? Value(dFecha_) : Value(), Value(QStringLiteral("CUENTAS.TXT")),
             Value(QStringLiteral("DIARIO.TXT")), Value(QStringLiteral("S")), Value(qint64(1)),
             Value(QStringLiteral(","))});
    })
}

void QuembraImporter::cuentas()
{
    // The chart is taken from the sample company, not from the dumps.
    const QList<Row> rows =
        sample_.QueryArray(QStringLiteral("SELECT Codigo,Titulo,Tipo FROM Cuentas ORDER BY Codigo"));
    qint64 n = 0;
    for (const Row& r : rows) {
        ++n;
        const QString code = r.value(0).toText();
        // Recorded before the insert, so a nature is known for subaccounts even when this row's
        // insert fails.
        natures_.insert(code, r.value(2).toText());
        inRecordSavepoint(
            *company_.database(),
            [&] {
                company_.database()->Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES(?,?,?)"),
                                            {r.value(0), r.value(1), r.value(2)});
            },
            [&](const Error& e) { addTableError(QStringLiteral("Cuentas(") + QString::number(n), e); });
        if (n % kTick == 0) {
            percent(n, rows.size());
            if (!keepGoing())
                return;
        }
    }
}

template <typename Take>
void QuembraImporter::readDump(QuembraTable table, Take take)
{
    const QString path = findFile(folder_, quembraTableName(table) + number_ + QStringLiteral(".$$$"));
    QFile file(path);
    // A dump the export did not write leaves its step empty.
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Progress for dumps is measured in bytes read against the file size.
    const qint64 size = file.size();
    const int length = quembraRecordLength(table);
    QuembraDumpReader reader(file, length);
    qint64 n = 0;
    // The loop ends only on End; each other item is handled and then the next one is read.
    for (auto item = reader.next(); item != QuembraDumpReader::Item::End; item = reader.next()) {
        switch (item) {
        case QuembraDumpReader::Item::Record: {
            QString why;
            // A take that fails with an empty reason adds no row; one that refuses with a reason
            // gets a row at the record's offset.
            if (!take(reader.record(), why) && !why.isEmpty())
                addDumpError(why, path, reader.offset());
            break;
        }
        case QuembraDumpReader::Item::WrongLength:
            addDumpError(
                QStringLiteral("Registro de %1 bytes; se esperaban %2.").arg(reader.declaredLength()).arg(length), path,
                reader.offset());
            break;
        // Covers Damaged, since End never enters the loop.
        default:
            addDumpError(QStringLiteral("Línea dañada del volcado."), path, reader.offset());
            break;
        }
        // n counts every item, including damaged and wrong-length ones, so cancel is checked even
        // in a dump with no good records.
        if (++n % kTick == 0) {
            percent(reader.bytesRead(), size);
            if (!keepGoing())
                return;
        }
    }
}

void QuembraImporter::subcuentas()
{
    readDump(QuembraTable::Cuenta, [this](QByteArrayView record, QString& why) {
        const auto s = decodeQuembraSubcuenta(record, &why);
        if (!s)
            return false;
        QString nature;
        // The nature comes from the longest known prefix: "43000001" tries "4300", then "430",
        // then "43".
        for (int digits : {4, 3, 2}) {
            const auto it = natures_.constFind(s->codigo.left(digits));
            // The size check keeps a short code from matching a longer prefix; "43" can only match
            // at 2 digits.
            if (s->codigo.size() >= digits && it != natures_.constEnd()) {
                nature = *it;
                break;
            }
        }
        if (nature.isEmpty()) {
            aError << QStringLiteral("Subcuentas(") + s->codigo + QStringLiteral(") No existe la cuenta.");
            // Returns true so the record gets no second error as a dump fault.
            return true;
        }
        // Ctrl347 is "S" only when the first three digits are one of these, so "43000001" gets "S"
        // and "57200001" gets "N".
        static const QSet<QString> kMarked = {QStringLiteral("400"), QStringLiteral("401"), QStringLiteral("430"),
                                              QStringLiteral("431")};
        inRecordSavepoint(
            *company_.database(),
            [&] {
                company_.database()->Execute(
                    QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,TipoNIF,NIF,Pais,Observaciones,Tipo,Ctrl347) "
                                   "VALUES(?,?,?,?,?,?,?,?)"),
                    {Value(s->codigo), Value(s->titulo), Value(qint64(s->tipoNif)), Value(s->nif), Value(s->pais),
                     Value(s->observaciones), Value(nature),
                     Value(kMarked.contains(s->codigo.left(3)) ? QStringLiteral("S") : QStringLiteral("N"))});
            },
            [&](const Error& e) { addTableError(QStringLiteral("Subcuentas(") + s->codigo, e); });
        return true;
    });
}

void QuembraImporter::diario()
{
    books::NoAudit audit;
    books::Books books(*company_.database(), audit);
    // All lines of one entry gather under its (date, number) key until finish().
    books::EntryRun entries(books, books::BalancePolicy::AsRead);
    readDump(QuembraTable::Apunte, [&](QByteArrayView record, QString& why) {
        const auto a = decodeQuembraApunte(record, convert_, &why);
        if (!a)
            return false;
        // Only an exact "D" is debit; any other side code, blank included, goes to haber.
        const bool debe = a->dh == QLatin1String("D");
        books::Line line;
        line.apunte = sixDigits(a->apunte);
        line.cuenta = a->cuenta;
        line.concepto = a->concepto;
        line.debe = debe ? a->importe : Amount();
        line.haber = debe ? Amount() : a->importe;
        line.enlace.clear();
        // The side and tick as the dump holds them.
        const books::LineCodes codes{a->dh, a->punteo, a->ctrl347 ? QStringLiteral("S") : QStringLiteral(" ")};
        // The entry's edit lies outside each line's savepoint, so that a line
        // refused leaves the others of its entry in it.
        books::EntryEdit& entry = entries.of({a->fecha, sixDigits(a->asiento)});
        LODRIX_RECORD_GUARD({ entry.add(line, codes); })
        return true;
    });
    // Runs also when a cancel made readDump return early, closing the entries gathered so far.
    entries.finish();
}

void QuembraImporter::libroIva()
{
    // Holds type and number of the invoices imported so far, so repeated numbers can be told
    // apart.
    QSet<QString> taken;  // type + number of the invoices imported so far
    int registro = 0;
    books::NoAudit audit;
    books::Books books(*company_.database(), audit);
    readDump(QuembraTable::Dativa, [&](QByteArrayView record, QString& why) {
        const auto v = decodeQuembraIva(record, convert_, &why);
        if (!v)
            return false;
        QString numDoc = v->numDoc;
        // A repeated number gets a letter: with "123" taken it becomes "123A", then "123B", and so
        // on. The search stops at "Z" even if that is taken too.
        if (taken.contains(v->tipo + u'|' + numDoc)) {
            numDoc += u'A';
            while (taken.contains(v->tipo + u'|' + numDoc) && numDoc.back() != u'Z')
                numDoc.back() = QChar(numDoc.back().unicode() + 1);
        }
        Amount iva = v->iva;
        Amount rec;
        // With a surcharge rate, VAT and surcharge are both worked out from the base and the
        // rates; otherwise the dump's VAT stands and there is no surcharge.
        if (v->tipoRec != 0) {
            iva = v->base.percent(v->tipoIva);
            rec = v->base.percent(v->tipoRec);
        }
        // Type "S" goes to the received book with its own register count; every other type goes to
        // the issued book with no register number.
        const bool received = v->tipo == QLatin1String("S");
        const QString asiento = sixDigits(v->asiento);
        const QString apunte = sixDigits(v->apunte);
        books::Invoice invoice;
        invoice.tipo = v->tipo;
        invoice.libro = received ? QStringLiteral("R") : QStringLiteral("E");
        invoice.fecha = v->fecha;
        invoice.numDoc = numDoc;
        // registro only grows after a successful write, so a refused invoice leaves no gap in the
        // register numbers.
        invoice.registro = received ? sixDigits(registro + 1) : QString();
        invoice.cliProv = v->cliProv;
        invoice.ventComp = v->ventComp;
        invoice.concepto = v->concepto;
        invoice.rates[0] = {v->base, Amount::fromDouble(v->tipoIva), Amount::fromDouble(v->tipoRec), iva, rec};
        invoice.base = v->base;
        invoice.iva = iva;
        invoice.recargo = rec;
        invoice.totalFact = v->base + iva + rec;
        const books::EntryKey entry{v->fecha, asiento};
        // The number is marked as taken only when the invoice is written, so a refused invoice
        // does not push the next one to a letter.
        LODRIX_RECORD_GUARD({
            books.placeInvoice(invoice, entry, apunte);
            books.setLink(entry, apunte, QStringLiteral("i ") + v->tipo + u' ', numDoc);
            taken.insert(v->tipo + u'|' + numDoc);
            if (received)
                ++registro;
        })
        return true;
    });
}

void QuembraImporter::cartera()
{
    qint64 counter = 0;
    books::NoAudit audit;
    books::Books books(*company_.database(), audit);
    readDump(QuembraTable::Cartef, [&](QByteArrayView record, QString& why) {
        const auto bill = decodeQuembraEfecto(record, convert_, &why);
        if (!bill)
            return false;
        // The counter grows for every decoded bill, even one whose write then fails, giving "1",
        // "2", and so on; the same number serves as document and bill number.
        const QString number = QString::number(++counter);
        // Not posted: no entry, no line.
        books::Bill b;
        b.tipo = bill->tipo;
        b.fecha = bill->fecha;
        b.numDoc = number;
        b.nEfecto = number;
        b.vto = bill->vto;
        b.tipoEfecto = bill->tipoEfecto;
        b.sujeto = bill->sujeto;
        b.banco = bill->banco;
        b.concepto = bill->concepto;
        b.importe = bill->importe;
        b.estado = bill->estado;
        LODRIX_RECORD_GUARD({ books.writeBill(b); })
        return true;
    });
}

void QuembraImporter::conceptosEstados()
{
    const QString path = findFile(folder_, QStringLiteral("QuembraARR.CFG"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const qint64 size = file.size();
    for (int index = 0;; ++index) {
        // Fixed 31-byte records: a shorter read, a trailing partial record or end of file ends the
        // loop.
        const QByteArray record = file.read(kQuembraArrRecord);
        if (record.size() < kQuembraArrRecord)
            break;
        const auto entry = quembraArrEntry(record, index);
        // The place is the record's start in bytes, e.g. index 3 gives byte 93.
        if (entry && !entry->error.isEmpty())
            addDumpError(entry->error, path, qint64(index) * kQuembraArrRecord);
        else if (entry)
            LODRIX_RECORD_GUARD({
                company_.database()->Execute(
                    QStringLiteral("INSERT INTO %1(Codigo,Descri) VALUES(?,?)")
                        .arg(entry->kind == QuembraArrEntry::Kind::Concepto ? QStringLiteral("Conceptos")
                                                                            : QStringLiteral("Estados")),
                    {Value(entry->codigo), Value(entry->descri)});
            })
        if ((index + 1) % kTick == 0) {
            // Progress here is the file position against the file size.
            percent(file.pos(), size);
            if (!keepGoing())
                return;
        }
    }
}

}  // namespace lodrix
