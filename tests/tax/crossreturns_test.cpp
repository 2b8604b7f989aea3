// A year of every kind of invoice a small company meets, each saved through
// the VAT invoice form's own save and read by every return. For each
// invoice (a substitution together with the invoice it replaces) the 303's
// boxes, the 340's records, the immediate-supply request and what the
// books hold on 472 and 477 agree; the 347's total of each party agrees
// with the lines of its accounts and with what its invoices post. Every
// file is checked as the agency's schema and record designs ask. A
// difference names the invoice.

#include "companyfixture.h"
#include "taxprint.h"
#include "journal/invoicereading.h"
#include "journal/vatinvoicecalc.h"
#include "journal/vatinvoicesave.h"
#include "platform/codec.h"
#include "platform/progress.h"
#include "siischema.h"
#include "tax/modelo303.h"
#include "tax/modelo340.h"
#include "tax/modelo347.h"
#include "tax/sii.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QMap>
#include <QProcess>

#include <random>

namespace lodrix {

// Lets gtest print an Amount as its fixed-point text when an EXPECT_EQ between amounts fails.
inline void PrintTo(const Amount& amount, std::ostream* os)
{
    *os << amount.toFixed().toStdString();
}

namespace {

// The test checks that every value from Ordinary to CapitalGoods is saved at least once. A new
// kind must come before CapitalGoods or take its place, and must have a name in kindName.
enum class Kind {
    Ordinary,
    Surcharge,
    SurchargeBorne,  // received by a retailer under the surcharge regime
    Withholding,
    Ticket,
    ReplacesTickets,  // F3
    Summary,          // F4
    ReverseCharge,
    IntraEuGoods,
    IntraEuServices,
    Export,
    Exempt,
    CashBasis,
    CreditNote,        // by differences
    Replaced,          // an ordinary invoice a substitution replaces later
    Substitution,
    CashReplaced,      // the same under the cash basis
    CashSubstitution,
    Igic,
    Import,            // received F5
    CapitalGoods,
};

// Indexed by the enum's value, so the names must keep Kind's order and count.
const char* kindName(Kind k)
{
    static const char* const names[] = {"ordinaria", "recargo", "recargo soportado", "retención", "tique F2", "F3", "resumen F4",
                                        "inversión del sujeto pasivo", "intracomunitaria de bienes",
                                        "intracomunitaria de servicios", "exportación", "exenta", "criterio de caja",
                                        "rectificativa por diferencias", "sustituida", "por sustitución",
                                        "sustituida de caja", "por sustitución de caja", "IGIC", "importación F5",
                                        "bienes de inversión"};
    return names[int(k)];
}

// One ledger account that SetUp inserts. An empty ctrl347 keeps the party out of the 347.
struct Party {
    const char* cuenta;
    const char* titulo;
    const char* nature;  // "D" customer, "H" supplier
    const char* nif;
    int tipoNif;
    const char* pais;
    const char* cpostal;
    const char* ctrl347;
    const char* id347;  // the id the 347 writes for it, at 18-26 or 264-280
};

// Two customers share a NIF typed two ways; the Swiss and the French
// customers abroad hold a NIF assigned in Spain.
const Party kParties[] = {
    {"4300000001", "Cliente Peña", "D", "11111111H", 1, "ES", "28001", "S", "11111111H"},
    {"4300000002", "Hostal L'Àguila", "D", "B22222222", 1, "", "08001", "S", "B22222222"},
    {"4300000003", "Comercial Ñandú", "D", "B28008308", 1, "ES", "46001", "S", "B28008308"},
    {"4300000004", "Comercial Ñandú (tienda)", "D", "b-28008308", 1, "ES", "46002", "S", "B28008308"},
    {"4300000005", "Retail Begoña", "D", "B33333333", 1, "ES", "41001", "S", "B33333333"},
    {"4300000006", "Société Dupont", "D", "12345678901", 2, "FR", "75001", "S", "FR12345678901"},
    {"4300000007", "Bergbahnen AG", "D", "N0012345E", 1, "CH", "3001", "S", "N0012345E"},
    {"4300000008", "Maison Lefèvre", "D", "N0012346C", 1, "FR", "69001", "S", "N0012346C"},
    {"4300000009", "Canarias Ventas", "D", "B35000001", 1, "ES", "35001", "S", "B35000001"},
    {"4300000099", "Clientes de contado", "D", "", 1, "", "", "", ""},
    {"4000000001", "Suministros Ibáñez", "H", "B44444444", 1, "ES", "50001", "S", "B44444444"},
    {"4000000002", "Obras Güell", "H", "A55555555", 1, "ES", "08002", "S", "A55555555"},
    {"4000000003", "Fournitures SARL", "H", "FR98765432109", 2, "FR", "13001", "S", "FR98765432109"},
    {"4000000004", "Software GmbH", "H", "DE123456789", 2, "DE", "10115", "S", "DE123456789"},
    {"4000000005", "Aduanas", "H", "Q2826000H", 1, "ES", "28002", "S", "Q2826000H"},
    {"4000000006", "Canarias Suministros", "H", "B35000002", 1, "ES", "35002", "S", "B35000002"},
    {"4000000007", "Asesoría Núñez", "H", "22222222J", 1, "ES", "28003", "S", "22222222J"},
};

// Searches kParties in order and throws on an account not listed, so a stray account stops the
// test instead of being counted.
const Party& party(const QString& cuenta)
{
    for (const Party& p : kParties)
        if (cuenta == QLatin1String(p.cuenta))
            return p;
    throw std::logic_error("no party");
}

// An invoice after the save, its kind, and its group key. The group defaults to tipo|numDoc of the
// invoice itself; a substitution is given its original's key instead.
struct Saved {
    Kind kind;
    books::Invoice invoice;  // as stored
    QString group;           // a substitution goes with the invoice it replaces
};

// Builds the same key for a saved invoice and for a 303 row: type, date as a Julian day, document
// number and register. This lets the two be matched.
QString keyOf(const books::Invoice& f)
{
    return f.tipo + u'|' + QString::number(f.fecha.toJulianDay()) + u'|' + f.numDoc + u'|' + f.registro;
}

// Quarters run from 0 to 3. For example, July gives (7-1)/3 = 2.
int quarterOf(const QDate& d)
{
    return (d.month() - 1) / 3;
}

// "key amount" per entry, readable in a failure.
QStringList text(const QMap<QString, Amount>& sums)
{
    QStringList out;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        out << it.key() + u' ' + it.value().toFixed();
    return out;
}

// Joins the four quarters with spaces, so comparing two texts shows every quarter when one of them
// differs.
QString text(const std::array<Amount, 4>& quarters)
{
    QStringList out;
    for (Amount a : quarters)
        out << a.toFixed();
    return out.join(u' ');
}

// The first character is the sign: N means negative, anything else positive. For example,
// "N0000000012345" gives -12345 cents.
qint64 numsig(const QString& field)
{
    const qint64 value = field.mid(1).toLongLong();
    return field.startsWith(u'N') ? -value : value;
}

// Inserts the parties and plain accounts, builds a year of invoices through the form's real save,
// then reads them back through the 303, the 340, the SII request and the 347, comparing each with
// the journal.
class CrossReturns : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        test::CompanyFixture::SetUp();
        // Without the base fixture's company there is nothing to insert into.
        if (HasFatalFailure())
            return;
        // The party's title fills both Titulo and RazonSocial.
        const QString insert = QStringLiteral(
            "INSERT INTO Subcuentas(Codigo,Titulo,Tipo,NIF,TipoNIF,Pais,CPostal,Ctrl347,RazonSocial) VALUES(?,?,?,?,?,?,?,?,?)");
        for (const Party& p : kParties)
            db().Execute(insert, {Value(QString::fromLatin1(p.cuenta)), Value(QString::fromUtf8(p.titulo)),
                                  Value(QString::fromLatin1(p.nature)), Value(QString::fromLatin1(p.nif)), Value(p.tipoNif),
                                  Value(QString::fromLatin1(p.pais)), Value(QString::fromLatin1(p.cpostal)),
                                  Value(QString::fromLatin1(p.ctrl347)), Value(QString::fromUtf8(p.titulo))});
        // Accounts for sales, services, purchases, fees, machinery, VAT and withholdings. Their
        // empty Ctrl347 keeps them out of the 347's journal query.
        for (const auto& [code, title, nature] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
                 {"7000000000", "Ventas", "H"}, {"7050000000", "Prestaciones de servicios", "H"},
                 {"6000000000", "Compras", "D"}, {"6230000000", "Servicios de profesionales", "D"},
                 {"2130000000", "Maquinaria", "D"}, {"4720000000", "H.P. IVA soportado", "D"},
                 {"4770000000", "H.P. IVA repercutido", "H"}, {"4751000000", "H.P. acreedora por retenciones", "H"},
                 {"4730000000", "H.P. retenciones y pagos a cuenta", "D"}})
            db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo,Ctrl347) VALUES(?,?,?,'')"),
                         {Value(QString::fromLatin1(code)), Value(QString::fromUtf8(title)), Value(QString::fromLatin1(nature))});
        // Points the VAT and withholding settings at the accounts just inserted. The NIF and name
        // set here are the same ones the SII titular uses below.
        db().Execute(QStringLiteral("UPDATE Config SET IVASopor='4720000000',IVAReper='4770000000',IRPF='4751000000',"
                                    "Retenciones='4730000000',NIF='B12345678',RazonSocial='Distribuciones Peña, S.L.'"));
        // Reloads Config so the company sees the updated row before the first save.
        company->configTable()->Refresh();
    }

    // An invoice of rate lines {base in cents, VAT %, surcharge % x 100},
    // its amounts as the form computes them.
    books::Invoice make(Kind kind, const char* tipo, const QDate& fecha, const char* cliProv, const char* ventComp,
                        std::initializer_list<std::array<qint64, 3>> lines)
    {
        books::Invoice r;
        r.tipo = QString::fromLatin1(tipo);
        r.fecha = fecha;
        r.fAsiento = fecha;
        // A received invoice may be entered 0 to 5 days after its date, which moves some entries
        // into the next quarter. December ones are entered on their date, so none spill into the
        // next year.
        if (r.isReceived() && fecha.month() < 12)
            r.fAsiento = fecha.addDays(int(rng_() % 6));  // some received invoices are entered days later
        r.asiento = QStringLiteral("??????");
        // One counter serves both issued and received invoices, zero-padded to four digits. The
        // seventh invoice made is V24-0007 or C24-0007, so every numDoc is unique and can key the
        // 340 and SII lookups.
        r.numDoc = (r.isReceived() ? QStringLiteral("C24-%1") : QStringLiteral("V24-%1")).arg(++number_, 4, 10, QChar(u'0'));
        r.cliProv = QString::fromLatin1(cliProv);
        r.ventComp = QString::fromLatin1(ventComp);
        r.concepto = QStringLiteral("Factura ") + r.numDoc + u' ' + QLatin1String(kindName(kind));
        r.claveFactura = QStringLiteral("F1");
        r.claveRegimen = QStringLiteral("01");
        int k = 0;
        // The VAT rate is in whole percent and becomes an Amount at 100 cents per point, so 21 is
        // 21.00. The surcharge comes already times 100, so 520 is 5.20. Lines fill from the first
        // slot.
        for (const auto& [base, rate, rec] : lines)
            r.rates[k++] = {Amount::fromCents(base), Amount::fromCents(rate * 100), Amount::fromCents(rec), {}, {}};
        return r;
    }

    // Runs the form's own calculation. The withholding base is the sum of bases only when a
    // withholding rate is set. The totals are then written back into the invoice.
    static void compute(books::Invoice& r)
    {
        VatAmounts a = amountsOf(r);
        a.baseIrpf = a.tipoIrpf.isZero() ? Amount() : a.sumBases();
        Calcular(a, {VatField::None, 0}, Amount(), isReverseCharge(r), {});
        putAmounts(r, a);
    }

    // Computes the amounts, saves a copy through VatInvoiceSave, and logs that copy as the save
    // left it. A failed save is reported with its number but still logged, and the test stops
    // after generation.
    Saved& save(Kind kind, books::Invoice r, const QString& group = {})
    {
        compute(r);
        books::Invoice stored = r;
        const Outcome out = VatInvoiceSave(*company).Save(stored, {});
        EXPECT_TRUE(out.isDone()) << r.numDoc.toStdString() << ": " << out.text().toStdString();
        saved_.append({kind, stored, group.isEmpty() ? stored.tipo + u'|' + stored.numDoc : group});
        ++counts_[kind];
        // A reference into saved_ that the next append can invalidate, so callers copy what they
        // need before saving again.
        return saved_.last();
    }

    // Uniform over lo to hi inclusive. For example, cents(1000, 9000) gives 10.00 to 90.00.
    qint64 cents(qint64 lo, qint64 hi) { return lo + qint64(rng_() % quint64(hi - lo + 1)); }

    // Days 1 to 26, which exist in every month of 2024.
    QDate dayOf(int month) { return QDate(2024, month, int(1 + rng_() % 26)); }

    // A substitution of `replaced` dated `fecha`: its lines at `percent` of
    // the replaced ones.
    books::Invoice substitution(Kind kind, const books::Invoice& replaced, const QDate& fecha, int percent)
    {
        // make gives empty rates, then each replaced line is scaled by percent with truncation.
        // For example, a base of 12345 cents at 90 gives 11110.
        books::Invoice r = make(kind, qPrintable(replaced.tipo), fecha, qPrintable(replaced.cliProv),
                                qPrintable(replaced.ventComp), {});
        r.claveRegimen = replaced.claveRegimen;
        for (int k = 0; k < books::kRateLines; ++k)
            r.rates[k] = {Amount::fromCents(replaced.rates[k].base.cents() * percent / 100), replaced.rates[k].tipoIva,
                          replaced.rates[k].tipoRec, {}, {}};
        // Keyed R1 of type S. It carries the replaced invoice's number, date and totals, so
        // replaced must already have been computed, as the stored copy has.
        r.claveFactura = QStringLiteral("R1");
        r.tipoFacRectif = QStringLiteral("S");
        r.numFacRectif = replaced.numDoc;
        r.fechaFacRectif = replaced.fecha;
        r.baseFacRectif = replaced.base;
        r.ivaFacRectif = replaced.iva;
        r.recFacRectif = replaced.recargo;
        return r;
    }

    // Keyed as a rectifying invoice by differences of `number`.
    static void correctsByDifferences(books::Invoice& r, const QString& number, const QDate& fecha)
    {
        r.claveFactura = QStringLiteral("R1");
        r.tipoFacRectif = QStringLiteral("I");
        r.numFacRectif = number;
        r.fechaFacRectif = fecha;
    }

    // Adds one payment per part with a fixed code and account. The shares are not checked against
    // the total.
    void paidIn(books::Invoice& r, const QList<std::pair<QDate, qint64>>& parts)
    {
        for (const auto& [when, share] : parts)
            r.payments << books::Payment{when, Amount::fromCents(share), QStringLiteral("C"), QStringLiteral("ES00 0049 1500")};
    }

    // Paid in thirds: the first in the month after the invoice, the last
    // at the latest in December; each third accrues its share of the VAT.
    void paidInThirds(books::Invoice& r)
    {
        // Computes first so the total is known. For example, 100001 cents splits into 33333, 33333
        // and 33335, with the remainder going to the last payment.
        compute(r);
        const qint64 total = r.totalFact.cents();
        const qint64 third = total / 3;
        // Capped at 10 and 20 December, and the second payment at 15 December, so every payment
        // falls within 2024. The annual cash-basis check relies on that.
        const QDate first = std::min(r.fecha.addMonths(1), QDate(2024, 12, 10));
        const QDate last = std::min(r.fecha.addMonths(4), QDate(2024, 12, 20));
        paidIn(r, {{first, third}, {first.addDays(5), third}, {last, total - 2 * third}});
    }

    // Saves one month's invoices of every kind. The mix depends on m: odd months add a second rate
    // line, and every third month adds an exempt line, a summary and a credit note. It also
    // depends on rng_, whose fixed seed makes every run build the same year.
    void generateMonth(int m)
    {
        const int q = quarterOf(QDate(2024, m, 1));
        const char* customers[] = {"4300000001", "4300000002", "4300000003", "4300000004", "4300000005"};
        // One customer for the month's ordinary, F3, cash-basis, credit-note and replaced
        // invoices.
        const char* customer = customers[rng_() % 5];
        const qint64 rates[] = {21, 10, 4};
        {
            books::Invoice r = make(Kind::Ordinary, "R", dayOf(m), customer, "7000000000",
                                    {{cents(50000, 400000), rates[rng_() % 3], 0}});
            // The second line uses another rate: m=1 takes rates[(1+1)%3], which is 4 %.
            if (m % 2)
                r.rates[1] = {Amount::fromCents(cents(10000, 90000)), Amount::fromCents(rates[(m + 1) % 3] * 100), {}, {}, {}};
            if (m % 3 == 0)
                r.rates[2] = {Amount::fromCents(cents(5000, 20000)), {}, {}, {}, {}};  // an exempt line
            save(Kind::Ordinary, r);
        }
        // Pairs 21 % with 5.2 % surcharge and 10 % with 1.4 %.
        save(Kind::Surcharge, make(Kind::Surcharge, "R", dayOf(m), "4300000005", "7000000000",
                                   {{cents(20000, 300000), 21, 520}, {cents(10000, 50000), 10, 140}}));
        {
            // Bought as a retailer under the surcharge regime: every month,
            // of one or two rate lines; a credit note each quarter; one under
            // the cash basis every four months.
            books::Invoice r = make(Kind::SurchargeBorne, "S", dayOf(m), "4000000001", "6000000000", {{cents(20000, 300000), 21, 520}});
            if (m % 2)
                r.rates[1] = {Amount::fromCents(cents(10000, 50000)), Amount::fromCents(1000), Amount::fromCents(140), {}, {}};
            save(Kind::SurchargeBorne, r);
            if (m % 3 == 0) {
                books::Invoice c = make(Kind::SurchargeBorne, "S", dayOf(m), "4000000001", "6000000000", {{-cents(5000, 50000), 10, 140}});
                // Corrects a number no saved invoice has, dated the first of the month.
                correctsByDifferences(c, QStringLiteral("P-%1").arg(m), QDate(2024, m, 1));
                save(Kind::SurchargeBorne, c);
            }
            if (m % 4 == 1) {
                books::Invoice k = make(Kind::SurchargeBorne, "S", dayOf(m), "4000000001", "6000000000", {{cents(50000, 300000), 21, 520}});
                // The same regime key and thirds as the cash-basis invoices below, so this one is
                // read as cash basis.
                k.claveRegimen = QStringLiteral("07");
                paidInThirds(k);
                save(Kind::SurchargeBorne, k);
            }
        }
        {
            books::Invoice r = make(Kind::Withholding, "R", dayOf(m), "4300000001", "7050000000", {{cents(100000, 300000), 21, 0}});
            // A 15 % withholding, which makes compute set its base to the sum of bases.
            r.tipoIrpf = Amount::fromCents(1500);
            save(Kind::Withholding, r);
        }
        {
            // Three tickets, then an invoice that replaces the first to the
            // last for a customer who asked for one.
            QStringList tickets;
            // Days 1 to 20, so the three tickets and the F3 five days later stay within the month.
            const QDate first = QDate(2024, m, int(1 + rng_() % 20));
            for (int i = 0; i < 3; ++i) {
                books::Invoice t = make(Kind::Ticket, "R", first.addDays(i), "4300000099", "7000000000", {{cents(1000, 9000), 21, 0}});
                t.claveFactura = QStringLiteral("F2");
                tickets << save(Kind::Ticket, t).invoice.numDoc;
            }
            books::Invoice f3 = make(Kind::ReplacesTickets, "R", first.addDays(5), customer, "7000000000", {{cents(3000, 20000), 21, 0}});
            f3.claveFactura = QStringLiteral("F3");
            f3.priFactura = tickets.first();
            f3.ultFactura = tickets.last();
            save(Kind::ReplacesTickets, f3);
            // The first and last ticket dates, by number, to check the dates the SII request gives
            // the F3's grouped tickets.
            ticketDates_.insert(tickets.first(), first);
            ticketDates_.insert(tickets.last(), first.addDays(2));
        }
        // Only at quarter ends, dated the 28th. Its range of twenty tickets, R-m-01 to R-m-20,
        // names tickets that were never saved on their own.
        if (m % 3 == 0) {
            books::Invoice r = make(Kind::Summary, "R", QDate(2024, m, 28), "4300000099", "7000000000", {{cents(20000, 90000), 21, 0}});
            r.claveFactura = QStringLiteral("F4");
            r.numFacturas = 20;
            r.priFactura = QStringLiteral("R-%1-01").arg(m);
            r.ultFactura = QStringLiteral("R-%1-20").arg(m);
            save(Kind::Summary, r);
        }
        {
            // One issued and one received invoice under the reverse charge.
            books::Invoice r = make(Kind::ReverseCharge, "R", dayOf(m), "4300000002", "7050000000", {{cents(200000, 600000), 21, 0}});
            r.isp = QStringLiteral("S");
            save(Kind::ReverseCharge, r);
            books::Invoice s = make(Kind::ReverseCharge, "S", dayOf(m), "4000000002", "6000000000", {{cents(100000, 500000), 21, 0}});
            s.isp = QStringLiteral("S");
            save(Kind::ReverseCharge, s);
        }
        {
            // A zero-VAT delivery to France, plus two received under regime 09: goods from France
            // and services from Germany.
            books::Invoice r = make(Kind::IntraEuGoods, "R", dayOf(m), "4300000006", "7000000000", {{cents(100000, 500000), 0, 0}});
            r.intracomun = QStringLiteral("S");
            r.estado = QStringLiteral("FR");
            r.tipoOper = QStringLiteral("A");
            r.tipoOperacion = QStringLiteral("B");
            save(Kind::IntraEuGoods, r);
            books::Invoice s = make(Kind::IntraEuGoods, "S", dayOf(m), "4000000003", "6000000000", {{cents(100000, 500000), 21, 0}});
            s.intracomun = QStringLiteral("S");
            s.claveRegimen = QStringLiteral("09");
            s.estado = QStringLiteral("FR");
            s.tipoOper = QStringLiteral("A");
            save(Kind::IntraEuGoods, s);
            books::Invoice v = make(Kind::IntraEuServices, "S", dayOf(m), "4000000004", "6230000000", {{cents(50000, 200000), 21, 0}});
            v.intracomun = QStringLiteral("S");
            v.claveRegimen = QStringLiteral("09");
            v.estado = QStringLiteral("DE");
            v.tipoOper = QStringLiteral("B");
            v.tipoOperacion = QStringLiteral("S");
            save(Kind::IntraEuServices, v);
        }
        {
            // Regime 02 goods drop out of the 347. The service with VAT to the French customer is
            // saved as Ordinary. The zero-VAT export of services stays in, because the 347 checks
            // drop regime 02 only when TipoOperacion is not S.
            books::Invoice r = make(Kind::Export, "R", dayOf(m), "4300000007", "7000000000", {{cents(100000, 400000), 0, 0}});
            r.claveRegimen = QStringLiteral("02");
            r.tipoOperacion = QStringLiteral("B");
            save(Kind::Export, r);
            books::Invoice s = make(Kind::Export, "R", dayOf(m), "4300000008", "7050000000", {{cents(50000, 300000), 21, 0}});
            s.tipoOperacion = QStringLiteral("S");
            save(Kind::Ordinary, s);  // a service to a customer abroad with a NIF assigned in Spain
            books::Invoice v = make(Kind::Export, "R", dayOf(m), "4300000007", "7050000000", {{cents(50000, 300000), 0, 0}});
            v.claveRegimen = QStringLiteral("02");
            v.tipoOperacion = QStringLiteral("S");
            save(Kind::Export, v);  // an export of services, which the 347 declares
        }
        save(Kind::Exempt, make(Kind::Exempt, "S", dayOf(m), "4000000007", "6230000000", {{cents(10000, 90000), 0, 0}}));
        {
            books::Invoice r = make(Kind::CashBasis, "R", dayOf(m), customer, "7000000000", {{cents(50000, 300000), 21, 0}});
            r.claveRegimen = QStringLiteral("07");
            paidInThirds(r);
            save(Kind::CashBasis, r);
            books::Invoice s = make(Kind::CashBasis, "S", dayOf(m), "4000000001", "6000000000",
                                    {{cents(50000, 300000), 21, 0}, {cents(10000, 50000), 10, 0}});
            s.claveRegimen = QStringLiteral("07");
            paidInThirds(s);
            save(Kind::CashBasis, s);
        }
        {
            // Negative bases. The issued note names V24-0001 with 1 January, a date that need not
            // match that invoice.
            books::Invoice r = make(Kind::CreditNote, "R", dayOf(m), customer, "7000000000", {{-cents(5000, 50000), 21, 0}});
            correctsByDifferences(r, QStringLiteral("V24-0001"), QDate(2024, 1, 1));
            save(Kind::CreditNote, r);
            books::Invoice s = make(Kind::CreditNote, "S", dayOf(m), "4000000001", "6000000000", {{-cents(5000, 50000), 10, 0}});
            correctsByDifferences(s, QStringLiteral("P-%1").arg(m), QDate(2024, m, 1));
            save(Kind::CreditNote, s);
        }
        {
            // Replaced in the same month, the next one or the next quarter.
            const int gap = std::array<int, 3>{0, 1, 3}[m % 3];
            const int later = std::min(12, m + gap);
            for (const char* tipo : {"R", "S"}) {
                const bool issued = *tipo == 'R';
                books::Invoice r = make(Kind::Replaced, tipo, QDate(2024, m, 2), issued ? customer : "4000000001",
                                        issued ? "7000000000" : "6000000000", {{cents(100000, 300000), 21, 0}});
                // Every fourth month adds a second line at 10 %.
                if (m % 4 == 0)
                    r.rates[1] = {Amount::fromCents(cents(20000, 60000)), Amount::fromCents(1000), {}, {}, {}};
                if (!issued && m % 4 == 2)
                    r.rates[0].tipoRec = Amount::fromCents(520);  // bought under the surcharge regime
                const Saved& original = save(Kind::Replaced, r);
                // Both are copied because the next save appends to saved_, which can move the
                // element original refers to.
                const QString group = original.group;
                const books::Invoice replaced = original.invoice;
                // Replaced on the 25th of the later month at 90 % of each base, and grouped with
                // the original so the two are checked as one.
                save(Kind::Substitution, substitution(Kind::Substitution, replaced, QDate(2024, later, 25), 90), group);
            }
            // Only in quarters 1 and 3 (q 0 and 2). The original has no payments, and its
            // substitution at 80 % is paid in thirds.
            if (q % 2 == 0) {
                books::Invoice r = make(Kind::CashReplaced, "R", QDate(2024, m, 3), customer, "7000000000", {{cents(100000, 300000), 21, 0}});
                r.claveRegimen = QStringLiteral("07");
                const Saved& original = save(Kind::CashReplaced, r);
                const QString group = original.group;
                books::Invoice s = substitution(Kind::CashSubstitution, original.invoice, QDate(2024, m, 20), 80);
                paidInThirds(s);
                save(Kind::CashSubstitution, s, group);
            }
        }
        {
            // IGIC at 7 %. Both are checked to add nothing to boxes 27 and 45, and both are left
            // out of the SII count.
            books::Invoice r = make(Kind::Igic, "R", dayOf(m), "4300000009", "7000000000", {{cents(20000, 200000), 7, 0}});
            r.igic = QStringLiteral("S");
            save(Kind::Igic, r);
            books::Invoice s = make(Kind::Igic, "S", dayOf(m), "4000000006", "6000000000", {{cents(20000, 200000), 7, 0}});
            s.igic = QStringLiteral("S");
            save(Kind::Igic, s);
        }
        {
            books::Invoice r = make(Kind::Import, "S", dayOf(m), "4000000005", "6000000000", {{cents(100000, 400000), 21, 0}});
            r.claveFactura = QStringLiteral("F5");
            save(Kind::Import, r);
        }
        // Capital goods in even months only, entered on the machinery account.
        if (m % 2 == 0)
            save(Kind::CapitalGoods, [&] {
                books::Invoice r = make(Kind::CapitalGoods, "S", dayOf(m), "4000000001", "2130000000", {{cents(300000, 900000), 21, 0}});
                r.inversion = QStringLiteral("S");
                return r;
            }());
        {
            books::Invoice r = make(Kind::Ordinary, "S", dayOf(m), "4000000001", "6000000000",
                                    {{cents(50000, 400000), 21, 0}, {cents(10000, 90000), 10, 0}});
            save(Kind::Ordinary, r);
            books::Invoice w = make(Kind::Withholding, "S", dayOf(m), "4000000007", "6230000000", {{cents(50000, 150000), 21, 0}});
            w.tipoIrpf = Amount::fromCents(1500);
            save(Kind::Withholding, w);
            books::Invoice t = make(Kind::Ticket, "S", dayOf(m), "4000000001", "6000000000", {{cents(1000, 9000), 21, 0}});
            t.claveFactura = QStringLiteral("F2");
            save(Kind::Ticket, t);
        }
    }

    // The VAT the books hold for the invoice, on 477 (credit less debit)
    // and 472 (debit less credit), from its own lines.
    std::pair<Amount, Amount> booksVat(const books::Invoice& f)
    {
        Amount reper, sopor;
        for (const Row& r : db().QueryArray(QStringLiteral("SELECT Cuenta,Sum(Debe),Sum(Haber) FROM Diario WHERE Fecha=? AND "
                                                           "Asiento=? AND NumDoc=? AND Substr(Enlace,1,1)='I' AND "
                                                           "Substr(Enlace,3,1)=? GROUP BY Cuenta"),
                                            {Value(f.fAsiento), Value(f.asiento), Value(f.numDoc), Value(f.tipo)})) {
            const Amount debe = Amount::fromValue(r[1]), haber = Amount::fromValue(r[2]);
            if (r[0].toText() == QLatin1String("4770000000"))
                reper += haber - debe;
            else if (r[0].toText() == QLatin1String("4720000000"))
                sopor += debe - haber;
        }
        return {reper, sopor};
    }

    // What the books put into the cost of a received invoice beyond its
    // base: the VAT and surcharge it bears and does not deduct.
    Amount booksBorne(const books::Invoice& f)
    {
        Amount cost;
        for (const Row& r : db().QueryArray(QStringLiteral("SELECT Debe,Haber FROM Diario WHERE Fecha=? AND Asiento=? AND NumDoc=? AND "
                                                           "Substr(Enlace,1,1)='I' AND Substr(Enlace,3,1)=? AND Cuenta=?"),
                                            {Value(f.fAsiento), Value(f.asiento), Value(f.numDoc), Value(f.tipo), Value(f.ventComp)}))
            cost += Amount::fromValue(r[0]) - Amount::fromValue(r[1]);
        return cost - postedAmounts(f, readInvoice(f)).base;
    }

    // Lists every invoice of a group with its kind, so a failure names both an original and its
    // substitution.
    QString names(const QString& group) const
    {
        QStringList out;
        for (const Saved& s : saved_)
            if (s.group == group)
                out << s.invoice.numDoc + QStringLiteral(" (") + QLatin1String(kindName(s.kind)) + u')';
        return out.join(QStringLiteral(", "));
    }

    // The 340's records of a quarter as written, checked by the reader of
    // its design; by invoice number: the quota and surcharge of its records,
    // and the payment dates of its records of the cash basis.
    struct Records340 {
        // Sums quotas over all of an invoice's records, since an invoice with several rate lines
        // has several. book keeps the letter of its last record.
        QHash<QString, Amount> quota;
        QHash<QString, QStringList> payments;
        QHash<QString, QString> book;
        qint64 records = 0;
    };
    // Writes quarter q+1 (q is 0-based) and requires an empty message and exit 0 from the design
    // reader script. It then reads the 500-byte records that follow the 500-byte header.
    Records340 export340Quarter(int q)
    {
        Declarant340 d = declarant340(*company);
        d.year = 2024;
        const QString path = folder.file(QStringLiteral("q%1.340").arg(q + 1));
        TestProgressRunner runner;
        const ExportOutcome out = export340(db(), path, d, {false, q + 1}, runner);
        EXPECT_TRUE(out.written()) << out.message.toStdString();
        EXPECT_TRUE(out.message.isEmpty()) << out.message.toStdString();  // nothing left out
        QProcess reader;
        reader.start(QStringLiteral("python3"), {QStringLiteral(TAX_TEST_DATA "/../read340.py"), path});
        EXPECT_TRUE(reader.waitForFinished(60000));
        EXPECT_EQ(reader.exitCode(), 0) << "quarter " << q + 1 << "\n" << reader.readAllStandardOutput().toStdString();
        Records340 r;
        const QByteArray file = test::readBytes(path);
        // Record n starts at byte 500 * n. A trailing part shorter than 500 bytes is not read.
        for (qsizetype at = 500; at + 500 <= file.size(); at += 500) {
            const QString rec = fromWindows1252(file.mid(at, 500));
            const QString letter = rec.mid(98, 1);
            const QString numDoc = rec.mid(177, 40).trimmed();
            // The quota is at offset 135. Books E and F add the second quota at offset 370. Books
            // R and S instead take the field at 149 less the one at 121.
            Amount quota = Amount::fromCents(numsig(rec.mid(135, 14)));
            if (letter == QLatin1String("E") || letter == QLatin1String("F"))
                quota += Amount::fromCents(numsig(rec.mid(370, 14)));
            else if (letter == QLatin1String("R") || letter == QLatin1String("S"))
                quota = Amount::fromCents(numsig(rec.mid(149, 14)) - numsig(rec.mid(121, 14)));  // the surcharge is in the total
            r.quota[numDoc] += quota;
            r.book[numDoc] = letter;
            // The payment date is at offset 444 for E and F and 349 otherwise. All zeros means no
            // payment, and book U is skipped. Each payment is kept as yyyyMMdd/ followed by the
            // 13-digit amount after the date.
            const int payAt = letter == QLatin1String("E") || letter == QLatin1String("F") ? 444 : 349;
            if (rec.mid(payAt, 8) != QLatin1String("00000000") && letter != QLatin1String("U"))
                r.payments[numDoc] << rec.mid(payAt, 8) + u'/' + rec.mid(payAt + 8, 13);
            ++r.records;
        }
        return r;
    }

    // A fixed seed makes every run generate the same invoices, so a failure repeats.
    std::mt19937 rng_{2024};
    int number_ = 0;
    QList<Saved> saved_;
    // How many invoices were saved of each kind, to prove that each kind occurs.
    QMap<Kind, int> counts_;
    // The first and last ticket of each F3, by number, with their dates.
    QHash<QString, QDate> ticketDates_;
};

