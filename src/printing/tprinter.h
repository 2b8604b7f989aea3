#pragma once
// The program's one printer object. Every print job goes through it:
// IMPRIMIR saves the settings (Backup), the job draws its pages on the
// canvas between StartDoc and EndDoc, and the settings come back (Restore).
// The destination is paper, the screen preview, a PDF file, or a PDF handed
// to OnEMail.

#include "printing/pagepicture.h"

#include <QPainter>
#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace lodrix {

class CharacterLayer;
class PdfWriter;
class PrintJob;
class PrinterBackend;

class TPrinter {
public:
    explicit TPrinter(std::unique_ptr<PrinterBackend> backend);
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // Printers and settings. Indexes count from 0; -1 means no printer.
    const QStringList& aPrinterNames() const { return printerNames_; }
    int nPrinterIndex() const;
    void setPrinterIndex(int index);
    QString cPrinterName() const { return settings_.printerName; }
    int nCopies() const { return settings_.copies; }
    void setCopies(int copies);
    bool lCollate() const { return settings_.collate; }
    void setCollate(bool collate) { settings_.collate = collate; }
    int nPaperSizeType() const;
    void setPaperSizeType(int type);  // an unknown number leaves the paper as it is
    int nOrientation() const;          // 1 portrait, 2 landscape
    void setOrientation(int orientation);
    const PrinterSettings& settings() const { return settings_; }

    bool lPreview = false;  // show the document in the preview instead of printing it
    int nPreviewShowMode = 3;
    bool IsPrinting() const { return job_ != nullptr; }
    bool CanPrintToPdf() const { return true; }
    // The current printer is the PDF printer (kPdfPrinterName).
    bool isPdfPrinter() const;

    // The sheet of the current settings: dots per inch, the paper in tenths
    // of a millimetre and in device pixels, and the printable area.
    QSize Resolution() const;
    QSize PaperSize() const;
    QSize PaperRes() const;
    QRect PrintableRes() const;

    // The printer's own set-up dialog.
    bool DocumentSetup(QWidget* parent = nullptr);

    // Documents and pages. A failed start is reported to the user and
    // answers false. A `plain` document (text, lines and rectangles only)
    // that goes to a PDF is drawn through pdfWriter() rather than a canvas.
    bool StartDoc(const QString& title, const QString& outputFile = {}, bool plain = false);
    bool StartDocPdf(const QString& pdfFile, const QString& title) { return StartDoc(title, pdfFile); }
    bool StartPage();
    void EndPage();
    // Ends the document; with `preview` and lPreview shows the preview, and
    // a document printed for e-mail goes to OnEMail, its file deleted after.
    bool EndDoc(bool preview = false);
    // Drops the document in progress without printing, previewing or sending
    // any of it (a listing that failed half way).
    void AbortDoc();
    // Shows the last document recorded for the preview.
    void Preview();
    // The canvas of the open page (nullptr when none).
    QPainter* oCanvas();
    // The open page's writer of a plain document going to a PDF; nullptr
    // otherwise (draw on oCanvas()).
    PdfWriter* pdfWriter();
    QString cPdfFilename() const { return pdfFilename_; }
    bool lPage() const { return pageOpen_; }

    // Saving and restoring the settings around a job. A job started inside
    // another (nested Backup) changes nothing: only the outermost Restore
    // gives the settings back and clears the destinations.
    void Backup(const QString& printerName = {});
    void Restore();
    int backupDepth() const { return backupDepth_; }

    // E-mail destination: the document as a PDF handed to OnEMail.
    QString cEMail;
    bool lEMail = false;
    // The file the next document is written to, as the PDF printer's print
    // dialog asked for it.
    QString cPdfDestination;

    std::function<void(TPrinter&)> OnStartPage;
    std::function<void(TPrinter&)> OnEndPage;
    // The PDF exists only while the handler runs: it must send or copy it.
    std::function<void(TPrinter&, const QString& email, const QString& pdfFile)> OnEMail;

    // Current position on the page, in device pixels.
    int nRow = 0;
    int nCol = 0;
    int RowPixel() const { return nRow; }
    int ColPixel() const { return nCol; }

    // A barcode (style of TBarcode, size in tenths of a millimetre) at the
    // current position; EAN codes are completed first.
    void PrintBarcode(int style, int width, int height, const QString& code);
    // A picture at (top, left) in device pixels: "file[,width[,height]]" with
    // sizes in millimetres (the paper's when missing), scaled keeping its
    // proportions. False when the picture cannot be read.
    bool PrintImage(int top, int left, const QString& picture);

    // The dot-matrix character layer (Print, PrintLine, boxes, PRINT_CH).
    CharacterLayer& characters() { return *characters_; }

    // Prints a recorded document with the settings it was made with (the
    // preview's print button): on paper, or for the PDF printer into the
    // file that pdfFileChooser asks for (nothing when none is chosen),
    // proposing a name made of the document's title.
    bool printDocument(const RecordedDocument& document);
    std::function<QString(QWidget* parent, const QString& proposed)> pdfFileChooser;

    // How the preview is shown; the preview window by default.
    using PreviewPresenter = std::function<void(DocumentPtr, TPrinter&)>;
    void setPreviewPresenter(PreviewPresenter presenter) { presenter_ = std::move(presenter); }

private:
    PageFormat pageFormat() const;
    std::unique_ptr<PrintJob> openJob(const QString& title, const QString& outputFile, bool plain, QString* error);
    void reportFailure(const QString& title, const QString& reason) const;
    QPainter* ensurePage();

    std::unique_ptr<PrinterBackend> backend_;
    QStringList printerNames_;
    PrinterSettings settings_;
    mutable std::optional<PageFormat> format_;  // of settings_, read from the printer once

    std::unique_ptr<PrintJob> job_;
    bool pageOpen_ = false;
    QString pdfFilename_;
    DocumentPtr lastPreview_;
    PreviewPresenter presenter_;
    std::unique_ptr<CharacterLayer> characters_;

    struct Saved {
        int printerIndex;
        QPageSize pageSize;
        QPageLayout::Orientation orientation;
        int copies;
    };
    std::optional<Saved> aBackup_;
    int backupDepth_ = 0;
};

// The program-wide printer, made on first use with the system's printers.
TPrinter& PRINTER();
// Installs a printer (not owned) in place of the system's; nullptr undoes it.
void installPrinter(TPrinter* printer);

}  // namespace lodrix
