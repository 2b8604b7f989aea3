#include "tax/modelo303.h"

#include "journal/invoicereading.h"
#include "journal/libroivalisting.h"
#include "platform/sqlitedatasource.h"
#include "platform/workdir.h"
#include "printforms/impreso.h"

#include <QDir>

#include <QHash>
#include <QSet>
#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace lodrix {

namespace {

struct RateGroup {
    QList<std::pair<qint64, std::pair<Amount, Amount>>> rates;  // rate -> base, amount
    void add(qint64 rate, Amount base, Amount amount)
    {
        for (auto& r : rates)
            if (r.first == rate) {
                r.second.first += base;
                r.second.second += amount;
                return;
            }
        rates.append({rate, {base, amount}});
    }
};

QString rateText(qint64 hundredths)
{
    return QLocale(QLocale::Spanish).toString(double(hundredths) / 100.0, 'f', 2) + QStringLiteral(" %");
}

class Compute303 {
public:
    Compute303(const QDate& from, const QDate& to) : from_(from), to_(to) {}

    bool inRange(const QDate& d) const { return d.isValid() && d >= from_ && d <= to_; }

    // Where one rate line's amounts go, by what the invoice is.
    void regular(const InvoiceReading& r, const books::RateLine& l)
    {
        Boxes303& x = result_.boxes;
        const Amount b = l.base;
        const Amount v = l.iva;
        const Amount rec = l.rec;
        // A line of its own below zero corrects what was declared before.
        const bool rectification = r.correction() || b.cents() < 0;
        if (r.vatOwedByCustomer()) {
            // The customer owes the VAT: the base is declared as an
            // operation with reverse charge, nothing is accrued.
            x[61] += b;
            return;
        }
        if (!r.issued) {
            const int deductible = r.intraEu ? (r.capitalGoods ? 38 : 36) : r.capitalGoods ? 30 : rectification ? 40 : 28;
            if (r.inputDeducted()) {
                x[deductible] += b;
                x[deductible + 1] += v + rec;
            }
            int accrued = 0;
            if (r.reverseCharge)
                accrued = r.intraEu ? 10 : 12;
            else if (r.intraEuAcquisition)
                accrued = 10;
            if (accrued) {
                x[accrued] += b;
                x[accrued + 1] += v + rec;
            }
            return;
        }
        // An issued invoice of capital goods is a sale like any other: the
        // reverse-charge boxes belong to the recipient.
        if (r.intraEu) {
            x[10] += b;
            x[11] += v + rec;
        } else if (rectification) {
            x[14] += b;
            x[15] += v;
            if (!rec.isZero()) {
                x[25] += b;
                x[26] += rec;
            }
        } else {
            general_.add(l.tipoIva.cents(), b, v);
            if (!rec.isZero())
                surcharge_.add(l.tipoRec.cents(), b, rec);
        }
    }

    // The lines the return counts: an exempt line (no VAT) is in no box,
    // the base of an issued reverse-charge invoice is.
    template <class F>
    void eachLine(const books::Invoice& f, const InvoiceReading& r, F each)
    {
        for (const books::RateLine& l : taxLines(f, r))
            if (!l.base.isZero() && (!l.iva.isZero() || r.vatOwedByCustomer()))
                each(l);
    }

    // What a payment of `part`, after `before` was paid, accrues of a
    // line: its share of what the invoice has paid once it is made less
    // the share of what it had paid before.
    static books::RateLine shareOf(const books::RateLine& l, Amount before, Amount part, Amount total)
    {
        auto share = [&](Amount x) { return prorate(x, before + part, total) - prorate(x, before, total); };
        return {share(l.base), l.tipoIva, l.tipoRec, share(l.iva), share(l.rec)};
    }

