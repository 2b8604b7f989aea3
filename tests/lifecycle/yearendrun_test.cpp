// The whole closing as its window runs it: the choices it starts with, the
// next company made, found or chosen, the opening (converted to the 2008
// plan when the next year asks for it), and the unpaid bills and cash-basis
// invoices carried over, each re-run replacing what it wrote before.

#include "assets/assetstore.h"
#include "bookguard.h"
#include "core/companyui.h"
#include "core/transactionguard.h"
#include "journal/carterapago.h"
#include "journal/carteraposting.h"
#include "books/books.h"
#include "journal/invariants.h"
#include "journal/vatinvoicesave.h"
#include "lifecycle/companycopy.h"
#include "lifecycle/steplog.h"
#include "lifecycle/yearendnext.h"
#include "lifecycle/yearendrun.h"
#include "reports/cuentaresultado.h"
#include "reports/existencias.h"
#include "yearendfixture.h"
#include "platform/prompter.h"
#include "sqlerrorstop.h"

namespace lodrix::test {
namespace {

// The pay window's call: a refusal shown through the prompter.
std::optional<BillLink> pay(TEMPRESA& company, const PagoEfecto& pago)
{
    // PagarEfecto fills paid. showOutcome then passes any refusal to the prompter, and an empty
    // optional tells the caller the payment was not made.
    Outcome paid;
    std::optional<BillLink> link = PagarEfecto(company, pago, paid);
    showOutcome(paid);
    return link;
}

const QDate kNextFirstDay(2025, 1, 1);

// Chooses a company in the list by its code, and records the titles.
class ChoosingUi : public CompanyUi {
public:
    // Construction installs this object as the company UI and destruction installs null.
    // Registration is not stacked, so the most recently constructed chooser answers until any
    // chooser is destroyed.
    explicit ChoosingUi(QString code) : code_(std::move(code)) { setCompanyUi(this); }
    ~ChoosingUi() override { setCompanyUi(nullptr); }
    // Each call records its title. The first entry starting with the code is returned, and an
    // empty string means nothing was chosen, which the run treats as no next company.
    QString chooseCompany(const QString& title, bool, const QStringList& entries) override
    {
        titles << title;
        for (const QString& e : entries)
            if (e.startsWith(code_))
                return e;
        return {};
    }
    QStringList titles;

private:
    QString code_;
};

class YearEndRunTest : public YearEndFixture {
protected:
    // The installed wizard captures this, so it is cleared before the fixture goes away.
    void TearDown() override
    {
        setCreateCompanyWizard({});
        YearEndFixture::TearDown();
    }

    // The wizard, as the year-end calls it: makes "002" for 2025, "003" for
    // 2026, and so on.
    void installWizard()
    {
        // Code derives from the year: 2025 gives "002" and 2026 gives "003". The pending-items
        // subaccount is added so the opening's settings check passes. It returns false, as a
        // cancelled wizard would, when the file cannot be created.
        setCreateCompanyWizard([this](TEMPRESA& c, const QString& name, int year) {
            wizardCalls << name + u' ' + QString::number(year);
            const QString code = QString::number(year - 2023).rightJustified(3, u'0');
            if (!createCompanyFile(code, name, year, QStringLiteral("S")).isDone())
                return false;
            withCompany(code, [](SqliteDataSource& n) { addPendingItems(n); });
            c.setCode(code);
            return true;
        });
    }

    // The wizard as the year-end runs it: each next company copied from
    // the closed one ("001" closes into "002", "002" into "003").
    void installCopyingWizard()
    {
        // The source is the year before: for 2025, "002" copies from "001". The result is what
        // copyFromCompany reports, so a failed copy counts as a failed wizard.
        setCreateCompanyWizard([this](TEMPRESA& c, const QString& name, int year) {
            wizardCalls << name + u' ' + QString::number(year);
            const QString code = QString::number(year - 2023).rightJustified(3, u'0');
            const QString source = QString::number(year - 2024).rightJustified(3, u'0');
            if (!createCompanyFile(code, name, year, QStringLiteral("S")).isDone())
                return false;
            bool copied = false;
            withCompany(code, [&](SqliteDataSource& n) {
                StepLog log;
                copied = copyFromCompany(n, CompanyCopy{code, source, {}}, log).succeeded;
            });
            c.setCode(code);
            return copied;
        });
    }

    // OR IGNORE makes this harmless when the subaccount already exists, as in files the wizard
    // made.
    static void addPendingItems(SqliteDataSource& n)
    {
        n.Execute(QStringLiteral("INSERT OR IGNORE INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('5550000000','Pendientes','D')"));
    }

    // Runs `f` on a company file through a connection of its own.
    static void withCompany(const QString& code, const std::function<void(SqliteDataSource&)>& f)
    {
        // If the file cannot be opened, the ASSERT returns from withCompany and f never runs.
        TEMPRESA other;
        ASSERT_TRUE(openCompany(other, code, true));
        f(*other.database());
        other.CLOSE();
    }

    // A receivable ('C') dated 15 Nov 2024, due 15 Feb 2025, for subject 4300000001. Amounts are
    // given in cents, so 100 is stored as 1. FAsiento stays NULL unless a date is passed.
    static void bill(SqliteDataSource& d, const char* numDoc, const char* nEfecto, qint64 cents, const char* pagado,
                     const QDate& fAsiento = {}, const char* asiento = "", const char* apunte = "")
    {
        test::writeFixtureRows(
            d,
            QStringLiteral("INSERT INTO Cartera(Tipo,Fecha,NumDoc,NEfecto,Vto,Sujeto,Concepto,Importe,Pagado,"
                           "FAsiento,Asiento,Apunte) VALUES('C',?,?,?,?,'4300000001','Factura',?,?,?,?,?)"),
            {Value(QDate(2024, 11, 15)), Value(QString::fromLatin1(numDoc)), Value(QString::fromLatin1(nEfecto)),
             Value(QDate(2025, 2, 15)), Amount::fromCents(cents).toValue(), Value(QString::fromLatin1(pagado)),
             fAsiento.isValid() ? Value(fAsiento) : Value(), Value(QString::fromLatin1(asiento)),
             Value(QString::fromLatin1(apunte))});
    }

    // A received ('R') invoice of 1 Dec 2024 whose Registro repeats NumDoc. Base and total both
    // take the total, with zero VAT.
    static void invoice(SqliteDataSource& d, const char* numDoc, const char* regimen, const char* oper, qint64 total,
                        const char* csv = "")
    {
        test::writeFixtureRows(
            d,
            QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,ClaveRegimen,ClaveOper,Base,IVA,"
                           "TotalFact,CSV,CliProv) VALUES('R',?,?,?,?,?,?,0,?,?,'4300000001')"),
            {Value(QDate(2024, 12, 1)), Value(QString::fromLatin1(numDoc)), Value(QString::fromLatin1(numDoc)),
             Value(QString::fromLatin1(regimen)), Value(QString::fromLatin1(oper)), Amount::fromCents(total).toValue(),
             Amount::fromCents(total).toValue(), Value(QString::fromLatin1(csv))});
    }

    // A payment dated 20 Dec 2024 for the invoice NumDoc, with the line number linea.
    static void payment(SqliteDataSource& d, const char* numDoc, int linea, qint64 cents)
    {
        test::writeFixtureRows(
            d,
            QStringLiteral("INSERT INTO PagosIva(Tipo,Fecha,NumDoc,Registro,Linea,FechaPago,Importe,MedioPago,"
                           "Cuenta) VALUES('R',?,?,?,?,?,?,'T','ES00')"),
            {Value(QDate(2024, 12, 1)), Value(QString::fromLatin1(numDoc)), Value(QString::fromLatin1(numDoc)),
             Value(linea), Value(QDate(2024, 12, 20)), Amount::fromCents(cents).toValue()});
    }

    static QStringList rows(SqliteDataSource& d, const QString& sql)
    {
        QStringList out;
        for (const Row& r : d.QueryArray(sql)) {
            QStringList cells;
            for (int i = 0; i < r.size(); ++i)
                cells << r.value(i).toText();
            out << cells.join(u'|');
        }
        return out;
    }

    // Trimmed, so padding around stored codes does not affect comparisons.
    static QString configOf(SqliteDataSource& d, const char* column)
    {
        return d.QueryValue(QStringLiteral("SELECT %1 FROM Config").arg(QLatin1String(column))).toText().trimmed();
    }

    // Every step checked, including NuevaEmpresa and Regularizacion.
    static YearEndChoices all()
    {
        YearEndChoices c;
        c.checked.fill(true);
        return c;
    }

