/*
 * Builds the annual return of operations with third parties as a fixed-width text file, with its
 * check listing. read347Rows loads the year's rows from the Listado347 view. It adds what
 * cash-basis invoices collected in the year, merges rows that share the identity the file writes
 * (partyKey), and drops totals at or under the threshold. export347 leaves out parties whose
 * identity347 has a falta, splits the rest with records347, and writes one type 2 record per split
 * row after a type 1 record that totals them. layoutOf picks the positions and widths by fiscal
 * year. The number reserveDeclaration347 returns belongs in Declarant347::numero before the type 1
 * record is built.
 */
#include "tax/modelo347.h"

#include "core/empresa.h"
#include "core/schema.h"
#include "core/transactionguard.h"
#include "listing/listingsink.h"
#include "platform/progress.h"
#include "platform/sqlitedatasource.h"
#include "tax/euvatnumber.h"
#include "tax/taxfields.h"
#include "tax/taxinvoice.h"

#include <QHash>
#include <QStandardPaths>

#include <algorithm>

namespace lodrix {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The layouts by fiscal year, newest first.
enum class Layout { From2014, From2011, Year2010, From2008, Before2008 };

// Maps a fiscal year to its layout, newest first: 2015 gives From2014, 2013 gives From2011, 2010
// gives Year2010, 2009 gives From2008, and 2007 gives Before2008.
Layout layoutOf(int year)
{
    if (year >= 2014)
        return Layout::From2014;
    if (year >= 2011)
        return Layout::From2011;
    if (year == 2010)
        return Layout::Year2010;
    if (year >= 2008)
        return Layout::From2008;
    return Layout::Before2008;
}

int recordLength(Layout layout)
{
    // Only the Before2008 layout uses 250-position records; every later layout uses 500.
    return layout == Layout::Before2008 ? 250 : 500;
}

QByteArray withLineEnd(Layout layout, const FixedRecord& record)
{
    QByteArray bytes = record.bytes();
    // The From2008 layout is the only one written without a line end; every other layout ends each
    // record with CR LF.
    if (layout != Layout::From2008)
        bytes += "\r\n";
    return bytes;
}

QString nameOf(const QString& razonSocial, const QString& other)
{
    // A name that is blank after trimming gives way to the other one. The chosen value goes
    // through VALIDSTR untrimmed.
    return VALIDSTR(razonSocial.trimmed().isEmpty() ? other : razonSocial);
}

// The amount fields of the layouts before 2011 have no sign position of
// their own: a negative amount carries its "N" in the field's first position.
QString signedAmount(Amount value, int length, const QString& field)
{
    // The "N" takes one position, so the number is formatted one narrower and the whole field
    // keeps its width.
    if (value.cents() < 0)
        return QStringLiteral("N") + NUM(value, length - 1, field);
    return NUM(value, length, field);
}

QString quien(const Row347& row)
{
    // Any clave other than "B" is worded as the supplier.
    return row.clave == QLatin1String("B") ? QStringLiteral("del cliente") : QStringLiteral("del proveedor");
}

// "28   " for Spain, "99FR " abroad.
QString province(const Row347& row, const Identity347& id)
{
    // In Spain, a postal code of one character is padded with a leading zero. The third argument
    // of leftJustified truncates, so "99" plus a country code longer than three characters is cut
    // to five.
    if (id.pais.isEmpty())
        return row.cpostal.trimmed().left(2).rightJustified(2, u'0') + QStringLiteral("   ");
    return (QStringLiteral("99") + id.pais).leftJustified(5, u' ', true);
}

// Positions 1 to 82, which every layout's type 2 record shares. The party's NIF comes from the
// identity, which partyIdentity already ran through GETNIF. The name falls back to the subaccount
// title when the business name is blank.
FixedRecord commonType2(const Declarant347& d, const Row347& row, const Identity347& id, Layout layout)
{
    FixedRecord r(recordLength(layout));
    r.exact(1, 4, QStringLiteral("2347"))
        .exact(5, 4, NUM(d.year, 4, 0, QStringLiteral("Ejercicio")))
        .text(9, 9, GETNIF(d.nif))
        .text(18, 9, id.nif)
        .blanks(27, 9)
        .text(36, 40, nameOf(row.razonSocial, row.titulo))
        .exact(76, 1, QStringLiteral("D"))
        .text(77, 5, province(row, id))
        .text(82, 1, row.clave);
    return r;
}

QString amountName(const Row347& row, const QString& field)
{
    // Names a field in a TaxFieldError message by its subaccount and title, so the user can find
    // the offending party, e.g. "T3 de 4300001 Ventas Norte".
    return field + QStringLiteral(" de ") + row.cuenta.trimmed() + QStringLiteral(" ") + row.titulo.trimmed();
}

void writeLeftOut347(ListingSink& sink, const Declarant347& d, const QList<Row347>& rows)
{
    // Each row's identity is worked out again here. Only rows whose identity has a falta get a
    // line, and the stored pointers refer to the caller's list, which outlives this call.
    const QStringList empresa = faltanDeclarante347(d);
    QList<std::pair<const Row347*, QString>> parties;
    for (const Row347& r : rows)
        if (QString falta = identity347(r, d.year).falta; !falta.isEmpty())
            parties.append({&r, falta});
    // With nothing missing there is no page at all, not even an empty one.
    if (empresa.isEmpty() && parties.isEmpty())
        return;
    sink.NewPage(kTituloFaltan347);
    sink.AddColumn(QStringLiteral("Subcuenta"), QStringLiteral("C"), Value(10));
    sink.AddColumn(QStringLiteral("Nombre o Razón social"), QStringLiteral("C"), Value(50));
    sink.AddColumn(QStringLiteral("Nif"), QStringLiteral("C"), Value(15));
    sink.AddColumn(QStringLiteral("Falta"), QStringLiteral("C"), Value(80));
    // The declarant's gaps go before the group of parties left out.
    writeHolderGaps(sink, empresa);
    if (!parties.isEmpty()) {
        sink.AddGroup({QStringLiteral("Terceros que se dejarán fuera del fichero")});
        for (const auto& [r, falta] : parties)
            sink.AddRow({Value(r->cuenta), Value(r->titulo), Value(r->nif), Value(falta)});
    }
}

}  // namespace

