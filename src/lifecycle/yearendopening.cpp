/*
 * Builds the opening entry of the next fiscal year and writes it into the next company. The lines
 * restore each balance-sheet balance of the closed year. When the 2008 conversion applies, codes
 * are converted, and codes that do not convert go to the pending-items subaccount with the old
 * code in the concept. In one transaction, writeOpening replaces any entry 000000 on the first
 * day, creates missing subaccounts from the closed company's data, and inserts the entry.
 */
#include "lifecycle/yearend.h"

#include "accounts/charts/pgc2008.h"
#include "books/books.h"
#include "core/empresa.h"
#include "core/transactionguard.h"
#include "platform/dates.h"
#include "platform/sqlitedatasource.h"

#include <QHash>
#include <QSet>

namespace lodrix {

namespace {

const QString kOpening = QStringLiteral("000000");

const QString kSubaccountColumns = QStringLiteral("Titulo,NIF,TipoNIF,RazonSocial,Domicilio,Poblacion,Provincia,"
                                                  "CPostal,Pais,EMail,Web,Tipo,Ctrl347,Avisar,Observaciones");

}  // namespace

bool convertsTo2008Plan(TEMPRESA& next)
{
    // Conversion applies only when the next company starts in 2008 and its Config holds a
    // non-blank PGC2008.
    return next.firstDay().year() == 2008
           && !next.database()->QueryValue(QStringLiteral("SELECT PGC2008 FROM Config")).toText().trimmed().isEmpty();
}

// Made from the closed company's subaccount: title, nature, tax data, 347 mark.
void YearEndClosing::createMissingSubaccounts(TEMPRESA& next, const QStringList& codes,
                                              const QHash<QString, QString>& sources, const QString& info)
{
    SqliteDataSource& n = *next.database();
    QSet<QString> done;
    for (const QString& code : codes) {
        // Empty and repeated codes are skipped, and a subaccount the next company already has is
        // left as it is.
        if (code.isEmpty() || done.contains(code))
            continue;
        done.insert(code);
        if (n.QueryValue(QStringLiteral("SELECT count(*) FROM Subcuentas WHERE Codigo=?"), {}, {Value(code)}).toInt() > 0)
            continue;
        const Row source = db_.QueryRow(QStringLiteral("SELECT ") + kSubaccountColumns
                                            + QStringLiteral(" FROM Subcuentas WHERE Codigo=?"),
                                        {Value(sources.value(code, code))});
        if (source.isEmpty()) {
            n.Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo) VALUES(?)"), {Value(code)});
        } else {
            // The code goes first, then the fifteen kSubaccountColumns in order, matching the
            // sixteen placeholders.
            ValueList values{Value(code)};
            for (const Value& v : source)
                values << v;
            n.Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,") + kSubaccountColumns
                          + QStringLiteral(") VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                      values);
        }
        next.REGISTRAR(QStringLiteral("New"), QStringLiteral("Subcuentas"), code, info);
    }
}

YearEndLines YearEndClosing::openingLines(TEMPRESA& next)
{
    return openingLines(next, nullptr);
}

YearEndLines YearEndClosing::openingLines(TEMPRESA& next, QHash<QString, QString>* sources)
{
    SqliteDataSource& n = *next.database();
    const QString partPend = n.QueryValue(QStringLiteral("SELECT PartPend FROM Config")).toText().trimmed();
    const bool convert = convertsTo2008Plan(next);
    const QString concepto = QStringLiteral("Apertura del ejercicio");
    YearEndLines lines;
    Amount residue;
    for (const SubaccountBalance& b : balanceSheetBalances()) {
        // A debit balance of 1,200.00 comes back as a debit of 1,200.00.
        YearEndLine l = restoringLine(b.cuenta, concepto, b.importe);
        if (convert) {
            l.cuenta = CONVERTIRCTA(b.cuenta);
            // Only converted codes are mapped. createMissingSubaccounts reads this map to find the
            // old subaccount to copy.
            if (sources && !l.cuenta.isEmpty())
                sources->insert(l.cuenta, b.cuenta);
            if (l.cuenta.isEmpty()) {
                l.cuenta = partPend;
                const QString title = db_.QueryValue(QStringLiteral("SELECT Titulo FROM Subcuentas WHERE Codigo=?"),
                                                     {}, {Value(b.cuenta)})
                                          .toText()
                                          .trimmed();
                if (!title.isEmpty())
                    l.concepto = b.cuenta + QStringLiteral(". ") + title;
            }
        }
        lines.append(l);
        residue += b.importe;
    }
    // The residue is the sum of all balances and is non-zero only if the closed journal was
    // unbalanced. For example, +500.00 and -499.99 leave 0.01, which is credited to PartPend.
    if (!residue.isZero()) {
        lines.append(cancellingLine(partPend, QStringLiteral("Descuadre de la apertura"), residue));
        say(QStringLiteral("   - Descuadre en la apertura"));
    }
    return lines;
}

bool YearEndClosing::writeOpening(TEMPRESA& next)
{
    if (!next.ACCEDER())
        return false;
    next.SAVELOG(QStringLiteral("Generar asiento de apertura"));
    say(QStringLiteral("Asiento de apertura en la nueva empresa..."));
    QHash<QString, QString> sources;
    const YearEndLines lines = openingLines(next, &sources);
    // With no balances, nothing is written and no transaction is opened.
    if (lines.isEmpty())
        return false;
    SqliteDataSource& db = *next.database();
    const QDate fecha = next.firstDay();
    const books::EntryKey key{fecha, kOpening};
    const QString info = QStringLiteral("Apertura del ejercicio");
    inWriteTransaction(db, [&] {
        books::Books audited(next, QStringLiteral("!"));
        const ValueList entry = {Value(fecha), Value(kOpening)};
        // An earlier opening entry gets one "Del" audit row, is then deleted without further
        // audit, and its bills are unlinked.
        if (db.QueryValue(QStringLiteral("SELECT count(*) FROM Diario WHERE Fecha=? AND Asiento=?"), {}, entry).toInt() > 0) {
            audited.auditEntry(QStringLiteral("Del"), key, info);
            books::NoAudit noAudit;
            books::Books(db, noAudit).deleteEntry(key, books::EntryBills::Unlink);
        }
        QStringList codes;
        for (const YearEndLine& l : lines)
            codes << l.cuenta;
        createMissingSubaccounts(next, codes, sources, info);
        insertEntryLines(audited, fecha, kOpening, lines, info);
    });
    return true;
}

}  // namespace lodrix