    // The last day's lines without their entry numbers, in a fixed order.
    QStringList lastDayLines()
    {
        QStringList lines = rows(db(), QStringLiteral("SELECT Apunte,Cuenta,DH,Concepto,Debe,Haber FROM Diario WHERE "
                                                      "Fecha=%1 ORDER BY Asiento,Apunte")
                                            .arg(QString::number(db().QueryValue(QStringLiteral("SELECT FechaCierre FROM Config")).toInt())));
        lines.sort();
        return lines;
    }

    // The progress callback appends to progress. The stock callback returns no lines, so
    // regularization gets no closing stock from it.
    YearEndRunHooks hooks()
    {
        return {[this](const QString& t) { progress += t; }, [](TEMPRESA&) { return QList<StockEntryLine>(); }};
    }
    // The closing window's run: the question asked, a refusal shown.
    bool yearEnd(const YearEndChoices& choices)
    {
        return runAsking([&](const Answers& answers) { return runYearEnd(*company, choices, hooks(), answers); })
            .isDone();
    }

    // Closes the year of another company file the way the window does:
    // opened, every step run, closed again.
    void closeYear(const QString& code)
    {
        // After EMPABRIR, the company is looked up by code among the open ones, since the run
        // needs that object. EMPCERRAR then closes it as the window does.
        EMPABRIR(code);
        TEMPRESA* closed = nullptr;
        for (const auto& open : openCompanies())
            if (open->code() == code)
                closed = open.get();
        ASSERT_NE(closed, nullptr);
        ASSERT_TRUE(runAsking([&](const Answers& answers) { return runYearEnd(*closed, all(), hooks(), answers); })
                        .isDone());
        EMPCERRAR();
    }

    // This company's year becomes 2007, of the 1990 plan, and the next one,
    // 2008 of the small-company plan, is made and opened: none when it
    // could not be.
    TEMPRESA* closeA1990YearInto2008()
    {
        // The year moves back to 2007 both in the settings row and on the company object, because
        // the run reads dates from the object. A null return means the next company could not be
        // created or is not the active one after opening.
        db().Execute(QStringLiteral("UPDATE Config SET Fecha=?"), {Value(QDate(2007, 1, 1))});
        company->setFirstDay(QDate(2007, 1, 1));
        company->setLastDay(QDate(2007, 12, 31));
        if (!createCompanyFile(QStringLiteral("002"), QStringLiteral("Nueva"), 2008, QStringLiteral("S")).isDone())
            return nullptr;
        EMPABRIR(QStringLiteral("002"));
        TEMPRESA* next = OEMPRE();
        return next && next->code() == u"002" ? next : nullptr;
    }

    // An asset as its form saves it: the row and the schedule by the rule,
    // keeping the periods already posted.
    static void saveAsset(SqliteDataSource& d, const char* cta, const char* amort, qint64 cents, int years,
                          const QDate& start)
    {
        // The existing schedule is passed to CalcularTabla so periods already posted are kept.
        // postedSum gives Acumulado, and Pendiente is value minus that. Example: 12,000.00 with
        // 3,000.00 posted stores 3000 and 9000.
        const QString code = QString::fromLatin1(cta);
        const ScheduleTerms terms{Amount::fromCents(cents), Amount(), years, start};
        const std::optional<Schedule> schedule = CalcularTabla(terms, loadSchedule(d, code));
        ASSERT_TRUE(schedule.has_value());
        const Amount posted = postedSum(*schedule);
        // The delete, insert and schedule write share one transaction, so replacing an asset never
        // leaves it half written.
        TransactionGuard transaction(d);
        d.Execute(QStringLiteral("DELETE FROM Inmovilizado WHERE CtaInmovilizado=?"), {Value(code)});
        d.Execute(QStringLiteral("INSERT INTO Inmovilizado(CtaInmovilizado,CtaAmortizacion,CtaGasto,Descripcion,"
                                 "FechaAdquisicion,ValorAdquisicion,ValorInicial,ValorResidual,Periodo,FechaInicio,"
                                 "Acumulado,Pendiente) VALUES(?,?,'6810000000',?,?,?,?,0,?,?,?,?)"),
                  {Value(code), Value(QString::fromLatin1(amort)), Value(QStringLiteral("Bien ") + code), Value(start),
                   terms.valorInicial.toValue(), terms.valorInicial.toValue(), Value(years), Value(start),
                   posted.toValue(), (terms.valorInicial - posted).toValue()});
        writeSchedule(d, code, *schedule);
        transaction.commit();
    }

    // The register of one company: per asset its value, accumulated and
    // pending depreciation, then each period as "date quota posted".
    static QStringList assetRegister(SqliteDataSource& d)
    {
        // One row per asset: "account|value|accumulated|pending|periods". The periods are
        // space-separated "year:quota/depreciated" in period order, with the year taken from each
        // period's stored date.
        return rows(d, QStringLiteral("SELECT I.CtaInmovilizado,printf('%.2f',I.ValorInicial),printf('%.2f',I.Acumulado),"
                                      "printf('%.2f',I.Pendiente),(SELECT group_concat(x,' ') FROM (SELECT "
                                      "strftime('%Y',A.Fecha+2415018.5)||':'||printf('%.2f',A.Cuota)||'/'||"
                                      "printf('%.2f',A.Amortizado) AS x FROM Amortizaciones A WHERE "
                                      "A.CtaInmovilizado=I.CtaInmovilizado ORDER BY A.Periodo)) FROM Inmovilizado I "
                                      "ORDER BY I.CtaInmovilizado"));
    }

    // One "name year" entry per wizard call, recorded by both installed wizards.
    QStringList wizardCalls;
};

TEST_F(YearEndRunTest, TheChoicesStartFromWhatTheSettingsRowRecords)
{
    // One settings row and the next-file state, with the eight flags presetYearEndSteps is
    // expected to derive from them.
    struct Case {
        const char* fechaCierre;  // "" for none
        const char* amort;
        const char* regul;
        const char* pyg;
        const char* cierre;
        bool nextFileExists;
        // Siguiente is set to "002", created below, when the file should exist, and to "009",
        // never created, when it should not.
        const char* checked;  // the eight items, "1" checked
    };
    const Case cases[] = {
        {"", "", "", "", "", false, "11111111"},
        {"", "000010", "000011", "000012", "000013", true, "11110111"},  // no date: nothing was generated
        {"2024-12-31", "000010", "", "000012", "", false, "01011111"},
        {"2024-12-31", "000010", "000011", "000012", "000013", false, "00001111"},  // the opening is made again
        {"2024-12-31", "000010", "000011", "000012", "000013", true, "00000011"},
    };
    // Makes "002" exist for the cases that link to it.
    ASSERT_TRUE(createCompanyFile(QStringLiteral("002"), QStringLiteral("Siguiente"), 2025, QStringLiteral("S")).isDone());
    for (const Case& c : cases) {
        const QString fecha = QString::fromLatin1(c.fechaCierre);
        db().Execute(QStringLiteral("UPDATE Config SET FechaCierre=?,AsientoAmort=?,AsientoRegul=?,AsientoPYG=?,"
                                    "AsientoCierre=?,Siguiente=?"),
                     {fecha.isEmpty() ? Value() : Value(QDate::fromString(fecha, Qt::ISODate)), Value(QString::fromLatin1(c.amort)),
                      Value(QString::fromLatin1(c.regul)), Value(QString::fromLatin1(c.pyg)), Value(QString::fromLatin1(c.cierre)),
                      Value(c.nextFileExists ? QStringLiteral("002") : QStringLiteral("009"))});
        // The settings are read through configTable, so the table is refreshed after each direct
        // UPDATE.
        company->configTable()->Refresh();
        QString checked;
        // The second case shows that without a closing date the stored entry numbers uncheck
        // nothing among the first four flags. In the third, with a date, the stored amortization
        // and profit-and-loss numbers clear the first and third flags.
        for (bool on : presetYearEndSteps(*company).checked)
            checked += on ? u'1' : u'0';
        EXPECT_EQ(checked, QString::fromLatin1(c.checked)) << c.fechaCierre << " " << c.cierre;
    }
}

TEST_F(YearEndRunTest, StockAndNextCompanySettingsAreCheckedAndAProfitAndLossRerunWarns)
{
    // Both stock subaccounts of subgroup 30 exist here, so the regularization check passes at
    // first.
    db().ExecuteScript(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('3000000000','Mercaderías','D'),"
                                      "('6100000000','Variación','D');"
                                      "UPDATE Config SET CtaIni30='6100000000',CtaFin30='6100000000'"));
    company->configTable()->Refresh();
    YearEndClosing closing(*company);
    EXPECT_EQ(closing.checkSettings({Step::Regularizacion}), QString());
    // Pointing CtaFin30 at a missing subaccount fails the regularization check. The closing check
    // alone does not look at it.
    db().Execute(QStringLiteral("UPDATE Config SET CtaFin30='6109999999'"));
    company->configTable()->Refresh();
    EXPECT_EQ(closing.checkSettings({Step::Regularizacion}),
              QStringLiteral("La subcuenta de existencias finales del subgrupo 30 (6109999999) no existe."));
    EXPECT_EQ(closing.checkSettings({Step::Cierre}), QString());