namespace {

// Where the party's identity goes, before its province is looked at.
Identity347 partyIdentity(const Row347& row, int year)
{
    Identity347 id;
    const QString pais = row.pais.trimmed().toUpper();
    // A missing country ends the lookup at once, with no NIF, country or VAT number set.
    id.falta = lacksCountry(row.tipoNif, pais, row.clave == QLatin1String("B"));
    if (!id.falta.isEmpty())
        return id;
    // A passport or a foreign document has no place beside the Spanish NIFs.
    const bool document = row.tipoNif >= 3 && row.tipoNif <= 6;
    // An empty country or "ES" means a party in Spain. It gets either a falta or its NIF, and
    // never a country or VAT number.
    if (pais.isEmpty() || pais == QLatin1String("ES")) {
        if (document)
            id.falta = QStringLiteral("Falta el NIF ") + quien(row)
                       + QStringLiteral(": en España se le declara con su NIF, no con otro documento.");
        else
            id.nif = GETNIF(row.nif);
        return id;
    }
    // Abroad: the country, and the NIF the agency assigned it in Spain,
    // which is its id wherever it lives; else the VAT number of an operator
    // of another member state, the only other id the file has room for (a
    // passport or an unregistered Spanish NIF is none).
    id.pais = pais;
    // A party abroad that holds a NIF assigned in Spain is written by that NIF, whatever the year.
    if (!document && isNifAssignedInSpain(row.nif)) {
        id.nif = GETNIF(row.nif);
        return id;
    }
    // Before 2014, for a document, or for type 7, the party is kept with its country only: no NIF,
    // no VAT number and no falta.
    if (year < 2014 || document || row.tipoNif == 7)
        return id;
    // The VAT number is judged as of the last day of the declared year. An empty number without a
    // falta also leaves the party with its country only.
    const MemberStateVat vat = memberStateVat(row.nif, pais, QDate(year, 12, 31), row.clave == QLatin1String("B"));
    if (!vat.falta.isEmpty() || vat.number.isEmpty()) {
        id.falta = vat.falta;
        return id;
    }
    // The VAT field has 17 positions (264 to 280), so a longer number is refused rather than cut.
    if (vat.number.size() > 17) {
        id.falta = QStringLiteral("El NIF-IVA ") + quien(row) + QStringLiteral(" (") + row.nif.trimmed()
                   + QStringLiteral(") tiene más de 15 caracteres.");
        return id;
    }
    id.vat = vat.number;
    return id;
}

// The province of a party in Spain is the first two digits of its postal
// code: the design knows 01 to 52.
QString provinceFalta(const Row347& row)
{
    // Examples: "28001" passes; "8001" fails on length; "00123" fails because its province is 0;
    // "53000" fails on range. A blank code has a message of its own.
    const QString cp = row.cpostal.trimmed();
    if (cp.isEmpty())
        return QStringLiteral("Falta el código postal ") + quien(row) + QStringLiteral(", del que se toma su provincia.");
    const bool digits = std::all_of(cp.begin(), cp.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const int province = cp.left(2).toInt();
    if (cp.size() != 5 || !digits || province < 1 || province > 52)
        return QStringLiteral("El código postal ") + quien(row) + QStringLiteral(" (") + cp
               + QStringLiteral(") no es de una provincia: tiene cinco cifras y empieza por 01 a 52.");
    return {};
}

// One party per identity the file writes: "B28008308" and "b-28008308"
// on two subaccounts are one party. A party the file names by no id (or
// leaves out) is one per id as typed, or per subaccount without one.
QString partyKey(const Row347& row, int year)
{
    // The clave is part of the key, so one party's purchases and sales stay apart; the country is
    // part of it too.
    const Identity347 id = partyIdentity(row, year);
    QString written = id.nif.trimmed() + u'|' + id.vat;
    // If the identity has a falta, or both NIF and VAT are empty (written is then just "|"), the
    // key falls back to the id characters as typed.
    if (!id.falta.isEmpty() || written.size() == 1)
        written = idCharacters(row.nif);
    // With no id characters at all, each subaccount is a party of its own.
    if (written.isEmpty())
        return row.clave + QStringLiteral("|subcuenta|") + row.cuenta;
    return row.clave + u'|' + id.pais + u'|' + written;
}

// Sums every amount of row into into, including what cash-basis invoices collected. Text fields,
// the NIF and the split flags stay those of the first row seen for the key.
void addParty(Row347& into, const Row347& row)
{
    into.importe += row.importe;
    for (int q = 0; q < 4; ++q) {
        into.trimestre[q] += row.trimestre[q];
        into.ispTrimestre[q] += row.ispTrimestre[q];
    }
    into.criterioCaja += row.criterioCaja;
    into.cobrado += row.cobrado;
    into.arrendamiento += row.arrendamiento;
    into.isp += row.isp;
}

}  // namespace

// The province is checked only for a party in Spain whose identity has no falta. A party abroad is
// never asked for a postal code.
Identity347 identity347(const Row347& row, int year)
{
    Identity347 id = partyIdentity(row, year);
    if (id.falta.isEmpty() && id.pais.isEmpty())
        id.falta = provinceFalta(row);
    return id;
}

Declarant347 declarant347(const TEMPRESA& company)
{
    Declarant347 d;
    // The year is that of the fiscal year's first day and numero stays 0; the caller sets both as
    // needed.
    d.year = company.firstDay().year();
    const CompanyIdentity id = company.settings().identity;
    d.nif = id.nif;
    d.razonSocial = id.razonSocial;
    d.nombre = id.nombre;
    d.telefono = id.telefono;
    d.contacto = id.contacto;
    return d;
}

QList<int> years347(const TEMPRESA& company)
{
    QList<int> years;
    // Lists every calendar year from the first day's to the last day's: a fiscal year running from
    // July to June of the next yields both years. std::max makes a last day before the first day
    // still give one year.
    for (int y = company.firstDay().year(); y <= std::max(company.lastDay().year(), company.firstDay().year()); ++y)
        years << y;
    return years;
}

QStringList faltanDeclarante347(const Declarant347& d)
{
    // Only the name is checked: the business name, or else the personal name.
    if (nameOf(d.razonSocial, d.nombre).trimmed().isEmpty())
        return {QStringLiteral("Falta la razón social de la empresa.")};
    return {};
}

qint64 reserveDeclaration347(TEMPRESA& company)
{
    SqliteDataSource& db = *company.database();
    // The next number is one past the highest stored, so a company that has never declared gets 1.
    const QString read = QStringLiteral("SELECT Ifnull(Max(Declaracion347),0)+1 FROM Config");
    // A read-only company gets the number without storing it, so it may repeat on the next call.
    if (!company.ACCEDER())
        return db.QueryValue(read).toInt();
    qint64 numero = 0;
    // The read and the update run in one write transaction, so two sessions cannot both reserve
    // the same number. The UPDATE has no WHERE and sets every Config row.
    inWriteTransaction(db, [&] {
        numero = db.QueryValue(read).toInt();
        db.Execute(QStringLiteral("UPDATE Config SET Declaracion347=?"), {Value(numero)});
    });
    // Refreshing the config table makes the in-memory copy see the stored number.
    company.configTable()->Refresh();
    return numero;
}

QString fichero347(int year)
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Mod347_")
           + QString::number(year) + QStringLiteral(".txt");
}

