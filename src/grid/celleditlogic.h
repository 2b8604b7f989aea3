#pragma once
// The cell editor's rules that need no widget: time entry, searching a list
// by typed keys, and where a drop-down opens.

#include "platform/value.h"

#include <QRect>
#include <QString>
#include <QStringList>

namespace lodrix {

// The cell editor's modes (nEditMode).
constexpr int emPLAIN = 0;
constexpr int emBUTTON = 1;  // a button with three middle dots
constexpr int emLIST = 2;  // a drop-down list
constexpr int emCALENDAR = 3;  // a drop-down month calendar
constexpr int emTIME = 4;  // hours, a colon, minutes

// The type an editor in a mode edits through a picture: the value's own
// type, or for an empty cell a number when the picture is an amount's
// (decimals, thousands, or the E and Z functions), else a text; dates in
// the calendar mode, texts in the list and time modes.
Value::Type editTypeOf(const Value& value, const QString& picture, int mode);

// Time entry: the text typed so far split at its first "." or ":" into
// hours and minutes, rewritten as the picture's hours, ":" and two-digit
// minutes. The hours are zero-padded to two digits when the picture's ":"
// is its third character, else right-aligned in the places before it.
// `caret` gets the position right after the colon.
QString timeEntryText(const QString& text, const QString& picture, int* caret = nullptr);

// Searching the entries of a list editor by typed keys (1-based entries).
class ListSeek {
public:
    explicit ListSeek(const QStringList& items, const QString& search = {}) : items_(items), search_(search) {}

    // The first entry whose upper-case text begins with the search text and
    // the typed character; 0 when none (the search text then stays).
    int seek(QChar typed);
    // The next entry after `current` whose text, leading blanks ignored,
    // starts with the character (case-insensitively), else the first such
    // entry from the top; 0 when none.
    int nextStartingWith(QChar typed, int current) const;

    // One key typed into a read-only list: the first key (and a repeated
    // one) steps to the next entry starting with it; further keys narrow
    // the search. 0 when nothing matches.
    int type(QChar typed, int current);

    const QString& text() const { return search_; }
    void clear() { search_.clear(); }

private:
    QStringList items_;
    QString search_;
};

// Where a drop-down of `size` opens under an editor (global rectangle):
// at `offset` from the editor's bottom-left corner, moved right or left to
// stay in the work area, and above the editor (up by the editor's height,
// its own height and `gapAbove`) when it would pass the bottom.
QRect dropDownGeometry(const QRect& editor, const QSize& size, const QRect& workArea, const QPoint& offset,
                       int gapAbove);

}  // namespace lodrix