    TEMPRESA* next = openNextCompany();
    ASSERT_NE(next, nullptr);
    // Only "001" received the pending-items subaccount in SetUp, so the check on "002" names it as
    // missing.
    EXPECT_EQ(closing.checkSettings({Step::Apertura}, next),
              QStringLiteral("La subcuenta de partidas pendientes (5550000000) no existe en la empresa 002."));
    next->database()->Execute(QStringLiteral("UPDATE Config SET PartPend=''"));
    EXPECT_EQ(closing.checkSettings({Step::Apertura}, next),
              QStringLiteral("No se ha indicado la subcuenta de partidas pendientes en la configuración de la "
                             "empresa 002."));
    next->database()->Execute(QStringLiteral("UPDATE Config SET PartPend='5550000000'"));
    addPendingItems(*next->database());
    EXPECT_EQ(closing.checkSettings({Step::Apertura}, next), QString());

    // Nothing is done when a setting is missing: the run stops before the removal.
    openingAndThreeEntries();
    // The journal row count is taken before the run, which must stop at the settings check without
    // removing or posting anything.
    const qint64 lines = count(QStringLiteral("Diario"));
    YearEndChoices choices = all();
    EXPECT_FALSE(yearEnd(choices));
    EXPECT_EQ(prompts.messages.value(0), QStringLiteral("La subcuenta de existencias finales del subgrupo 30 (6109999999) no existe."));
    EXPECT_EQ(count(QStringLiteral("Diario")), lines);

    // With a closing entry stored, re-running profit and loss alone is warned about. Re-running it
    // together with Cierre, or running depreciation alone, is not. Clearing AsientoCierre removes
    // the warning.
    db().Execute(QStringLiteral("UPDATE Config SET AsientoCierre='000009'"));
    EXPECT_EQ(closing.rerunWarning({Step::PerdidasGanancias, Step::Cierre}), QString());
    EXPECT_EQ(closing.rerunWarning({Step::Amortizaciones}), QString());
    EXPECT_TRUE(closing.rerunWarning({Step::PerdidasGanancias}).contains(QStringLiteral("no quedarán a cero")));
    db().Execute(QStringLiteral("UPDATE Config SET AsientoCierre=''"));
    EXPECT_EQ(closing.rerunWarning({Step::PerdidasGanancias}), QString());
}

