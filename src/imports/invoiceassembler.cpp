#include "imports/invoiceassembler.h"

#include "journal/invoicelines.h"

namespace lodrix {

namespace {

const QString kYes = QStringLiteral("S");

void setAmount(TIva& invoice, const QString& name, Amount amount)
{
    invoice.set(name, amount.toValue());
}

// The VAT lines' columns, the sums and the withholding; the total leaves the
// VAT out under reverse charge.
struct VatFigures {
    Amount base, iva, rec;
    double tipoIva = 0, tipoRec = 0;
};

void setFigures(TIva& invoice, const QList<VatFigures>& lines, double tipoIrpf, std::optional<Amount> irpfGiven,
                std::optional<Amount> totalGiven, bool vatOutOfTotal)
{
    Amount base, iva, rec;
    for (int n = 1; n <= 5; ++n) {
        const VatFigures v = n <= lines.size() ? lines.at(n - 1) : VatFigures{};
        const QString s = QString::number(n);
        setAmount(invoice, QStringLiteral("Base") + s, v.base);
        invoice.set(QStringLiteral("TipoIva") + s, Value(v.tipoIva));
        invoice.set(QStringLiteral("TipoRec") + s, Value(v.tipoRec));
        setAmount(invoice, QStringLiteral("Iva") + s, v.iva);
        setAmount(invoice, QStringLiteral("Rec") + s, v.rec);
        base += v.base;
        iva += v.iva;
        rec += v.rec;
    }
    const Amount irpf = irpfGiven ? *irpfGiven : base.percent(tipoIrpf);
    setAmount(invoice, QStringLiteral("Base"), base);
    setAmount(invoice, QStringLiteral("IVA"), iva);
    setAmount(invoice, QStringLiteral("Recargo"), rec);
    invoice.set(QStringLiteral("TipoIRPF"), Value(tipoIrpf));
    setAmount(invoice, QStringLiteral("BaseIRPF"), tipoIrpf != 0 ? base : Amount());
    setAmount(invoice, QStringLiteral("IRPF"), irpf);
    const Amount total = base + (vatOutOfTotal ? Amount() : iva + rec) - irpf;
    setAmount(invoice, QStringLiteral("TotalFact"), totalGiven ? *totalGiven : total);
}

}  // namespace

QString regimeOfBook(const QString& libro)
{
    if (libro == QLatin1String("U"))
        return QStringLiteral("09");
    if (!libro.isEmpty() && QStringLiteral("FJS").contains(libro))
        return QStringLiteral("08");
    return QStringLiteral("01");
}

void InvoiceAssembler::open(ImportedLine& line, const QString& libro, const QString& claveFactura,
                            const QString& claveRegimen, const QDate& fecha, const QString& ventComp)
{
    open_ = std::make_shared<TIva>();
    TIva& r = *open_;
    r.set(QStringLiteral("Tipo"), line.tipo.toUpper());
    r.set(QStringLiteral("Libro"), libro);
    r.set(QStringLiteral("Intracomun"), libro == QLatin1String("U") ? kYes : QString());
    r.set(QStringLiteral("ClaveFactura"), claveFactura);
    r.set(QStringLiteral("ClaveRegimen"), claveRegimen);
    r.set(QStringLiteral("Fecha"), Value(fecha));
    r.set(QStringLiteral("FAsiento"), Value(line.fecha));
    r.set(QStringLiteral("Asiento"), line.asiento);
    r.set(QStringLiteral("VentComp"), ventComp);
    line.iva = open_;
}

void InvoiceAssembler::addText(ParsedTextLine parsed, ImportedLines& entry, ImportLayout layout)
{
    ImportedLine& l = parsed.line;
    const QString type = l.tipo.toUpper();
    const bool quembra = layout == ImportLayout::Quembra;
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
                    for (int n = 1; n <= 5 && before.size() < 4; ++n) {
                        const QString s = QString::number(n);
                        const Amount base = open_->amount(QStringLiteral("Base") + s);
                        if (!base.isZero())
                            before << VatFigures{base, open_->amount(QStringLiteral("Iva") + s),
                                                 open_->amount(QStringLiteral("Rec") + s),
                                                 open_->get(QStringLiteral("TipoIva") + s).toNumber(),
                                                 open_->get(QStringLiteral("TipoRec") + s).toNumber()};
                    }
                    break;
                }
            }
        }
        if (!open_)
            open(l, parsed.libro, QStringLiteral("F1"), regimeOfBook(parsed.libro), l.fecha,
                 quembra ? parsed.ventComp : l.cuenta);
    }

    if (open_ && !l.numDoc.isEmpty() && !parsed.cliProv.trimmed().isEmpty()) {
        TIva& r = *open_;
        r.set(QStringLiteral("NumDoc"), l.numDoc);
        r.set(QStringLiteral("CliProv"), parsed.cliProv);
        r.set(QStringLiteral("Concepto"), l.concepto);
        QList<VatFigures> figures = before;
        for (const TextVatLine& v : std::as_const(parsed.vat)) {
            VatFigures f{v.base, v.base.percent(v.tipoIva), v.base.percent(v.tipoRec), v.tipoIva, v.tipoRec};
            // A file that rounds VAT and surcharge together differs by a cent.
            if (v.tipoRec == 0 && (v.ivaRec - (f.iva + f.rec)).abs() == Amount::fromCents(1))
                f.iva = v.ivaRec;
            figures << f;
        }
        setFigures(r, figures.mid(0, 5), parsed.tipoIrpf, std::nullopt, std::nullopt, isReverseCharge(toInvoice(r)));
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
    const bool writtenLower = l.tipo != type;
    bool lower = writtenLower || !parsed.hasLineas;
    if (!entry.isEmpty() && entry.last().tipo.toUpper() == type && entry.last().numDoc.isEmpty())
        lower = true;
    l.tipo = lower ? type.toLower() : type;
    if (!open_)
        open(l, parsed.libro, parsed.claveFactura, parsed.claveRegimen, parsed.fecha, parsed.ventComp);
    if (parsed.hasLineas) {
        TIva& r = *open_;
        r.set(QStringLiteral("NumDoc"), l.numDoc);
        r.set(QStringLiteral("CliProv"), parsed.cliProv);
        r.set(QStringLiteral("Concepto"), parsed.concepto);
        if (parsed.isp)
            r.set(QStringLiteral("ISP"), kYes);
        if (parsed.intracomunitaria) {
            r.set(QStringLiteral("Intracomun"), kYes);
            r.set(QStringLiteral("Libro"), QStringLiteral("U"));
            r.set(QStringLiteral("ClaveRegimen"), QStringLiteral("09"));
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
    for (ImportedLine& l : entry)
        if (l.iva == open_)
            l.iva.reset();
    open_.reset();
}

}  // namespace lodrix
