#pragma once
// What a print run paints its pages on: paper, a PDF file, preview pages or
// test images. The run works in millimetres and tenths; the canvas tells
// its resolution so every device is reached by the same path.

#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <memory>
#include <vector>

class QPdfWriter;

namespace lodrix {

class PrintCanvas {
public:
    virtual ~PrintCanvas() = default;
    // Starts a page of the sheet's size (millimetres as the form gives them)
    // in the orientation, ending a page still open; false when the device
    // failed.
    virtual bool startPage(QSizeF sheetMm, bool landscape) = 0;
    virtual void endPage() = 0;
    // The painter of the open page.
    virtual QPainter& painter() = 0;
    // Device pixels per inch.
    virtual int resolution() const = 0;

    // Tenths of a millimetre to device pixels.
    int pixels(double tenths) const { return int(std::lround(tenths * resolution() / 254.0)); }
};

// Pages drawn into images of a fixed resolution, white at start.
class ImagePrintCanvas final : public PrintCanvas {
public:
    explicit ImagePrintCanvas(int dotsPerInch) : dpi_(dotsPerInch) {}
    ~ImagePrintCanvas() override;

    bool startPage(QSizeF sheetMm, bool landscape) override;
    void endPage() override;
    QPainter& painter() override { return *painter_; }
    int resolution() const override { return dpi_; }

    const std::vector<QImage>& pages() const { return pages_; }

private:
    int dpi_;
    std::vector<QImage> pages_;
    std::unique_ptr<QPainter> painter_;
};

// A PDF file; its pages take each page's size and orientation.
class PdfPrintCanvas final : public PrintCanvas {
public:
    PdfPrintCanvas(const QString& fileName, const QString& title, int dotsPerInch = 600);
    ~PdfPrintCanvas() override;

    // Starts the document with its first page; false when the file cannot
    // be written. startPage then takes that page first.
    bool begin(QSizeF sheetMm, bool landscape);

    bool startPage(QSizeF sheetMm, bool landscape) override;
    void endPage() override { pageOpen_ = false; }
    QPainter& painter() override { return *painter_; }
    int resolution() const override { return dpi_; }
    // Ends the document; false when the file could not be written.
    bool finish();

private:
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    int dpi_;
    bool pageOpen_ = false;
    bool firstPageUnused_ = false;
};

// The sheet in the orientation asked for: the longer side down for
// portrait, across for landscape.
QSizeF orientedSheet(QSizeF sheetMm, bool landscape);

}  // namespace lodrix
