#include "bookguard.h"
#include "journalfixture.h"

#include "core/schema.h"
#include "core/transactionguard.h"
#include "books/books.h"
#include "books/booktables.h"
#include "books/entryrun.h"
#include "platform/ownedtables.h"
#include "platform/error.h"

#include <functional>
#include <tuple>

namespace lodrix::test {
namespace {

using namespace lodrix::books;

struct AuditRow {
    QString operation, table, key, info;
    bool operator==(const AuditRow&) const = default;
};

class RecordingAudit : public AuditSink {
public:
    void record(const QString& operation, const QString& table, const QString& key, const QString& info) override
    {
        rows << AuditRow{operation, table, key, info};
    }
    QList<AuditRow> rows;
};

class BooksTest : public JournalFixture {
protected:
    static Line line(const char* cuenta, Side side, qint64 cents, const char* apunte = "")
    {
        Line l;
        l.apunte = QString::fromLatin1(apunte);
        l.cuenta = QString::fromLatin1(cuenta);
        l.side = side;
        l.concepto = QStringLiteral("Línea ") + l.cuenta;
        (side == Side::Debit ? l.debe : l.haber) = Amount::fromCents(cents);
        return l;
    }
    static Invoice receivedInvoice(const char* numDoc)
    {
        Invoice v;
        v.tipo = QStringLiteral("S");
        v.fecha = QDate(2024, 3, 1);
        v.numDoc = QString::fromLatin1(numDoc);
        v.cliProv = QStringLiteral("4000000001");
        v.ventComp = QStringLiteral("6000000000");
        v.concepto = QStringLiteral("Compra ñ");
        v.claveRegimen = QStringLiteral("07");
        v.base = v.rates[0].base = Amount::fromCents(10000);
        v.rates[0].tipoIva = Amount::fromCents(2100);
        v.rates[0].tipoRec = Amount::fromCents(520);
        v.iva = v.rates[0].iva = Amount::fromCents(2100);
        v.recargo = v.rates[0].rec = Amount::fromCents(520);
        v.tipoIrpf = Amount::fromCents(1500);
        v.baseIrpf = Amount::fromCents(10000);
        v.irpf = Amount::fromCents(1500);
        v.totalFact = Amount::fromCents(11120);
        v.fechaFacRectif = QDate(2024, 2, 1);
        v.numFacturas = 1;
        v.payments = {{QDate(2024, 3, 2), Amount::fromCents(5000), QStringLiteral("T"), QStringLiteral("Banco")},
                      {QDate(2024, 3, 9), Amount::fromCents(6120), QStringLiteral("C"), QStringLiteral("ES12")}};
        return v;
    }
    // A stored entry of the lines, numbered as they come.
    EntryKey storedEntry(QList<Line> lines)
    {
        Entry e{{day(3, 1), {}}, lines};
        books().postEntry(e);
        return e.key;
    }

    // The books write only inside their caller's transaction: each test
    // is one, rolled back at its end.
    void SetUp() override
    {
        JournalFixture::SetUp();
        if (HasFatalFailure())
            return;
        books_ = std::make_unique<Books>(db(), audit);
        writing_.emplace(db());
    }
    void TearDown() override
    {
        writing_.reset();
        JournalFixture::TearDown();
    }
    Books& books() { return *books_; }

    // The writes as a caller's own transaction inside the test's: rolled
    // back when they throw (what they throw goes on), or always.
    enum class Keep { UnlessThrown, Never };
    void inSavepoint(const std::function<void()>& write, Keep keep)
    {
        db().Execute(QStringLiteral("SAVEPOINT caller"));
        const auto end = [&](bool undo) {
            if (undo)
                db().Execute(QStringLiteral("ROLLBACK TO caller"));
            db().Execute(QStringLiteral("RELEASE caller"));
        };
        try {
            write();
        } catch (...) {
            end(true);
            throw;
        }
        end(keep == Keep::Never);
    }

