/*
 * Builds the invoices of an entry's lines while a journal file is read. The single open invoice
 * lives in open_ and is shared with the opening line's iva pointer, so figures set later show on
 * that line. addText and addJson open an invoice for a typed line when none is open, complete it
 * from a line carrying its figures, then append the line. drop detaches an unfinished invoice.
 * setFigures turns the VAT lines into rate slots, sums, withholding and total.
 */
#include "imports/invoiceassembler.h"

#include "journal/invoicelines.h"

namespace lodrix {

namespace {

const QString kYes = QStringLiteral("S");

// The VAT lines' columns, the sums and the withholding; the total leaves the
// VAT out under reverse charge.
struct VatFigures {
    Amount base, iva, rec;
    double tipoIva = 0, tipoRec = 0;
};

// Slots past the lines given are zeroed, and lines past kRateLines are ignored. Withholding and
// total come from the file when given: base 100, VAT 21, surcharge 0 and withholding 15 give a
// total of 106, or 85 when vatOutOfTotal.
void setFigures(books::Invoice& invoice, const QList<VatFigures>& lines, double tipoIrpf,
                std::optional<Amount> irpfGiven, std::optional<Amount> totalGiven, bool vatOutOfTotal)
{
    Amount base, iva, rec;
    for (int n = 0; n < books::kRateLines; ++n) {
        const VatFigures v = n < lines.size() ? lines.at(n) : VatFigures{};
        invoice.rates[n] = {v.base, Amount::fromDouble(v.tipoIva), Amount::fromDouble(v.tipoRec), v.iva, v.rec};
        base += v.base;
        iva += v.iva;
        rec += v.rec;
    }
    const Amount irpf = irpfGiven ? *irpfGiven : base.percent(tipoIrpf);
    invoice.base = base;
    invoice.iva = iva;
    invoice.recargo = rec;
    invoice.tipoIrpf = Amount::fromDouble(tipoIrpf);
    invoice.baseIrpf = tipoIrpf != 0 ? base : Amount();
    invoice.irpf = irpf;
    const Amount total = base + (vatOutOfTotal ? Amount() : iva + rec) - irpf;
    invoice.totalFact = totalGiven ? *totalGiven : total;
}

}  // namespace

QString regimeOfBook(const QString& libro)
{
    if (libro == QLatin1String("U"))
        return QStringLiteral("09");
    // The emptiness check matters because every text contains the empty one, so "" would otherwise
    // give "08".
    if (!libro.isEmpty() && QStringLiteral("FJS").contains(libro))
        return QStringLiteral("08");
    return QStringLiteral("01");
}

// Replaces any invoice still open; the line receives the same shared object, so completing the
// invoice updates this line as well.
void InvoiceAssembler::open(ImportedLine& line, const QString& libro, const QString& claveFactura,
                            const QString& claveRegimen, const QDate& fecha, const QString& ventComp)
{
    open_ = std::make_shared<books::Invoice>();
    books::Invoice& r = *open_;
    r.tipo = line.tipo.toUpper();
    r.libro = libro;
    r.intracomun = libro == QLatin1String("U") ? kYes : QString();
    r.claveFactura = claveFactura;
    r.claveRegimen = claveRegimen;
    r.fecha = fecha;
    r.fAsiento = line.fecha;
    r.asiento = line.asiento;
    r.ventComp = ventComp;
    line.iva = open_;
}

void InvoiceAssembler::addText(ParsedTextLine parsed, ImportedLines& entry, ImportLayout layout)
{
    ImportedLine& l = parsed.line;
    const QString type = l.tipo.toUpper();
    const bool quembra = layout == ImportLayout::Quembra;
    // A Quembra invoice line without a number gets the prefix ddMMyyyy- of its date and a sequence
    // that follows the nearest earlier number of the entry with that prefix, else the lookup's
    // highest (0 without a lookup). For example, ddMMyyyy-7 earlier in the entry gives ddMMyyyy-8,
    // and a non-numeric tail reads as 0.
    if (quembra && !type.isEmpty() && l.numDoc.isEmpty()) {
        const QString prefix = l.fecha.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char('-');
        qint64 sequence = -1;
        for (qsizetype j = entry.size() - 1; j >= 0 && sequence < 0; --j)
            if (entry.at(j).numDoc.startsWith(prefix))
                sequence = entry.at(j).numDoc.mid(prefix.size()).toLongLong();
        if (sequence < 0)
            sequence = lookup_ ? lookup_(prefix) : 0;
        l.numDoc = (prefix + QString::number(sequence + 1)).left(25);
    }

    QList<VatFigures> before;
    if (!type.isEmpty() && !open_) {
        if (quembra) {
            // The same invoice on an earlier line of the entry goes on.
            for (qsizetype j = entry.size() - 1; j >= 0; --j) {
                const ImportedLine& e = entry.at(j);
                if (e.iva && e.tipo.toUpper() == type && e.numDoc == l.numDoc) {
                    open_ = e.iva;
                    for (const books::RateLine& rate : open_->rates) {
                        if (before.size() >= 4)
                            break;
                        if (!rate.base.isZero())
                            before << VatFigures{rate.base, rate.iva, rate.rec, rate.tipoIva.toDouble(),
                                                 rate.tipoRec.toDouble()};
                    }
                    break;
                }
            }
        }
        if (!open_)
            open(l, parsed.libro, QStringLiteral("F1"), regimeOfBook(parsed.libro), l.fecha,
                 quembra ? parsed.ventComp : l.cuenta);
    }

    // The completing line needs a document number and a client or supplier but no type of its own,
    // so it may complete an invoice opened on an earlier line.
    if (open_ && !l.numDoc.isEmpty() && !parsed.cliProv.trimmed().isEmpty()) {
        books::Invoice& r = *open_;
        r.numDoc = l.numDoc;
        r.cliProv = parsed.cliProv;
        r.concepto = l.concepto;
        QList<VatFigures> figures = before;
        for (const TextVatLine& v : std::as_const(parsed.vat)) {
            VatFigures f{v.base, v.base.percent(v.tipoIva), v.base.percent(v.tipoRec), v.tipoIva, v.tipoRec};
            // A file that rounds VAT and surcharge together differs by a cent.
            if (v.tipoRec == 0 && (v.ivaRec - (f.iva + f.rec)).abs() == Amount::fromCents(1))
                f.iva = v.ivaRec;
            figures << f;
        }
        setFigures(r, figures.mid(0, 5), parsed.tipoIrpf, std::nullopt, std::nullopt, isReverseCharge(r));
        open_.reset();
    }
    entry << l;
}

void InvoiceAssembler::addJson(ParsedJsonLine parsed, ImportedLines& entry)
{
    ImportedLine& l = parsed.line;
    if (!parsed.hasInvoice) {
        entry << l;
        return;
    }
    const QString type = l.tipo.toUpper();
    // Lower case marks an invoice whose journal lines are the file's own: written so, given
    // without Lineas, or following a line of the same type without a number.
    const bool writtenLower = l.tipo != type;
    bool lower = writtenLower || !parsed.hasLineas;
    if (!entry.isEmpty() && entry.last().tipo.toUpper() == type && entry.last().numDoc.isEmpty())
        lower = true;
    l.tipo = lower ? type.toLower() : type;
    if (!open_)
        open(l, parsed.libro, parsed.claveFactura, parsed.claveRegimen, parsed.fecha, parsed.ventComp);
    // Without Lineas the invoice stays open for a later line of the entry to complete.
    if (parsed.hasLineas) {
        books::Invoice& r = *open_;
        r.numDoc = l.numDoc;
        r.cliProv = parsed.cliProv;
        r.concepto = parsed.concepto;
        if (parsed.isp)
            r.isp = kYes;
        if (parsed.intracomunitaria) {
            r.intracomun = kYes;
            r.libro = QStringLiteral("U");
            r.claveRegimen = QStringLiteral("09");
        }
        QList<VatFigures> figures;
        for (const JsonVatLine& v : std::as_const(parsed.lineas))
            figures << VatFigures{v.base, v.iva, v.rec, v.tipoIva, v.tipoRec};
        setFigures(r, figures, parsed.tipoIrpf, parsed.irpf, parsed.total, parsed.isp || parsed.intracomunitaria);
        if (writtenLower)
            l.generate = false;
        open_.reset();
    }
    entry << l;
}

void InvoiceAssembler::drop(ImportedLines& entry)
{
    if (!open_)
        return;
    // Every line sharing the invoice loses it, including an earlier line it was reopened from.
    for (ImportedLine& l : entry)
        if (l.iva == open_)
            l.iva.reset();
    open_.reset();
}

}  // namespace lodrix
