#include "printing/printjob.h"

#include "printing/pagesink.h"
#include "printing/printerbackend.h"
#include "platform/workdir.h"

#include <QDir>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <malloc.h>

namespace lodrix {

namespace {

// The PDF writer compresses every page through large buffers that it frees
// at once. With glibc's adaptive thresholds they go back to the system after
// each page and come back as new pages the system must clear, which cost
// more than writing the page; kept in the heap, they are reused.
void keepPageBuffersInTheHeap()
{
    [[maybe_unused]] static const bool tuned = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
}

}  // namespace

PrintJob::PrintJob(Output output, const QString& title, const PrinterSettings& settings)
    : output_(output), document_(std::make_shared<RecordedDocument>())
{
    document_->title = title;
    document_->settings = settings;
}

PrintJob::~PrintJob()
{
    if (canvas_.isActive())
        canvas_.end();
}

std::unique_ptr<PrintJob> PrintJob::toPreview(const QString& title, const PrinterSettings& settings)
{
    return std::unique_ptr<PrintJob>(new PrintJob(Output::Preview, title, settings));
}

std::unique_ptr<PrintJob> PrintJob::toPaper(PrinterBackend& backend, const QString& title,
                                            const PrinterSettings& settings, QString* error)
{
    std::unique_ptr<PrintJob> job(new PrintJob(Output::Paper, title, settings));
    job->device_ = backend.openPaper(settings, title, error);
    if (!job->device_)
        return nullptr;
    job->sink_ = std::make_unique<PageSink>(*job->device_);
    return job;
}

std::unique_ptr<PrintJob> PrintJob::toPdfFile(const QString& fileName, const QString& title,
                                              const PrinterSettings& settings, QString* error, bool plain)
{
    std::unique_ptr<PrintJob> job(new PrintJob(Output::PdfFile, title, settings));
    // Written through a temporary file: a failed job leaves an old file as it was.
    auto file = std::make_unique<QSaveFile>(fileName);
    if (!file->open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("No se puede crear el fichero \"%1\": %2").arg(fileName, file->errorString());
        return nullptr;
    }
    // A listing holds the books' data: the company files' mode.
    if (QString why; !setPrivateFileMode(file->handle(), QFileInfo(fileName).absolutePath(), &why)) {
        file->cancelWriting();
        if (error)
            *error = QStringLiteral("No se puede crear el fichero \"%1\": %2").arg(fileName, why);
        return nullptr;
    }
    job->attachPdf(std::move(file), plain);
    return job;
}

std::unique_ptr<PrintJob> PrintJob::toEMail(const QString& title, const PrinterSettings& settings, QString* error,
                                            bool plain)
{
    std::unique_ptr<PrintJob> job(new PrintJob(Output::EMail, title, settings));
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/lodrix-XXXXXX.pdf"));
    if (!file->open()) {
        if (error)
            *error = QStringLiteral("No se puede crear un fichero temporal: %1").arg(file->errorString());
        return nullptr;
    }
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    job->attachPdf(std::move(file), plain);
    return job;
}

void PrintJob::attachPdf(std::unique_ptr<QIODevice> file, bool plain)
{
    file_ = std::move(file);
    if (plain) {
        pdf_ = std::make_unique<PdfWriter>(*file_, document_->title, QStringLiteral("Lodrix"));
        return;
    }
    keepPageBuffersInTheHeap();
    auto writer = std::make_unique<QPdfWriter>(file_.get());
    writer->setTitle(document_->title);
    writer->setCreator(QStringLiteral("Lodrix"));
    device_ = std::move(writer);
    sink_ = std::make_unique<PageSink>(*device_);
    // Recording a page only to replay it into the file would draw it twice.
    direct_ = true;
}

QString PrintJob::pdfFileName() const
{
    if (auto* file = dynamic_cast<QFileDevice*>(file_.get()))
        return file->fileName();
    return {};
}

QPainter* PrintJob::beginPage(const PageFormat& format)
{
    if (pageOpen())
        endPage();
    if (pdf_) {
        pdf_->beginPage(format);
        return nullptr;
    }
    current_ = direct_ ? sink_->beginPage(format) : nullptr;
    // A page the PDF refused is recorded and dropped at its end, which
    // reports the failure.
    if (!current_) {
        page_ = std::make_unique<PagePicture>(format);
        canvas_.begin(page_.get());
        current_ = &canvas_;
    }
    carryState(*current_);
    return current_;
}

void PrintJob::carryState(QPainter& painter) const
{
    if (!stateSaved_)
        return;
    painter.setFont(font_);
    painter.setPen(pen_);
    painter.setBrush(brush_);
}

bool PrintJob::endPage()
{
    if (pdf_ && pdf_->pageOpen()) {
        pdf_->endPage();
        ++pageCount_;
        return true;
    }
    if (!current_)
        return true;
    font_ = current_->font();
    pen_ = current_->pen();
    brush_ = current_->brush();
    stateSaved_ = true;
    current_ = nullptr;
    ++pageCount_;
    if (!page_) {
        sink_->endPage();
        return true;
    }
    canvas_.end();
    RecordedPage page{*page_, page_->format()};
    page_.reset();
    if (output_ == Output::Preview) {
        document_->pages.push_back(std::move(page));
        return true;
    }
    if (!sink_->add(page)) {
        error_ = sink_->error();
        return false;
    }
    return true;
}

bool PrintJob::finish()
{
    bool ok = endPage();
    if (pdf_) {
        ok = pdf_->finish() && ok;
        if (error_.isEmpty())
            error_ = pdf_->error();
    }
    if (sink_) {
        ok = sink_->finish() && ok;
        if (error_.isEmpty())
            error_ = sink_->error();
    }
    if (auto* save = dynamic_cast<QSaveFile*>(file_.get())) {
        // A document without pages leaves no file behind.
        if (ok && pageCount_ > 0) {
            ok = save->commit();
            if (!ok)
                error_ = QStringLiteral("No se ha podido escribir el fichero \"%1\".").arg(save->fileName());
        } else {
            save->cancelWriting();
        }
    } else if (auto* temp = dynamic_cast<QFileDevice*>(file_.get())) {
        temp->flush();
    }
    return ok;
}

}  // namespace lodrix