QList<Row347> read347Rows(SqliteDataSource& db, Amount threshold, int year, Progress& progress, bool& stopped)
{
    // Cleared first, so only a cancel during this call leaves it set.
    stopped = false;
    QList<Row347> rows;
    // Every party of the year: the view groups them by the NIF as typed,
    // the file by the id it writes, and the threshold is the file's.
    Statement q(db,
                QStringLiteral("SELECT Clave,Nif,TipoNif,Cuenta,Titulo,RazonSocial,CPostal,Pais,Importe,T1,T2,T3,T4,"
                               "CriterioCaja,Arrendamiento,ISP,ISP1,ISP2,ISP3,ISP4 FROM Listado347"
                               " WHERE Ejercicio=?"),
                {Value(year)});
    while (q.step()) {
        Row347 r;
        r.clave = q.value(0).toText();
        r.nif = q.value(1).toText();
        const Value tipoNif = q.value(2);
        // A null or blank document type defaults to 1, the same default as Row347::tipoNif.
        r.tipoNif = tipoNif.isNil() || tipoNif.toText().trimmed().isEmpty() ? 1 : tipoNif.toInt();
        r.cuenta = q.value(3).toText();
        r.titulo = q.value(4).toText();
        r.razonSocial = q.value(5).toText();
        r.cpostal = q.value(6).toText();
        r.pais = q.value(7).toText();
        r.importe = Amount::fromValue(q.value(8));
        for (int t = 0; t < 4; ++t)
            r.trimestre[t] = Amount::fromValue(q.value(9 + t));
        r.criterioCaja = Amount::fromValue(q.value(13));
        r.arrendamiento = Amount::fromValue(q.value(14));
        r.isp = Amount::fromValue(q.value(15));
        for (int t = 0; t < 4; ++t)
            r.ispTrimestre[t] = Amount::fromValue(q.value(16 + t));
        rows << r;
        // Progress is reported every 100 rows. A cancel returns an empty list with stopped set,
        // never a partial one.
        if (rows.size() % 100 == 0 && !progress.step(rows.size())) {
            stopped = true;
            return {};
        }
    }
    // What the cash-basis invoices of each party (grouped as the view groups
    // them) collected or paid in the year.
    QHash<QString, Amount> cobrado;
    // Keyed like the view: clave A for subaccounts of Tipo 'H' and B for any other, then the
    // subaccount's NIF, or the subaccount code when that NIF is empty. Only payments dated within
    // the calendar year count.
    Statement paid(db,
                   QStringLiteral("SELECT CASE WHEN Subcuentas.Tipo='H' THEN 'A' ELSE 'B' END,"
                                  "CASE WHEN Subcuentas.NIF='' THEN LibroIva.CliProv ELSE Subcuentas.NIF END,"
                                  "Sum(PagosIva.Importe) FROM PagosIva JOIN LibroIva ON PagosIva.Tipo=LibroIva.Tipo"
                                  " AND PagosIva.Fecha=LibroIva.Fecha AND PagosIva.NumDoc=LibroIva.NumDoc"
                                  " AND PagosIva.Registro=LibroIva.Registro"
                                  " JOIN Subcuentas ON Subcuentas.Codigo=LibroIva.CliProv"
                                  " WHERE LibroIva.CriterioCaja='S' AND ")
                       + listado347Counts()
                       + QStringLiteral(" AND PagosIva.FechaPago>=? AND PagosIva.FechaPago<=? GROUP BY 1,2"),
                   {Value(QDate(year, 1, 1)), Value(QDate(year, 12, 31))});
    while (paid.step())
        cobrado.insert(paid.value(0).toText() + u'\n' + paid.value(1).toText(), Amount::fromValue(paid.value(2)));
    QList<Row347> parties;
    QHash<QString, qsizetype> byKey;
    for (Row347& r : rows) {
        // The lookup uses the same grouping, falling back to the subaccount when the NIF is empty.
        // The amount is set before merging, so addParty sums it across subaccounts.
        r.cobrado = cobrado.value(r.clave + u'\n' + (r.nif.isEmpty() ? r.cuenta : r.nif));
        const QString key = partyKey(r, year);
        // A party is kept in order of first appearance. byKey holds each key's index in parties.
        if (const auto found = byKey.constFind(key); found != byKey.constEnd()) {
            addParty(parties[*found], r);
        } else {
            byKey.insert(key, parties.size());
            parties << r;
        }
    }
    // Compared on the amount in cents, so a sum of binary fractions that
    // lands on the threshold is not over it.
    parties.removeIf([&](const Row347& r) { return r.importe.abs() <= threshold; });
    return parties;
}

