#pragma once
// The company's settings (its `Config` row) as one typed value. Engines take
// what they need from it and never name a column: the columns are read in
// one place, companysettings.cpp.

#include <QDate>
#include <QHash>
#include <QString>

namespace lodrix {

class SqliteDataset;

// The control subaccounts an invoice's lines post to (trimmed).
struct InvoiceAccounts {
    QString ivaSopor;
    QString ivaReper;
    QString irpf;         // withholding of received invoices
    QString retenciones;  // withholding of issued invoices
};

// The company as the returns declare it: texts as stored, blanks kept.
struct CompanyIdentity {
    QString nombre;
    QString nif;
    QString razonSocial;
    QString titulo;
    QString telefono;
    QString contacto;
};

// What the year-end left in the settings (entry numbers trimmed) and the
// codes of the neighbouring fiscal years' companies.
struct YearEndSettings {
    QDate fechaCierre;  // invalid: not closed
    QString asientoAmort;
    QString asientoRegul;
    QString asientoPyg;
    QString asientoCierre;
    QString anterior;
    QString siguiente;
};

// The stock regularization's subaccounts by subgroup "30".."39" and its
// profit and loss subaccount (trimmed).
struct StockSettings {
    QHash<QString, QString> ctaIni;
    QHash<QString, QString> ctaFin;
    QString perdGana;
};

// The files the import of text files reads and how they are written.
struct ImportFileSettings {
    QString subaccountFile;  // trimmed
    QString journalFile;     // trimmed
    qint64 formatoDatos = 0;  // 1: the other product's layout
    bool formatoDos = false;
    QString separ;  // as stored
    bool rutasAjenas = false;
    bool avisoImportar = false;  // tell at the opening when a file waits
};

// What a listing's heading takes from the company.
struct HeadingSettings {
    QString fuente;  // trimmed
    bool impTitulo = false;
    bool impFecha = false;
};

struct CompanySettings {
    InvoiceAccounts invoiceAccounts;
    // The accounts of bills receivable and payable, and of pending items
    // (trimmed).
    QString efCobrar;
    QString efPagar;
    QString partPend;
    // "PGC2008" trimmed: empty for the 1990 plan, "S" the small companies'.
    QString plan;
    qint64 versionDb = 0;
    CompanyIdentity identity;
    bool monthly340 = false;  // "Periodic340" is "M"
    YearEndSettings yearEnd;
    StockSettings stock;
    ImportFileSettings imports;
    HeadingSettings heading;
};

// The settings of the current row; a column the row lacks reads as empty.
CompanySettings readCompanySettings(const SqliteDataset& row);

}  // namespace lodrix
