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
constexpr int kChecksPerEvents = 25;

// The title of an account the verification creates and the reference chart
// does not hold: the user sees where it came from and can name it.
const QString kCreatedTitle = QStringLiteral("Creada por la verificación");

bool isCode(const QString& digits)
{
    return digits.toLongLong() != 0;
}

}  // namespace

const QString Verifier::kLogLine = QStringLiteral("Verificar") + QString(39, u'.');

Verifier::Verifier(TEMPRESA& company, VerifyProgress& progress, bool corregir)
    : company_(company), db_(*company.database()), progress_(progress),
      corregir_(corregir && company.ACCEDER(QStringLiteral("Verificar"))), createdTitle_(kCreatedTitle)
{
    loadChart();
}

Verifier::~Verifier()
{
    if (db_.handle())
        sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr);
}

VerifyResult Verifier::run()
{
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
        }
    } catch (const Error& e) {
        // A statement stopped by the cancel only ends the run; any other
        // failure is named after what was found and written before it.
        if (seguir_) {
            result.failure = e;
            add(QStringLiteral("La verificación no ha podido terminar: ") + databaseErrorText(e));
        }
    }
    sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr);
    result.findings = aError_;
    result.interrupted = !seguir_ || result.failure.has_value();
    return result;
}

bool Verifier::go()
{
    if (!seguir_)
        return false;
    if (++checks_ % 100 == 0)
        progress_.processEvents();
    if (progress_.cancelled())
        seguir_ = false;
    return seguir_;
}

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
    while (go() && statement.step())
        each(statement);
}

Verifier::Mode Verifier::correct(const std::function<void()>& fix)
{
    if (!corregir_)
        return Mode::Plain;
    if (completing_)
        return inRecordSavepoint(db_, fix, [](const Error&) {}) ? Mode::Corrected : Mode::Failed;
    // The cancel must not stop a correction halfway.
    sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr);
    Mode mode = Mode::Corrected;
    try {
        // A correction is written whole or not at all.
        inWriteTransaction(db_, fix);
    } catch (const Error&) {
        mode = Mode::Failed;
    }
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

void Verifier::loadChart()
{
    chart_ = nullptr;
    chartByCode_.clear();
    chartFourDigitParents_.clear();
    const QString plan = company_.settings().plan;
    if (plan.isEmpty())
        return;
    chart_ = &PGC2008(plan == u"S");
    for (const ChartRow& row : *chart_) {
        chartByCode_.insert(row.code, &row);
        if (row.code.size() == 4)
            chartFourDigitParents_.insert(row.code.left(3));
    }
}

const ChartRow* Verifier::chartRow(const QString& code) const
{
    return chartByCode_.value(code, nullptr);
}

QString Verifier::accountNature(const QString& code)
{
    const auto it = cuentas_.constFind(code);
    if (it == cuentas_.constEnd())
        throw Error(QStringLiteral("VERIFICAR"), QStringLiteral("No existe la cuenta ") + code);
    return it.value();
}

void Verifier::loadCodes()
{
    cuentas_.clear();
    subcuentas_.clear();
    for (const Row& r : db_.QueryArray(QStringLiteral("SELECT Codigo,Tipo FROM Cuentas")))
        cuentas_.insert(r.value(0).toText(), r.value(1).toText());
    for (const Row& r : db_.QueryArray(QStringLiteral("SELECT Codigo FROM Subcuentas")))
        subcuentas_.insert(r.value(0).toText());
    codesLoaded_ = true;
}

void Verifier::CrearCuenta(const QString& code)
{
    if (code.isEmpty() || code.size() > 10)
        return;
    if (!codesLoaded_)
        loadCodes();
    const bool sub = code.size() == 10;
    if (sub ? subcuentas_.contains(code) : cuentas_.contains(code))
        return;
    // Without corrections a code still missing is reported once.
    if (reportedMissing_.contains(code))
        return;
    reportedMissing_.insert(code);
    const QString kind = sub ? QStringLiteral("subcuenta ") : QStringLiteral("cuenta ");
    switch (correct([&] { insertAccount(code); })) {
    case Mode::Corrected:
        ++created_;
        add(QStringLiteral("La ") + kind + code + QStringLiteral(" no existía y ha sido creada"),
            (sub ? QStringLiteral("S") : QStringLiteral("C")) + code);
        break;
    case Mode::Failed:
        add(QStringLiteral("No existe la ") + kind + code + QStringLiteral(" y no se ha podido crear"));
        break;
    case Mode::Plain:
        add(QStringLiteral("No existe la ") + kind + code);
        break;
    }
}

