/*
 * PageSink opens a painter on the device at the first page and starts a new device page for each
 * later one, setting each page's layout before that page begins. After a failure every later page
 * is refused, and the failure's message is kept. replayDocument feeds a document's pages through
 * one sink and then finishes it.
 */
#include "printing/pagesink.h"

#include "printing/pagerender.h"

#include <QPagedPaintDevice>
#include <QPdfWriter>

namespace lodrix {

void applyPageFormat(QPagedPaintDevice& device, const PageFormat& format)
{
    // Only a PDF writer takes its resolution here; a printer keeps its own.
    if (auto* pdf = dynamic_cast<QPdfWriter*>(&device))
        pdf->setResolution(format.dpi);
    device.setPageLayout(format.layout);
}

PageSink::~PageSink()
{
    // A sink dropped mid-page or left unfinished still closes the page and the painter.
    if (pageOpen_)
        endPage();
    if (painter_.isActive())
        painter_.end();
}

bool PageSink::add(const RecordedPage& page)
{
    QPainter* painter = beginPage(page.format);
    if (!painter)
        return false;
    // The picture is replayed at the painter's origin, with no offset added for the margins.
    drawRecordedPicture(*painter, QPoint(0, 0), page.picture);
    endPage();
    return true;
}

QPainter* PageSink::beginPage(const PageFormat& format)
{
    if (failed_)
        return nullptr;
    // The sheet of a page must be set before its page starts: before the
    // painter begins for the first page, before newPage for the others.
    if (pages_ == 0) {
        applyPageFormat(device_, format);
        if (!painter_.begin(&device_)) {
            failed_ = true;
            error_ = QStringLiteral("La impresora no acepta el documento.");
            return nullptr;
        }
    } else {
        device_.setPageLayout(format.layout);
        if (!device_.newPage()) {
            failed_ = true;
            error_ = QStringLiteral("La impresora no acepta una página nueva.");
            return nullptr;
        }
    }
    // Each page starts from the state the painter began with.
    painter_.save();
    pageOpen_ = true;
    return &painter_;
}

void PageSink::endPage()
{
    painter_.restore();
    pageOpen_ = false;
    ++pages_;
}

bool PageSink::finish()
{
    // end is called only on an active painter, and an earlier failure keeps its own message.
    if (painter_.isActive() && !painter_.end() && !failed_) {
        failed_ = true;
        error_ = QStringLiteral("No se ha podido terminar el documento.");
    }
    return !failed_;
}

bool replayDocument(const RecordedDocument& document, QPagedPaintDevice& device, QString* error)
{
    PageSink sink(device);
    for (const RecordedPage& page : document.pages) {
        if (!sink.add(page))
            break;
    }
    const bool ok = sink.finish();
    if (error)
        *error = sink.error();
    return ok;
}

}  // namespace lodrix
