/*
 * Fakes printers for printing tests, so no test reaches a real one. Named printers report a layout
 * with 5 mm margins at the given resolution. Each opened paper is a new PDF writer on a numbered
 * file in the test's folder, logged in jobs with its settings and title so the test can read back
 * what was printed. documentSetup takes the place of the setup dialog: it always accepts and sets
 * landscape with two copies.
 */
#pragma once
// Printers for tests: a list of names, and "paper" that is a PDF file in the
// test's folder, so no test reaches a real printer.

#include "printing/printerbackend.h"

#include <QDir>
#include <QPdfWriter>
#include <QStringList>

namespace lodrix::test {

struct PaperJob {
    QString fileName;
    PrinterSettings settings;
    QString title;
};

class FakePrinterBackend : public PrinterBackend {
public:
    FakePrinterBackend(QStringList names, QString folder, int dpi = 300)
        : names_(std::move(names)), folder_(std::move(folder)), dpi_(dpi)
    {
    }

    QStringList printerNames() override { return names_; }
    // With two or more names this is the second; otherwise it is the first, or empty for an empty
    // list.
    QString defaultPrinterName() override { return names_.value(1, names_.value(0)); }

    PageFormat pageFormat(const PrinterSettings& settings) override
    {
        // An empty printer name means PDF output, so that case uses pdfPageFormat rather than
        // printer margins.
        if (settings.printerName.isEmpty())
            return pdfPageFormat(settings);
        // Printers leave 5 mm unprintable on every side.
        return {QPageLayout(settings.pageSize, settings.orientation, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter),
                dpi_};
    }

    std::unique_ptr<QPagedPaintDevice> openPaper(const PrinterSettings& settings, const QString& title,
                                                 QString* error) override
    {
        // Setting failPaper lets a test make every open fail, as a missing printer does.
        if (settings.printerName.isEmpty() || failPaper) {
            if (error)
                *error = QStringLiteral("La impresora no está disponible.");
            return nullptr;
        }
        // Numbered from 1 by the count of earlier jobs: the third paper is paper-3.pdf.
        PaperJob job{QDir(folder_).filePath(QStringLiteral("paper-%1.pdf").arg(jobs.size() + 1)), settings, title};
        jobs.push_back(job);
        return std::make_unique<QPdfWriter>(job.fileName);
    }

    bool documentSetup(PrinterSettings& settings, QWidget*) override
    {
        ++setupCalls;
        settings.orientation = QPageLayout::Landscape;
        settings.copies = 2;
        return true;
    }

    std::vector<PaperJob> jobs;
    int setupCalls = 0;
    bool failPaper = false;

private:
    QStringList names_;
    QString folder_;
    int dpi_;
};

}  // namespace lodrix::test