    RecordingAudit audit;
    std::unique_ptr<Books> books_;
    std::optional<TransactionGuard> writing_;
};

// Every column of the book tables is mapped, bar the entry key of Diario
// and the two LibroIva columns only their own setters write.
TEST_F(BooksTest, ColumnMapsCoverTheirTables)
{
    const auto schemaNames = [](const char* table, const QStringList& leftOut) {
        QStringList names;
        for (const ColumnDef& c : companyTable(QString::fromLatin1(table)).columns)
            if (!leftOut.contains(c.name))
                names << c.name;
        names.sort(Qt::CaseInsensitive);
        return names;
    };
    const auto sorted = [](QStringList names) {
        names.sort(Qt::CaseInsensitive);
        return names;
    };
    EXPECT_EQ(sorted(lineColumns().names()), schemaNames("Diario", {"Fecha", "Asiento"}));
    EXPECT_EQ(sorted(invoiceColumns().names()), schemaNames("LibroIva", {"FechaOper", "CSV"}));
    EXPECT_EQ(sorted(billColumns().names()), schemaNames("Cartera", {}));
    EXPECT_EQ(sorted(paymentColumns().names()), schemaNames("PagosIva", {"Tipo", "Fecha", "NumDoc", "Registro", "Linea"}));
}

// A name the map lacks fails, naming it, where it would have read or
// ordered by another column.
TEST(ColumnMapTest, ANameTheMapLacksFailsNamingIt)
{
    const ColumnMap<Invoice>& map = invoiceColumns();
    const ColumnMap<Invoice> listed = map.chosen({QStringLiteral("Base"), QStringLiteral("Fecha")});
    EXPECT_EQ(listed.names(), (QStringList{QStringLiteral("Fecha"), QStringLiteral("Base")}));
    EXPECT_EQ(listed.indexOf(QStringLiteral("base")), 1);
    EXPECT_EQ(map.required(QStringLiteral("TipoIva2")).name, QStringLiteral("TipoIva2"));
    const auto failsNaming = [](const QString& name, const std::function<void()>& use) {
        try {
            use();
        } catch (const Error& e) {
            return e.description() == QStringLiteral("Campo inexistente: LibroIva.") + name;
        }
        return false;
    };
    for (const QString& name : {QStringLiteral("Base6"), QStringLiteral("FechaOper"), QStringLiteral("Ivaa")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(failsNaming(name, [&] { map.chosen({QStringLiteral("Base"), name}); }));
        EXPECT_TRUE(failsNaming(name, [&] { map.indexOf(name); }));
        EXPECT_TRUE(failsNaming(name, [&] { listed.indexOf(name); }));
        EXPECT_TRUE(failsNaming(name, [&] { map.required(name); }));
    }
}

TEST_F(BooksTest, PostEntryNumbersItAndItsLinesOrRefusesIt)
{
    Entry e{{day(3, 1), QStringLiteral("??????")},
            {line("6000000000", Side::Debit, 12100), line("4720000000", Side::Debit, 0),
             line("5720000000", Side::Credit, 12100)}};
    e.lines[1].ctrl347 = true;
    e.lines[1].tick = QStringLiteral("x");
    e.lines[1].enlace = QStringLiteral("I SC");
    e.lines[1].numDoc = QStringLiteral("F-1");
    books().postEntry(e);
    EXPECT_EQ(e.key.asiento, QStringLiteral("000001"));
    const QList<Line> stored = books().lines(e.key);
    EXPECT_EQ(stored, e.lines);
    EXPECT_EQ(stored.at(2).apunte, QStringLiteral("000006"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Ctrl347||Punteo FROM Diario WHERE Apunte='000004'")), QStringLiteral("Sx"));

    struct Refusal {
        Entry entry;
        const char* message;
    };
    const QList<Refusal> refused = {
        {{{day(3, 2), {}}, {line("6000000000", Side::Debit, 100), line("5720000000", Side::Credit, 99)}},
         "El asiento está descuadrado!"},
        {{{QDate(), {}}, {line("6000000000", Side::Debit, 100), line("5720000000", Side::Credit, 100)}},
         "La fecha del asiento no es válida."},
        {{{day(3, 2), {}}, {line("6000000000", Side::Debit, 100, "999999"), line("5720000000", Side::Credit, 100)}},
         "El asiento no admite más apuntes: su numeración pasaría de 999999."},
    };
    for (Refusal r : refused) {
        try {
            books().postEntry(r.entry);
            ADD_FAILURE() << r.message;
        } catch (const Error& error) {
            EXPECT_EQ(error.description(), QString::fromUtf8(r.message));
        }
    }
    EXPECT_EQ(count(QStringLiteral("Diario")), 3);
    expectSoundBooks();
}

// The file keeps one fiscal year's books: whichever way a line is written,
// one dated before its first day or after its last is refused and nothing
// of it is stored; the year's own first and last days are taken.
TEST_F(BooksTest, EveryLineWriterRefusesADateOutsideTheFiscalYear)
{
    // A line already stored outside the year, as a damaged file may hold it.
    test::writeFixtureRows(db(),
                           QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Debe,Haber) "
                                          "VALUES(?,'000001','000002','6000000000','D',1,0)"),
                           {Value(QDate(2023, 12, 31))});
    const qint64 outsideRow = db().LastInsertRowId();
    struct Writer {
        const char* name;
        std::function<void(Books&, const QDate&)> write;
    };
    const QList<Writer> writers = {
        {"postEntry",
         [](Books& b, const QDate& d) {
             Entry e{{d, {}}, {line("6000000000", Side::Debit, 100), line("5720000000", Side::Credit, 100)}};
             b.postEntry(e);
         }},
        {"add",
         [](Books& b, const QDate& d) {
             Line l = line("6000000000", Side::Debit, 0);
             EntryEdit edit = b.editEntry({d, QStringLiteral("000050")}, BalancePolicy::AsLeft);
             edit.add(l);
             edit.commit();
         }},
        {"addGenerated",
         [](Books& b, const QDate& d) {
             QList<Line> lines = {line("1290000000", Side::Debit, 100), line("5720000000", Side::Credit, 100)};
             EntryEdit edit = b.editEntry({d, QStringLiteral("000051")}, BalancePolicy::Balanced);
             edit.addGenerated(lines);
             edit.commit();
         }},
        {"add as read",
         [](Books& b, const QDate& d) {
             Line l = line("6000000000", Side::Debit, 0, "000002");
             EntryEdit edit = b.editEntry({d, QStringLiteral("000052")}, BalancePolicy::AsRead);
             edit.add(l, {QStringLiteral("D"), QStringLiteral(" "), QString()});
             edit.commit();
         }},
        {"replace",
         [](Books& b, const QDate& d) {
             QList<LineChange> changes = {{line("6000000000", Side::Debit, 0, "000002"), {}}};
             EntryEdit edit = b.editEntry({d, QStringLiteral("000054")}, BalancePolicy::Balanced);
             edit.replace({}, changes);
             edit.commit();
         }},
    };
    for (const Writer& w : writers)
        for (const QDate& d : {QDate(2023, 12, 31), QDate(2025, 1, 1), QDate(2024, 1, 1), QDate(2024, 12, 31)}) {
            SCOPED_TRACE(std::string(w.name) + " " + d.toString(Qt::ISODate).toStdString());
            const bool inside = d.year() == 2024;
            const qint64 before = count(QStringLiteral("Diario"));
            try {
                inSavepoint([&] { w.write(books(), d); }, Keep::Never);
                EXPECT_TRUE(inside);
            } catch (const Error& error) {
                EXPECT_FALSE(inside);
                EXPECT_TRUE(error.description().endsWith(QStringLiteral(" está fuera del ejercicio contable.")))
                    << error.description().toStdString();
            }
            EXPECT_EQ(count(QStringLiteral("Diario")), before);
        }
    // Rewriting the stored line outside the year is refused as well.
    Line stored = line("6000000000", Side::Debit, 2, "000002");
    stored.rowId = outsideRow;
    QList<LineChange> change = {{stored, {}}};
    EXPECT_THROW(books().editEntry({QDate(2023, 12, 31), QStringLiteral("000001")}, BalancePolicy::AsLeft)
                     .replace({}, change),
                 Error);
    EXPECT_EQ(count(QStringLiteral("Diario"), QStringLiteral("rowid=%1 AND Debe=1").arg(outsideRow)), 1);
}

// The insertion rule: the new line takes the number, the run of
// consecutive numbers after it moves up by one, and every row pointing at
// a moved line (invoice, bill, depreciation row) moves with it.
TEST_F(BooksTest, InsertedLineMakesRoomAndMovesWhatHangsOnTheLines)
{
    const EntryKey key = storedEntry({line("6000000000", Side::Debit, 100, "000002"),
                                      line("5720000000", Side::Credit, 40, "000004"),
                                      line("5720000000", Side::Credit, 30, "000005"),
                                      line("5720000000", Side::Credit, 30, "000008")});
    Invoice v = receivedInvoice("F-9");
    books().placeInvoice(v, key, QStringLiteral("000005"));
    Bill b;
    b.tipo = QStringLiteral("P");
    b.fecha = day(3, 1);
    b.numDoc = b.nEfecto = QStringLiteral("E-1");
    books().placeBill(b, key, QStringLiteral("000004"));
    test::writeFixtureRows(db(), QStringLiteral("INSERT INTO Amortizaciones(CtaInmovilizado,Periodo,Fecha,Asiento,Apunte,Cuota,"
                                "Amortizado) VALUES('2130000000',1,?,?,'000008',5,5)"),
                 {Value(key.fecha), Value(key.asiento)});

    EntryEdit edit = books().editEntry(key, BalancePolicy::Balanced);
    Line inserted = line("6000000000", Side::Debit, 0, "000004");
    edit.add(inserted, LineNumbering::Inserted);
    QStringList numbers;
    for (const Line& l : books().lines(key))
        numbers << l.apunte + l.cuenta.left(1);
    EXPECT_EQ(numbers, (QStringList{"0000026", "0000046", "0000055", "0000065", "0000085"}));
    EXPECT_EQ(books().invoice(v.rowId)->apunte, QStringLiteral("000006"));
    EXPECT_EQ(books().bill(b.rowId)->apunte, QStringLiteral("000005"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Apunte FROM Amortizaciones")), QStringLiteral("000008"));

    Line appended = line("6000000000", Side::Debit, 0);
    edit.add(appended);
    EXPECT_EQ(appended.apunte, QStringLiteral("000010"));
    // A number known to be taken is not made room for: the file refuses it.
    Line numbered = line("6000000000", Side::Debit, 0, "000010");
    EXPECT_THROW(edit.add(numbered, LineNumbering::AsNumbered), Error);
    numbered.apunte = QStringLiteral("000011");
    edit.add(numbered, LineNumbering::AsNumbered);
    edit.commit();
    EXPECT_EQ(books().lines(key).size(), 7);
    books().requireBalanced(key);
}

// An invoice is written whole the first time, by its changed columns
// afterwards, and its payments follow its key.
TEST_F(BooksTest, PlacedInvoiceReadsBackEqualAndAuditsItsChanges)
{
    const EntryKey key = storedEntry({line("6000000000", Side::Debit, 11120), line("4000000001", Side::Credit, 11120)});
    Invoice v = receivedInvoice("F-1");
    books().placeInvoice(v, key, QStringLiteral("000002"));
    EXPECT_EQ(v.registro, QStringLiteral("000001"));
    EXPECT_EQ(books().invoiceAt(key, QStringLiteral("000002")), v);
    EXPECT_EQ(audit.rows, (QList<AuditRow>{{"New", "LibroIva", "S,01/03/2024,F-1", ""}}));

    audit.rows.clear();
    books().placeInvoice(v, key, QStringLiteral("000002"));
    EXPECT_TRUE(audit.rows.isEmpty());  // nothing changed, nothing written

    v.numDoc = QStringLiteral("F-2");
    v.rates[0].base = Amount::fromCents(12000);
    v.payments.removeLast();
    books().placeInvoice(v, key, QStringLiteral("000002"));
    EXPECT_EQ(audit.rows, (QList<AuditRow>{{"Upd", "LibroIva", "S,01/03/2024,F-2", "NumDoc: F-1 -> F-2\r\nBase1: 100 -> 120"}}));
    EXPECT_EQ(books().invoice(v.rowId), v);
    EXPECT_EQ(count(QStringLiteral("PagosIva")), 1);
    EXPECT_EQ(count(QStringLiteral("LibroIva")), 1);

    books().deleteInvoice(v.rowId);
    EXPECT_EQ(count(QStringLiteral("PagosIva")), 0);
    EXPECT_EQ(audit.rows.last().operation, QStringLiteral("Del"));
    EXPECT_FALSE(books().invoice(v.rowId));
}

// The journal window's save: a removed line takes its invoice along only
// when the invoice is the entry's own; the changed lines are renumbered
// from the last up with what hangs on them.
TEST_F(BooksTest, RewriteEntryRefusesAnotherEntrysRecords)
{
    const EntryKey mine = storedEntry({line("6000000000", Side::Debit, 100), line("5720000000", Side::Credit, 100)});
    const EntryKey other = storedEntry({line("6000000000", Side::Debit, 100), line("5720000000", Side::Credit, 100)});
    Invoice foreign = receivedInvoice("F-1");
    books().placeInvoice(foreign, other, QStringLiteral("000002"));
    const QList<Line> lines = books().lines(mine);
    QList<LineChange> none;
    // Refused inside the caller's transaction, which rolls the line's deletion back.
    EXPECT_THROW(inSavepoint(
                     [&] {
                         books().editEntry(mine, BalancePolicy::Balanced)
                             .replace({{lines.at(0).rowId, lines.at(0).apunte, foreign.rowId}}, none);
                     },
                     Keep::UnlessThrown),
                 Error);
    EXPECT_EQ(books().lines(mine), lines);

    Invoice own = receivedInvoice("F-2");
    books().placeInvoice(own, mine, QStringLiteral("000004"));
    QList<LineChange> changes = {{lines.at(1), lines.at(1).apunte}, {line("6000000000", Side::Debit, 0, "000003"), {}}};
    changes[0].line.apunte = QStringLiteral("000006");
    EntryEdit edit = books().editEntry(mine, BalancePolicy::Balanced);
    edit.replace({}, changes);
    edit.commit();
    EXPECT_NE(changes[1].line.rowId, 0);
    EXPECT_EQ(books().invoice(own.rowId)->apunte, QStringLiteral("000006"));
    EXPECT_EQ(books().lines(mine).size(), 3);

    books().deleteEntry(mine, EntryBills::Unlink);
    EXPECT_TRUE(books().lines(mine).isEmpty());
    EXPECT_FALSE(books().invoice(own.rowId));
    EXPECT_TRUE(books().invoice(foreign.rowId));
}

// A deleted invoice and a deleted bill are audited with the values of
// their rows as stored, in the columns and under the names those texts
// have always had.
TEST_F(BooksTest, DeletionsAuditTheDeletedRowsValues)
{
    const EntryKey key = storedEntry({line("6000000000", Side::Debit, 11120), line("4000000001", Side::Credit, 11120)});
    Invoice v = receivedInvoice("F-1");
    books().placeInvoice(v, key, QStringLiteral("000002"));
    Bill b;
    b.tipo = QStringLiteral("P");
    b.fecha = day(3, 1);
    b.numDoc = QStringLiteral("F-1");
    b.nEfecto = QStringLiteral("1");
    b.vto = day(4, 1);
    b.importe = Amount::fromCents(11120);
    books().placeBill(b, key, QStringLiteral("000004"));
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Cartera SET NRemesa=NULL"));
    audit.rows.clear();
    books().deleteInvoice(v.rowId);
    books().deleteBill(b.rowId);
    EXPECT_EQ(audit.rows,
              (QList<AuditRow>{{"Del", "LibroIva", "S,01/03/2024,F-1",
                                "Tipo: S\r\nFecha: 01/03/2024\r\nNumDoc: F-1\r\nRegistro: 000001\r\nLibro: \r\n"
                                "Inversion: \r\nIntracomun: \r\nIGIC: \r\nISP: \r\nClaveFactura: \r\n"
                                "ClaveRegimen: 07\r\nClaveOper: \r\nCliProv: 4000000001\r\nVentComp: 6000000000\r\n"
                                "Concepto: Compra ñ\r\nBase: 100\r\nIva: 21\r\nRecargo: 5.2\r\nBaseIRPF: 100\r\n"
                                "TipoIRPF: 15\r\nTotalFact: 111.2"},
                               {"Del", "Cartera", "P,01/03/2024,F-1,1",
                                "Tipo: P\r\nFecha: 01/03/2024\r\nNumDoc: F-1\r\nNEfecto: 1\r\nVto: 01/04/2024\r\n"
                                "TipoEfecto: \r\nSujeto: \r\nBanco: \r\nConcepto: \r\nImporte: 111.2\r\nEstado: \r\n"
                                "Pagado: \r\nNRemesa: NIL\r\nPRemesa: "}}));
}

// The guard the test programs run under decides by what runs, not by the
// text: a statement built from a table's name is caught, the books' own
// operations are not.
TEST_F(BooksTest, TheGuardCatchesABookWriterBuiltFromAVariable)
{
    QStringList strays;
    const OwnedTables testPrograms =
        guardOwnedTables({bookTables(), [&](const QString& table, const QString&) { strays << table; }});
    const EntryKey key = storedEntry({line("6000000000", Side::Debit, 100), line("5720000000", Side::Credit, 100)});
    for (const QString& table : bookTables())
        db().Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE 0"));
    books().deleteEntry(key, EntryBills::Delete);
    guardOwnedTables(testPrograms);
    EXPECT_EQ(strays, bookTables());
}

// Each writer names how its entry must balance: the journal's save is
// refused unbalanced, the import gets a line for the difference after the
// entry's last, the year-end's entries are stored as given.
TEST_F(BooksTest, AnEntryIsSettledByThePolicyItsWriterNames)
{
    struct Case {
        const char* name;
        BalancePolicy policy;
        const char* account;
        qint64 debe, haber;
        const char* refusal;
        const char* balancingLine;  // Apunte DH Debe Haber, empty for none
    };
    const QList<Case> cases = {
        {"balanced, sound", BalancePolicy::Balanced, "", 100, 100, "", ""},
        {"balanced, a cent off", BalancePolicy::Balanced, "", 100, 99, "El asiento 000001 quedaría descuadrado.", ""},
        {"carried", BalancePolicy::AsCarried, "", 100, 99, "", ""},
        {"as read", BalancePolicy::AsRead, "5550000000", 100, 99, "", ""},
        {"as left", BalancePolicy::AsLeft, "5550000000", 100, 99, "", ""},
        {"balancing line, credit", BalancePolicy::BalancingLine, "5550000000", 100, 70, "", "000006 H 0.00 0.30"},
        {"balancing line, debit", BalancePolicy::BalancingLine, "5550000000", 70, 100, "", "000006 D 0.30 0.00"},
        {"balancing line, none needed", BalancePolicy::BalancingLine, "5550000000", 5, 5, "", ""},
        {"balancing line, no account", BalancePolicy::BalancingLine, "", 100, 70,
         "Falta la subcuenta PartPend en la configuración de la empresa: el asiento descuadrado no puede cuadrarse.",
         ""},
    };
    const EntryKey key{day(3, 1), QStringLiteral("000001")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            inSavepoint(
                [&] {
                    QList<LineChange> lines = {{line("6000000000", Side::Debit, c.debe, "000002"), {}},
                                               {line("5720000000", Side::Credit, c.haber, "000004"), {}}};
                    EntryEdit edit = books().editEntry(key, c.policy, QString::fromLatin1(c.account));
                    edit.replace({}, lines);
                    const std::optional<Line> added = edit.commit();
                    EXPECT_EQ(QString::fromUtf8(c.refusal), QString());
                    const QString written =
                        added ? added->apunte + u' ' + sideCode(added->side) + u' ' + added->debe.toFixed() + u' '
                                    + added->haber.toFixed()
                              : QString();
                    EXPECT_EQ(written, QString::fromLatin1(c.balancingLine));
                    if (added) {
                        EXPECT_EQ(books().lines(key).last(), *added);
                    }
                    EXPECT_EQ(books().lines(key).size(), added ? 3 : 2);
                    if (c.debe != c.haber && !added)
                        EXPECT_THROW(books().requireBalanced(key), Error);
                    else
                        books().requireBalanced(key);
                },
                Keep::Never);
        } catch (const Error& e) {
            EXPECT_EQ(e.description(), QString::fromUtf8(c.refusal));
        }
    }
    // The journal's save settles what it wrote: an unbalanced rewrite goes nowhere.
    QList<LineChange> unbalanced = {{line("6000000000", Side::Debit, 100, "000002"), {}}};
    EXPECT_THROW(inSavepoint(
                     [&] {
                         EntryEdit edit = books().editEntry(key, BalancePolicy::Balanced);
                         edit.replace({}, unbalanced);
                         edit.commit();
                     },
                     Keep::UnlessThrown),
                 Error);
    EXPECT_EQ(count(QStringLiteral("Diario")), 0);
}

// An edit dropped without its commit settles nothing, writes no audit row
// and leaves nothing of what it wrote, and its writer's fault is reported;
// one dropped by an error on its way is only undone. A commit is made once.
TEST_F(BooksTest, AnEditSettlesOnlyAtItsCommit)
{
    RecordingAudit recorded;
    Books audited(db(), recorded);
    const EntryKey key{day(3, 1), QStringLiteral("000001")};
    QStringList faults;
    const OwnedTables guard = guardOwnedTables(
        {bookTables(), [&](const QString& table, const QString& what) { faults << table + QStringLiteral(": ") + what; }});
    {
        EntryEdit edit = audited.editEntry(key, BalancePolicy::Balanced);
        Line unbalanced = line("6000000000", Side::Debit, 100);
        edit.add(unbalanced);
        edit.audit(QStringLiteral("New"));
    }
    EXPECT_THROW(
        {
            EntryEdit edit = audited.editEntry(key, BalancePolicy::Balanced);
            Line unbalanced = line("6000000000", Side::Debit, 100);
            edit.add(unbalanced);
            throw Error(QStringLiteral("TEST"), QStringLiteral("un error en camino"));
        },
        Error);
    guardOwnedTables(guard);
    EXPECT_EQ(faults, QStringList{QStringLiteral(
                          "Diario: Edición del asiento 01/03/2024 000001 abandonada sin confirmar: se ha deshecho.")});
    EXPECT_EQ(count(QStringLiteral("Diario")), 0);
    EXPECT_TRUE(recorded.rows.isEmpty());

    EntryEdit edit = audited.editEntry(key, BalancePolicy::Balanced);
    Line opening = line("6000000000", Side::Debit, 100);
    Line closing = line("5720000000", Side::Credit, 100);
    edit.add(opening);
    edit.add(closing);
    edit.audit(QStringLiteral("Upd"), QStringLiteral("cambios"), EntryKey{day(2, 1), QStringLiteral("000007")});
    edit.audit(QStringLiteral("New"));
    edit.commit();
    const QString diario = QStringLiteral("Diario");
    EXPECT_EQ(recorded.rows, (QList<AuditRow>{
                              {QStringLiteral("Upd"), diario, QStringLiteral("01/02/2024,000007"), QStringLiteral("cambios")},
                              {QStringLiteral("New"), diario, QStringLiteral("01/03/2024,000001"), QString()}}));
    EXPECT_THROW(edit.commit(), Error);
    EXPECT_EQ(recorded.rows.size(), 2);
}

// A date whose entries reached 999999 takes no more.
TEST_F(BooksTest, ADateWithEntry999999TakesNoMore)
{
    QList<Line> last = {line("6000000000", Side::Debit, 1), line("5720000000", Side::Credit, 1)};
    EntryEdit edit = books().editEntry({day(3, 1), QStringLiteral("999999")}, BalancePolicy::Balanced);
    edit.addGenerated(last);
    edit.commit();
    try {
        books().nextEntryNumber(day(3, 1));
        ADD_FAILURE() << "numbered";
    } catch (const Error& e) {
        EXPECT_EQ(e.description(),
                  QStringLiteral("La fecha 01/03/2024 no admite más asientos: su numeración pasaría de 999999."));
    }
    EXPECT_EQ(books().nextEntryNumber(day(3, 2)), QStringLiteral("000001"));
}

// A write outside its caller's transaction would be committed on its own,
// an entry perhaps half written: the books refuse it and write nothing.
class BooksOutsideATransactionTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        writing_.reset();
    }
};

TEST_F(BooksOutsideATransactionTest, EveryWriteIsRefused)
{
    Entry e{{day(3, 1), {}}, {line("6000000000", Side::Debit, 100), line("5720000000", Side::Credit, 100)}};
    const QString refusal = QStringLiteral("Los libros solo se escriben dentro de una transacción.");
    const QList<std::pair<const char*, std::function<void()>>> writes = {
        {"postEntry", [&] { books().postEntry(e); }},
        {"setTick", [&] { books().setTick(1, QStringLiteral("x")); }},
        {"deleteEntry", [&] { books().deleteEntry(e.key, EntryBills::Unlink); }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        try {
            write();
            ADD_FAILURE() << "written";
        } catch (const Error& error) {
            EXPECT_EQ(error.description(), refusal);
        }
    }
    EXPECT_EQ(count(QStringLiteral("Diario")), 0);
    inWriteTransaction(db(), [&] { books().postEntry(e); });
    EXPECT_EQ(count(QStringLiteral("Diario")), 2);
}

// --- The imports: lines written with the codes their file gave
// The side, tick and mark go in as given, on a new line and on a rewritten
// one; a renumbered line takes its invoice along.
TEST_F(BooksTest, ImportedLinesKeepTheirCodesAndTheirPointers)
{
    const EntryKey key{day(3, 1), QStringLiteral("000001")};
    Line first = line("6000000000", Side::Debit, 100, "000002");
    Line second = line("5720000000", Side::Credit, 100, "000004");
    EntryEdit edit = books().editEntry(key, BalancePolicy::AsRead);
    edit.add(first, {QStringLiteral("D"), QStringLiteral("*"), QString()});
    edit.add(second, {QStringLiteral("H"), QStringLiteral(" "), QStringLiteral("N")});
    EXPECT_NE(first.rowId, 0);
    const auto codes = [&] {
        return valueOf(QStringLiteral("SELECT group_concat(Apunte||DH||Punteo||'['||Ctrl347||']',';') FROM (SELECT * "
                                      "FROM Diario ORDER BY Apunte)"));
    };
    EXPECT_EQ(codes(), QStringLiteral("000002D*[];000004H [N]"));

    second.concepto = QStringLiteral("Otra");
    edit.rewrite(second, {QStringLiteral("H"), QStringLiteral(" "), QString()});
    EXPECT_EQ(codes(), QStringLiteral("000002D*[];000004H []"));
    EXPECT_EQ(books().lines(key).at(1).concepto, QStringLiteral("Otra"));

    Invoice v = receivedInvoice("F-1");
    books().placeInvoice(v, key, QStringLiteral("000004"));
    edit.renumber(second.rowId, QStringLiteral("000004"), QStringLiteral("000006"));
    EXPECT_EQ(codes(), QStringLiteral("000002D*[];000006H []"));
    EXPECT_EQ(books().invoice(v.rowId)->apunte, QStringLiteral("000006"));

    Line gone = line("5720000000", Side::Credit, 1, "000008");
    gone.rowId = 999999;
    EXPECT_THROW(edit.rewrite(gone, {QStringLiteral("H"), QStringLiteral(" "), QString()}), Error);
    edit.commit();
    books().requireBalanced(key);
}

// Lines written as another file numbers them are held to the same limit as
// any other: refused, naming the entry, before anything of them is stored.
TEST_F(BooksTest, LinesAsReadAreHeldToTheLineLimit)
{
    const EntryKey key{day(3, 1), QStringLiteral("000007")};
    const QString limit =
        QStringLiteral("El asiento 01/03/2024 000007 no admite más apuntes: su numeración pasaría de 999999.");
    const struct {
        const char* apunte;
        QString refusal;
    } cases[] = {
        {"1000000", limit},
        {"12345678", limit},
        {"00002", QStringLiteral("El apunte \"00002\" del asiento 01/03/2024 000007 no tiene un número de seis cifras.")},
        {"", QStringLiteral("El apunte \"\" del asiento 01/03/2024 000007 no tiene un número de seis cifras.")},
        {"0000A2", QStringLiteral("El apunte \"0000A2\" del asiento 01/03/2024 000007 no tiene un número de seis cifras.")},
    };
    Line stored = line("6000000000", Side::Debit, 100, "000002");
    EntryEdit edit = books().editEntry(key, BalancePolicy::AsRead);
    edit.add(stored, {QStringLiteral("D"), QStringLiteral(" "), QString()});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.apunte);
        Line added = line("5720000000", Side::Credit, 100, c.apunte);
        try {
            edit.add(added, {QStringLiteral("H"), QStringLiteral(" "), QString()});
            ADD_FAILURE() << "stored";
        } catch (const Error& e) {
            EXPECT_EQ(e.description(), c.refusal);
        }
        Line rewritten = stored;
        rewritten.apunte = QString::fromLatin1(c.apunte);
        EXPECT_THROW(edit.rewrite(rewritten, {QStringLiteral("D"), QStringLiteral(" "), QString()}), Error);
    }
    edit.commit();
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Apunte) FROM Diario WHERE Asiento='000007'")),
              QStringLiteral("000002"));
}

