#pragma once
// The control words the RTF reader understands, and the hex digits of
// "\'xx" and of pictures. Internal to the reader.

#include <string_view>

namespace lodrix::rtf {

enum class Word : unsigned char {
    Unknown,
    // document and code pages
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff, Uc, U, Bin,
    // destinations: what the text of a group is for
    FontTable, ColorTable, Picture, ListTable, List, ListLevel, LevelText, ListOverrideTable, ListOverride,
    Pn, PnTextBefore, PnTextAfter, Container, SkipGroup,
    // font and colour tables
    F, FCharset, Cpg, Red, Green, Blue,
    // character formats
    Plain, B, I, Ul, UlNone, Strike, Super, Sub, NoSuperSub, Fs, Cf,
    // paragraph formats
    Pard, Ql, Qr, Qc, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, Ls, Ilvl,
    // numbering of rich-edit controls and of list tables
    PnLvlBlt, PnLvlBody, PnLvlCont, PnDec, PnLcLtr, PnUcLtr, PnLcRm, PnUcRm, ListId, LevelNfc,
    // pictures
    PngBlip, JpegBlip, MetafileBlip, BitmapBlip, PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY,
    // text
    Par, Line, Tab, Cell, Char,
};

struct Keyword {
    Word word = Word::Unknown;
    char16_t ch = 0;  // the character of Word::Char
};

Keyword lookupKeyword(std::string_view name);

// 0 to 15, or -1 for a character that is no hex digit.
int hexDigitValue(char c);

}  // namespace lodrix::rtf