QList<Row347> records347(const QList<Row347>& parties, int year)
{
    QList<Row347> out;
    for (const Row347& party : parties) {
        // Before the 2014 layout, or for a party with neither cash-basis nor reverse-charge
        // amounts, the party is one record as it stands.
        if (layoutOf(year) != Layout::From2014 || (party.criterioCaja.isZero() && party.isp.isZero())) {
            out << party;
            continue;
        }
        // Example: importe 10000, criterioCaja 2000, isp 3000, quarters 5000 and 3000, isp
        // quarters 1000 and 2000. This gives an ordinary record of 5000 with quarters 4000 and
        // 1000, a reverse-charge record of 3000 with quarters 1000 and 2000, and a cash record of
        // 2000 with no quarters.
        Row347 ordinary = party;
        ordinary.importe = party.importe - party.criterioCaja - party.isp;
        ordinary.criterioCaja = Amount();
        ordinary.cobrado = Amount();
        ordinary.isp = Amount();
        // The ordinary record is written only if its total or some quarter is non-zero. Leaving it
        // out drops only zeros, so the records still sum to the party's importe.
        bool any = !ordinary.importe.isZero();
        for (int q = 0; q < 4; ++q) {
            ordinary.trimestre[q] = party.trimestre[q] - party.ispTrimestre[q];
            ordinary.ispTrimestre[q] = Amount();
            any = any || !ordinary.trimestre[q].isZero();
        }
        if (any)
            out << ordinary;
        if (!party.isp.isZero()) {
            Row347 reverse = party;
            reverse.importe = party.isp;
            for (int q = 0; q < 4; ++q)
                reverse.trimestre[q] = party.ispTrimestre[q];
            reverse.criterioCaja = Amount();
            reverse.cobrado = Amount();
            reverse.ispRecord = true;
            out << reverse;
        }
        if (!party.criterioCaja.isZero()) {
            Row347 cash = party;
            cash.importe = party.criterioCaja;
            // The cash record carries no quarterly amounts; record347Type2 also writes zeros for
            // them.
            for (Amount& q : cash.trimestre)
                q = Amount();
            cash.isp = Amount();
            cash.cashRecord = true;
            out << cash;
        }
    }
    return out;
}

