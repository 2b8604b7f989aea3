/*
 * Lays a clone of a document out on a paint device at a fixed page size and paints it page by
 * page. printDocument sets 1 cm margins, opens a painter and sends each page to the device in
 * turn.
 */
#include "editor/documentpages.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>

namespace lodrix {

QMarginsF printMarginsMM()
{
    return {kPrintMarginMM, kPrintMarginMM, kPrintMarginMM, kPrintMarginMM};
}

DocumentPages::DocumentPages(const QTextDocument& source, QPaintDevice* device, const QSizeF& pagePixels)
    : document_(source.clone()), page_(pagePixels)
{
    // Laid out on the device itself, so fonts measure as they will print.
    document_->documentLayout()->setPaintDevice(device);
    document_->setDocumentMargin(0);
    document_->setPageSize(page_);
}

DocumentPages::~DocumentPages() = default;

int DocumentPages::count() const
{
    return document_->pageCount();
}

void DocumentPages::paint(QPainter* painter, int index) const
{
    painter->save();
    // Pages stack vertically in one layout: page 2 of a 1000-pixel-high page spans y 2000 to 3000
    // and is shifted up to the origin.
    const QRectF page(QPointF(0, index * page_.height()), page_);
    painter->translate(0, -page.top());
    painter->setClipRect(page);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = page;
    document_->documentLayout()->draw(painter, context);
    painter->restore();
}

bool printDocument(const QTextDocument& source, QPagedPaintDevice* device)
{
    device->setPageMargins(printMarginsMM(), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(device))
        return false;
    // A paged device's width and height are its area inside the margins, so the margins must be
    // set before these are read.
    const DocumentPages pages(source, device, QSizeF(device->width(), device->height()));
    for (int i = 0; i < pages.count(); ++i) {
        if (i > 0)
            device->newPage();
        pages.paint(&painter, i);
    }
    return painter.end();
}

}  // namespace lodrix
