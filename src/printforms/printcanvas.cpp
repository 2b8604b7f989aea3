/*
 * Provides two print canvases: one paints each page into a white image, the other writes pages to
 * a PDF through QPdfWriter. Both take the sheet size in millimetres plus a landscape flag, and
 * orientedSheet puts the two sides in order. The PDF canvas must be opened with begin, which
 * starts the painter on the first page; startPage uses that page first and opens a new one for
 * each later call. finish ends the painter, and the destructor calls it too.
 */
#include "printforms/printcanvas.h"

#include "platform/workdir.h"

#include <QPageLayout>
#include <QPdfWriter>

namespace lodrix {

QSizeF orientedSheet(QSizeF sheetMm, bool landscape)
{
    // For example, 297 x 210 in portrait gives 210 x 297, and in landscape 297 x 210.
    const double shorter = std::min(sheetMm.width(), sheetMm.height());
    const double longer = std::max(sheetMm.width(), sheetMm.height());
    return landscape ? QSizeF(longer, shorter) : QSizeF(shorter, longer);
}

ImagePrintCanvas::~ImagePrintCanvas() { endPage(); }

bool ImagePrintCanvas::startPage(QSizeF sheetMm, bool landscape)
{
    // The painter on the previous page ends first, so no painter is still open on an image while a
    // new page is added.
    endPage();
    const QSizeF sheet = orientedSheet(sheetMm, landscape);
    QImage page(pixels(sheet.width() * 10), pixels(sheet.height() * 10), QImage::Format_RGB32);
    // A null image means the allocation or the size failed, so no page is started.
    if (page.isNull())
        return false;
    page.fill(Qt::white);
    // For example, 254 dpi is stored as 10000 dots per metre.
    page.setDotsPerMeterX(int(std::lround(dpi_ / 0.0254)));
    page.setDotsPerMeterY(int(std::lround(dpi_ / 0.0254)));
    pages_.push_back(std::move(page));
    painter_ = std::make_unique<QPainter>(&pages_.back());
    return painter_->isActive();
}

void ImagePrintCanvas::endPage()
{
    painter_.reset();
}

PdfPrintCanvas::PdfPrintCanvas(const QString& fileName, const QString& title, int dotsPerInch)
    : dpi_(dotsPerInch)
{
    // Made first with the company files' mode, which the writer keeps.
    createPrivateFile(fileName);
    writer_ = std::make_unique<QPdfWriter>(fileName);
    writer_->setTitle(title);
    writer_->setResolution(dpi_);
    writer_->setPageMargins(QMarginsF());
}

PdfPrintCanvas::~PdfPrintCanvas() { finish(); }

namespace {
QPageLayout sheetLayout(QSizeF sheetMm, bool landscape)
{
    // The page size is always given upright; landscape is carried by the layout's orientation.
    return QPageLayout(QPageSize(orientedSheet(sheetMm, false), QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}
}  // namespace

bool PdfPrintCanvas::begin(QSizeF sheetMm, bool landscape)
{
    writer_->setPageLayout(sheetLayout(sheetMm, landscape));
    painter_ = std::make_unique<QPainter>();
    // On failure the painter is dropped, so a later startPage or finish returns false.
    if (!painter_->begin(writer_.get())) {
        painter_.reset();
        return false;
    }
    // Starting the painter already opens the first page, so the first startPage uses it instead of
    // calling newPage.
    firstPageUnused_ = true;
    return true;
}

bool PdfPrintCanvas::startPage(QSizeF sheetMm, bool landscape)
{
    // Fails before begin and after finish.
    if (!painter_ || !painter_->isActive())
        return false;
    if (firstPageUnused_) {
        firstPageUnused_ = false;
    } else {
        // The layout is set before newPage so the new page takes this sheet's size and
        // orientation.
        writer_->setPageLayout(sheetLayout(sheetMm, landscape));
        if (!writer_->newPage())
            return false;
    }
    pageOpen_ = true;
    return true;
}

bool PdfPrintCanvas::finish()
{
    if (!painter_)
        return false;
    // The painter is reset, so a second finish, such as the destructor's, returns false and does
    // nothing.
    const bool ok = painter_->isActive() && painter_->end();
    painter_.reset();
    return ok;
}

}  // namespace lodrix