QByteArray record347Type1(const Declarant347& d, const QList<Row347>& rows)
{
    const Layout layout = layoutOf(d.year);
    // The total is summed over the records given, after the split. The declared count is the
    // number of records, not of parties.
    Amount total;
    for (const Row347& row : rows)
        total += row.importe;
    FixedRecord r(recordLength(layout));
    const QString field = QStringLiteral("Importe total del declarante");
    r.exact(1, 4, QStringLiteral("1347"))
        .exact(5, 4, NUM(d.year, 4, 0, QStringLiteral("Ejercicio")))
        .text(9, 9, GETNIF(d.nif))
        .text(18, 40, nameOf(d.razonSocial, d.nombre))
        .exact(58, 1, QStringLiteral("T"))
        .text(59, 9, digitsOf(d.telefono))
        .text(68, 40, VALIDSTR(d.contacto))
        .exact(108, 13, QStringLiteral("347") + NUM(d.year, 4, 0, QStringLiteral("Ejercicio"))
                            + NUM(double(d.numero), 6, 0, QStringLiteral("Número de declaración")))
        .blanks(121, 2)
        .zeros(123, 13)
        .exact(136, 9, NUM(double(rows.size()), 9, 0, QStringLiteral("Número de declarados")));
    // From 2011 the total takes 16 positions, with NUMSIG handling its sign. Earlier layouts take
    // 15, with the "N" of signedAmount.
    switch (layout) {
    case Layout::From2014:
        // From 2014 the second signed amount at 170 is always written as zero.
        r.exact(145, 16, NUMSIG(total, 16, field)).zeros(161, 9).exact(170, 16, NUMSIG(Amount(), 16, field));
        break;
    case Layout::From2011:
        r.exact(145, 16, NUMSIG(total, 16, field)).zeros(161, 24);
        break;
    default:
        r.exact(145, 15, signedAmount(total, 15, field)).zeros(160, 24);
        break;
    }
    return withLineEnd(layout, r);
}