// A run of lines read in entry order writes each entry through one edit,
// settled once its lines are all in: the first line of another entry, or
// the end of the run, commits it.
TEST_F(BooksTest, AnEntryRunSettlesEachEntryOnceItsLinesAreIn)
{
    const EntryKey first{day(3, 1), QStringLiteral("000001")};
    const EntryKey second{day(3, 1), QStringLiteral("000002")};
    EntryRun run(books(), BalancePolicy::Balanced);
    for (const auto& [key, cuenta, side, apunte] :
         {std::tuple{first, "6000000000", Side::Debit, "000002"}, std::tuple{first, "5720000000", Side::Credit, "000004"},
          std::tuple{second, "6000000000", Side::Debit, "000002"}, std::tuple{second, "5720000000", Side::Credit, "000004"}}) {
        Line l = line(cuenta, side, 100, apunte);
        run.of(key).add(l, LineNumbering::AsNumbered);
    }
    run.finish();
    EXPECT_EQ(count(QStringLiteral("Diario")), 4);

    // An entry left unbalanced is refused when the next one begins.
    Line alone = line("6000000000", Side::Debit, 100, "000002");
    run.of({day(3, 2), QStringLiteral("000001")}).add(alone, LineNumbering::AsNumbered);
    EXPECT_THROW(run.of({day(3, 2), QStringLiteral("000002")}), Error);
}

