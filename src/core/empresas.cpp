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

// The program's version from which the settings row carries the plan marker.
const QString kPlanMarkerVersion = QStringLiteral("1.30");

QString entryOf(const TEMPRESA& company)
{
    return company.code() + kCompanySeparator + company.name() + readOnlyMark(company);
}

OpenCompanies& companies()
{
    static OpenCompanies list;
    return list;
}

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
    companies().insert(companies().begin(), std::move(company));
}

void remove(const TEMPRESA* company)
{
    std::erase_if(companies(), [company](const std::unique_ptr<TEMPRESA>& c) { return c.get() == company; });
}

bool sameFile(const QString& a, const QString& b)
{
    return a == b || QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

RecoveryQuestion& recoveryQuestion()
{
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
    if (company->database() && company->database()->inTransaction()) {
        QTimer::singleShot(100, QCoreApplication::instance(), [code, sqliteCode] { offerRecovery(code, sqliteCode); });
        return;
    }
    if (!recoveryQuestion() || !recoveryQuestion()(companyDamagedText(code, damageReason(sqliteCode))))
        return;
    recoverOpenCompany(code);
}

void noteDamage(const QString& fileName, int sqliteCode)
{
    for (const auto& company : companies()) {
        if (company->damageMet() || !company->database() || !sameFile(company->database()->CDATABASE(), fileName))
            continue;
        company->setDamageMet(true);
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [code = company->code(), sqliteCode] { offerRecovery(code, sqliteCode); }, Qt::QueuedConnection);
    }
}

[[maybe_unused]] const bool damageObserverInstalled = [] {
    setDamageObserver(noteDamage);
    return true;
}();

}  // namespace

QString readOnlyMark(const TEMPRESA& company)
{
    return company.readOnly() ? QStringLiteral(" (solo consulta)") : QString();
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
    if (!company->CLOSE())
        return;
    remove(company);
    if (companyUi().recoverCompany(code)) {
        EMPABRIR(code);
        checkRecovered(code);
    } else {
        SETEMPRESA();
    }
}

const OpenCompanies& openCompanies()
{
    return companies();
}

TEMPRESA* OEMPRE(int position)
{
    const auto& list = openCompanies();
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
    for (std::size_t i = all ? 0 : 1; i < list.size(); ++i)
        entries << entryOf(*list[i]);
    return entries;
}

void EMPABRIR(const QString& code)
{
    if (!code.isEmpty() && isOpen(code)) {
        SETEMPRESA(code);
        return;
    }
    auto company = std::make_unique<TEMPRESA>();
    const bool opened = openCompany(*company, code);
    const bool recovered = opened && company->recovered();
    const QString openedCode = company->code();
    if (opened)
        addActive(std::move(company));
    SETEMPRESA();
    if (recovered)
        checkRecovered(openedCode);
}

bool EMPCERRAR()
{
    bool closed = false;
    if (TEMPRESA* active = OEMPRE(); active && active->CLOSE()) {
        remove(active);
        closed = true;
    }
    SETEMPRESA();
    return closed;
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
    for (const auto& company : companies())
        open.push_back(company.get());
    bool all = true;
    for (TEMPRESA* company : open) {
        bool closed = false;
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
        if (it == companies().end())
            return false;
        std::rotate(companies().begin(), it, it + 1);
    }
    companyUi().companiesChanged();
    return true;
}

CompanyFileInfo GETEMPRE(const QString& fileName, int fiscalYear)
{
    CompanyFileInfo info;
    const QString code = companyCodeOfFile(fileName);
    if (!isValidCompanyCode(code))
        return info;
    // A damaged file stays in the full list, so that it can be opened and
    // recovered; a list of one fiscal year cannot know its year.
    auto damaged = [&](const QString& reason) {
        info.damaged = true;
        info.reason = reason;
        if (fiscalYear == 0)
            info.entry = code + kCompanySeparator + kDamagedCompanyName + QStringLiteral(" (") + reason + u')';
        return info;
    };
    const QFileInfo file(fileName);
    if (const QString problem = companyFileProblem(fileName); !problem.isEmpty())
        return damaged(problem);
    if (!companyFileExists(code, file.absolutePath()))
        return info;
    if (!databaseKeyProblem().isEmpty() && (isEncipheredCode(code) || TSQLITEDATASOURCE::isEnciphered(fileName)))
        return damaged(QStringLiteral("la clave de la base de datos (\"Config/ClaveBaseDatos\") no tiene 16 caracteres"));
    TSQLITEDATASOURCE db;
    if (!db.CONNECT(fileName))
        return db.lastConnectCode() == SQLITE_BUSY ? info : damaged(damageReason(db.lastConnectCode()));
    try {
        const Row row = db.QueryRow(QStringLiteral("SELECT Nombre, Fecha, Version, VersionDB, PGC2008 FROM Config"));
        if (row.isEmpty() || !row.value(3).isNumber())
            return damaged(QStringLiteral("no se puede leer su versión"));
        info.schemaVersion = int(row.value(3).toInt());
        if (row.value(2).toText() >= kPlanMarkerVersion && info.schemaVersion >= 2)
            info.planMarker = row.value(4).toText();
        info.fiscalYear = row.value(1).toDate().year();
        if (fiscalYear == 0 || info.fiscalYear == fiscalYear)
            info.entry = code + kCompanySeparator + row.value(0).toText();
    } catch (const Error& e) {
        // Held by another workstation is not damage.
        if ((e.code() & 0xFF) != SQLITE_BUSY && (e.code() & 0xFF) != SQLITE_LOCKED)
            return damaged(damageReason(e.code() & 0xFF));
    }
    return info;
}

