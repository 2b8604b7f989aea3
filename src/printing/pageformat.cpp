/*
 * Measures a page layout in tenths of a millimetre, and maps page sizes to and from the paper-size
 * numbers of a fixed table, searched in order both ways.
 */
#include "printing/pageformat.h"

#include <cmath>

namespace lodrix {

QSize PageFormat::paperTenthsMM() const
{
    const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
    // An A4 sheet of 210 by 297 mm gives 2100 by 2970.
    return QSize(int(std::lround(mm.width() * 10)), int(std::lround(mm.height() * 10)));
}

namespace {

struct PaperType {
    int type;
    QPageSize::PageSizeId id;
};

constexpr PaperType kPaperTypes[] = {
    {1, QPageSize::Letter},       {3, QPageSize::Tabloid}, {4, QPageSize::Ledger}, {5, QPageSize::Legal},
    {7, QPageSize::Executive},    {8, QPageSize::A3},      {9, QPageSize::A4},     {11, QPageSize::A5},
    {12, QPageSize::JisB4},       {13, QPageSize::JisB5},  {20, QPageSize::Comm10E}, {27, QPageSize::DLE},
    {28, QPageSize::C5E},
};

constexpr int kCustomPaper = 256;

}  // namespace

int paperSizeTypeOf(const QPageSize& size)
{
    for (const PaperType& paper : kPaperTypes) {
        if (paper.id == size.id())
            return paper.type;
    }
    // Any size missing from the table, including a valid one, counts as custom.
    return kCustomPaper;
}

QPageSize pageSizeOfType(int type)
{
    for (const PaperType& paper : kPaperTypes) {
        if (paper.type == type)
            return QPageSize(paper.id);
    }
    return {};
}

}  // namespace lodrix