TEST_F(YearEndRunTest, ANextCompanyWithoutPendingItemsStopsTheRunBeforeAnyWrite)
{
    generatedCompany();
    TEMPRESA* next = openNextCompany();
    ASSERT_NE(next, nullptr);
    db().Execute(QStringLiteral("UPDATE Config SET Siguiente='002'"));
    company->configTable()->Refresh();
    // Every row of every table; the log lines of opening and closing a
    // company (and the counter they move) are the test's own doing.
    const auto everything = [](SqliteDataSource& d) {
        QStringList all;
        for (const Row& t : d.QueryArray(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY name"))) {
            const QString table = t.value(0).toText();
            all << table
                << rows(d, QStringLiteral("SELECT * FROM ") + table
                               + (table == u"Log" ? QStringLiteral(" WHERE Info NOT IN ('Apertura de la empresa',"
                                                                   "'Cierre de la empresa')")
                                                  : QString()));
        }
        return all;
    };
    const QStringList closedBefore = everything(db());
    const QStringList nextBefore = everything(*next->database());
    YearEndChoices choices = all();
    choices.set(Step::NuevaEmpresa, false);
    // With NuevaEmpresa off, the run uses the linked "002". That company lacks the pending-items
    // subaccount, so the run stops with one message and both files stay row for row as they were.
    EXPECT_FALSE(yearEnd(choices));
    EXPECT_EQ(prompts.messages,
              QStringList{QStringLiteral("La subcuenta de partidas pendientes (5550000000) no existe en la empresa 002.")});
    EXPECT_EQ(everything(db()), closedBefore);
    // The run closed the next company, as it does at every end.
    withCompany(QStringLiteral("002"), [&](SqliteDataSource& n) { EXPECT_EQ(everything(n), nextBefore); });
    // The run leaves the closed company active again.
    EXPECT_EQ(OEMPRE(), company);

    // With it there the same run goes through.
    withCompany(QStringLiteral("002"), [](SqliteDataSource& n) { addPendingItems(n); });
    prompts.messages.clear();
    // Once the subaccount is added, the same choices complete the run and every subaccount of the
    // year nets to zero.
    ASSERT_TRUE(yearEnd(choices));
    EXPECT_EQ(prompts.messages, QStringList());
    EXPECT_EQ(nonZeroAccounts(), QStringList());
    EXPECT_EQ(checkBookInvariants(db()), QStringList());
}

TEST_F(YearEndRunTest, DecliningTheRerunWarningChangesNothing)
{
    openingAndThreeEntries();
    YearEndClosing closing(*company);
    // The run posts every step once, so a later profit-and-loss run has a closing entry to warn
    // about.
    runAll(closing);
    const QStringList before = lastDayLines();
    YearEndChoices choices;
    choices.set(Step::PerdidasGanancias, true);
    // The queued answer declines the single warning question, and the last day's lines must stay
    // as they were.
    prompts.answers.enqueue(1);
    EXPECT_FALSE(yearEnd(choices));
    EXPECT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(lastDayLines(), before);
}

TEST_F(YearEndRunTest, AFullRunMakesTheNextCompanyAndASecondRunReplacesEverything)
{
    generatedCompany();
    installWizard();
    // An unpaid bill on a journal line, one paid; a cash-basis invoice half paid, one settled.
    line(day(11, 15), "001000", "000002", "4300000001", 30000, 0);
    line(day(11, 15), "001000", "000004", "7000000000", 0, 30000);
    test::writeFixtureRows(
        db(), QStringLiteral("UPDATE Diario SET Enlace=' C C' WHERE Asiento='001000' AND Apunte='000002'"));
    bill(db(), "F-1", "1", 30000, "", day(11, 15), "001000", "000002");
    bill(db(), "F-2", "1", 10000, "S");
    invoice(db(), "R-1", "07", "", 24200, "**CSV**");
    payment(db(), "R-1", 1, 12100);
    invoice(db(), "R-2", "", "Z", 5000);
    payment(db(), "R-2", 1, 5000);
    ASSERT_EQ(checkBookInvariants(db()), QStringList());

    ASSERT_TRUE(yearEnd(all()));
    // The wizard runs once, with the company's name and the next year.
    EXPECT_EQ(wizardCalls, QStringList({QStringLiteral("Peña y Cía 2025")}));
    EXPECT_EQ(prompts.messages, QStringList());
    EXPECT_EQ(nonZeroAccounts(), QStringList());
    EXPECT_EQ(checkBookInvariants(db()), QStringList());
    // The next company was closed again; the closed one is active.
    EXPECT_EQ(openCompanies().size(), 1u);
    EXPECT_EQ(OEMPRE(), company);
    EXPECT_EQ(configOf(db(), "Siguiente"), QStringLiteral("002"));
    // The run emits a progress line, ended by CR LF, for each of the eight steps.
    for (const char* text : {"Asiento de amortizaciones...\r\n", "Asiento de regularización de existencias...\r\n",
                             "Asiento de pérdidas y ganancias...\r\n", "Asiento de cierre...\r\n",
                             "Crear una nueva empresa...\r\n", "Asiento de apertura en la nueva empresa...\r\n",
                             "Traspasar efectos pendientes en cartera...\r\n",
                             "Traspasar facturas de 'criterio de caja' pendientes...\r\n"})
        EXPECT_TRUE(progress.contains(QString::fromUtf8(text))) << text;

    // The result moved to Perd_Gana is the profit and loss listing's.
    ProfitLossOptions options;
    // The listing's result is income minus expenses over the whole year. The amount moved to
    // 1290000000 is its Haber minus Debe in the profit-and-loss entry, so a profit shows as a
    // credit.
    options.from = company->firstDay();
    options.to = company->lastDay();
    const ProfitLoss listing = computeProfitLoss(*company, options);
    Amount result;
    for (const ProfitLossRow& r : listing.ingresos)
        result += r.saldo;
    for (const ProfitLossRow& r : listing.gastos)
        result -= r.saldo;
    const QString pyg = configOf(db(), "AsientoPYG");
    Amount moved;
    for (const Row& r : db().QueryArray(QStringLiteral("SELECT Debe,Haber FROM Diario WHERE Fecha=? AND Asiento=? AND "
                                                       "Cuenta='1290000000'"),
                                        {Value(day(12, 31)), Value(pyg)}))
        moved += amount(r.value(1)) - amount(r.value(0));
    EXPECT_EQ(moved, result);

    // nextState rewrites the next company's opening into entry()'s format. "Apertura" becomes
    // "Cierre", amounts get two decimals and '|' becomes a space. The opening's first lines can
    // then be compared with swapped(closingEntry).
    const QStringList closingEntry = entry(configOf(db(), "AsientoCierre"));
    const QString kBills = QStringLiteral("SELECT NumDoc,Importe,FAsiento IS NOT NULL,Asiento FROM Cartera");
    const QString kBillOrder = QStringLiteral(" ORDER BY Tipo,Fecha,NumDoc,NEfecto");
    const QString kInvoices = QStringLiteral("SELECT NumDoc,TotalFact,IfNull(CSV,'') FROM LibroIva ORDER BY NumDoc");
    const QString kPayments = QStringLiteral("SELECT NumDoc,Linea,Importe FROM PagosIva ORDER BY NumDoc,Linea");
    const auto nextState = [&] {
        QStringList state;
        withCompany(QStringLiteral("002"), [&](SqliteDataSource& n) {
            EXPECT_EQ(checkBookInvariants(n), QStringList());
            EXPECT_EQ(configOf(n, "Anterior"), QStringLiteral("001"));
            state << rows(n, QStringLiteral("SELECT Apunte,Cuenta,DH,Replace(Concepto,'Apertura','Cierre'),"
                                            "printf('%.2f',Debe),printf('%.2f',Haber) FROM Diario ORDER BY Asiento,Apunte"))
                         .replaceInStrings(QStringLiteral("|"), QStringLiteral(" "))
                  << rows(n, kBills + kBillOrder) << rows(n, kInvoices) << rows(n, kPayments);
        });
        return state;
    };
    const QStringList first = nextState();
    EXPECT_EQ(first.mid(0, closingEntry.size()), swapped(closingEntry));
    // The generated year's unpaid bills came along with ours; the settled invoice did not.
    const QStringList bills = rows(db(), kBills + QStringLiteral(" WHERE IfNull(Pagado,'')<>'S'") + kBillOrder);
    // Importe 300 is carried, FAsiento is non-null (1), and the journal link 001000 is kept.
    EXPECT_TRUE(bills.contains(QStringLiteral("F-1|300|1|001000")));
    // After the opening come the unpaid bills in the closed company's order, then R-1's invoice
    // and its one payment. The carried invoice's CSV comes out empty, and the settled R-2 is
    // absent.
    EXPECT_EQ(first.mid(closingEntry.size()), bills + QStringList({QStringLiteral("R-1|242|"), QStringLiteral("R-1|1|121")}));

    // Again, with the company found through its link this time.
    const QStringList generated = lastDayLines();
    const YearEndChoices again = all();
    YearEndChoices rerun = again;
    // Without NuevaEmpresa, the run finds "002" through Siguiente. The wizard is not called again,
    // and the unchanged last-day lines and next state show that everything was replaced rather
    // than duplicated.
    rerun.set(Step::NuevaEmpresa, false);
    ASSERT_TRUE(yearEnd(rerun));
    EXPECT_EQ(wizardCalls.size(), 1);
    EXPECT_EQ(lastDayLines(), generated);
    EXPECT_EQ(nextState(), first);
    EXPECT_EQ(checkBookInvariants(db()), QStringList());
    EXPECT_EQ(openCompanies().size(), 1u);
}

// An asset of 12,000.00 over 5 years from 1 July 2024 through two
// year-ends, each next company copied from the closed one by the wizard:
// in every year the register's posted periods and accumulated depreciation
// are what the books hold on its accumulated depreciation subaccount.
TEST_F(YearEndRunTest, TheAssetRegisterOfEveryLaterYearCarriesTheDepreciationPosted)
{
    installCopyingWizard();
    db().ExecuteScript(QStringLiteral(
        "INSERT OR REPLACE INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('1290000000','Resultado','H'),"
        "('2130000001','Torno','D'),('2813000001','Amort. acum. Torno','H'),('6810000000','Amortización','D')"));
    // The schedule gives 2024 the 184 days from 1 July out of 366. That is 2,400.00 × 184 / 366 =
    // 1,206.56, and 2025 then takes a full 2,400.00.
    const ScheduleTerms terms{cents(1200000), Amount(), 5, day(7, 1)};
    const std::optional<Schedule> schedule = CalcularTabla(terms);
    ASSERT_TRUE(schedule.has_value());
    {
        TransactionGuard transaction(db());
        db().Execute(QStringLiteral("INSERT INTO Inmovilizado(CtaInmovilizado,CtaAmortizacion,CtaGasto,Descripcion,"
                                    "FechaAdquisicion,ValorAdquisicion,ValorInicial,ValorResidual,Periodo,FechaInicio,"
                                    "Acumulado,Pendiente) VALUES('2130000001','2813000001','6810000000','Torno',?,"
                                    "12000,12000,0,5,?,0,12000)"),
                     {Value(day(7, 1)), Value(day(7, 1))});
        writeSchedule(db(), QStringLiteral("2130000001"), *schedule);
        transaction.commit();
    }
    // The register and the books of one company: accumulated, pending, the
    // posted periods, and the subaccount's balance without the closing entry.
    const auto state = [](SqliteDataSource& d) {
        return QStringList{
            d.QueryValue(QStringLiteral("SELECT printf('%.2f',Acumulado)||' '||printf('%.2f',Pendiente) FROM Inmovilizado"))
                .toText(),
            d.QueryValue(QStringLiteral("SELECT group_concat(Periodo||':'||printf('%.2f',Amortizado),' ') FROM "
                                        "(SELECT * FROM Amortizaciones WHERE Amortizado<>0 ORDER BY Periodo)"))
                .toText(),
            d.QueryValue(QStringLiteral("SELECT printf('%.2f',IfNull(Sum(D.Haber-D.Debe),0)) FROM Diario D, Config C "
                                        "WHERE D.Cuenta='2813000001' AND NOT (D.Fecha IS C.FechaCierre AND "
                                        "D.Asiento IS C.AsientoCierre)"))
                .toText()};
    };
    ASSERT_TRUE(yearEnd(all()));
    const QStringList first = {"1206.56 10793.44", "1:1206.56", "1206.56"};
    const QStringList second = {"3606.56 8393.44", "1:1206.56 2:2400.00", "3606.56"};
    EXPECT_EQ(state(db()), first);
    // After the first closing, the copied "002" already holds the same register and posted period
    // as "001".
    withCompany(QStringLiteral("002"), [&](SqliteDataSource& n) { EXPECT_EQ(state(n), first); });
    // Closing "002" makes the copying wizard create "003" from it. That is the second wizard call,
    // and both files show 1,206.56 + 2,400.00 = 3,606.56 accumulated.
    closeYear(QStringLiteral("002"));
    EXPECT_EQ(wizardCalls.size(), 2);
    withCompany(QStringLiteral("002"), [&](SqliteDataSource& n) { EXPECT_EQ(state(n), second); });
    withCompany(QStringLiteral("003"), [&](SqliteDataSource& n) { EXPECT_EQ(state(n), second); });

    // The first year's depreciation posted again (a re-run) reaches the next register too.
    YearEndChoices again;
    again.set(Step::Amortizaciones, true);
    // After depreciation alone is re-posted in "001", period 1 in "002" points at the new
    // AsientoAmort, while the totals in "002" stay as they were.
    ASSERT_TRUE(yearEnd(again));
    EXPECT_EQ(state(db()), first);
    withCompany(QStringLiteral("002"), [&](SqliteDataSource& n) {
        EXPECT_EQ(state(n)[0], second[0]);
        EXPECT_EQ(state(n)[1], second[1]);
        EXPECT_EQ(n.QueryValue(QStringLiteral("SELECT Asiento FROM Amortizaciones WHERE Periodo=1")).toText(),
                  configOf(db(), "AsientoAmort"));
    });
}

// The next year's company made in January by the wizard's copy, the closing
// year's register changed months later: an asset added (6,000.00 over 3
// years from 1 November 2024), one's value corrected (12,000.00 to
// 15,000.00 over 5 years from 1 January 2024) and one sold and deleted
// (12,000.00 over 5 years from 1 January 2024). The year-end brings the
// next register to the closing one's, so the next year-end posts by the rule
// and the year after opens with those accumulated depreciations.
TEST_F(YearEndRunTest, TheNextYearsRegisterFollowsAssetsAddedCorrectedAndDeletedAfterItWasMade)
{
    installCopyingWizard();
    db().ExecuteScript(QStringLiteral(
        "INSERT OR REPLACE INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('1290000000','Resultado','H'),"
        "('2130000001','Torno','D'),('2813000001','Amort. acum. Torno','H'),('2130000002','Fresa','D'),"
        "('2813000002','Amort. acum. Fresa','H'),('6810000000','Amortización','D')"));
    // Both assets are saved before "002" is copied, so the copy starts with their schedules.
    saveAsset(db(), "2130000001", "2813000001", 1200000, 5, day(1, 1));
    saveAsset(db(), "2130000002", "2813000002", 1200000, 5, day(1, 1));
    ASSERT_TRUE(createCompanyFile(QStringLiteral("002"), QStringLiteral("Peña y Cía"), 2025, QStringLiteral("S")).isDone());
    withCompany(QStringLiteral("002"), [](SqliteDataSource& n) {
        StepLog log;
        ASSERT_TRUE(copyFromCompany(n, CompanyCopy{QStringLiteral("002"), QStringLiteral("001"), {}}, log).succeeded);
    });
    db().Execute(QStringLiteral("UPDATE Config SET Siguiente='002'"));
    company->configTable()->Refresh();

    db().ExecuteScript(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('2140000003','Utillaje','D'),"
                                      "('2814000003','Amort. acum. Utillaje','H')"));
    // Made after the copy: one asset added, one asset's value raised to 15,000.00, and one asset
    // deleted below through deleteAsset.
    saveAsset(db(), "2140000003", "2814000003", 600000, 3, day(11, 1));
    saveAsset(db(), "2130000001", "2813000001", 1500000, 5, day(1, 1));
    {
        SqliteDataset sold(db(), QStringLiteral("SELECT * FROM Inmovilizado WHERE CtaInmovilizado='2130000002'"));
        sold.Open();
        ASSERT_TRUE(deleteAsset(*company, sold, QStringLiteral("CtaInmovilizado")));
    }

    // Siguiente names an existing file, so the preset leaves NuevaEmpresa unchecked.
    const YearEndChoices choices = presetYearEndSteps(*company);
    ASSERT_FALSE(choices.has(Step::NuevaEmpresa));
    ASSERT_TRUE(yearEnd(choices));
    // By the rule: 3,000.00 a year; 333.33 for the 61 days of 2024 out of
    // 366, then 5,666.67 over the 1037/366 years left, 2,000.00, and the rest.
    const QStringList closed = {
        "2130000001|15000.00|3000.00|12000.00|2024:3000.00/3000.00 2025:3000.00/0.00 2026:3000.00/0.00 "
        "2027:3000.00/0.00 2028:3000.00/0.00",
        "2140000003|6000.00|333.33|5666.67|2024:333.33/333.33 2025:2000.00/0.00 2026:2000.00/0.00 "
        "2027:1666.67/0.00"};
    EXPECT_EQ(assetRegister(db()), closed);
    withCompany(QStringLiteral("002"), [&](SqliteDataSource& n) {
        EXPECT_EQ(assetRegister(n), closed);
        // The new asset's accumulated-depreciation subaccount is carried into "002" with its title
        // and type.
        EXPECT_EQ(rows(n, QStringLiteral("SELECT Titulo,Tipo FROM Subcuentas WHERE Codigo='2814000003'")),
                  QStringList{"Amort. acum. Utillaje|H"});
    });

    // The 2025 year-end of "002" posts by the carried rule: 3,000.00 for the corrected asset and
    // 2,000.00 for the new one.
    closeYear(QStringLiteral("002"));
    withCompany(QStringLiteral("002"), [](SqliteDataSource& n) {
        EXPECT_EQ(rows(n, QStringLiteral("SELECT D.Cuenta,printf('%.2f',D.Haber) FROM Diario D, Config C WHERE "
                                         "D.Fecha=C.FechaCierre AND D.Asiento=C.AsientoAmort AND D.DH='H' "
                                         "ORDER BY D.Cuenta")),
                  QStringList({"2813000001|3000.00", "2814000003|2000.00"}));
    });
    // Accumulated 3,000 + 3,000 = 6,000.00 and 333.33 + 2,000 = 2,333.33. The opening of "003"
    // carries these as its credit balances on the 28 subaccounts.
    const QStringList second = {
        "2130000001|15000.00|6000.00|9000.00|2024:3000.00/3000.00 2025:3000.00/3000.00 2026:3000.00/0.00 "
        "2027:3000.00/0.00 2028:3000.00/0.00",
        "2140000003|6000.00|2333.33|3666.67|2024:333.33/333.33 2025:2000.00/2000.00 2026:2000.00/0.00 "
        "2027:1666.67/0.00"};
    withCompany(QStringLiteral("003"), [&](SqliteDataSource& n) {
        EXPECT_EQ(assetRegister(n), second);
        EXPECT_EQ(rows(n, QStringLiteral("SELECT Cuenta,printf('%.2f',Haber-Debe) FROM Diario WHERE Asiento='000000' "
                                         "AND Cuenta LIKE '28%' ORDER BY Cuenta")),
                  QStringList({"2813000001|6000.00", "2814000003|2333.33"}));
    });
}

