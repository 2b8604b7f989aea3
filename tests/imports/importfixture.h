#pragma once
// The journal tests' company with a pending-items subaccount, and helpers to
// build imported lines and invoices and to post them as one file.

#include "core/transactionguard.h"
#include "imports/entryposter.h"
#include "journalfixture.h"

namespace lodrix::test {

// Cancels at the n-th check (0: never) and keeps the status texts.
class RecordingMonitor : public ImportMonitor {
public:
    void subaccountStatus(const QString& text) override { subaccounts << text; }
    void journalStatus(const QString& text) override { journal << text; }
    void appendJournalStatus(const QString& text) override { appended += text; }
    bool keepGoing() override { return cancelAt == 0 || ++checks < cancelAt; }

    int cancelAt = 0;
    int checks = 0;
    QStringList subaccounts;
    QStringList journal;
    QString appended;
};

class ImportFixture : public JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        if (HasFatalFailure())
            return;
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('5550000000','Partidas "
                                    "pendientes','D')"));
        db().Execute(QStringLiteral("UPDATE Config SET PartPend='5550000000'"));
        company->configTable()->Refresh();
    }
    void TearDown() override
    {
        if (company)
            expectSoundBooks();
        JournalFixture::TearDown();
    }

    static ImportedLine line(const QDate& fecha, const char* cuenta, const char* dh, qint64 cents,
                             const char* concepto = "Apunte")
    {
        ImportedLine l;
        l.fecha = fecha;
        l.asiento = QStringLiteral("000001");
        l.cuenta = QString::fromUtf8(cuenta);
        l.dh = QString::fromUtf8(dh);
        l.concepto = QString::fromUtf8(concepto);
        (l.dh == QLatin1String("D") ? l.debe : l.haber) = Amount::fromCents(cents);
        return l;
    }

    // The line of an invoice: its type and number, and the invoice attached.
    static ImportedLine invoiceLine(const books::Invoice& invoice, const char* dh = "H", bool lowerCase = false)
    {
        ImportedLine l = line(invoice.fecha, "", dh, 0);
        l.cuenta = invoice.ventComp;
        l.concepto = invoice.concepto;
        l.tipo = lowerCase ? invoice.tipo.toLower() : invoice.tipo;
        l.numDoc = invoice.numDoc;
        l.iva = std::make_shared<books::Invoice>(invoice);
        return l;
    }

    // Posts the entries as one file in one transaction; the first entry
    // begins at file line 1, each next one after the lines of the previous.
    void post(QList<ImportedLines> entries, ImportLayout layout = ImportLayout::Own)
    {
        TransactionGuard transaction(db());
        ImportedEntryPoster poster(*company, layout, errors, monitor);
        int first = 1;
        for (ImportedLines& e : entries) {
            const int size = int(e.size());
            poster.SaveDiario(e, first);
            first += size;
        }
        transaction.commit();
    }

    // "Cuenta DH amount" per line of the entry, in line order.
    QStringList entryLines(const QDate& fecha, const QString& asiento)
    {
        QStringList lines;
        for (const Row& r : db().QueryArray(QStringLiteral("SELECT Cuenta,DH,Debe+Haber FROM Diario WHERE Fecha=? "
                                                           "AND Asiento=? ORDER BY Apunte"),
                                            {Value(fecha), Value(asiento)}))
            lines << r.value(0).toText() + QLatin1Char(' ') + r.value(1).toText() + QLatin1Char(' ')
                         + Amount::fromValue(r.value(2)).toFixed();
        return lines;
    }

    QStringList errorTexts() const
    {
        QStringList texts;
        for (const ImportErrorRow& e : errors)
            texts << QString::number(e.line) + QLatin1Char(' ') + e.text + (e.note ? QStringLiteral(" *") : QString());
        return texts;
    }

    ImportErrorRows errors;
    RecordingMonitor monitor;
};

}  // namespace lodrix::test
