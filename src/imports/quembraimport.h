#pragma once
// The import of one company of the Quembra accounting product into a new
// company: its file utility (an outside program named by a workstation
// setting) dumps four tables into the company's folder, then the settings,
// the sample company's chart, subaccounts, journal, VAT book, bills,
// concepts and states are written in one transaction. The dumps are foreign
// files: damaged lines and records become error rows, never a crash, and
// the records after them are still imported.

#include "imports/companyimport.h"
#include "imports/quembradump.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

namespace lodrix {

class Error;
class SqliteDataSource;
class TEMPRESA;

using QuembraMonitor = CompanyImportMonitor;

// A connection to the sample company "Conta---.db" of the working folder;
// none when it is missing or cannot be read.
std::unique_ptr<SqliteDataSource> connectSampleCompany();

class QuembraImporter : public CompanyImport {
public:
    // The company number: the last two characters of the master file's base name.
    static QString companyNumber(const QString& masterPath);
    // A file of the folder found without regard to case; the name as given
    // in the folder when there is none.
    static QString findFile(const QString& folder, const QString& name);

    QuembraImporter(TEMPRESA& company, SqliteDataSource& sample, const QString& masterPath, const QDate& dFecha,
                    bool convert, QuembraMonitor& monitor);
    ~QuembraImporter();

    // The exporter's absolute path; none set or not runnable: no export,
    // the dumps already in the folder are read.
    void setExporter(const QString& program) { exporter_ = program; }

    // The export and the steps in one transaction: committed, or rolled
    // back on cancel.
    Outcome run();

private:
    bool exportTables();
    bool step(const QString& title);
    void config();
    void cuentas();
    void subcuentas();
    void diario();
    void libroIva();
    void cartera();
    void conceptosEstados();
    // Reads a dump, handing each record of the right length to `take`; its
    // damaged stretches become error rows.
    template <typename Take>
    void readDump(QuembraTable table, Take take);
    void addError(const QString& description, const QString& statement = {});
    // "Cuentas(n) description - statement": place is the text before ")".
    void addTableError(const QString& place, const Error& e);
    void addDumpError(const QString& description, const QString& file, qint64 offset);
    void percent(qint64 done, qint64 total);
    bool keepGoing();

    SqliteDataSource& sample_;
    QString folder_;
    QString number_;
    QDate dFecha_;
    bool convert_;
    QString exporter_;
    QHash<QString, QString> natures_;  // account code -> its nature
};

}  // namespace lodrix