// What the next year holds of its own is left as it is: an asset it
// acquired itself, its own premises, and the depreciation it posted itself
// after the closing year's last day (the quotas still free recomputed
// around it). The closing year's premises, added or changed, are carried.
TEST_F(YearEndRunTest, TheNextYearKeepsItsOwnAssetsPremisesAndPostings)
{
    db().ExecuteScript(QStringLiteral(
        "INSERT OR REPLACE INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('1290000000','Resultado','H'),"
        "('2130000001','Torno','D'),('2813000001','Amort. acum. Torno','H'),('6810000000','Amortización','D');"
        "INSERT INTO Inmuebles(Codigo,Descripcion,RefCatastral) VALUES('0001','Local','1111')"));
    saveAsset(db(), "2130000001", "2813000001", 1200000, 5, day(1, 1));
    ASSERT_TRUE(createCompanyFile(QStringLiteral("002"), QStringLiteral("Peña y Cía"), 2025, QStringLiteral("S")).isDone());
    withCompany(QStringLiteral("002"), [&](SqliteDataSource& n) {
        StepLog log;
        ASSERT_TRUE(copyFromCompany(n, CompanyCopy{QStringLiteral("002"), QStringLiteral("001"), {}}, log).succeeded);
        // Acquired only in "002", from 1 March 2025: 1,000.00 a year, so its first year takes 306
        // of 365 days, 838.36.
        saveAsset(n, "2130000009", "2813000009", 500000, 5, QDate(2025, 3, 1));
        // Bought in the closing year but recorded only here: the closing year
        // never deleted it, so it stays.
        saveAsset(n, "2130000008", "2813000008", 300000, 3, QDate(2024, 12, 1));
        n.Execute(QStringLiteral("INSERT INTO Inmuebles(Codigo,Descripcion,RefCatastral) VALUES('0002','Nave','2222')"));
        // The next year closed already, 2,400.00 posted on its own entry.
        TransactionGuard transaction(n);
        books::NoAudit noAudit;
        // Period 2 of the shared asset is posted in "002" at 2,400.00 on its own entry 000123. The
        // carried register must keep both that amount and that entry.
        books::Books(n, noAudit).pointDepreciation({QStringLiteral("2130000001"), 2, QDate(2025, 12, 31),
                                                    QStringLiteral("000123"), QStringLiteral("000004"), cents(240000)});
        transaction.commit();
    });
    db().Execute(QStringLiteral("UPDATE Config SET Siguiente='002'"));
    company->configTable()->Refresh();
    // Changed in "001" after the copy: the asset's value becomes 15,000.00, premises 0001 is
    // renamed and premises 0003 is added.
    saveAsset(db(), "2130000001", "2813000001", 1500000, 5, day(1, 1));
    db().ExecuteScript(QStringLiteral("UPDATE Inmuebles SET Descripcion='Local reformado' WHERE Codigo='0001';"
                                      "INSERT INTO Inmuebles(Codigo,Descripcion,RefCatastral) VALUES('0003','Oficina','3333')"));

    ASSERT_TRUE(yearEnd(presetYearEndSteps(*company)));
    withCompany(QStringLiteral("002"), [](SqliteDataSource& n) {
        // 15,000.00 less 3,000.00 and 2,400.00 posted, over the 3 years left.
        EXPECT_EQ(assetRegister(n),
                  QStringList({"2130000001|15000.00|5400.00|9600.00|2024:3000.00/3000.00 2025:2400.00/2400.00 "
                               "2026:3200.00/0.00 2027:3200.00/0.00 2028:3200.00/0.00",
                               "2130000008|3000.00|0.00|3000.00|2024:84.70/0.00 2025:1000.00/0.00 "
                               "2026:1000.00/0.00 2027:915.30/0.00",
                               "2130000009|5000.00|0.00|5000.00|2025:838.36/0.00 2026:1000.00/0.00 "
                               "2027:1000.00/0.00 2028:1000.00/0.00 2029:1000.00/0.00 2030:161.64/0.00"}));
        EXPECT_EQ(n.QueryValue(QStringLiteral("SELECT Asiento FROM Amortizaciones WHERE CtaInmovilizado='2130000001' "
                                              "AND Periodo=2")).toText(),
                  QStringLiteral("000123"));
        EXPECT_EQ(n.QueryValue(QStringLiteral("SELECT Count(*) FROM Inmovilizado WHERE CtaInmovilizado='2130000008'"))
                      .toInt(),
                  1);
        // Premises are merged. The closing year's rename and addition reach "002", and its own
        // 0002 stays.
        EXPECT_EQ(rows(n, QStringLiteral("SELECT Codigo,Descripcion FROM Inmuebles ORDER BY Codigo")),
                  QStringList({"0001|Local reformado", "0002|Nave", "0003|Oficina"}));
    });
}

