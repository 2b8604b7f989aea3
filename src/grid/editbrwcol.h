#pragma once
// A column of the editable grid: where its cell lives in a row, how it is
// shown and whether it takes part in editing.

#include "grid/gridpaintevents.h"
#include "platform/value.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace lodrix {

class XEditBrowse;

constexpr int taLEFT = 0;
constexpr int taCENTER = 6;
constexpr int taRIGHT = 2;
constexpr int vaTOP = 0;
constexpr int vaCENTER = 1;
constexpr int vaBOTTOM = 2;
constexpr int bsNONE = 0;
constexpr int bsASCENDING = 1;
constexpr int bsDESCENDING = -1;

class TEditBrwCol {
public:
    explicit TEditBrwCol(XEditBrowse& grid, int width = 60);

    // 0: the column's own position in the grid; negative: a row loaded for
    // editing always shows uDefaultValue in this column.
    int nArrayCol = 0;
    QString cField;
    QString cPicture;
    Value cFooter;
    int nWidth = 60;
    int nMinWidth = 0;
    int nMaxWidth = 0;
    int nAlignment = taLEFT;
    int nVAlignment = vaCENTER;
    int nClrText = -1;  // -1: the system's window text colour
    int nClrPane = -1;  // -1: the grid's background
    bool lImage = false;
    bool lAllowSizing = true;
    bool lAllowClick = true;
    // .T. editable; .F. never in an editor; nil (nullopt): shown in the
    // editing row, disabled, and still stored.
    std::optional<bool> lEditable = true;
    bool lReadonly = false;
    bool lVisible = true;
    bool lMemo = false;
    int nMemoLines = 6;
    Value uDefaultValue;
    int nSort = bsNONE;
    // Per cell before it is painted; an answer of .F. skips the cell.
    std::function<Value(TEditBrwCol&, DrawCellArgs&)> OnDrawCell;
    // Position of cField in the dataset's fields (0-based), -1 when none.
    int nField = -1;

    // A text title is one line; a list gives a multi-line header.
    const QStringList& cTitle() const { return title_; }
    void SetTitle(const QString& title) { SetTitle(QStringList{title}); }
    void SetTitle(const QStringList& lines);

    // The 0-based index of the column's cell in a row array, for a column
    // standing at 1-based position in the grid.
    int cellIndex(int position) const { return (nArrayCol > 0 ? nArrayCol : position) - 1; }
    // Columns that get an editor while a row is edited (.T. or nil).
    bool inEditor() const { return !lEditable.has_value() || *lEditable; }
    bool takesRoom() const { return lVisible && nWidth > 0; }

private:
    XEditBrowse& grid_;
    QStringList title_;
};

}  // namespace lodrix
