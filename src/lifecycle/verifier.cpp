/*
 * Checks a company's SQLite file in phases, gathers findings and corrects what it may. run() first
 * asks SQLite to check the file. Only when the file passes does it write the log line and run the
 * settings, chart, subaccount, journal and VAT-book phases, then completeChart, each later phase
 * only while seguir_ holds. Two stop tests share seguir_: go() before each row read through
 * rows(), and interruptCheck, installed as SQLite's progress handler, inside a long statement.
 * Corrections go through correct(), which lifts the handler, runs the fix in a write transaction
 * of its own, and returns the Mode that picks the finding's wording.
 */
#include "lifecycle/verifier.h"

#include "accounts/charts/pgc2008.h"
#include "accounts/validcta.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/transactionguard.h"
#include "platform/databasewords.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"

#include <sqlite3.h>

namespace lodrix {

namespace {

// SQLite virtual-machine steps between two looks at the cancel flag inside
// a long statement, and such looks between two turns of the event loop.
constexpr int kStepsPerCheck = 2000;
// With 2000 steps per check and 25 checks per turn, the event loop runs about once every 50,000
// virtual-machine steps of a long statement.
constexpr int kChecksPerEvents = 25;

// The title of an account the verification creates and the reference chart
// does not hold: the user sees where it came from and can name it.
const QString kCreatedTitle = QStringLiteral("Creada por la verificación");

}  // namespace

const QString Verifier::kLogLine = QStringLiteral("Verificar") + QString(39, u'.');

// corregir_ is on only when the caller asks and ACCEDER grants "Verificar"; codes_ is declared
// after db_, so db_ is already bound when codes_ takes it.
Verifier::Verifier(TEMPRESA& company, VerifyProgress& progress, bool corregir)
    : company_(company), db_(*company.database()), progress_(progress),
      corregir_(corregir && company.ACCEDER(QStringLiteral("Verificar"))),
      codes_(db_, company.settings().plan)
{
}

// The handler holds this, so it is removed here and SQLite cannot call interruptCheck on a
// destroyed Verifier; a null handle has nothing to detach from.
Verifier::~Verifier()
{
    if (db_.handle())
        sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr);
}

VerifyResult Verifier::run()
{
    // Reset on every call, so a run starts with no findings and no codes marked as already
    // reported.
    seguir_ = true;
    aError_.clear();
    reportedMissing_.clear();
    sqlite3_progress_handler(db_.handle(), kStepsPerCheck, &Verifier::interruptCheck, this);

    VerifyResult result;
    try {
        // Before anything is written: a repair, or even the log line, on a
        // damaged file can spread the damage.
        say(QStringLiteral("Comprobando la base de datos...\r\n"));
        if (const DatabaseDamage damage = checkDatabase(db_, true); damage.damaged) {
            result.damage = damage.reason();
            add(QStringLiteral("La base de datos está dañada: ") + result.damage);
        } else {
            company_.SAVELOG(kLogLine);
            say(QStringLiteral("Comprobando Plan Contable...\r\n"));
            checkSettings();
            // restoreChart_ comes from setRestoreChart before the run; the restore precedes
            // checkChart so the chart's check sees the accounts it brought back.
            if (restoreChart_)
                restoreChartAccounts();
            checkChart();
            if (seguir_) {
                say(QStringLiteral("Comprobando Subcuentas...\r\n"));
                checkSubaccounts();
            }
            if (seguir_) {
                say(QStringLiteral("Comprobando Diario...\r\n"));
                checkJournal();
            }
            if (seguir_) {
                say(QStringLiteral("Comprobando Libro de IVA...\r\n"));
                checkVatBooks();
            }
            // Last, so it sees what the corrections of the earlier phases created.
            if (seguir_)
                completeChart();
        }
    } catch (const Error& e) {
        // A statement stopped by the cancel only ends the run; any other
        // failure is named after what was found and written before it.
        if (seguir_) {
            result.failure = e;
            add(QStringLiteral("La verificación no ha podido terminar: ") + databaseErrorText(e));
        }
    }
    // Removed whether the run ended, was cancelled or threw an Error, so no handler is left
    // pointing at this between runs.
    sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr);
    result.findings = aError_;
    // A damaged file alone does not set interrupted: it is reported through result.damage and a
    // finding.
    result.interrupted = !seguir_ || result.failure.has_value();
    return result;
}

bool Verifier::go()
{
    if (!seguir_)
        return false;
    // checks_ is not reset by run, so events are processed on the 100th, 200th and later calls
    // counted across phases; the cancel is read on every call.
    if (++checks_ % 100 == 0)
        progress_.processEvents();
    if (progress_.cancelled())
        seguir_ = false;
    return seguir_;
}