QByteArray record347Type2(const Declarant347& d, const Row347& row)
{
    const Layout layout = layoutOf(d.year);
    // Identity is worked out again from the row. export347 passes only rows whose identity has no
    // falta.
    const Identity347 id = identity347(row, d.year);
    FixedRecord r = commonType2(d, row, id, layout);
    const QString importe = amountName(row, QStringLiteral("Importe"));
    // From 2011, four quarter blocks of 32 positions follow from 136: the first covers 136 to 167
    // and the fourth ends at 263, just before the VAT number at 264.
    if (layout == Layout::From2014 || layout == Layout::From2011) {
        const bool cash = row.cashRecord;
        r.exact(83, 16, NUMSIG(row.importe, 16, importe))
            .blanks(99, 1)
            .text(100, 1, row.arrendamiento.isZero() ? QString() : QStringLiteral("X"))
            .zeros(101, 15)
            .blanks(116, 1)
            .zeros(117, 19);
        for (int t = 0; t < 4; ++t) {
            const QString field = amountName(row, QStringLiteral("T%1").arg(t + 1));
            r.exact(136 + 32 * t, 16, NUMSIG(cash ? Amount() : row.trimestre[t], 16, field))
                .blanks(152 + 32 * t, 1)
                .zeros(153 + 32 * t, 15);
        }
        // The VAT number goes in only from 2014, with the flags of a cash or reverse-charge record
        // and the amount collected. That amount is non-zero only on the cash record.
        if (layout == Layout::From2014) {
            r.text(264, 17, id.vat)
                .text(281, 1, cash ? QStringLiteral("X") : QString())
                .text(282, 1, row.ispRecord ? QStringLiteral("X") : QString())
                .blanks(283, 1)
                .exact(284, 16,
                       NUMSIG(cash ? row.cobrado : Amount(), 16, amountName(row, QStringLiteral("Criterio de caja"))));
        }
    } else {
        // Before 2011 there are no quarters: the amount takes 15 positions with its "N". Year2010
        // and From2008 pad with zeros; Before2008, with its 250 positions, ends here.
        r.exact(83, 15, signedAmount(row.importe, 15, importe)).blanks(98, 2);
        if (layout == Layout::Year2010)
            r.zeros(100, 34);
        else if (layout == Layout::From2008)
            r.zeros(100, 30);
    }
    return withLineEnd(layout, r);
}

