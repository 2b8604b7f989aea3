/*
 * Holds the printer choice and page settings, and drives one print job at a time from StartDoc
 * through StartPage and EndPage to EndDoc. openJob picks the job's destination from the output
 * file and the destination flags, and EndDoc hands a preview document to the presenter and an
 * e-mail PDF to OnEMail. The page format is read lazily and cached until a setting that affects it
 * changes. Backup and Restore nest by a depth counter around each job. printDocument replays an
 * already recorded document onto paper or into a chosen PDF file.
 */
#include "printing/tprinter.h"

#include "core/ui/ownedwindow.h"
#include "platform/prompter.h"
#include "platform/workdir.h"
#include "printing/characterlayer.h"
#include "printing/pagesink.h"
#include "printing/previewwindow.h"
#include "printing/printerbackend.h"
#include "printing/printjob.h"
#include "printing/timprimir.h"
#include "platform/tbarcode.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QSaveFile>
#include <QScopeGuard>
#include <cmath>

namespace lodrix {

namespace {

// 254 tenths of a millimetre make an inch. For example, 400 tenths at 300 dpi give 472.44, rounded
// to 472 pixels.
int tenthsOfMMToPixels(int tenths, int dpi) { return int(std::lround(tenths * dpi / 254.0)); }

// 25.4 millimetres make an inch. For example, 210 mm at 300 dpi give about 2480 pixels.
double millimetresToPixels(double mm, int dpi) { return mm * dpi / 25.4; }

}  // namespace

TPrinter::TPrinter(std::unique_ptr<PrinterBackend> backend)
    : backend_(std::move(backend)),
      printerNames_(backend_->printerNames() << kPdfPrinterName),
      presenter_(showPreviewWindow),
      characters_(std::make_unique<CharacterLayer>(*this))
{
    const int defaultIndex = int(printerNames_.indexOf(backend_->defaultPrinterName()));
    // With no default among the names, the first entry is chosen; that is the PDF printer when the
    // backend lists none.
    setPrinterIndex(defaultIndex >= 0 ? defaultIndex : 0);
}

TPrinter::~TPrinter() = default;

bool TPrinter::isPdfPrinter() const { return settings_.printerName == kPdfPrinterName; }

int TPrinter::nPrinterIndex() const { return int(printerNames_.indexOf(settings_.printerName)); }

void TPrinter::setPrinterIndex(int index)
{
    // An index out of range leaves no printer, so nPrinterIndex answers -1.
    settings_.printerName = index >= 0 && index < printerNames_.size() ? printerNames_[index] : QString();
    // The cached format belongs to the old printer; the next pageFormat reads it again.
    format_.reset();
}

// Zero or a negative count becomes 1.
void TPrinter::setCopies(int copies) { settings_.copies = std::max(1, copies); }

int TPrinter::nPaperSizeType() const { return paperSizeTypeOf(settings_.pageSize); }

void TPrinter::setPaperSizeType(int type)
{
    const QPageSize size = pageSizeOfType(type);
    if (!size.isValid())
        return;
    settings_.pageSize = size;
    format_.reset();
}

int TPrinter::nOrientation() const { return settings_.orientation == QPageLayout::Landscape ? 2 : 1; }

void TPrinter::setOrientation(int orientation)
{
    // Any value other than 2 means portrait.
    settings_.orientation = orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    format_.reset();
}

PageFormat TPrinter::pageFormat() const
{
    // Read once per change of settings; the setters clear format_.
    if (!format_)
        format_ = isPdfPrinter() ? pdfPageFormat(settings_) : backend_->pageFormat(settings_);
    return *format_;
}

QSize TPrinter::Resolution() const
{
    const int dpi = pageFormat().dpi;
    return {dpi, dpi};
}

QSize TPrinter::PaperSize() const { return pageFormat().paperTenthsMM(); }

QSize TPrinter::PaperRes() const { return pageFormat().paperPixels(); }

QRect TPrinter::PrintableRes() const { return pageFormat().printablePixels(); }

bool TPrinter::DocumentSetup(QWidget* parent)
{
    const bool accepted = isPdfPrinter() ? pdfPageSetup(settings_, parent) : backend_->documentSetup(settings_, parent);
    // Cleared whether or not the dialog was accepted, since either way the next format is read
    // again.
    format_.reset();
    return accepted;
}

void TPrinter::Backup(const QString& printerName)
{
    // Counts every call, so each Backup must be matched by one Restore.
    if (backupDepth_++ > 0) {
        // A job inside a job: the outer job's settings stay as they are.
        qDebug() << "Printer:Backup() recursivo !!!";
        return;
    }
    // An unknown or empty name keeps the current printer.
    const int index = int(printerNames_.indexOf(printerName));
    if (!printerName.isEmpty() && index >= 0)
        setPrinterIndex(index);
    aBackup_ = Saved{nPrinterIndex(), settings_.pageSize, settings_.orientation, settings_.copies};
}

void TPrinter::Restore()
{
    // An unmatched Restore only logs, but still clears the destinations below.
    if (backupDepth_ == 0) {
        qDebug() << "Printer:Restore() sin Backup previo !!!";
    } else if (--backupDepth_ > 0) {
        return;
    } else {
        settings_.pageSize = aBackup_->pageSize;
        settings_.orientation = aBackup_->orientation;
        settings_.copies = aBackup_->copies;
        // The printer comes last; setPrinterIndex also drops the cached format for the restored
        // paper.
        setPrinterIndex(aBackup_->printerIndex);
        aBackup_.reset();
    }
    // The destinations last for one job only: the next job starts with paper unless it sets them
    // again.
    cEMail.clear();
    lEMail = false;
    lPreview = false;
    cPdfDestination.clear();
}

std::unique_ptr<PrintJob> TPrinter::openJob(const QString& title, const QString& outputFile, bool plain,
                                           QString* error)
{
    // The order decides the destination. An explicit file wins, then e-mail, then the PDF file
    // from the print dialog, then preview. For example, lPreview with cPdfDestination set writes
    // the file.
    if (!outputFile.isEmpty())
        return PrintJob::toPdfFile(outputFile, title, settings_, error, plain);
    if (lEMail && !cEMail.isEmpty() && CanPrintToPdf())
        return PrintJob::toEMail(title, settings_, error, plain);
    if (!cPdfDestination.isEmpty())
        return PrintJob::toPdfFile(cPdfDestination, title, settings_, error, plain);
    if (lPreview)
        return PrintJob::toPreview(title, settings_);
    // The PDF printer needs a file from one of the cases above; it has no paper to fall back to.
    if (isPdfPrinter()) {
        *error = QStringLiteral("No se ha elegido el archivo PDF.");
        return nullptr;
    }
    return PrintJob::toPaper(*backend_, title, settings_, error);
}

bool TPrinter::StartDoc(const QString& title, const QString& outputFile, bool plain)
{
    if (job_) {
        reportFailure(title, QStringLiteral("Ya hay otro documento en curso."));
        return false;
    }
    // Whatever opening the job does to the current directory is undone once it returns.
    const QString folder = QDir::currentPath();
    nRow = 0;
    nCol = 0;
    pageOpen_ = false;
    QString error;
    job_ = openJob(title, outputFile, plain, &error);
    QDir::setCurrent(folder);
    if (!job_) {
        reportFailure(title, error);
        return false;
    }
    pdfFilename_ = job_->pdfFileName();
    return true;
}

bool TPrinter::StartPage()
{
    if (!job_)
        return false;
    // A page still open is ended first, so its OnEndPage runs before the new page starts.
    if (pageOpen_)
        EndPage();
    job_->beginPage(pageFormat());
    pageOpen_ = true;
    // Fonts are set once the new page's canvas exists, and before OnStartPage draws on it.
    characters_->SetFonts();
    if (OnStartPage)
        OnStartPage(*this);
    return true;
}

void TPrinter::EndPage()
{
    if (!job_ || !pageOpen_)
        return;
    // The page ends even when the handler fails, so it is never ended twice.
    const auto endPage = qScopeGuard([this] {
        // A page the device refused is reported once, when the document ends.
        job_->endPage();
        pageOpen_ = false;
    });
    if (OnEndPage)
        OnEndPage(*this);
}

bool TPrinter::EndDoc(bool preview)
{
    if (!job_)
        return false;
    EndPage();
    // Each refused page leaves its mark in error(), so a finished job can still fail here.
    const bool written = job_->finish() && job_->error().isEmpty();
    // job_ is emptied before any report, so IsPrinting is already false and a new StartDoc may
    // run; the local job is destroyed on return.
    const std::unique_ptr<PrintJob> job = std::move(job_);
    characters_->Reset();
    if (!written) {
        reportFailure(job->document()->title, job->error());
        return false;
    }
    switch (job->output()) {
    case PrintJob::Output::Preview:
        // Kept even without preview, so a later Preview() can still show it.
        lastPreview_ = job->document();
        if (preview && lPreview)
            Preview();
        break;
    case PrintJob::Output::EMail:
        // A document with no pages is not sent.
        if (OnEMail && job->pageCount() > 0)
            OnEMail(*this, cEMail, job->pdfFileName());
        pdfFilename_.clear();  // the file goes with the job
        break;
    default:
        break;
    }
    return true;
}

void TPrinter::AbortDoc()
{
    if (!job_)
        return;
    // Dropped without finish(), so nothing of it is printed, previewed or sent.
    job_.reset();
    pageOpen_ = false;
    pdfFilename_.clear();
    characters_->Reset();
}

void TPrinter::Preview()
{
    if (lastPreview_ && presenter_)
        presenter_(lastPreview_, *this);
}

QPainter* TPrinter::oCanvas() { return job_ ? job_->canvas() : nullptr; }

PdfWriter* TPrinter::pdfWriter() { return job_ ? job_->pdf() : nullptr; }

QPainter* TPrinter::ensurePage()
{
    // Lets a barcode or picture drawn before any StartPage open the first page itself.
    if (job_ && !pageOpen_)
        StartPage();
    return oCanvas();
}

void TPrinter::reportFailure(const QString& title, const QString& reason) const
{
    MsgStop(QStringLiteral("No se ha podido imprimir \"%1\".\n%2").arg(title, reason));
}

void TPrinter::PrintBarcode(int style, int width, int height, const QString& code)
{
    QPainter* canvas = ensurePage();
    if (!canvas)
        return;
    TBarcode barcode;
    barcode.setStyle(style);
    barcode.setCode(code);
    barcode.Validate();
    const int dpiX = canvas->device()->logicalDpiX();
    const int dpiY = canvas->device()->logicalDpiY();
    // Drawn at the current position, nCol and nRow.
    barcode.Print(canvas, nCol, nRow, tenthsOfMMToPixels(width, dpiX), tenthsOfMMToPixels(height, dpiY));
}

bool TPrinter::PrintImage(int top, int left, const QString& picture)
{
    const QStringList parts = picture.split(u',');
    const QImage image(parts.value(0).trimmed());
    // The page is opened only once the picture loads, so a missing file leaves the document
    // untouched.
    QPainter* canvas = image.isNull() ? nullptr : ensurePage();
    if (!canvas)
        return false;
    // Tenths of a millimetre to millimetres, so 2100 becomes 210.
    const QSize paperMM = PaperSize() / 10;
    const auto sizeAt = [&](int i, int paper) {
        bool ok = false;
        const double mm = parts.value(i).trimmed().toDouble(&ok);
        // A missing, non-numeric or non-positive size falls back to the paper's.
        return ok && mm > 0 ? mm : double(paper);
    };
    const double maxWidth = millimetresToPixels(sizeAt(1, paperMM.width()), canvas->device()->logicalDpiX());
    const double maxHeight = millimetresToPixels(sizeAt(2, paperMM.height()), canvas->device()->logicalDpiY());
    double width = maxWidth;
    // Fits the width first, then the height if the picture would be too tall. For example, a 1000
    // by 500 picture limited to 50 mm at 300 dpi is about 591 by 295 pixels.
    double height = image.height() * width / image.width();
    if (height > maxHeight) {
        height = maxHeight;
        width = image.width() * height / image.height();
    }
    canvas->drawImage(QRectF(left, top, width, height), image);
    return true;
}

bool TPrinter::printDocument(const RecordedDocument& document)
{
    QString error;
    if (document.settings.printerName == kPdfPrinterName) {
        const QString proposed = pdfFileNameFor(document.title);
        QString fileName = pdfFileChooser ? pdfFileChooser(currentOwner(), proposed) : askPdfFile(currentOwner(), proposed);
        // A cancelled choice fails without a message.
        if (fileName.isEmpty())
            return false;
        if (!fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            fileName += QStringLiteral(".pdf");
        // Through a temporary file: a failed print leaves an old file as it was.
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly)) {
            reportFailure(document.title,
                          QStringLiteral("No se puede crear el fichero \"%1\": %2").arg(fileName, file.errorString()));
            return false;
        }
        // The listing holds the books' data: the company files' mode, as
        // when it is printed straight to a file.
        if (QString why; !setPrivateFileMode(file.handle(), QFileInfo(fileName).absolutePath(), &why)) {
            // Discards the temporary file, so no partly made file stays behind.
            file.cancelWriting();
            reportFailure(document.title, QStringLiteral("No se puede crear el fichero \"%1\": %2").arg(fileName, why));
            return false;
        }
        bool written = false;
        {
            // The writer lives in its own scope, so it is destroyed, and done writing, before
            // commit.
            QPdfWriter writer(&file);
            writer.setTitle(document.title);
            writer.setCreator(QStringLiteral("Lodrix"));
            written = replayDocument(document, writer, &error);
        }
        if (!written || !file.commit()) {
            // A replay error is preferred; without one the file's own error is reported.
            reportFailure(document.title, error.isEmpty() ? file.errorString() : error);
            return false;
        }
        return true;
    }
    // Printed with the document's own recorded settings, not the printer's current ones.
    std::unique_ptr<QPagedPaintDevice> device = backend_->openPaper(document.settings, document.title, &error);
    if (!device || !replayDocument(document, *device, &error)) {
        reportFailure(document.title, error);
        return false;
    }
    return true;
}

namespace {

TPrinter* installedPrinter = nullptr;

}  // namespace

TPrinter& PRINTER()
{
    // An installed printer takes precedence; the system printer is built only on the first call
    // made without one.
    if (installedPrinter)
        return *installedPrinter;
    static TPrinter systemPrinter(makeSystemPrinterBackend());
    return systemPrinter;
}

void installPrinter(TPrinter* printer) { installedPrinter = printer; }

}  // namespace lodrix