void Verifier::insertAccount(const QString& code)
{
    QString title = createdTitle_;
    QString nature;
    const auto natureOf4Else3 = [&] {
        return cuentas_.contains(code.left(4)) ? accountNature(code.left(4)) : accountNature(code.left(3));
    };
    const ChartRow* inChart = code.size() < 10 ? chartRow(code) : nullptr;
    if (inChart) {
        title = inChart->title;
        nature = inChart->nature;
    } else if (code.size() < 6) {
        nature = accountNature(code.chopped(1));
    } else if (code.size() < 10) {
        nature = natureOf4Else3();
    } else if (code.endsWith(QStringLiteral("000000"))) {
        const QString parent = cuentas_.contains(code.left(4)) ? code.left(4) : code.left(3);
        const Row row = db_.QueryRow(QStringLiteral("SELECT Titulo,Tipo FROM Cuentas WHERE Codigo=?"), {Value(parent)});
        if (row.isEmpty())
            throw Error(QStringLiteral("VERIFICAR"), QStringLiteral("No existe la cuenta ") + parent);
        title = row.value(0).toText();
        nature = row.value(1).toText();
    } else {
        const Row row = db_.QueryRow(QStringLiteral("SELECT Tipo FROM Subcuentas WHERE Codigo=?"),
                                     {Value(code.left(4) + QStringLiteral("000000"))});
        if (row.isEmpty())
            throw Error(QStringLiteral("VERIFICAR"), QStringLiteral("No existe la subcuenta ") + code.left(4)
                                                         + QStringLiteral("000000"));
        nature = row.value(0).toText();
    }
    if (code.size() == 10) {
        db_.Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES(?,?,?)"),
                    {Value(code), Value(title), Value(nature)});
        subcuentas_.insert(code);
    } else {
        db_.Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES(?,?,?)"),
                    {Value(code), Value(title), Value(nature)});
        cuentas_.insert(code, nature);
    }
}

void Verifier::checkChart()
{
    QList<AccountRow> accounts;
    rows(QStringLiteral("SELECT Codigo,Tipo FROM Cuentas ORDER BY Codigo"),
         [&](const Statement& s) { accounts << AccountRow{s.value(0).toText(), s.value(1).toText()}; });
    loadCodes();
    cuentasAtStart_ = QSet<QString>(cuentas_.keyBegin(), cuentas_.keyEnd());

    for (qsizetype i = 0; i < accounts.size() && go(); ++i) {
        const AccountRow& account = accounts.at(i);
        const QString& code = account.code;
        if (const ChartRow* row = chartRow(code); row && row->nature != account.tipo && !completing_) {
            const QString head = QStringLiteral("La cuenta ") + code;
            const QString change = account.tipo + QStringLiteral(" en vez de ") + row->nature;
            const QString nature = row->nature;
            switch (correct([&] {
                db_.Execute(QStringLiteral("UPDATE Cuentas SET Tipo=? WHERE Codigo=?"), {Value(nature), Value(code)});
                cuentas_.insert(code, nature);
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
        if (i == 0)
            continue;
        const QString previous = accounts.at(i - 1).code;
        const qsizetype p = previous.size();
        const qsizetype c = code.size();
        // The reference chart's own accounts follow its own hierarchy, which
        // leaves out many of the zero accounts this check asks for ("14" is
        // followed by "141" with no "140").
        if (c <= p || !code.startsWith(previous) || (chartRow(code) && chartRow(previous)))
            continue;
        if (c == 6 && p < 4)
            CrearCuenta(previous.leftJustified(4, u'0'));
        else if (c != 6 && c - p > 1)
            CrearCuenta(previous.leftJustified(p + 1, u'0'));
        if (isCode(code.mid(p)))
            CrearCuenta(previous + QString(c - p, u'0'));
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
        const ChartRow* row = chartRow(code.left(4));
        if (!row)
            row = chartRow(code.left(3));
        if (row && row->nature != sub.tipo && !completing_) {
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
        if (code.startsWith(QStringLiteral("EUR"))) {
            if (completing_)
                continue;
            switch (correct([&] {
                db_.Execute(QStringLiteral("DELETE FROM Subcuentas WHERE Codigo=?"), {Value(code)});
                subcuentas_.remove(code);
            })) {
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
        if (i == 0)
            continue;
        const QString& previous = subaccounts.at(i - 1).code;
        const QString first3 = code.left(3);
        const QString first4 = code.left(4);
        if (first3 != previous.left(3) && !cuentasAtStart_.contains(first3)) {
            CrearCuenta(first3);
        } else if (first4 != previous.left(4)) {
            if (!code.endsWith(QStringLiteral("000000")))
                CrearCuenta(first4 + QStringLiteral("000000"));
            if (!cuentasAtStart_.contains(first4) && chartFourDigitParents_.contains(first3))
                CrearCuenta(first4);
        } else if (code.left(6) != previous.left(6) && cuentasAtStart_.contains(previous.left(6))
                   && !code.endsWith(QStringLiteral("0000"))) {
            CrearCuenta(code.left(6) + QStringLiteral("0000"));
        }
    }
}

QList<VerifyFinding> Verifier::createMissingAccounts(const QString& title)
{
    completing_ = true;
    corregir_ = true;
    seguir_ = true;
    createdTitle_ = title;
    // Each round only adds rows, so it ends; the bound is a guard.
    constexpr int kRounds = 8;
    QList<VerifyFinding> failed;
    for (int round = 0; round < kRounds; ++round) {
        const int createdBefore = created_;
        aError_.clear();
        reportedMissing_.clear();
        checkChart();
        checkSubaccounts();
        journalSubaccounts();
        invoiceSubaccounts();
        failed.clear();
        // A created code is named with its reference, a failed one without.
        for (const VerifyFinding& f : std::as_const(aError_))
            if (f.reference.isEmpty())
                failed << f;
        if (created_ == createdBefore)
            break;
    }
    return failed;
}

QList<VerifyFinding> createMissingAccounts(TEMPRESA& company, const QString& title)
{
    class Quiet : public VerifyProgress {
    public:
        void append(const QString&) override {}
        bool cancelled() override { return false; }
    } quiet;
    return Verifier(company, quiet, false).createMissingAccounts(title);
}

}  // namespace lodrix
