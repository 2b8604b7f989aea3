/*
 * Keeps the list of open companies, with the active one always at the front, and carries out
 * opening, creating, switching, closing, deleting and recovering them. Most changes end in
 * SETEMPRESA, which may rotate a company to the front and then tells companyUi that the list
 * changed. A damage observer installed during static initialization flags each open company whose
 * database file reported damage and queues an offer to rebuild it. The offer waits until no
 * transaction is open, asks the installed question, then closes, rebuilds, reopens and verifies
 * the company. The question, the after-recovery check and the new company's chart are callbacks
 * held in function-local statics until set.
 */
#include "core/empresas.h"

#include "core/companycodes.h"
#include "core/companyui.h"
#include "core/empresa.h"
#include "core/exclusivelock.h"
#include "core/sqlerrorhook.h"
#include "platform/error.h"
#include "platform/prompter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QTimer>

#include <sqlite3.h>
#include <algorithm>

namespace lodrix {

namespace {

OpenCompanies& companies()
{
    return openCompaniesToChange();
}

QString entryOf(const TEMPRESA& company)
{
    return company.code() + kCompanySeparator + company.name() + readOnlyMark(company);
}

// Codes match case-insensitively, so "abc" finds a company opened as "ABC"; end() means none is
// open.
OpenCompanies::iterator findOpen(const QString& code)
{
    return std::find_if(companies().begin(), companies().end(), [&](const std::unique_ptr<TEMPRESA>& c) {
        return c->code().compare(code, Qt::CaseInsensitive) == 0;
    });
}

bool isOpen(const QString& code)
{
    return findOpen(code) != companies().end();
}

void addActive(std::unique_ptr<TEMPRESA> company)
{
    // Inserting at the front makes the new company the active one, the one OEMPRE() returns by
    // default.
    companies().insert(companies().begin(), std::move(company));
}

void remove(const TEMPRESA* company)
{
    // Matches by pointer, so only that exact object leaves the list, and its unique_ptr destroys
    // it.
    std::erase_if(companies(), [company](const std::unique_ptr<TEMPRESA>& c) { return c.get() == company; });
}

bool sameFile(const QString& a, const QString& b)
{
    // Equal strings settle it at once; otherwise canonical paths are compared, so a link or a
    // relative path to the same file still matches.
    return a == b || QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

RecoveryQuestion& recoveryQuestion()
{
    // A function-local static exists on first use, whatever order static initialization runs in.
    static RecoveryQuestion question;
    return question;
}

AfterRecovery& afterRecovery()
{
    static AfterRecovery check;
    return check;
}

void checkRecovered(const QString& code)
{
    // The check runs only when the recovered company is the active one and is actually open; a
    // company left behind another is not verified.
    TEMPRESA* active = OEMPRE();
    if (active && afterRecovery() && active->opened() && active->code().compare(code, Qt::CaseInsensitive) == 0)
        afterRecovery()(*active);
}

// Damage met in an open company: once the work that met it has ended (its
// error shown, its transaction undone), the company is offered the recovery
// rebuild; the rebuilt file is opened again.
void offerRecovery(const QString& code, int sqliteCode)
{
    const auto it = findOpen(code);
    if (it == companies().end())
        return;
    TEMPRESA* company = it->get();
    // While its database is inside a transaction, the offer is tried again every 100 ms on the
    // event loop, so a rebuild never closes the file mid-transaction. Only the code is captured,
    // and findOpen looks the company up again, since it may have closed by then.
    if (company->database() && company->database()->inTransaction()) {
        QTimer::singleShot(100, QCoreApplication::instance(), [code, sqliteCode] { offerRecovery(code, sqliteCode); });
        return;
    }
    // With no question installed, or a "no", nothing is rebuilt; damageMet stays true, so further
    // damage on that file offers nothing again.
    if (!recoveryQuestion() || !recoveryQuestion()(companyDamagedText(code, damageReason(sqliteCode))))
        return;
    recoverOpenCompany(code);
}

void noteDamage(const QString& fileName, int sqliteCode)
{
    for (const auto& company : companies()) {
        // Flagged companies are skipped; every other company open on the same file, under any
        // code, gets its own offer.
        if (company->damageMet() || !company->database() || !sameFile(company->database()->CDATABASE(), fileName))
            continue;
        company->setDamageMet(true);
        // Queued rather than run, so the offer comes after the current work has ended; with no
        // application instance the flag is set but no offer is made.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [code = company->code(), sqliteCode] { offerRecovery(code, sqliteCode); }, Qt::QueuedConnection);
    }
}

// Runs during static initialization to install noteDamage before any company opens; the bool
// exists only to make it run.
[[maybe_unused]] const bool damageObserverInstalled = [] {
    setDamageObserver(noteDamage);
    return true;
}();

}  // namespace

QString readOnlyMark(const TEMPRESA& company)
{
    if (company.readOnly())
        return QStringLiteral(" (solo consulta)");
    // Read-only wins: a read-only company whose check did not finish shows only " (solo
    // consulta)".
    return company.unchecked().isEmpty() ? QString() : QStringLiteral(" (sin comprobar)");
}

void setRecoveryQuestion(RecoveryQuestion question)
{
    recoveryQuestion() = std::move(question);
}

void setAfterRecovery(AfterRecovery check)
{
    afterRecovery() = std::move(check);
}

void recoverOpenCompany(const QString& code)
{
    const auto it = findOpen(code);
    if (it == companies().end())
        return;
    TEMPRESA* company = it->get();
    // A company that refuses to close stays open and listed, and nothing is rebuilt.
    if (!company->CLOSE())
        return;
    remove(company);
    // On success the rebuilt file is opened by its code, made active and verified; otherwise the
    // list is only refreshed, with the company gone.
    if (companyUi().recoverCompany(code)) {
        EMPABRIR(code);
        checkRecovered(code);
    } else {
        SETEMPRESA();
    }
}

TEMPRESA* OEMPRE(int position)
{
    const auto& list = openCompanies();
    // Positions are 1-based, 1 being the active company; with two open, OEMPRE(0) and OEMPRE(3)
    // are nullptr.
    return position >= 1 && std::size_t(position) <= list.size() ? list[position - 1].get() : nullptr;
}

bool HAYEMPRESAS()
{
    return !openCompanies().empty();
}

QStringList AEMPRESAS(bool all)
{
    QStringList entries;
    const auto& list = openCompanies();
    // With all false the active company at index 0 is left out, listing only the ones to switch
    // to.
    for (std::size_t i = all ? 0 : 1; i < list.size(); ++i)
        entries << entryOf(*list[i]);
    return entries;
}

void EMPABRIR(const QString& code)
{
    // An already open code is only made active, never opened twice; an empty code always goes to
    // openCompany.
    if (!code.isEmpty() && isOpen(code)) {
        SETEMPRESA(code);
        return;
    }
    auto company = std::make_unique<TEMPRESA>();
    const bool opened = openCompany(*company, code);
    // Read before the move, since company is empty once addActive has taken it.
    const bool recovered = opened && company->recovered();
    const QString openedCode = company->code();
    if (opened)
        addActive(std::move(company));
    // Runs whether or not the opening succeeded, so the windows refresh either way.
    SETEMPRESA();
    if (recovered)
        checkRecovered(openedCode);
}

void openCompaniesFromArguments(const QStringList& arguments)
{
    for (const QString& argument : arguments)
        if (argument.size() == 3 && companyFileExists(argument))
            EMPABRIR(argument);
}

bool closeAllCompanies()
{
    // One company that stays open does not keep the others open.
    std::vector<TEMPRESA*> open;
    // Pointers are copied first because remove() erases from the list this would otherwise be
    // walking.
    for (const auto& company : companies())
        open.push_back(company.get());
    bool all = true;
    for (TEMPRESA* company : open) {
        bool closed = false;
        // An Error thrown while closing counts as a refusal, so the loop still tries the rest.
        try {
            closed = company->CLOSE();
        } catch (const Error&) {
        }
        if (closed)
            remove(company);
        else
            all = false;
    }
    SETEMPRESA();
    return all;
}

bool EMPCREAR(const QString& name, int year)
{
    auto company = std::make_unique<TEMPRESA>();
    const bool created = company->CREAR(name, year);
    if (created)
        addActive(std::move(company));
    SETEMPRESA();
    return created;
}

Outcome EMPCAMBIAR()
{
    // With no active company the outcome is refused, with no text.
    Outcome changed = Outcome::refused();
    if (TEMPRESA* active = OEMPRE()) {
        changed = active->CAMBIAR();
        // A company that could not be opened again under either code leaves the list.
        if (!active->opened())
            remove(active);
    }
    SETEMPRESA();
    return changed;
}

void EMPCONFIG()
{
    if (TEMPRESA* active = OEMPRE())
        active->CONFIG();
}

Outcome companyDeletable(const QString& code)
{
    if (isOpen(code))
        return Outcome::refused(QStringLiteral("La empresa ") + code + QStringLiteral(" está abierta y no se puede borrar."),
                                MsgKind::Alert);
    // The probe is opened only to read the permission; it never joins the list and is closed
    // before the answer.
    TEMPRESA probe;
    if (!openCompany(probe, code, true))
        return Outcome::refused();
    const bool allowed = probe.ACCEDER(QStringLiteral("BorrarEmpresa"));
    probe.CLOSE();
    if (!allowed)
        return Outcome::refused(QStringLiteral("No tiene permiso para borrar la empresa ") + code + QStringLiteral("."),
                                MsgKind::Alert);
    return Outcome::done();
}

Outcome deleteCompany(const QString& code, const Answers& answers)
{
    for (const QString& question : {QStringLiteral("¿Desea borrar la empresa ") + code + QStringLiteral("?"),
                                    QStringLiteral("Se borrarán todos sus datos y no se podrán recuperar.\r\n¿Está seguro?")}) {
        // The questions are asked in order, and the first answer that is not yes ends the deletion
        // with its outcome.
        if (std::optional<Outcome> stop = untilYes(answers, question, false))
            return *stop;
    }
    QFile::remove(companyFile(code));
    return Outcome::done();
}

Outcome EMPUSUARIOS(const Answers& answers)
{
    if (TEMPRESA* active = OEMPRE())
        return active->USUARIOS(answers);
    return Outcome::refused();
}

Outcome EMPCOMPACTAR(const Answers& answers)
{
    if (TEMPRESA* active = OEMPRE())
        return active->COMPACTAR(answers);
    return Outcome::refused();
}

bool SETEMPRESA(const QString& code)
{
    if (!code.isEmpty()) {
        const auto it = findOpen(code);
        // An unknown code returns false without telling the windows anything.
        if (it == companies().end())
            return false;
        // The chosen company moves to the front and the ones before it shift back one, keeping
        // their order: A, B, C with C chosen gives C, A, B.
        std::rotate(companies().begin(), it, it + 1);
    }
    companyUi().companiesChanged();
    return true;
}

namespace {

NewCompanyChart& newCompanyChart()
{
    static NewCompanyChart fill;
    return fill;
}

bool hasReferenceChart(const QString& planMarker)
{
    // Only plans "S" and "G" have a reference chart; "S" selects the small-company one.
    return planMarker == QLatin1String("S") || planMarker == QLatin1String("G");
}

}  // namespace

void setNewCompanyChart(NewCompanyChart fill)
{
    newCompanyChart() = std::move(fill);
}

Outcome createCompanyFile(const QString& code, const QString& name, int year, const QString& planMarker,
                          const QString& folder, const NewCompanyChart& chart)
{
    // An invalid code or an existing file is refused with no text, so an existing file is never
    // overwritten.
    if (!isValidCompanyCode(code) || companyFileExists(code, folder))
        return Outcome::refused();
    // A chart passed in wins over the installed one; with neither, the settings row is still
    // completed but no chart is filled.
    const NewCompanyChart& fillChart = chart ? chart : newCompanyChart();
    CompanyBuild build{code, 0, false, folder};
    build.complete = [&](SqliteDataSource& db) {
        TEMPRESA::INITIALIZE(db, name, QDate(year, 1, 1), Value(planMarker));
        if (fillChart && hasReferenceChart(planMarker))
            fillChart(db, planMarker == QLatin1String("S"));
    };
    TextBuildProgress progress;
    if (!CREARFICHEROS(build, progress))
        return Outcome::refused(progress.text);
    return Outcome::done();
}

}  // namespace lodrix