    void add(const TaxInvoice& t)
    {
        const InvoiceReading r = readInvoice(t.invoice);
        if (r.igic) {
            igic_.insert(keyOf(t));
            return;
        }
        // Nothing of an issued reverse-charge invoice accrues as it is
        // paid: its base is declared once, as entered.
        if (!r.cashBasis || r.vatOwedByCustomer()) {
            // Counted once, in the range it was entered in, whatever its
            // payment rows.
            const QString key = keyOf(t);
            if (!inRange(t.invoice.fAsiento) || counted_.contains(key))
                return;
            counted_.insert(key);
            eachLine(t.invoice, r, [&](const books::RateLine& l) { regular(r, l); });
            return;
        }
        const QString key = keyOf(t);
        Cash& cash = cash_[key];
        if (!cash.seen) {
            cash.seen = true;
            cash.invoice = t;
            order_ << key;
        }
        const Amount total = t.invoice.totalFact;
        if (t.payment.fechaPago.isValid() && t.payment.fechaPago <= to_)
            cash.paidByEnd += t.payment.importe;
        if (inRange(t.payment.fechaPago) && !total.isZero())
            eachLine(t.invoice, r, [&](const books::RateLine& l) {
                regular(r, shareOf(l, t.paidBefore, t.payment.importe, total));
            });
    }

    Result303 finish()
    {
        Boxes303& x = result_.boxes;
        for (const QString& key : order_) {
            const Cash& c = cash_[key];
            const TaxInvoice& t = c.invoice;
            if (!inRange(t.invoice.fAsiento) || t.invoice.totalFact.isZero())
                continue;
            // What its payments up to the end of the range have not yet
            // accrued, as they accrue it.
            const int box = t.issued() ? 62 : 74;
            const InvoiceReading r = readInvoice(t.invoice);
            if (!r.issued && !r.inputDeducted())
                continue;  // it will deduct nothing when paid either
            eachLine(t.invoice, r, [&](const books::RateLine& l) {
                const books::RateLine unpaid = shareOf(l, c.paidByEnd, t.invoice.totalFact - c.paidByEnd, t.invoice.totalFact);
                x[box] += unpaid.base;
                x[box + 1] += unpaid.iva + unpaid.rec;
            });
        }
        result_.igicInvoices = igic_.size();
        if (!fill(general_, 1) || !fill(surcharge_, 16))
            return result_;
        x[27] = x[3] + x[6] + x[9] + x[11] + x[13] + x[15] + x[18] + x[21] + x[24] + x[26];
        x[45] = x[29] + x[31] + x[33] + x[35] + x[37] + x[39] + x[41];
        x[71] = x[27] - x[45];
        return result_;
    }

private:
    struct Cash {
        bool seen = false;
        TaxInvoice invoice;
        Amount paidByEnd;  // by the payments dated up to the range's end
    };

    static QString keyOf(const TaxInvoice& t)
    {
        return t.invoice.tipo + u'\n' + QString::number(t.invoice.fecha.toJulianDay()) + u'\n' + t.invoice.numDoc + u'\n' + t.invoice.registro;
    }

