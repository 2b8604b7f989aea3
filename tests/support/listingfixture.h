#pragma once
// A printer with a test printer list whose documents go to PDF files, and
// readers of what a listing wrote: the PDF's text and page sizes
// (poppler's tools) and the cells of an .xlsx (openpyxl).

#include "printing/printerbackend.h"
#include "printing/tprinter.h"
#include "platform/urlopener.h"
#include "recordingprompter.h"
#include "recordingurlopener.h"
#include "testfolder.h"

#include <QJsonObject>
#include <QPagedPaintDevice>
#include <QList>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace lodrix::test {

class PdfPrinterBackend : public PrinterBackend {
public:
    QStringList printerNames() override { return {QStringLiteral("Pruebas")}; }
    QString defaultPrinterName() override { return QStringLiteral("Pruebas"); }
    PageFormat pageFormat(const PrinterSettings& settings) override;
    std::unique_ptr<QPagedPaintDevice> openPaper(const PrinterSettings&, const QString&, QString* error) override
    {
        *error = QStringLiteral("no paper in tests");
        return nullptr;
    }
    bool documentSetup(PrinterSettings&, QWidget*) override { return true; }
};

// While it lives, every listing goes into a PDF file of its folder through a
// test printer; reports' tests of other folders use it beside their own
// fixtures.
class PdfListingPrinter {
public:
    PdfListingPrinter();
    ~PdfListingPrinter();
    PdfListingPrinter(const PdfListingPrinter&) = delete;
    PdfListingPrinter& operator=(const PdfListingPrinter&) = delete;

    QString pdfFile() const { return folder.file(QStringLiteral("listado.pdf")); }
    // The text of each page, laid out as on paper.
    QStringList pdfPages() const;
    // The page number line of a page (from 1) as printed: "Página", the
    // blanks between it and the number (counted in the number's character
    // width, as the data font is fixed-pitch) and the number. Text
    // extraction alone does not keep runs of blanks.
    QString pageNumberText(int page) const;
    // Each page's size in points.
    QList<QSizeF> pdfPageSizes() const;

    TestFolder folder;
    std::unique_ptr<TPrinter> printer;
};

// Every listing of a test goes into a PDF file of the test's folder, and no
// message box may have been shown.
class ListingTest : public ::testing::Test, public PdfListingPrinter {
protected:
    ~ListingTest() override;

    RecordingPrompter prompter;  // no message box can stop a test
};

// The cells of every sheet: {"sheets": [{"name", "cells": {"B5": {"value",
// "type", "format"}}}]}; dates are given as "yyyy-mm-dd".
QJsonObject readWorkbook(const QString& fileName);

}  // namespace lodrix::test