// SQLite interrupts the statement when the handler returns non-zero; once seguir_ is false it
// answers 1 at once, without touching the event loop.
int Verifier::interruptCheck(void* self)
{
    auto* v = static_cast<Verifier*>(self);
    if (!v->seguir_)
        return 1;
    if (++v->ticks_ % kChecksPerEvents == 0)
        v->progress_.processEvents();
    if (v->progress_.cancelled())
        v->seguir_ = false;
    return v->seguir_ ? 0 : 1;
}

void Verifier::rows(const QString& sql, const ValueList& params, const std::function<void(const Statement&)>& each)
{
    Statement statement(db_, sql, params);
    // go() is tested before each step, so a cancel leaves the remaining rows unread. The callers
    // that correct gather their rows into lists first, so no write happens while this statement is
    // open.
    while (go() && statement.step())
        each(statement);
}

Verifier::Mode Verifier::correct(const std::function<void()>& fix)
{
    // Without corrections the fix is never run and the caller uses its plain wording.
    if (!corregir_)
        return Mode::Plain;
    // The cancel must not stop a correction halfway.
    sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr);
    // Any Error from the fix gives Failed, including one the fix throws itself to refuse; other
    // exception types are not caught here.
    Mode mode = Mode::Corrected;
    try {
        // A correction is written whole or not at all.
        inWriteTransaction(db_, fix);
    } catch (const Error&) {
        mode = Mode::Failed;
    }
    // Reinstalled for the reads that follow, with the same interval and the same this.
    sqlite3_progress_handler(db_.handle(), kStepsPerCheck, &Verifier::interruptCheck, this);
    return mode;
}

void Verifier::add(const QString& text, const QString& reference)
{
    aError_ << VerifyFinding{text, reference};
}

void Verifier::say(const QString& text)
{
    progress_.append(text);
}

void Verifier::CrearCuenta(const QString& code)
{
    // An empty code, or one longer than a subaccount's 10 characters, is ignored.
    if (code.isEmpty() || code.size() > 10)
        return;
    // Loaded on first need, in case no load has happened yet.
    if (!codes_.loaded())
        codes_.load();
    if (codes_.exists(code))
        return;
    // Without corrections a code still missing is reported once.
    if (reportedMissing_.contains(code))
        return;
    // Noted before the correction, so a code whose creation failed is neither tried nor reported
    // again in this run; completeChart skips it too.
    reportedMissing_.insert(code);
    switch (correct([&] { codes_.create(code, kCreatedTitle); })) {
    case Mode::Corrected:
        // Only a created code gets a reference: a 10-character code opens as a subaccount,
        // "4300000001" giving "S4300000001"; a shorter one opens as an account, "430" giving
        // "C430".
        add(missingAccountText(code, MissingAccountEnd::Created),
            (code.size() == 10 ? QStringLiteral("S") : QStringLiteral("C")) + code);
        break;
    case Mode::Failed:
        add(missingAccountText(code, MissingAccountEnd::Failed));
        break;
    case Mode::Plain:
        add(missingAccountText(code, MissingAccountEnd::Reported));
        break;
    }
}

void Verifier::completeChart()
{
    if (!corregir_)
        return;
    ChartCompletion completion;
    correct([&] { completion = createMissingAccounts(db_, company_.settings().plan, kCreatedTitle); });
    for (const QString& code : std::as_const(completion.created))
        add(missingAccountText(code, MissingAccountEnd::Created),
            (code.size() == 10 ? QStringLiteral("S") : QStringLiteral("C")) + code);
    // Codes that CrearCuenta already reported are not reported a second time as failed.
    for (const QString& code : std::as_const(completion.failed))
        if (!reportedMissing_.contains(code))
            add(missingAccountText(code, MissingAccountEnd::Failed));
}

