#include "benchcompany.h"

#include "core/companycodes.h"
#include "core/empresas.h"
#include "core/tsqlitedatasource.h"
#include "platform/error.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>

namespace lodrix::bench {

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Lines are spread over the year in date order, as a journal grows; each
// line's subaccount is scattered over the chart, so a subaccount's lines lie
// all over the table, as they do in a real company.
const QString kJournalInsert = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i < ?1-1) "
    "INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber,Punteo,Enlace,Ctrl347,NumDoc) "
    "SELECT ?2 + (i/?4)*365/(?1/?4+1), printf('%06d', i/?4+1), printf('%06d', i%?4+1), "
    "printf('4300%06d', (i*7919) % ?3), CASE WHEN i%2 THEN 'H' ELSE 'D' END, "
    "'Factura nº ' || (i/?4+1) || ' de compañía', "
    "CASE WHEN i%2 THEN 0 ELSE ((i/2)*7907 % 9999991)/100.0 END, "
    "CASE WHEN i%2 THEN (((i-1)/2)*7907 % 9999991)/100.0 ELSE 0 END, "
    "' ', '', CASE WHEN i%3 THEN 'S' ELSE '' END, 'F-' || (i/?4+1) FROM n");

const QString kSubaccountInsert = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i < ?1-1) "
    "INSERT OR IGNORE INTO Subcuentas(Codigo,Titulo,NIF,Ctrl347) "
    "SELECT printf('4300%06d', i), 'Cliente nº ' || i || ', S.L.', printf('B%08d', i), 'S' FROM n");

// The journal's audit trigger would write a log row per line: it is set
// aside while the lines go in, as a company keeps its log trimmed anyway.
void fillJournal(TSQLITEDATASOURCE& db, const JournalShape& shape)
{
    const QList<Row> triggers = db.QueryArray(QStringLiteral(
        "SELECT name, sql FROM sqlite_master WHERE type='trigger' AND tbl_name IN ('Diario','Subcuentas')"));
    db.BeginTrans();
    for (const Row& t : triggers)
        db.Execute(QStringLiteral("DROP TRIGGER ") + t.value(0).toText());
    db.Execute(kSubaccountInsert, {Value(shape.subaccounts)});
    db.Execute(kJournalInsert, {Value(shape.lines), Value(QDate(2024, 1, 1)), Value(shape.subaccounts),
                                Value(JournalShape::kLinesPerEntry)});
    for (const Row& t : triggers)
        db.Execute(t.value(1).toText());
    db.CommitTrans();
}

QString makePlain(const JournalShape& shape, const QString& code)
{
    if (!createCompanyFile(code, QStringLiteral("Empresa de pruebas ") + code, 2024, QStringLiteral("S"),
                           benchFolder()))
        return {};
    TSQLITEDATASOURCE db;
    if (!db.CONNECT(companyFile(code, benchFolder())))
        return {};
    fillJournal(db, shape);
    return code;
}

// The same file enciphered in place: each page is enciphered once.
QString makeEnciphered(const QString& plainCode, const QString& code)
{
    const QString file = companyFile(code, benchFolder());
    if (!QFile::copy(companyFile(plainCode, benchFolder()), file))
        return {};
    TSQLITEDATASOURCE db;
    return db.CONNECT(file) && db.ENCRYPT() ? code : QString();
}

// Plain codes "AAA", "AAB"...; enciphered ones "001", "002"...
QString codeFor(int index, bool enciphered)
{
    return enciphered ? QStringLiteral("%1").arg(index + 1, 3, 10, QLatin1Char('0'))
                      : QStringLiteral("AA") + QChar(u'A' + index);
}

}  // namespace

QString benchFolder()
{
    return folder().path();
}

QString benchCompany(const JournalShape& shape, bool enciphered)
{
    static QMap<QPair<int, int>, QPair<QString, QString>> made;
    const QPair<int, int> key{shape.lines, shape.subaccounts};
    if (!made.contains(key)) {
        const int index = int(made.size());
        QPair<QString, QString> codes;
        try {
            codes.first = makePlain(shape, codeFor(index, false));
            if (!codes.first.isEmpty())
                codes.second = makeEnciphered(codes.first, codeFor(index, true));
        } catch (const Error& e) {
            std::fprintf(stderr, "the benchmark company could not be made: %s\n", qPrintable(e.description()));
        }
        made.insert(key, codes);
    }
    return enciphered ? made[key].second : made[key].first;
}

QString benchCompanyFile(const JournalShape& shape, bool enciphered)
{
    const QString code = benchCompany(shape, enciphered);
    return code.isEmpty() ? QString() : companyFile(code, benchFolder());
}

}  // namespace lodrix::bench
