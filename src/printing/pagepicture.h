#pragma once
// One printed page recorded once and replayed wherever it goes: the
// printer, a PDF file or the preview. While recording, the picture reports
// the printer's resolution and printable size, so whoever draws on it lays
// the page out exactly as on paper.

#include "printing/pageformat.h"

#include <QPicture>
#include <QString>
#include <memory>
#include <vector>

namespace lodrix {

class PagePicture : public QPicture {
public:
    explicit PagePicture(const PageFormat& format) : format_(format) {}
    const PageFormat& format() const { return format_; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    PageFormat format_;
};

struct RecordedPage {
    QPicture picture;
    PageFormat format;
};

// The settings a document was printed with, kept with it so that a preview
// still open after the job prints with the job's printer and copies.
struct PrinterSettings {
    QString printerName;  // empty when no printer is installed
    int copies = 1;
    bool collate = false;
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

struct RecordedDocument {
    QString title;
    PrinterSettings settings;
    std::vector<RecordedPage> pages;
};

using DocumentPtr = std::shared_ptr<const RecordedDocument>;

}  // namespace lodrix
