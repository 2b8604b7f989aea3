#pragma once
// Laying a document out on pages with the editor's 1 cm margins and painting
// them: on paper or a PDF (any paged device) and, page by page, into the
// program's preview.

#include <QMarginsF>
#include <QSizeF>
#include <memory>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QTextDocument;

namespace lodrix {

// The print margins, in millimetres, on every side.
inline constexpr double kPrintMarginMM = 10.0;
QMarginsF printMarginsMM();

// A copy of the document laid out for a device whose printable area is
// `pagePixels`; the copy is painted page by page.
class DocumentPages {
public:
    DocumentPages(const QTextDocument& source, QPaintDevice* device, const QSizeF& pagePixels);
    ~DocumentPages();
    int count() const;
    // Paints page `index` (from 0) with its top left corner at the painter's origin.
    void paint(QPainter* painter, int index) const;

private:
    std::unique_ptr<QTextDocument> document_;
    QSizeF page_;
};

// Prints every page on the device after setting its margins to 1 cm; false
// when the device cannot be painted on.
bool printDocument(const QTextDocument& source, QPagedPaintDevice* device);

}  // namespace lodrix