TEST_F(CrossReturns, EveryReturnReadsEachInvoiceAsTheBooksHoldIt)
{
    for (int m = 1; m <= 12; ++m)
        generateMonth(m);
    // The whole year is built before any check; a failed save ends the test here rather than
    // compare a partial year.
    ASSERT_FALSE(HasFailure());
    for (int k = 0; k <= int(Kind::CapitalGoods); ++k)
        EXPECT_GT(counts_.value(Kind(k)), 0) << kindName(Kind(k));

    // The 303, invoice by invoice and quarter by quarter.
    QHash<QString, std::array<Amount, 4>> accrued, deductible, reverseBase;
    QHash<QString, std::array<Amount, 4>> books477, books472;
    QHash<QString, const Saved*> byKey;
    for (const Saved& s : saved_)
        byKey.insert(keyOf(s.invoice), &s);
    for (int q = 0; q < 4; ++q) {
        const QDate from(2024, 3 * q + 1, 1), to = from.addMonths(3).addDays(-1);
        QHash<QString, QList<TaxInvoice>> rows;
        // The quarter's 303 rows grouped by invoice key, since one invoice may give several rows.
        for (const TaxInvoice& t : select303(db(), from, to))
            rows[keyOf(t.invoice)] << t;
        Amount all27, all45;
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            const Saved* s = byKey.value(it.key());
            ASSERT_NE(s, nullptr) << it.key().toStdString();
            // Each invoice's rows are computed on their own. Their sums must equal the whole
            // quarter's computation, so the boxes add up invoice by invoice.
            const Result303 r = compute303(it.value(), from, to);
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
            accrued[s->group][q] += r.boxes[27];
            deductible[s->group][q] += r.boxes[45];
            reverseBase[s->group][q] += r.boxes[61];
            all27 += r.boxes[27];
            all45 += r.boxes[45];
        }
        const Result303 whole = compute303(db(), from, to);
        ASSERT_TRUE(whole.ok()) << whole.error.toStdString();
        EXPECT_EQ(whole.boxes[27], all27) << "quarter " << q + 1;
        EXPECT_EQ(whole.boxes[45], all45) << "quarter " << q + 1;
        EXPECT_GT(whole.igicInvoices, 0);
    }
    // The books are bucketed by the entry date's quarter, as the 303 rows are.
    for (const Saved& s : saved_) {
        const auto [reper, sopor] = booksVat(s.invoice);
        books477[s.group][quarterOf(s.invoice.fAsiento)] += reper;
        books472[s.group][quarterOf(s.invoice.fAsiento)] += sopor;
    }
    for (const Saved& s : saved_) {
        // A substitution's group is its original's key, so the original's turn covers both.
        if (s.group != s.invoice.tipo + u'|' + s.invoice.numDoc)
            continue;  // checked with the invoice it replaced
        const InvoiceReading reading = readInvoice(s.invoice);
        const std::array<Amount, 4> none{};
        // IGIC invoices must leave boxes 27 and 45 at zero in every quarter.
        if (reading.igic) {
            EXPECT_EQ(text(accrued.value(s.group, none)), text(none)) << names(s.group).toStdString();
            EXPECT_EQ(text(deductible.value(s.group, none)), text(none)) << names(s.group).toStdString();
            continue;
        }
        // Under the cash basis the VAT accrues as it is paid: the year
        // agrees, paid in full within it.
        const bool cash = reading.cashBasis;
        Amount year477, year472, year27, year45;
        for (int q = 0; q < 4; ++q) {
            const Amount b477 = books477.value(s.group, none)[q], b472 = books472.value(s.group, none)[q];
            const Amount r27 = accrued.value(s.group, none)[q], r45 = deductible.value(s.group, none)[q];
            // Outside the cash basis each quarter must match; under it only the year's sums are
            // compared.
            if (!cash) {
                EXPECT_EQ(r27, b477) << "303 box 27 against 477, quarter " << q + 1 << ": " << names(s.group).toStdString();
                EXPECT_EQ(r45, b472) << "303 box 45 against 472, quarter " << q + 1 << ": " << names(s.group).toStdString();
            }
            year477 += b477;
            year472 += b472;
            year27 += r27;
            year45 += r45;
        }
        EXPECT_EQ(year27, year477) << "303 of the year against 477: " << names(s.group).toStdString();
        EXPECT_EQ(year45, year472) << "303 of the year against 472: " << names(s.group).toStdString();
        // When the customer owes the VAT, the whole base goes to box 61 in the entry quarter and
        // nothing reaches 477 over the year.
        if (reading.vatOwedByCustomer()) {
            EXPECT_EQ(reverseBase.value(s.group, none)[quarterOf(s.invoice.fAsiento)], s.invoice.base) << names(s.group).toStdString();
            EXPECT_EQ(year477, Amount()) << names(s.group).toStdString();
        }
        if (!reading.issued && !s.invoice.recargo.isZero()) {
            EXPECT_EQ(year45, Amount()) << "a retailer under the surcharge regime deducts neither VAT nor surcharge: "
                                        << names(s.group).toStdString();
        }
    }

    // The 340 of each quarter: what its records carry of each invoice
    // entered in it is what the 303 counts of it; a cash-basis invoice has
    // a record for each of its payments.
    for (int q = 0; q < 4; ++q) {
        const Records340 r = export340Quarter(q);
        for (const Saved& s : saved_) {
            const books::Invoice& f = s.invoice;
            const InvoiceReading reading = readInvoice(f);
            const QString name = f.numDoc + QStringLiteral(" (") + QLatin1String(kindName(s.kind)) + u')';
            if (reading.cashBasis) {
                // For each payment made in this quarter, or each payment of an invoice entered in
                // it, one entry per tax line in payment order. For example, two tax lines and one
                // such payment give two equal entries.
                QStringList expected;
                for (const books::Payment& p : f.payments)
                    if (quarterOf(f.fAsiento) == q || quarterOf(p.fechaPago) == q)
                        for (qsizetype n = 0; n < taxLines(f, reading).size(); ++n)
                            expected << p.fechaPago.toString(QStringLiteral("yyyyMMdd")) + u'/'
                                            + QString::number(p.importe.cents()).rightJustified(13, u'0');
                EXPECT_EQ(r.payments.value(f.numDoc), expected) << "340 payments, quarter " << q + 1 << ": " << name.toStdString();
                continue;
            }
            // Other invoices appear only in the quarter they were entered.
            if (quarterOf(f.fAsiento) != q) {
                EXPECT_FALSE(r.quota.contains(f.numDoc)) << "340 of quarter " << q + 1 << ": " << name.toStdString();
                continue;
            }
            ASSERT_TRUE(r.book.contains(f.numDoc)) << "340 of quarter " << q + 1 << ": " << name.toStdString();
            if (reading.igic) {
                // IGIC records go in book F when issued and book S when received.
                EXPECT_EQ(r.book.value(f.numDoc), reading.issued ? QStringLiteral("F") : QStringLiteral("S")) << name.toStdString();
                continue;
            }
            TaxInvoice alone;
            alone.invoice = f;
            // This invoice's own 303 over its entry day gives the quota its records should carry.
            const Result303 own = compute303({alone}, f.fAsiento, f.fAsiento);
            // What a retailer under the surcharge regime bears is in its
            // record though the 303 deducts none of it: the books put it in
            // the cost.
            const Amount expected = reading.issued ? own.boxes[27] : f.recargo.isZero() ? own.boxes[45] : booksBorne(f);
            EXPECT_EQ(r.quota.value(f.numDoc), expected) << "340 quotas against the 303: " << name.toStdString();
        }
    }

    // The request of each book for the year: as the schema asks, every
    // invoice but those under IGIC, each with the quotas the books hold
    // (less what a substitution replaced), and an F3's tickets with their
    // own dates.
    const SiiTitular titular{QStringLiteral("B12345678"), QStringLiteral("Distribuciones Peña, S.L.")};
    const SiiNamespaces ns{QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"), QStringLiteral("urn:lr"),
                           QStringLiteral("urn:si")};
    const test::SiiSchema schema;
    QHash<QString, const Saved*> byNumber;
    for (const Saved& s : saved_)
        byNumber.insert(s.invoice.numDoc, &s);
    qint64 declared = 0;
    for (SiiLibro libro : {SiiLibro::Emitidas, SiiLibro::Recibidas}) {
        const SiiData data = selectSii(db(), {libro, SiiModo::Definitivo, QDate(2024, 1, 1), QDate(2024, 12, 31)});
        // No invoice is left unselected in either book.
        ASSERT_EQ(data.leftOver, 0);
        for (const TaxInvoice& t : data.invoices)
            EXPECT_TRUE(siiFaltan(t).isEmpty()) << t.invoice.numDoc.toStdString() << ": " << siiFaltan(t).join(u' ').toStdString();
        QString error;
        const test::XmlNode root = test::parseXml(siiRequest(titular, data.invoices, ns), &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QStringList breaches = schema.check(root);
        // At most the first 20 breaches are shown.
        EXPECT_TRUE(breaches.isEmpty()) << breaches.mid(0, 20).join(u'\n').toStdString();
        QList<const test::XmlNode*> registros;
        test::collect(root, libro == SiiLibro::Emitidas ? QStringLiteral("RegistroLRFacturasEmitidas")
                                                         : QStringLiteral("RegistroLRFacturasRecibidas"),
                      registros);
        for (const test::XmlNode* reg : registros) {
            QList<const test::XmlNode*> numero, quotas, replaced, deducible, agrupadas;
            test::collect(*reg, QStringLiteral("NumSerieFacturaEmisor"), numero);
            // Looked up by the issuer's number. A record without one finds nothing and stops the
            // test.
            const Saved* s = byNumber.value(numero.value(0) ? numero[0]->text : QString());
            ASSERT_NE(s, nullptr);
            for (const char* name : {"CuotaRepercutida", "CuotaSoportada", "CuotaRecargoEquivalencia"})
                test::collect(*reg, QLatin1String(name), quotas);
            for (const char* name : {"CuotaRectificada", "CuotaRecargoRectificado"})
                test::collect(*reg, QLatin1String(name), replaced);
            // Quotas charged, borne and surcharged, less those a substitution replaced. For issued
            // invoices this must equal 477; for received ones, 472 plus what went into the cost.
            Amount quota;
            for (const test::XmlNode* n : quotas)
                quota += Amount::fromText(n->text).value_or(Amount());
            for (const test::XmlNode* n : replaced)
                quota -= Amount::fromText(n->text).value_or(Amount());
            const auto [reper, sopor] = booksVat(s->invoice);
            const std::string name = (s->invoice.numDoc + QStringLiteral(" (") + QLatin1String(kindName(s->kind)) + u')').toStdString();
            EXPECT_EQ(quota, libro == SiiLibro::Emitidas ? reper : sopor + booksBorne(s->invoice))
                << "request quotas against the books: " << name;
            test::collect(*reg, QStringLiteral("CuotaDeducible"), deducible);
            if (!deducible.isEmpty()) {
                Amount taken = Amount::fromText(deducible[0]->text).value_or(Amount());
                // The surcharge guard keeps the replaced quotas when the replaced invoice bore
                // surcharge, as nothing of it was deducted.
                for (const test::XmlNode* n : replaced)
                    if (s->invoice.recargo.isZero())  // else nothing replaced was deducted
                        taken -= Amount::fromText(n->text).value_or(Amount());
                EXPECT_EQ(taken, sopor) << "deductible quota against 472: " << name;
            }
            test::collect(*reg, QStringLiteral("IDFacturaAgrupada"), agrupadas);
            for (const test::XmlNode* a : agrupadas) {
                // The first child is the ticket's number and the second its date as dd-MM-yyyy.
                const QString ticket = a->children.value(0).text;
                EXPECT_EQ(a->children.value(1).text, ticketDates_.value(ticket).toString(QStringLiteral("dd-MM-yyyy")))
                    << "ticket " << ticket.toStdString() << " of " << name;
            }
            if (s->kind == Kind::ReplacesTickets) {
                EXPECT_EQ(agrupadas.size(), 2) << name;
            }
        }
        declared += registros.size();
    }
    qint64 igic = 0;
    for (const Saved& s : saved_)
        igic += s.kind == Kind::Igic;
    // Every saved invoice is declared once, apart from the IGIC ones.
    EXPECT_EQ(declared + igic, saved_.size());

    // The 347: each party's total, in the file, in the lines of its
    // accounts and in what its invoices post, agree.
    TestProgressRunner runner;
    bool stopped = false;
    Declarant347 d = declarant347(*company);
    d.numero = 1;
    // Only parties whose total passes kUmbral347 come back.
    const QList<Row347> parties = read347Rows(db(), kUmbral347, 2024, runner, stopped);
    const QString path = folder.file(QStringLiteral("Mod347_2024.txt"));
    const ExportOutcome out = export347(path, d, parties, runner);
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    EXPECT_EQ(out.message, QStringLiteral("Los datos han sido exportados correctamente."));
    QMap<QString, Amount> inFile;
    const QByteArray file = test::readBytes(path);
    // Each record is 500 bytes plus two more, and the first one belongs to the declarant.
    ASSERT_EQ(file.size() % 502, 0);
    Amount fileTotal;
    for (qsizetype at = 502; at + 502 <= file.size(); at += 502) {
        const QString rec = fromWindows1252(file.mid(at, 500));
        EXPECT_EQ(rec.left(8), QStringLiteral("23472024"));
        // The key is the operation letter at offset 81 plus an id. The id is the 9-character NIF
        // from offset 17, or the 17-character id from offset 263 when that NIF is blank.
        const QString id = rec.mid(17, 9).trimmed().isEmpty() ? rec.mid(263, 17).trimmed() : rec.mid(17, 9).trimmed();
        const Amount importe = Amount::fromCents(numsig(rec.mid(82, 16)));
        inFile[rec.mid(81, 1) + u'|' + id] += importe;
        fileTotal += importe;
        // The province must be 01 to 52, or begin with 99.
        const QString province = rec.mid(76, 5);
        EXPECT_TRUE(province.startsWith(QStringLiteral("99")) || (province.left(2).toInt() >= 1 && province.left(2).toInt() <= 52))
            << id.toStdString();
    }
    // The declarant's total at offset 144 must equal the sum of the party amounts.
    EXPECT_EQ(Amount::fromCents(numsig(fromWindows1252(file.mid(144, 16)))), fileTotal);
    QMap<QString, Amount> posted, lines;
    for (const Saved& s : saved_) {
        const books::Invoice& f = s.invoice;
        const InvoiceReading r = readInvoice(f);
        const Party& p = party(f.cliProv);
        // Parties with a 347 flag, less intra-EU sales and acquisitions, imports and issued regime
        // 02 operations other than services. These are the same operations the journal query
        // drops.
        const bool counts = *p.ctrl347 && !r.intraEu && !r.intraEuAcquisition && !r.import
                            && !(r.issued && f.claveRegimen == QLatin1String("02") && f.tipoOperacion != QLatin1String("S"));
        if (counts)
            posted[QLatin1String(r.issued ? "B|" : "A|") + QLatin1String(p.id347)] += postedAmounts(f, r).partyTotal;
    }
    // Sums each 347 account's lines, signed by its nature, and joins the VAT book to drop the same
    // operations.
    for (const Row& row : db().QueryArray(QStringLiteral(
             "SELECT D.Cuenta, Sum(CASE WHEN S.Tipo='H' THEN D.Haber-D.Debe ELSE D.Debe-D.Haber END) FROM Diario D JOIN "
             "Subcuentas S ON S.Codigo=D.Cuenta LEFT JOIN LibroIva L ON L.Tipo=Substr(D.Enlace,3,1) AND L.FAsiento=D.Fecha AND "
             "L.Asiento=D.Asiento AND L.NumDoc=D.NumDoc WHERE D.Ctrl347='S' AND L.Intracomun<>'S' AND NOT (L.Tipo='S' AND "
             "(L.ClaveRegimen='09' OR L.ClaveFactura='F5')) AND NOT (L.Tipo='R' AND L.ClaveRegimen='02' AND "
             "L.TipoOperacion<>'S') GROUP BY D.Cuenta"))) {
        const Party& p = party(row[0].toText());
        // Supplier accounts key A and customers B, by the id the 347 writes, so the two spellings
        // of one customer's NIF merge into one party.
        lines[QLatin1String(*p.nature == 'H' ? "A|" : "B|") + QLatin1String(p.id347)] += Amount::fromValue(row[1]);
    }
    EXPECT_EQ(text(posted), text(lines));
    QMap<QString, Amount> over = posted;
    // Only parties whose absolute total is over the threshold reach the file.
    over.removeIf([](const auto& it) { return it.value().abs() <= kUmbral347; });
    EXPECT_EQ(text(inFile), text(over));
    // At least eight parties pass the threshold: among them the customer with two NIF spellings
    // and the two abroad with a NIF assigned in Spain.
    EXPECT_GE(over.size(), 8);
    EXPECT_TRUE(over.contains(QStringLiteral("B|B28008308")));
    EXPECT_TRUE(over.contains(QStringLiteral("B|N0012345E")));
    EXPECT_TRUE(over.contains(QStringLiteral("B|N0012346C")));
}

}  // namespace
}  // namespace lodrix
