#pragma once
// The character formats RTF carries from one run to the next, as numbers
// of its font and colour tables. Internal to the RTF reader and writer.

#include <QTextCharFormat>

namespace lodrix::rtf {

struct CharState {
    int font = -1;  // -1: the document's default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
    int color = 0;  // 0: the automatic colour
    bool operator==(const CharState&) const = default;
};

}  // namespace lodrix::rtf