TEST_F(YearEndRunTest, BillsAreCarriedOverAsTheirStateOnBothSidesSays)
{
    TEMPRESA* next = openNextCompany();
    ASSERT_NE(next, nullptr);
    SqliteDataSource& n = *next->database();
    // closed company | next company | expected there
    bill(db(), "A", "1", 100, "");   // missing        -> inserted
    bill(db(), "B", "1", 200, "S");  // missing        -> nothing
    bill(db(), "C", "1", 300, "S");  // open there     -> deleted
    bill(n, "C", "1", 300, "");
    bill(db(), "D", "1", 444, "");   // open there     -> updated
    bill(n, "D", "1", 400, "");
    bill(db(), "E", "1", 500, "S");  // paid there     -> untouched
    bill(n, "E", "1", 555, "S");
    bill(db(), "F", "2", 600, "");
    bill(n, "F", "2", 666, "S");
    bill(n, "G", "1", 700, "");      // only there     -> untouched
    YearEndClosing closing(*company);
    const QString sql = QStringLiteral("SELECT NumDoc,NEfecto,Importe,Pagado,Vto,Sujeto,Concepto FROM Cartera ORDER BY NumDoc");
    // Three bills are written: A inserted, C deleted and D updated. E, F and G are left alone
    // because they are paid there or exist only there.
    EXPECT_EQ(closing.carryOverBills(*next), 3);
    const QStringList first = rows(n, sql);
    EXPECT_EQ(rows(n, QStringLiteral("SELECT NumDoc||' '||Importe||' '||Pagado FROM Cartera ORDER BY NumDoc")),
              QStringList({"A 1 ", "D 4.44 ", "E 5.55 S", "F 6.66 S", "G 7 "}));
    // A newly inserted bill copies every compared column of its closing-year row.
    EXPECT_EQ(first.value(0), rows(db(), sql).value(0));
    EXPECT_EQ(closing.carryOverBills(*next), 2);  // the open ones are written again, not added
    EXPECT_EQ(rows(n, sql), first);
    EXPECT_EQ(checkBookInvariants(n), QStringList());
}

// A bill moved to the bills account with "Generar asiento" and carried over
// unpaid is collected (or paid) in the next company against that account,
// whose balance the opening carried; the subject there owes nothing.
TEST_F(YearEndRunTest, ACarriedOverPostedBillIsSettledOnItsBillsSubaccountInTheNextCompany)
{
    installWizard();
    db().ExecuteScript(QStringLiteral(
        "UPDATE Config SET EfCobrar='4310000000',EfPagar='4010000000';"
        "INSERT OR REPLACE INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('4300000003','Cliente','D'),"
        "('4310000000','Efectos a cobrar','D'),('4000000003','Proveedor','H'),('4010000000','Efectos a pagar','H'),"
        "('7000000000','Ventas','H'),('6000000000','Compras','D'),('5720000000','Banco','D'),"
        "('1290000000','Resultado','H')"));
    struct Case {
        const char* tipo;
        const char* subject;
        const char* other;  // the invoice's other side
        const char* bills;
        qint64 cents;
    };
    const Case cases[] = {{"C", "4300000003", "7000000000", "4310000000", 50000},
                          {"P", "4000000003", "6000000000", "4010000000", 30000}};
    const char* entries[] = {"000001", "000002"};
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        // A receivable debits the customer against sales, and a payable debits purchases against
        // the supplier. Either way the subject holds the bill's amount before SaveDiario moves it.
        const bool receivable = QString::fromLatin1(c.tipo) == QLatin1String("C");
        line(day(11, 1), entries[i], "000002", receivable ? c.subject : c.other, c.cents, 0);
        line(day(11, 1), entries[i], "000004", receivable ? c.other : c.subject, 0, c.cents);
        books::Bill typed;
        typed.tipo = QString::fromLatin1(c.tipo);
        typed.fecha = day(11, 1);
        typed.numDoc = QStringLiteral("L-1");
        typed.nEfecto = QStringLiteral("1");
        typed.vto = QDate(2025, 2, 1);
        typed.sujeto = QString::fromLatin1(c.subject);
        typed.concepto = QStringLiteral("Letra L-1");
        typed.importe = Amount::fromCents(c.cents);
        BillLink link;
        // SaveDiario, run inside a write transaction, posts the move to the bills subaccount. Its
        // link is then stored on the Cartera row, so the bill counts as posted.
        inWriteTransaction(db(), [&] { link = SaveDiario(*company, typed, day(11, 2), QStringLiteral("??????")); });
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO Cartera(Tipo,Fecha,NumDoc,NEfecto,Vto,Sujeto,Concepto,Importe,"
                           "FAsiento,Asiento,Apunte) VALUES(?,?,'L-1','1',?,?,'Letra L-1',?,?,?,?)"),
            {Value(QString::fromLatin1(c.tipo)), Value(day(11, 1)), Value(QDate(2025, 2, 1)),
             Value(QString::fromLatin1(c.subject)), Amount::fromCents(c.cents).toValue(), Value(link.fecha),
             Value(link.asiento), Value(link.apunte)});
    }
    ASSERT_EQ(checkBookInvariants(db()), QStringList());
    ASSERT_TRUE(yearEnd(all()));
    EMPABRIR(QStringLiteral("002"));
    TEMPRESA* next = nullptr;
    for (const auto& open : openCompanies())
        if (open->code() == u"002")
            next = open.get();
    ASSERT_NE(next, nullptr);
    SqliteDataSource& n = *next->database();
    // The bank subaccount is added to "002" so the payment below has a counterpart.
    n.Execute(QStringLiteral("INSERT OR IGNORE INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('5720000000','Banco','D')"));
    const auto balance = [&n](const char* cuenta) {
        return Amount::fromValue(
            n.QueryValue(QStringLiteral("SELECT Sum(Debe)-Sum(Haber) FROM Diario WHERE Cuenta=?"), Value(0),
                         {Value(QString::fromLatin1(cuenta))}));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipo);
        const qint64 rowId =
            n.QueryValue(QStringLiteral("SELECT rowid FROM Cartera WHERE Tipo=?"), Value(0), {Value(QString::fromLatin1(c.tipo))})
                .toInt();
        ASSERT_NE(rowId, 0);
        // Each bill is settled on 10 Jan 2025 against the bank. Afterwards the bills subaccount
        // and the subject must both net to zero in "002".
        ASSERT_TRUE(pay(*next, {rowId, QDate(2025, 1, 10), QStringLiteral("??????"), QStringLiteral("5720000000")}));
        EXPECT_EQ(balance(c.bills), Amount());
        EXPECT_EQ(balance(c.subject), Amount());
    }
    EXPECT_EQ(checkBookInvariants(n), QStringList());
    // Paid bills whose bills subaccount nothing settles: the check sees them.
    test::writeFixtureRows(n, QStringLiteral("DELETE FROM Diario WHERE Fecha=?"), {Value(QDate(2025, 1, 10))});
    EXPECT_EQ(checkBookInvariants(n).size(), 2);
}