// --- For the year-end, the company copy, the 347 marks and the depreciation schedule

// The generated lines keep the table's defaults in the columns they do not
// write (an empty 347 mark, where a posted line has a blank one) and are
// not refused unbalanced; a copied line keeps the 347 mark and the tick it
// had, empty or not.
TEST_F(BooksTest, GeneratedAndCopiedLinesKeepTheMarksTheyHad)
{
    const EntryKey key{day(12, 31), QStringLiteral("000001")};
    QList<Line> generated = {line("1290000000", Side::Debit, 100), line("5720000000", Side::Credit, 99)};
    EntryEdit carried = books().editEntry(key, BalancePolicy::AsCarried);
    carried.addGenerated(generated);
    carried.commit();
    EXPECT_EQ(generated.at(1).apunte, QStringLiteral("000004"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat('['||Ctrl347||Punteo||Enlace||NumDoc||']') FROM Diario")),
              QStringLiteral("[ ],[ ]"));
    EXPECT_THROW(books().requireBalanced(key), Error);

    Line copied = line("5720000000", Side::Credit, 1, "000006");
    copied.tick = QString();
    EntryEdit copy = books().editEntry(key, BalancePolicy::AsRead);
    copy.add(copied, {sideCode(copied.side), copied.tick, QString()});
    Line marked = line("4300000001", Side::Debit, 0, "000008");
    copy.add(marked, {sideCode(marked.side), marked.tick, QStringLiteral("S")});
    copy.commit();
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Apunte||'['||Ctrl347||Punteo||']') FROM Diario WHERE "
                                     "Apunte>'000004'")),
              QStringLiteral("000006[],000008[S ]"));
    books().requireBalanced(key);
    expectSoundBooks();
}