void Verifier::checkChart()
{
    QList<AccountRow> accounts;
    // All accounts are read before the loop, so the UPDATEs below never run while this statement
    // is open; codes_ is loaded only afterwards.
    rows(QStringLiteral("SELECT Codigo,Tipo FROM Cuentas ORDER BY Codigo"),
         [&](const Statement& s) { accounts << AccountRow{s.value(0).toText(), s.value(1).toText()}; });
    codes_.load();

    for (qsizetype i = 0; i < accounts.size() && go(); ++i) {
        const AccountRow& account = accounts.at(i);
        const QString& code = account.code;
        // Only accounts the loaded chart holds are compared; a code with no chart row is not
        // checked for nature.
        if (const ChartRow* row = codes_.chartRow(code); row && row->nature != account.tipo) {
            const QString head = QStringLiteral("La cuenta ") + code;
            const QString change = account.tipo + QStringLiteral(" en vez de ") + row->nature;
            const QString nature = row->nature;
            switch (correct([&] {
                db_.Execute(QStringLiteral("UPDATE Cuentas SET Tipo=? WHERE Codigo=?"), {Value(nature), Value(code)});
                // Keeps codes_ in step with the file, so later look-ups see the corrected nature.
                codes_.noteNature(code, nature);
            })) {
            case Mode::Corrected:
                add(head + QStringLiteral(" tenía el tipo cambiado, ") + change + QStringLiteral(", y ha sido corregida"),
                    QStringLiteral("C") + code);
                break;
            case Mode::Failed:
                add(head + QStringLiteral(" tiene el tipo cambiado, ") + change
                        + QStringLiteral(", y no se ha podido corregir"),
                    QStringLiteral("C") + code);
                break;
            case Mode::Plain:
                add(head + QStringLiteral(" tiene el tipo cambiado, ") + change, QStringLiteral("C") + code);
                break;
            }
        }
        // From the second account on, the predecessor in code order and the current code go to
        // askedByAccount, and each code it returns goes to CrearCuenta.
        if (i > 0)
            for (const QString& asked : codes_.askedByAccount(accounts.at(i - 1).code, code))
                CrearCuenta(asked);
    }
}

void Verifier::checkSubaccounts()
{
    QList<AccountRow> subaccounts;
    rows(QStringLiteral("SELECT Codigo,Tipo FROM Subcuentas ORDER BY Codigo"),
         [&](const Statement& s) { subaccounts << AccountRow{s.value(0).toText(), s.value(1).toText()}; });
    for (qsizetype i = 0; i < subaccounts.size() && go(); ++i) {
        const AccountRow& sub = subaccounts.at(i);
        const QString& code = sub.code;
        // The nature comes from the chart row of the first four characters, else of the first
        // three: "4300000001" tries "4300", then "430".
        const ChartRow* row = codes_.chartRow(code.left(4));
        if (!row)
            row = codes_.chartRow(code.left(3));
        if (row && row->nature != sub.tipo) {
            const QString head = QStringLiteral("La subcuenta ") + code;
            const QString change = sub.tipo + QStringLiteral(" en vez de ") + row->nature;
            const QString nature = row->nature;
            switch (correct([&] {
                db_.Execute(QStringLiteral("UPDATE Subcuentas SET Tipo=? WHERE Codigo=?"),
                            {Value(nature), Value(code)});
            })) {
            case Mode::Corrected:
                add(head + QStringLiteral(" tenía el tipo cambiado, ") + change + QStringLiteral(", y ha sido corregida"),
                    QStringLiteral("S") + code);
                break;
            case Mode::Failed:
                add(head + QStringLiteral(" tiene el tipo cambiado, ") + change
                        + QStringLiteral(", y no se ha podido corregir"),
                    QStringLiteral("S") + code);
                break;
            case Mode::Plain:
                add(head + QStringLiteral(" tiene el tipo cambiado, ") + change, QStringLiteral("S") + code);
                break;
            }
        }
        // These codes are deleted with corrections; continue skips the digit test and the accounts
        // they would ask for.
        if (code.startsWith(QStringLiteral("EUR"))) {
            switch (correct([&] {
                db_.Execute(QStringLiteral("DELETE FROM Subcuentas WHERE Codigo=?"), {Value(code)});
                codes_.noteRemoved(code);
            })) {
            // The finding carries no reference, as no record is left to open.
            case Mode::Corrected:
                add(QStringLiteral("La subcuenta ") + code + QStringLiteral(" era incorrecta y ha sido eliminada"));
                break;
            case Mode::Failed:
                add(QStringLiteral("La subcuenta ") + code + QStringLiteral(" es incorrecta y no se ha podido eliminar"),
                    QStringLiteral("S") + code);
                break;
            case Mode::Plain:
                add(QStringLiteral("La subcuenta ") + code + QStringLiteral(" es incorrecta"), QStringLiteral("S") + code);
                break;
            }
            continue;
        }
        // Such a code reached the file through an older import; its lines
        // keep it, so it is named for the user to move them, never deleted,
        // and no account is made of its letters.
        if (!isDigits(code)) {
            add(QStringLiteral("La subcuenta ") + code + QStringLiteral(" tiene un código que no es solo de dígitos"),
                QStringLiteral("S") + code);
            continue;
        }
        // The first subaccount passes an empty previous code.
        for (const QString& asked : codes_.askedBySubaccount(i > 0 ? subaccounts.at(i - 1).code : QString(), code))
            CrearCuenta(asked);
    }
}

}  // namespace lodrix