TEST_F(YearEndRunTest, CashBasisInvoicesStillOwingAreCarriedOverWithTheirPayments)
{
    TEMPRESA* next = openNextCompany();
    ASSERT_NE(next, nullptr);
    SqliteDataSource& n = *next->database();
    invoice(db(), "A", "07", "", 10000, "**X**");  // no payments: pending
    // 99.99 of 100.00 is paid, so the invoice counts as settled even though "002" holds a copy
    // with only 50.00 paid. B is absent after the carry.
    invoice(db(), "B", "", "3", 10000);             // paid up to 0.01: settled
    payment(db(), "B", 1, 9999);
    invoice(n, "B", "", "3", 10000);
    payment(n, "B", 1, 5000);
    invoice(db(), "C", "", "Z", 10000);             // half paid; a payment made in the new year there
    payment(db(), "C", 1, 3000);
    payment(db(), "C", 2, 2000);
    // After the carry, C in "002" has the closing year's total of 100 while its own CSV and its
    // own third payment are kept.
    invoice(n, "C", "", "Z", 9000, "**N**");
    payment(n, "C", 3, 1000);
    invoice(db(), "D", "01", "", 10000);            // not cash basis
    invoice(db(), "E", "", "A", 10000);             // a key that only looks like one
    YearEndClosing closing(*company);
    EXPECT_EQ(closing.carryOverCashInvoices(*next), 3);
    const QString invoices = QStringLiteral("SELECT NumDoc,TotalFact,IfNull(CSV,'') FROM LibroIva ORDER BY NumDoc");
    const QString payments = QStringLiteral("SELECT NumDoc,Linea,Importe FROM PagosIva ORDER BY NumDoc,Linea");
    EXPECT_EQ(rows(n, invoices), QStringList({"A|100|", "C|100|**N**"}));
    EXPECT_EQ(rows(n, payments), QStringList({"C|1|30", "C|2|20", "C|3|10"}));
    // A second carry leaves both tables exactly as the first one did.
    closing.carryOverCashInvoices(*next);
    EXPECT_EQ(rows(n, invoices), QStringList({"A|100|", "C|100|**N**"}));
    EXPECT_EQ(rows(n, payments), QStringList({"C|1|30", "C|2|20", "C|3|10"}));
}

// A cash-basis invoice received in 2024, part paid, carried into 2025 and
// paid off there through the VAT books' save: the payment is stored and the
// 2024 invoice's lines stay in 2024's books, so 2025's year-end and 2026's
// opening carry what the books say.
TEST_F(YearEndRunTest, ACarriedCashBasisInvoicePaidInTheNextYearPostsNothingOfThePreviousYear)
{
    installWizard();
    const QString controls = QStringLiteral("UPDATE Config SET IVASopor='4720000000',IVAReper='4770000000'");
    db().ExecuteScript(controls + QStringLiteral(";INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES"
                                                 "('4000000001','Proveedor','H'),('4720000000','IVA soportado','D')"));
    company->configTable()->Refresh();
    books::Invoice received;
    received.tipo = QStringLiteral("S");
    received.fecha = day(11, 10);
    received.numDoc = QStringLiteral("P-7");
    received.cliProv = QStringLiteral("4000000001");
    received.ventComp = QStringLiteral("6000000000");
    received.concepto = QStringLiteral("Compra a plazos");
    received.claveFactura = QStringLiteral("F1");
    received.claveRegimen = QStringLiteral("07");
    // A base of 400.00 at 21% gives 84.00 VAT, a 484.00 invoice of which 200.00 is paid on 1 Dec
    // 2024.
    received.rates[0].base = cents(40000);
    received.rates[0].tipoIva = cents(2100);
    received.rates[0].iva = cents(8400);
    received.fAsiento = day(11, 10);
    received.asiento = QStringLiteral("??????");
    received.payments = {{day(12, 1), cents(20000), QStringLiteral("T"), QStringLiteral("Banco")}};
    const auto save = [](TEMPRESA& c, books::Invoice& invoice) {
        return runAsking([&](const Answers& a) { return VatInvoiceSave(c).Save(invoice, a); }).isDone();
    };
    ASSERT_TRUE(save(*company, received));
    line(day(12, 1), "000900", "000002", "4000000001", 20000, 0);
    line(day(12, 1), "000900", "000004", "5720000000", 0, 20000);
    ASSERT_EQ(checkBookInvariants(db()), QStringList());
    ASSERT_TRUE(yearEnd(all()));

    EMPABRIR(QStringLiteral("002"));
    TEMPRESA* next = nullptr;
    for (const auto& open : openCompanies())
        if (open->code() == u"002")
            next = open.get();
    ASSERT_NE(next, nullptr);
    SqliteDataSource& n = *next->database();
    // The wizard-made "002" lacks these settings, so they are set before saving and closing there.
    n.Execute(controls + QStringLiteral(",Perd_Gana='1290000000',PartPend='5550000000'"));
    next->configTable()->Refresh();
    std::optional<books::Invoice> carried = books::readInvoice(
        n, n.QueryValue(QStringLiteral("SELECT rowid FROM LibroIva WHERE NumDoc='P-7'")).toInt());
    ASSERT_TRUE(carried.has_value());
    ASSERT_EQ(carried->payments.size(), 1);
    carried->payments << books::Payment{QDate(2025, 1, 20), cents(28400), QStringLiteral("T"), QStringLiteral("Banco")};
    ASSERT_TRUE(save(*next, *carried));
    line(n, QDate(2025, 1, 20), "000001", "000002", "4000000001", 28400, 0);
    line(n, QDate(2025, 1, 20), "000001", "000004", "5720000000", 0, 28400);

    EXPECT_EQ(rows(n, QStringLiteral("SELECT Linea,Importe FROM PagosIva WHERE NumDoc='P-7' ORDER BY Linea")),
              QStringList({"1|200", "2|284"}));
    // Saving the carried invoice in "002" must write no journal lines dated before 2025.
    EXPECT_EQ(n.QueryValue(QStringLiteral("SELECT count(*) FROM Diario WHERE Fecha<?"), Value(0),
                           {Value(QDate(2025, 1, 1))})
                  .toInt(),
              0);
    // The invoice still points at its entry in 2024's books.
    EXPECT_EQ(rows(n, QStringLiteral("SELECT FAsiento,Asiento,Apunte FROM LibroIva WHERE NumDoc='P-7'")),
              rows(db(), QStringLiteral("SELECT FAsiento,Asiento,Apunte FROM LibroIva WHERE NumDoc='P-7'")));
    EXPECT_EQ(checkBookInvariants(n), QStringList());

    ASSERT_TRUE(runAsking([&](const Answers& answers) { return runYearEnd(*next, all(), hooks(), answers); }).isDone());
    // 2024's loss and VAT, and the bank that paid the whole invoice; the
    // supplier owes nothing.
    withCompany(QStringLiteral("003"), [&](SqliteDataSource& last) {
        // The supplier nets to zero: a 484.00 credit, less 200.00 paid in 2024, leaves 284.00
        // carried, which is paid in 2025. The bank shows the credit of both payments, 484.00.
        EXPECT_EQ(rows(last, QStringLiteral("SELECT Cuenta,printf('%.2f',Debe),printf('%.2f',Haber) FROM Diario "
                                            "WHERE Asiento='000000' ORDER BY Cuenta")),
                  QStringList({"1290000000|400.00|0.00", "4720000000|84.00|0.00", "5720000000|0.00|484.00"}));
    });
}