// The 347 marks of a subaccount: all blank, then the lines given marked;
// other subaccounts' marks stay.
TEST_F(BooksTest, Set347MarksBlanksTheSubaccountAndMarksTheLinesGiven)
{
    QList<Line> lines = {line("4300000001", Side::Debit, 100), line("4300000001", Side::Debit, 100),
                         line("4000000001", Side::Credit, 200)};
    for (Line& l : lines)
        l.ctrl347 = true;
    Entry e{{day(3, 1), {}}, lines};
    books().postEntry(e);
    books().set347Marks(QStringLiteral("4300000001"), {e.lines.at(1).rowId});
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Ctrl347,'|') FROM (SELECT Ctrl347 FROM Diario ORDER BY Apunte)")),
              QStringLiteral(" |S|S"));
}

// The asset window rewrites the periods not posted yet; the copy writes
// the schedule as the source has it; deleting the asset takes it all.
TEST_F(BooksTest, DepreciationScheduleKeepsItsPostedPeriods)
{
    const QString asset = QStringLiteral("2130000001");
    const Amount hundred = Amount::fromCents(10000);
    books().writeDepreciationSchedule(asset, {{day(6, 30), hundred}, {day(12, 31), hundred}, {day(12, 31), hundred}});
    books().pointDepreciation({asset, 1, day(6, 30), QStringLiteral("000001"), QStringLiteral("000002"), hundred});
    books().writeDepreciationSchedule(asset, {{day(7, 31), Amount::fromCents(5000)}});
    const QString schedule = QStringLiteral("SELECT group_concat(Periodo||':'||Cuota||':'||IfNull(Apunte,'-'),' ') FROM "
                                            "(SELECT * FROM Amortizaciones ORDER BY Periodo)");
    EXPECT_EQ(valueOf(schedule), QStringLiteral("1:100:000002"));

    books().copyDepreciationSchedule(asset, {{{asset, 1, day(6, 30), {}, {}, Amount()}, Amount::fromCents(2500)},
                                             {{asset, 2, day(12, 31), {}, {}, Amount()}, Amount::fromCents(2500)}});
    // A period with no pointer copied stays without one (NULL).
    EXPECT_EQ(valueOf(schedule), QStringLiteral("1:25:- 2:25:-"));
    books().copyDepreciationSchedule(asset, {});
    EXPECT_EQ(count(QStringLiteral("Amortizaciones")), 0);
    books().writeDepreciationSchedule(asset, {{day(6, 30), hundred}});
    books().deleteDepreciationSchedule(asset);
    EXPECT_EQ(count(QStringLiteral("Amortizaciones")), 0);
}