QString companyFileFinding(const QString& fileName)
{
    if (const QString problem = companyFileProblem(fileName); !problem.isEmpty())
        return problem;
    TSQLITEDATASOURCE db;
    if (!db.CONNECT(fileName))
        return db.lastConnectCode() == SQLITE_BUSY ? QString() : damageReason(db.lastConnectCode());
    try {
        const QList<Row> rows = db.QueryArray(QStringLiteral("PRAGMA quick_check"));
        if (rows.size() == 1 && rows[0].value(0).toText() == QLatin1String("ok"))
            return {};
        return damageReason(SQLITE_CORRUPT);
    } catch (const Error& e) {
        const int primary = e.code() & 0xFF;
        return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? QString() : damageReason(primary);
    }
}

QString companyDamagedText(const QString& code, const QString& reason)
{
    return QStringLiteral("La empresa ") + code + QStringLiteral(" está dañada: ") + reason
           + QStringLiteral(".\r\n¿Desea reconstruirla en modo de recuperación?");
}

namespace {

bool entryBefore(const QString& a, const QString& b)
{
    const bool aDigit = !a.isEmpty() && a[0].isDigit();
    const bool bDigit = !b.isEmpty() && b[0].isDigit();
    if (aDigit != bDigit)
        return !aDigit;
    return a < b;
}

// The company files of the folder that the list shows, in its order.
QList<CompanyFileInfo> listedCompanies(int fiscalYear)
{
    QStringList files;
    for (const QString& code : companyCodesIn())
        files << companyFile(code);
    files << irregularCompanyFiles();
    QList<CompanyFileInfo> listed;
    for (const QString& file : std::as_const(files)) {
        CompanyFileInfo info = GETEMPRE(file, fiscalYear);
        if (!info.entry.isEmpty())
            listed << std::move(info);
    }
    std::sort(listed.begin(), listed.end(),
              [](const CompanyFileInfo& a, const CompanyFileInfo& b) { return entryBefore(a.entry, b.entry); });
    return listed;
}

// The list the user chooses from: a list of every year shows each
// company's year, so that two years of one company can be told apart.
QStringList companyChoices(int fiscalYear)
{
    QStringList entries;
    for (const CompanyFileInfo& info : listedCompanies(fiscalYear)) {
        const bool showYear = fiscalYear == 0 && !info.damaged && info.fiscalYear > 0;
        entries << (showYear ? info.entry + QStringLiteral(" (") + QString::number(info.fiscalYear) + u')' : info.entry);
    }
    return entries;
}

}  // namespace

void ORDENAREMPRESAS(QStringList& entries)
{
    std::sort(entries.begin(), entries.end(), entryBefore);
}

QStringList companyList(int fiscalYear)
{
    QStringList entries;
    for (const CompanyFileInfo& info : listedCompanies(fiscalYear))
        entries << info.entry;
    return entries;
}

QString SELEMPRESA(const QString& title, bool deleteMode, int fiscalYear)
{
    QStringList entries;
    try {
        entries = companyChoices(fiscalYear);
    } catch (const Error&) {
        return QStringLiteral("   ");
    }
    const QString chosen = companyUi().chooseCompany(title, deleteMode, entries);
    return chosen.isEmpty() ? QStringLiteral("   ") : chosen.left(3);
}

namespace {

NewCompanyChart& newCompanyChart()
{
    static NewCompanyChart fill;
    return fill;
}

bool hasReferenceChart(const QString& planMarker)
{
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
    if (!isValidCompanyCode(code) || companyFileExists(code, folder))
        return Outcome::refused();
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

void updateYearLinks(TEMPRESA& company, const QString& oldCode, const QString& newCode)
{
    const struct { QString YearEndSettings::*link; const char* back; } sides[] = {
        {&YearEndSettings::anterior, "Siguiente"}, {&YearEndSettings::siguiente, "Anterior"}};
    for (const auto& side : sides) {
        const QString neighbour = company.settings().yearEnd.*side.link;
        if (neighbour.isEmpty() || !companyFileExists(neighbour))
            continue;
        const QString back = QString::fromLatin1(side.back);
        // Written as an open program writes: a rebuild of the neighbour
        // elsewhere is either refused or keeps us out, never loses the link.
        const LockFile lock(companyLockFile(companyFile(neighbour)), LockMode::Shared);
        TSQLITEDATASOURCE db;
        if (lock.heldElsewhere() || !db.CONNECT(companyFile(neighbour)))
            continue;
        try {
            db.Execute(QStringLiteral("UPDATE Config SET ") + back + QStringLiteral("=? WHERE ") + back + QStringLiteral("=?"),
                       {Value(newCode), Value(oldCode)});
        } catch (const Error&) {
            // The neighbour keeps its old link; opening it later clears a link to a missing file.
        }
        if (const auto open = findOpen(neighbour); open != companies().end() && (*open)->configTable())
            (*open)->configTable()->Refresh();
    }
}

}  // namespace lodrix