QStringList incompleteNifs347(const Declarant347& d, const QList<Row347>& rows)
{
    QStringList out;
    // The declarant is always checked. A blank NIF is shown as "(sin NIF)".
    if (!isCompleteNif(d.nif))
        out << QStringLiteral("Empresa: ") + (d.nif.trimmed().isEmpty() ? QStringLiteral("(sin NIF)") : d.nif.trimmed());
    for (const Row347& row : rows)
        if (const Identity347 id = identity347(row, d.year); id.falta.isEmpty() && id.pais.isEmpty() && !isCompleteNif(row.nif))
            out << row.cuenta.trimmed() + QStringLiteral(" ") + row.titulo.trimmed() + QStringLiteral(": ")
                       + (row.nif.trimmed().isEmpty() ? QStringLiteral("(sin NIF)") : row.nif.trimmed());
    return out;
}

ExportOutcome export347(const QString& path, const Declarant347& d, const QList<Row347>& parties, Progress& progress)
{
    // A declarant without a name refuses the whole file before anything else is done.
    if (const QStringList faltan = faltanDeclarante347(d); !faltan.isEmpty())
        return exportFailed(faltan.join(u' '));
    QList<Row347> declared;
    QStringList leftOut;
    for (const Row347& party : parties) {
        // A party whose identity has a falta is set aside with its reason, and the rest of the
        // file is still written.
        if (const QString falta = identity347(party, d.year).falta; !falta.isEmpty())
            leftOut << party.cuenta.trimmed() + u' ' + party.titulo.trimmed() + QStringLiteral(": ") + falta;
        else
            declared << party;
    }
    const QList<Row347> rows = records347(declared, d.year);
    progress.setMaximum(rows.size());
    QByteArray bytes;
    try {
        // The third parties first, so a value too wide is named by its own
        // record rather than by the total it swells.
        QByteArray body;
        qint64 n = 0;
        for (const Row347& row : rows) {
            body += record347Type2(d, row);
            // Cancel is checked every 100 records and returns before any file is opened.
            if (++n % 100 == 0 && !progress.step(n))
                return exportCancelled();
        }
        // The type 1 record is built last: it needs every record's amount, and it can also throw.
        bytes = record347Type1(d, rows) + body;
    } catch (const TaxFieldError& e) {
        return exportFailed(QStringLiteral("No se puede exportar: el valor de ") + e.field()
                            + QStringLiteral(" no cabe en su campo del fichero o no es un número."));
    }
    // Catches a cancel raised after the last check inside the loop, so nothing is written.
    if (progress.cancelled())
        return exportCancelled();
    ExportFile file(path);
    // The file counts as written only when open, write and commit all succeed. Otherwise the
    // outcome carries the file's own failure text.
    if (!file.open() || !file.write(bytes) || !file.commit())
        return exportFailed(file.failure());
    if (leftOut.isEmpty())
        return {ExportOutcome::Written, QStringLiteral("Los datos han sido exportados correctamente.")};
    // Named here, not only in the check listing: the file the user holds
    // lacks them.
    constexpr qsizetype kNamed = 10;
    QString done = QStringLiteral("Los datos han sido exportados, pero %1 terceros se han dejado fuera del fichero por "
                                  "faltarles datos:\r\n\r\n")
                       .arg(leftOut.size())
                   + leftOut.mid(0, kNamed).join(QStringLiteral("\r\n"));
    if (leftOut.size() > kNamed)
        done += QStringLiteral("\r\ny %1 más; el listado de comprobación los nombra a todos.").arg(leftOut.size() - kNamed);
    return {ExportOutcome::Written, done};
}