// The verification's recalculation writes the figures and leaves the
// payments as they are stored, line numbers and all.
TEST_F(BooksTest, InvoiceFiguresLeaveThePaymentsAsTheyAre)
{
    const EntryKey key = storedEntry({line("6000000000", Side::Debit, 11120), line("4000000001", Side::Credit, 11120)});
    Invoice v = receivedInvoice("F-1");
    books().placeInvoice(v, key, QStringLiteral("000002"));
    test::writeFixtureRows(db(), QStringLiteral("UPDATE PagosIva SET Linea=3 WHERE Linea=2"));
    v.iva = v.rates[0].iva = Amount::fromCents(2000);
    v.payments.clear();
    books().writeInvoiceFigures(v);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT IVA||'|'||Iva1 FROM LibroIva")), QStringLiteral("20|20"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Linea) FROM (SELECT Linea FROM PagosIva ORDER BY Linea)")),
              QStringLiteral("1,3"));
}

// --- The readers and the bill form's save

// The readers give what the gate reads, and nothing for a row that is gone.
TEST_F(BooksTest, ReadersGiveTheStoredInvoiceAndBill)
{
    const EntryKey key = storedEntry({line("6000000000", Side::Debit, 11120), line("4000000001", Side::Credit, 11120)});
    Invoice v = receivedInvoice("F-1");
    books().placeInvoice(v, key, QStringLiteral("000002"));
    Bill b;
    b.tipo = QStringLiteral("P");
    b.fecha = day(3, 1);
    b.numDoc = QStringLiteral("F-1");
    b.nEfecto = QStringLiteral("1");
    b.importe = Amount::fromCents(11120);
    books().placeBill(b, key, QStringLiteral("000004"));
    EXPECT_EQ(readInvoice(db(), v.rowId), v);
    EXPECT_EQ(readInvoiceAt(db(), key, QStringLiteral("000002")), v);
    EXPECT_EQ(readBill(db(), b.rowId), b);
    EXPECT_EQ(readBillAt(db(), key, QStringLiteral("000004")), b);
    EXPECT_FALSE(readInvoice(db(), v.rowId + 1));
    EXPECT_FALSE(readInvoiceAt(db(), key, QStringLiteral("000004")));
    EXPECT_FALSE(readBill(db(), b.rowId + 1));
    EXPECT_FALSE(readBillAt(db(), key, QStringLiteral("000002")));
}

