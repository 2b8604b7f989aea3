#pragma once
// Writes recorded pages, one after another, onto a paged device (a printer
// or a PDF writer), each page with its own sheet and orientation.

#include "printing/pagepicture.h"

#include <QPainter>
#include <QString>

class QPagedPaintDevice;

namespace lodrix {

class PageSink {
public:
    explicit PageSink(QPagedPaintDevice& device) : device_(device) {}
    ~PageSink();
    PageSink(const PageSink&) = delete;
    PageSink& operator=(const PageSink&) = delete;

    bool add(const RecordedPage& page);
    // A page drawn straight onto the device: the painter, at a fresh
    // painter's state, until endPage(); nullptr when the device refused it.
    QPainter* beginPage(const PageFormat& format);
    void endPage();
    // Ends the document; false when a page could not be written.
    bool finish();
    const QString& error() const { return error_; }
    int pageCount() const { return pages_; }

private:
    QPagedPaintDevice& device_;
    QPainter painter_;
    int pages_ = 0;
    bool pageOpen_ = false;
    bool failed_ = false;
    QString error_;
};

// The whole document onto the device.
bool replayDocument(const RecordedDocument& document, QPagedPaintDevice& device, QString* error = nullptr);

// A device's sheet as it will print: to configure PDF writers like the printer.
void applyPageFormat(QPagedPaintDevice& device, const PageFormat& format);

}  // namespace lodrix
