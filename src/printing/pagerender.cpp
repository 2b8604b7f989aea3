/*
 * Puts recorded pages on any painter. paintPage whitens the sheet and replays the picture at the
 * printable corner through drawRecordedPicture. The file savers add a frame and set up a PDF or
 * SVG device at the page's resolution, with the whole sheet as the painting area.
 */
#include "printing/pagerender.h"

#include "platform/workdir.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace lodrix {

void drawRecordedPicture(QPainter& painter, const QPoint& at, const QPicture& picture)
{
    // A default picture's logical resolution is the one QPicture assumes a recording was made at.
    static const QPicture reference;
    const QPaintDevice* device = painter.device();
    painter.save();
    // A recording holds only the state it changed: the rest must be a fresh
    // painter's, whatever device and painter it is replayed on.
    painter.setPen(QPen());
    painter.setBrush(QBrush());
    painter.setFont(QFont());
    painter.setBackground(QBrush(Qt::white));
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setOpacity(1.0);
    painter.translate(at);
    // For example, a reference of 96 dpi on a 600 dpi device scales by 0.16, which undoes the
    // 600/96 enlargement of the replay.
    painter.scale(double(reference.logicalDpiX()) / device->logicalDpiX(),
                  double(reference.logicalDpiY()) / device->logicalDpiY());
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

void paintPage(QPainter& painter, const RecordedPage& page)
{
    painter.fillRect(QRect(QPoint(0, 0), page.format.paperPixels()), Qt::white);
    drawRecordedPicture(painter, page.format.printablePixels().topLeft(), page.picture);
}

namespace {

void paintFramed(QPainter& painter, const RecordedPage& page)
{
    paintPage(painter, page);
    // A 4961 by 7016 pixel sheet gets a frame of about 4936 by 6981, so its right and bottom lines
    // stay on the sheet.
    const QSizeF frame = QSizeF(page.format.paperPixels()) * 0.995;
    // Width 0 draws the thinnest line the device can.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({{0, 0}, {frame.width(), 0}, {frame.width(), frame.height()}, {0, frame.height()},
                                    {0, 0}}));
}

bool savePdf(const RecordedPage& page, const QString& fileName)
{
    if (!createPrivateFile(fileName))
        return false;
    QPdfWriter writer(fileName);
    writer.setResolution(page.format.dpi);
    QPageLayout sheet = page.format.layout;
    // Full-page mode puts the painter's origin at the sheet corner, which is where paintPage takes
    // its coordinates from.
    sheet.setMode(QPageLayout::FullPageMode);
    writer.setPageLayout(sheet);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    paintFramed(painter, page);
    return painter.end();
}

bool saveSvg(const RecordedPage& page, const QString& fileName)
{
    QSvgGenerator generator;
    generator.setFileName(fileName);
    generator.setResolution(page.format.dpi);
    generator.setSize(page.format.paperPixels());
    generator.setViewBox(QRect(QPoint(0, 0), page.format.paperPixels()));
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    paintFramed(painter, page);
    return painter.end();
}

}  // namespace

bool savePageFramed(const RecordedPage& page, const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? savePdf(page, fileName)
                                                                          : saveSvg(page, fileName);
}

}  // namespace lodrix
