#pragma once
// A document in progress. Every page is drawn once: straight onto the PDF
// of a file or e-mail output, else on a recorded picture that reports the
// printer's sheet, which is kept for the preview or written to the paper
// when the page ends. A document of text, lines and rectangles may go to
// its PDF through the program's own writer instead of a canvas.

#include "printing/pagepicture.h"
#include "printing/pdfwriter.h"

#include <QPainter>
#include <QString>
#include <memory>

class QIODevice;
class QPagedPaintDevice;

namespace lodrix {

class PageSink;
class PrinterBackend;

class PrintJob {
public:
    enum class Output { Preview, Paper, PdfFile, EMail };

    // Each returns nullptr, with the reason in `error`, when the document
    // cannot start.
    static std::unique_ptr<PrintJob> toPreview(const QString& title, const PrinterSettings& settings);
    static std::unique_ptr<PrintJob> toPaper(PrinterBackend& backend, const QString& title,
                                             const PrinterSettings& settings, QString* error);
    // With `plain`, the pages are drawn through pdf() instead of a canvas.
    static std::unique_ptr<PrintJob> toPdfFile(const QString& fileName, const QString& title,
                                               const PrinterSettings& settings, QString* error, bool plain = false);
    // A PDF in a new temporary file: unpredictable name, owner-only rights,
    // removed with the job.
    static std::unique_ptr<PrintJob> toEMail(const QString& title, const PrinterSettings& settings,
                                             QString* error, bool plain = false);

    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    Output output() const { return output_; }
    // The canvas of a new page; the font, pen and brush carry over from the
    // page before.
    // nullptr for a page of a plain PDF.
    QPainter* beginPage(const PageFormat& format);
    bool pageOpen() const { return current_ != nullptr || (pdf_ && pdf_->pageOpen()); }
    QPainter* canvas() { return current_; }
    // The open page's writer of a plain PDF (nullptr for any other job).
    PdfWriter* pdf() { return pdf_ && pdf_->pageOpen() ? pdf_.get() : nullptr; }
    bool endPage();
    // Ends the document on its device; false when it could not be written.
    bool finish();

    const QString& error() const { return error_; }
    // The PDF written (file or e-mail outputs).
    QString pdfFileName() const;
    // The recorded pages (only a preview job keeps them).
    DocumentPtr document() const { return document_; }
    int pageCount() const { return pageCount_; }

private:
    PrintJob(Output output, const QString& title, const PrinterSettings& settings);
    void attachPdf(std::unique_ptr<QIODevice> file, bool plain);
    void carryState(QPainter& painter) const;

    Output output_;
    std::shared_ptr<RecordedDocument> document_;
    std::unique_ptr<QIODevice> file_;
    std::unique_ptr<QPagedPaintDevice> device_;
    std::unique_ptr<PageSink> sink_;
    std::unique_ptr<PdfWriter> pdf_;
    std::unique_ptr<class PagePicture> page_;
    QPainter canvas_;
    QPainter* current_ = nullptr;  // the open page's painter
    bool direct_ = false;          // the PDF is drawn on without recording
    QFont font_;
    QPen pen_;
    QBrush brush_;
    bool stateSaved_ = false;
    int pageCount_ = 0;
    QString error_;
};

}  // namespace lodrix