bool write347Listing(ListingSink& sink, const Declarant347& declarant, const QList<Row347>& rows, Progress& progress)
{
    // Quarter columns are shown only from 2011. Earlier years get a single amount column.
    const bool quarters = declarant.year >= 2011;
    const QString picture = QStringLiteral("@E 99,999,999.99");
    sink.AddColumn(QStringLiteral("Subcuenta"), QStringLiteral("C"), Value(10));
    sink.AddColumn(QStringLiteral("Nombre o Razón social"), QStringLiteral("C"), Value(50));
    sink.AddColumn(QStringLiteral("Nif"), QStringLiteral("C"), Value(15));
    const QStringList amountTitles = quarters ? QStringList{QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3"),
                                                            QStringLiteral("T4"), QStringLiteral("Total")}
                                              : QStringList{QStringLiteral("Importe")};
    for (const QString& title : amountTitles)
        sink.AddColumn(title, QStringLiteral("N"), Value(13), Value(2), picture, QStringLiteral("R"));
    // A zero amount shows as an empty cell.
    auto amount = [](Amount a) { return a.isZero() ? Value() : a.toValue(); };
    auto amounts = [&](const Amount* t, Amount total) {
        ValueList v;
        if (quarters)
            for (int i = 0; i < 4; ++i)
                v << amount(t[i]);
        v << amount(total);
        return v;
    };
    progress.setMaximum(rows.size());
    qsizetype i = 0;
    // Each run of consecutive rows with the same clave becomes one group with its own total. Rows
    // of one clave that are not adjacent form separate groups.
    while (i < rows.size()) {
        const QString clave = rows[i].clave;
        const bool compras = clave == QLatin1String("A");
        sink.AddGroup({QStringLiteral("Clave: ") + clave + (compras ? QStringLiteral("  COMPRAS") : QStringLiteral("  VENTAS"))});
        Amount t[4];
        Amount total;
        for (; i < rows.size() && rows[i].clave == clave; ++i) {
            const Row347& r = rows[i];
            sink.AddRow(ValueList{Value(r.cuenta), Value(r.titulo), Value(r.nif)} + amounts(r.trimestre, r.importe));
            for (int q = 0; q < 4; ++q)
                t[q] += r.trimestre[q];
            total += r.importe;
            // A cancel returns false before the grand total and the page of parties left out are
            // written.
            if ((i + 1) % 100 == 0 && !progress.step(i + 1))
                return false;
        }
        sink.AddTotal(QStringLiteral("Total ") + (compras ? QStringLiteral("compras") : QStringLiteral("ventas")),
                      ValueList{Value(), Value(), Value()} + amounts(t, total));
    }
    // The grand total is summed again over every row, not taken from the group totals.
    Amount t[4];
    Amount total;
    for (const Row347& r : rows) {
        for (int q = 0; q < 4; ++q)
            t[q] += r.trimestre[q];
        total += r.importe;
    }
    sink.AddTotal(QStringLiteral("Total listado"), ValueList{Value(), Value(), Value()} + amounts(t, total));
    writeLeftOut347(sink, declarant, rows);
    return true;
}

}  // namespace lodrix