// Only the named columns are written; an empty text over NULL is a change,
// as the form's list always counted it; a name the map lacks writes nothing.
TEST_F(BooksTest, BillColumnsWriteOnlyTheirColumnsAndRefuseAnUnknownName)
{
    Bill b;
    b.tipo = QStringLiteral("C");
    b.fecha = day(3, 1);
    b.nEfecto = QStringLiteral("1");
    b.pagado = QStringLiteral("S");
    books().writeBillColumns(b, {QStringLiteral("Tipo"), QStringLiteral("Fecha"), QStringLiteral("NEfecto")},
                             QStringLiteral("C,01/03/2024,1"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT quote(Pagado)||quote(Vto) FROM Cartera")), QStringLiteral("''NULL"));
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Cartera SET Banco=NULL"));
    b.concepto = QStringLiteral("Letra");
    books().writeBillColumns(b, {QStringLiteral("Banco"), QStringLiteral("Concepto"), QStringLiteral("Vto")},
                             QStringLiteral("C,01/03/2024,1"));
    EXPECT_EQ(audit.rows, (QList<AuditRow>{{"New", "Cartera", "C,01/03/2024,1", ""},
                                           {"Upd", "Cartera", "C,01/03/2024,1", "Banco: NIL -> \r\nConcepto:  -> Letra"}}));
    EXPECT_THROW(books().writeBillColumns(b, {QStringLiteral("Concepto"), QStringLiteral("Sujetos")}, {}), Error);
    EXPECT_EQ(audit.rows.size(), 2);
}

}  // namespace
}  // namespace lodrix::test
