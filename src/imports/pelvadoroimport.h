#pragma once
// The import of one company of the Pelvadoro accounting product from its
// dBase tables into a new company: settings, chart, subaccounts, journal,
// VAT book, bills, bill states and concepts, in one transaction. The tables
// are foreign files: unreadable ones become error rows, never a crash.

#include "imports/companyimport.h"
#include "platform/amount.h"
#include "platform/dbfreader.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace lodrix {

namespace books {
class Books;
}

class TEMPRESA;

// One record of the VAT book table, as far as the invoice assembly needs it.
struct PelvadoroVatRecord {
    QString tipo;
    QDate fecha;
    QString numDoc;
    Amount base;
    double tipoIva = 0;
    double tipoRec = 0;
    Amount cuotIva;
    double tipoIrpf = 0;
    qint64 recno = 0;
    // The invoice's own data, taken from its first record.
    QString registro, cliProv, ventComp, asiento, apunte, concepto;
    QDate fAsiento;
    // The first value that cannot be read exactly: the invoice is refused.
    QString problem;
};

struct PelvadoroVatLine {
    Amount base;
    double tipoIva = 0;
    double tipoRec = 0;
    Amount iva;
    Amount rec;
    bool operator==(const PelvadoroVatLine&) const = default;
};

// The VAT line of one taken record: the stored VAT is kept only when it is
// one cent off the computed one and there is no surcharge.
PelvadoroVatLine pelvadoroVatLine(const PelvadoroVatRecord& r);

// Invoices from consecutive records of one type, date and number; at most
// five lines, the rest counted in `dropped`.
class PelvadoroInvoiceAssembler {
public:
    struct Invoice {
        PelvadoroVatRecord first;  // the run's first taken record
        QList<PelvadoroVatLine> lines;
        double tipoIrpf = 0;
        int dropped = 0;
        // Every taken record {number, problem}; one problem refuses them all.
        QList<std::pair<qint64, QString>> records;
        bool refused() const
        {
            for (const auto& r : records)
                if (!r.second.isEmpty())
                    return true;
            return false;
        }
    };
    // Hands over the invoice a record ends, if any; the record itself is
    // taken only when its type, date and number are usable.
    std::optional<Invoice> add(const PelvadoroVatRecord& record);
    std::optional<Invoice> finish();

private:
    std::optional<Invoice> current_;
    QString key_;
    bool keyed_ = false;
};

// The totals of an invoice's lines merged into an invoice already stored
// (existing lines first, then the new ones, five at most).
struct PelvadoroInvoiceTotals {
    QList<PelvadoroVatLine> lines;
    double tipoIrpf = 0;
    Amount base, iva, recargo, irpf, total;
};
PelvadoroInvoiceTotals pelvadoroInvoiceTotals(const QList<PelvadoroVatLine>& existing, double existingIrpf,
                                              const QList<PelvadoroVatLine>& added, double addedIrpf);

using PelvadoroMonitor = CompanyImportMonitor;

class PelvadoroImport : public CompanyImport {
public:
    // The company name of a CONFIG table, converted; none when the file is
    // too short to hold it.
    static std::optional<QString> previewName(const QString& configPath);
    // The company number: the last two characters of the file's base name.
    static QString companyNumber(const QString& configPath);
    // The start of the fiscal year in CONFIG; none, with the reason, when it
    // is empty, not a date or the table cannot be read.
    static std::optional<QDate> startDate(const QString& configPath, QString* reason = nullptr);
    // A table of the company in the folder, found without regard to case;
    // the expected path when there is none.
    static QString tablePath(const QString& folder, const QString& table, const QString& number);

    PelvadoroImport(TEMPRESA& company, const QString& configPath, PelvadoroMonitor& monitor);
    ~PelvadoroImport();

    // Opens the seven tables before the import's transaction. While one is
    // locked elsewhere it returns the question whether to try again: call
    // again with the answer (no: that table stays closed, the rest open).
    lodrix::Outcome openTables(std::optional<bool> retry = std::nullopt);
    // The steps in one transaction: committed, or rolled back on cancel.
    Outcome run();

private:
    struct Table;
    bool step(int index, const QString& title);
    void config(Table& t);
    void cuentas(Table& t);
    void subcuentas(Table& t);
    void diario(Table& t);
    void libroIva(Table& t);
    void cartera(Table& t);
    void tablas(Table& t);
    void writeInvoice(const PelvadoroInvoiceAssembler::Invoice& invoice, Table& t, books::Books& books);
    void addError(const QString& description, const Table* t, const QString& statement = {});
    void tick(Table& t);

    QString folder_;
    QString number_;
    std::vector<std::unique_ptr<Table>> tables_;
};

}  // namespace lodrix