    // The rates, highest first, into three rows of base, rate and amount.
    bool fill(RateGroup& group, int first)
    {
        std::sort(group.rates.begin(), group.rates.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        if (group.rates.size() > 3) {
            QStringList rates;
            for (const auto& r : group.rates)
                rates << rateText(r.first);
            result_.error = (first == 1 ? QStringLiteral("El modelo 303 tiene sitio para tres tipos de IVA y en el periodo hay ")
                                        : QStringLiteral("El modelo 303 tiene sitio para tres tipos de recargo de equivalencia y en el periodo hay "))
                            + QString::number(rates.size()) + QStringLiteral(": ") + rates.join(QStringLiteral(", "))
                            + QStringLiteral(".");
            result_.boxes = {};
            return false;
        }
        Boxes303& x = result_.boxes;
        for (int i = 0; i < int(group.rates.size()); ++i) {
            const int box = first + 3 * i;
            x[box] += group.rates[i].second.first;
            x[box + 1] = Amount::fromCents(group.rates[i].first);
            x[box + 2] += group.rates[i].second.second;
        }
        return true;
    }

    QDate from_, to_;
    Result303 result_;
    RateGroup general_, surcharge_;
    QSet<QString> counted_;
    QSet<QString> igic_;
    QHash<QString, Cash> cash_;
    QStringList order_;
};

}  // namespace

std::pair<QDate, QDate> defaultPeriod303(const QDate& today, const QDate& firstDay, const QDate& lastDay)
{
    // Calendar quarters counted from year 0, so the one before January's is
    // the last of the year before. In the last month of a quarter that
    // quarter is proposed, in its first two months the one before.
    auto quarterOf = [](const QDate& d) { return d.year() * 4 + (d.month() - 1) / 3; };
    int quarter = quarterOf(today) - (today.month() % 3 == 0 ? 0 : 1);
    if (today > lastDay)
        quarter = quarterOf(lastDay);
    quarter = std::clamp(quarter, quarterOf(firstDay), quarterOf(lastDay));
    const QDate from(quarter / 4, 3 * (quarter % 4) + 1, 1);
    const QDate to = from.addMonths(3).addDays(-1);
    return {std::max(from, firstDay), std::min(to, lastDay)};
}

QList<TaxInvoice> select303(SqliteDataSource& db, const QDate& from, const QDate& to)
{
    QList<TaxInvoice> rows;
    Statement q(db, periodRowsSql(false, true), periodRowsParams(from, to));
    while (q.step())
        rows << readTaxInvoice(q, true);
    return rows;
}

Result303 compute303(const QList<TaxInvoice>& rows, const QDate& from, const QDate& to)
{
    Compute303 c(from, to);
    for (const TaxInvoice& t : rows)
        c.add(t);
    return c.finish();
}

Result303 compute303(SqliteDataSource& db, const QDate& from, const QDate& to)
{
    // Summed as the rows come: a quarter's rows are never held together.
    Compute303 c(from, to);
    Statement q(db, periodRowsSql(false, true), periodRowsParams(from, to));
    while (q.step())
        c.add(readTaxInvoice(q, true));
    return c.finish();
}

QString leftOut303(const Result303& result)
{
    if (result.igicInvoices == 0)
        return {};
    return QStringLiteral("%1 facturas con IGIC no se suman en el modelo 303, que solo declara el IVA.")
        .arg(result.igicInvoices);
}

QMap<QString, Value> campos303(const Boxes303& boxes)
{
    QMap<QString, Value> campos;
    for (int n = 1; n <= 75; ++n)
        campos.insert(QStringLiteral("Casilla%1").arg(n, 2, 10, QChar(u'0')), boxes[n].toValue());
    return campos;
}

const QList<int>& printedBoxes303()
{
    static const QList<int> boxes = [] {
        QList<int> b;
        for (int n = 1; n <= 41; ++n)
            b << n;
        b << 45 << 61 << 62 << 63 << 71 << 74 << 75;
        return b;
    }();
    return boxes;
}

void load303Form(QVImpreso& form, const Boxes303& boxes)
{
    form.Campos = campos303(boxes);
    form.SetcDir(workingFolder());
    // File names here are case-sensitive; the user's copy is found as typed
    // in any case.
    const QStringList own = QDir(workingFolder()).entryList({kForm303File}, QDir::Files | QDir::CaseSensitive);
    const QStringList any = QDir(workingFolder()).entryList({QStringLiteral("*.qvfto")}, QDir::Files);
    QString file = own.isEmpty() ? QString() : own.first();
    for (const QString& name : any)
        if (file.isEmpty() && name.compare(kForm303File, Qt::CaseInsensitive) == 0)
            file = name;
    form.Load(file.isEmpty() ? QStringLiteral("MODELO303") : QDir(workingFolder()).filePath(file));
}

}  // namespace lodrix