TEST_F(YearEndRunTest, AClosed1990YearOpensInA2008CompanyWithConvertedAccounts)
{
    db().ExecuteScript(QStringLiteral(
        "INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('1160000123','Reservas','H'),('1110000001','Bonos viejos','H'),"
        "('1110000002','','H')"));
    TEMPRESA* next = closeA1990YearInto2008();
    ASSERT_NE(next, nullptr);
    line(QDate(2007, 3, 1), "000001", "000002", "5720000000", 60000, 0);
    line(QDate(2007, 3, 1), "000001", "000004", "1160000123", 0, 30000);
    line(QDate(2007, 3, 1), "000001", "000006", "1110000001", 0, 20000);
    line(QDate(2007, 3, 1), "000001", "000008", "1110000002", 0, 10000);
    YearEndClosing closing(*company);
    const QString a = QStringLiteral("Apertura del ejercicio");
    // Under conversion, 1160000123 becomes 1141000123. Both 111 subaccounts go to the
    // pending-items subaccount: the one with a title gets "code. title" as its concept, and the
    // untitled one gets the plain opening concept.
    EXPECT_EQ(closing.openingLines(*next),
              YearEndLines({{QStringLiteral("5550000000"), QStringLiteral("H"), QStringLiteral("1110000001. Bonos viejos"), Amount(), cents(20000)},
                            {QStringLiteral("5550000000"), QStringLiteral("H"), a, Amount(), cents(10000)},
                            {QStringLiteral("1141000123"), QStringLiteral("H"), a, Amount(), cents(30000)},
                            {QStringLiteral("5720000000"), QStringLiteral("D"), a, cents(60000), Amount()}}));
    // A 2008 company of the 1990 plan keeps the codes.
    next->database()->Execute(QStringLiteral("UPDATE Config SET PGC2008=''"));
    EXPECT_EQ(closing.openingLines(*next).value(0).cuenta, QStringLiteral("1110000001"));
}

// A closed 1990-plan year's asset reaches a 2008-plan company under the
// codes its adaptation gave the copied register.
TEST_F(YearEndRunTest, AClosed1990YearsAssetIsCarriedUnderIts2008Codes)
{
    db().ExecuteScript(QStringLiteral(
        "INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('2230000001','Torno','D'),('2823000001','Amort. acum.','H'),"
        "('6810000000','Amortización','D')"));
    TEMPRESA* next = closeA1990YearInto2008();
    ASSERT_NE(next, nullptr);
    saveAsset(db(), "2230000001", "2823000001", 1200000, 5, QDate(2007, 1, 1));
    // Under the 2008 codes, the asset, accumulated and expense subaccounts become 2130000001,
    // 2813000001 and 6800000000 in both the register and the schedule. The two subaccounts arrive
    // with their titles.
    YearEndClosing(*company).carryAssetRegister(*next);
    EXPECT_EQ(rows(*next->database(), QStringLiteral("SELECT CtaInmovilizado,CtaAmortizacion,CtaGasto FROM Inmovilizado")),
              QStringList{"2130000001|2813000001|6800000000"});
    EXPECT_EQ(rows(*next->database(), QStringLiteral("SELECT DISTINCT CtaInmovilizado FROM Amortizaciones")),
              QStringList{"2130000001"});
    EXPECT_EQ(rows(*next->database(), QStringLiteral("SELECT Codigo,Titulo FROM Subcuentas WHERE Codigo IN "
                                                     "('2130000001','2813000001') ORDER BY Codigo")),
              QStringList({"2130000001|Torno", "2813000001|Amort. acum."}));
}

TEST_F(YearEndRunTest, TheNextCompanyIsFoundThroughItsLinkOrChosenAndClosedAtTheEnd)
{
    openingAndThreeEntries();
    YearEndChoices opening;
    opening.set(Step::Apertura, true);

    // No link and nothing chosen: the steps of the next company do nothing.
    ChoosingUi none(QStringLiteral("zzz"));
    // With no link and a chooser that matches nothing, the run still succeeds but the next-company
    // steps write nothing. The question is asked once per run, twice in all, including after "002"
    // exists.
    ASSERT_TRUE(yearEnd(opening));
    ASSERT_TRUE(createCompanyFile(QStringLiteral("002"), QStringLiteral("Siguiente"), 2025, QStringLiteral("S")).isDone());
    withCompany(QStringLiteral("002"), [](SqliteDataSource& n) { addPendingItems(n); });
    ASSERT_TRUE(yearEnd(opening));
    EXPECT_EQ(none.titles, QStringList(2, QStringLiteral("Seleccione empresa para el nuevo ejercicio")));
    EXPECT_EQ(configOf(db(), "Siguiente"), QString());

    {
        ChoosingUi chooser(QStringLiteral("002"));
        // Choosing "002" stores it in Siguiente, and the run closes it again, leaving only one
        // company open.
        ASSERT_TRUE(yearEnd(opening));
        EXPECT_EQ(chooser.titles.size(), 1);
    }
    EXPECT_EQ(configOf(db(), "Siguiente"), QStringLiteral("002"));
    EXPECT_EQ(openCompanies().size(), 1u);

    // Through the link now: no question, and the opening replaced.
    ChoosingUi never(QStringLiteral("002"));
    // With the link set, no question is asked. The single opening entry of three lines shows that
    // the previous opening was replaced, not added to.
    ASSERT_TRUE(yearEnd(opening));
    EXPECT_EQ(never.titles, QStringList());
    withCompany(QStringLiteral("002"), [](SqliteDataSource& n) {
        EXPECT_EQ(configOf(n, "Anterior"), QStringLiteral("001"));
        EXPECT_EQ(n.QueryValue(QStringLiteral("SELECT count(DISTINCT Asiento)||'/'||count(*) FROM Diario")).toText(),
                  QStringLiteral("1/3"));  // the year's result, not closed, on pending items
    });
}

}  // namespace
}  // namespace lodrix::test

namespace lodrix::test {
namespace {

TEST_F(YearEndRunTest, AnEntryThatFailsIsShownAndTheNextStepGoesOn)
{
    // While this guard lives, a SQL error in the run ends up as a prompter message, which is what
    // the message check below reads.
    test::SqlErrorAsStopMessage sqlErrors;
    openingAndThreeEntries();
    // The trigger aborts any update of AsientoPYG, so the profit-and-loss step fails when it
    // stores its entry number.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER failing BEFORE UPDATE OF AsientoPYG ON Config "
                                "BEGIN SELECT RAISE(ABORT,'disco lleno'); END"));
    YearEndChoices choices;
    choices.set(Step::PerdidasGanancias, true);
    choices.set(Step::Cierre, true);
    // The run still reports done. The failure shows as one message, no profit-and-loss number is
    // stored, and Cierre goes on to store 000001.
    ASSERT_TRUE(yearEnd(choices));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages.first().contains(QStringLiteral("disco lleno"))) << prompts.messages.first().toStdString();
    EXPECT_EQ(configOf(db(), "AsientoPYG"), QString());
    const QString cierre = configOf(db(), "AsientoCierre");
    EXPECT_EQ(cierre, QStringLiteral("000001"));
    // The day in the query holds exactly the closing entry's lines, so the failed step left none
    // of its own there.
    EXPECT_EQ(count(QStringLiteral("Diario"), QStringLiteral("Fecha=45657")), qint64(entry(cierre).size()));
}

TEST_F(YearEndRunTest, ACancelledWizardLeavesTheChoiceOfAnExistingCompany)
{
    openingAndThreeEntries();
    ASSERT_TRUE(createCompanyFile(QStringLiteral("002"), QStringLiteral("Siguiente"), 2025, QStringLiteral("S")).isDone());
    withCompany(QStringLiteral("002"), [](SqliteDataSource& n) { addPendingItems(n); });
    int asked = 0;
    // The comma expression counts the call and returns false, as a cancelled wizard would.
    setCreateCompanyWizard([&](TEMPRESA&, const QString&, int) { return ++asked, false; });
    ChoosingUi chooser(QStringLiteral("002"));
    YearEndChoices choices;
    choices.set(Step::NuevaEmpresa, true);
    choices.set(Step::Apertura, true);
    // After the wizard declines, the run falls back to asking for an existing company, and writes
    // an opening of three lines in the chosen "002".
    ASSERT_TRUE(yearEnd(choices));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(chooser.titles.size(), 1);
    EXPECT_EQ(configOf(db(), "Siguiente"), QStringLiteral("002"));
    withCompany(QStringLiteral("002"), [](SqliteDataSource& n) {
        EXPECT_EQ(n.QueryValue(QStringLiteral("SELECT count(*) FROM Diario WHERE Asiento='000000'")).toInt(), 3);
    });
    // Without the opening, bills or invoices nothing is looked for.
    YearEndChoices none;
    // With no step checked, nothing asks for a company, so the chooser's count stays at one.
    ASSERT_TRUE(yearEnd(none));
    EXPECT_EQ(chooser.titles.size(), 1);
}

}  // namespace
}  // namespace lodrix::test
