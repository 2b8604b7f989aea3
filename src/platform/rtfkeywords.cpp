/*
 * Maps RTF control-word names to a Word tag, plus the character a symbol word inserts, and reads
 * single hex digits. All the name lists are merged into one hash table that is built on the first
 * lookup and only read afterwards. Several spellings share one Word, for example "lin" and "li",
 * every underline variant becomes Ul, and the skipped-group and container names become SkipGroup
 * and Container. A name missing from the table gives a Keyword holding Word::Unknown.
 */
#include "platform/rtfkeywords.h"

#include <string>
#include <unordered_map>

namespace lodrix::rtf {

namespace {

using Table = std::unordered_map<std::string_view, Keyword>;

// Groups whose text is never shown, whether or not a writer marked them
// with "\*": document information, headers and footers, notes, field
// instructions, the fallback texts of numbered paragraphs, the stand-ins
// of pictures and embedded objects, and tables of what we do not use.
constexpr std::string_view kSkippedGroups[] = {
    "stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf",
    "footnote", "annotation", "atnid", "atnauthor", "atndate", "atnref", "atntime", "atnicn", "atrfstart",
    "atrfend", "bkmkstart", "bkmkend", "fldinst", "pntext", "listtext", "nonshppict", "objdata", "objclass",
    "objname", "objalias", "objsect", "objitem", "objtopic", "xe", "tc", "txe", "rxe", "template", "filetbl",
    "revtbl", "rsidtbl", "pgdsctbl", "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl",
    "mmathPr", "generator", "shpinst", "do", "pnseclvl", "fontemb", "fontfile", "falt", "panose", "background",
    "listname", "listpicture", "levelnumbers", "title", "subject", "author", "operator", "keywords", "comment",
    "doccomm", "company", "manager", "category", "creatim", "revtim", "printim", "buptim", "hlinkbase",
    "userprops", "docvar", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "private", "formfield",
    "datafield", "blipuid", "picprop"};

// Groups that only hold other groups or text to show: a field around its
// result, an object or a drawn shape around its picture.
constexpr std::string_view kContainers[] = {"field", "fldrslt", "object", "result", "shp", "shppict", "shprslt"};

// Every underline variant collapses into Word::Ul, so the kind of underline is not kept, only that
// text is underlined.
constexpr std::string_view kUnderlines[] = {"ul",       "uld",         "uldash",  "uldashd",  "uldashdd", "uldb",
                                            "ulhwave",  "ulldash",     "ulth",    "ulthd",    "ulthdash", "ulthdashd",
                                            "ulthdashdd", "ulthldash", "ululdbwave", "ulw",   "ulwave"};

// One row of kWords; ch is set only on Word::Char rows, where it is the UTF-16 character the word
// inserts, e.g. "emdash" gives 0x2014.
struct Entry {
    std::string_view name;
    Word word;
    char16_t ch = 0;
};

// Aliases share one Word: "qd" reads as justified, "lin" and "rin" as "li" and "ri", "pnlvl" as
// "pnlvlbody", and section, page and row ends all end a paragraph like "par", while cell ends
// become tabs.
constexpr Entry kWords[] = {
    {"ansi", Word::Ansi}, {"mac", Word::Mac}, {"pc", Word::Pc}, {"pca", Word::Pca}, {"ansicpg", Word::AnsiCpg},
    {"deff", Word::Deff}, {"uc", Word::Uc}, {"u", Word::U}, {"bin", Word::Bin},
    {"fonttbl", Word::FontTable}, {"colortbl", Word::ColorTable}, {"pict", Word::Picture},
    {"listtable", Word::ListTable}, {"list", Word::List}, {"listlevel", Word::ListLevel},
    {"leveltext", Word::LevelText}, {"listoverridetable", Word::ListOverrideTable},
    {"listoverride", Word::ListOverride}, {"pn", Word::Pn}, {"pntxtb", Word::PnTextBefore},
    {"pntxta", Word::PnTextAfter},
    {"f", Word::F}, {"fcharset", Word::FCharset}, {"cpg", Word::Cpg}, {"red", Word::Red}, {"green", Word::Green},
    {"blue", Word::Blue},
    {"plain", Word::Plain}, {"b", Word::B}, {"i", Word::I}, {"ulnone", Word::UlNone}, {"strike", Word::Strike},
    {"super", Word::Super}, {"sub", Word::Sub}, {"nosupersub", Word::NoSuperSub}, {"fs", Word::Fs},
    {"cf", Word::Cf},
    {"pard", Word::Pard}, {"ql", Word::Ql}, {"qr", Word::Qr}, {"qc", Word::Qc}, {"qj", Word::Qj}, {"qd", Word::Qj},
    {"li", Word::Li}, {"lin", Word::Li}, {"ri", Word::Ri}, {"rin", Word::Ri}, {"fi", Word::Fi}, {"sb", Word::Sb},
    {"sa", Word::Sa}, {"sl", Word::Sl}, {"slmult", Word::SlMult}, {"ls", Word::Ls}, {"ilvl", Word::Ilvl},
    {"pnlvlblt", Word::PnLvlBlt}, {"pnlvlbody", Word::PnLvlBody}, {"pnlvl", Word::PnLvlBody},
    {"pnlvlcont", Word::PnLvlCont}, {"pndec", Word::PnDec}, {"pnlcltr", Word::PnLcLtr},
    {"pnucltr", Word::PnUcLtr}, {"pnlcrm", Word::PnLcRm}, {"pnucrm", Word::PnUcRm}, {"listid", Word::ListId},
    {"levelnfc", Word::LevelNfc}, {"levelnfcn", Word::LevelNfc},
    {"pngblip", Word::PngBlip}, {"jpegblip", Word::JpegBlip}, {"wmetafile", Word::MetafileBlip},
    {"emfblip", Word::MetafileBlip}, {"macpict", Word::MetafileBlip}, {"pmmetafile", Word::MetafileBlip},
    {"dibitmap", Word::BitmapBlip}, {"wbitmap", Word::BitmapBlip}, {"picw", Word::PicW}, {"pich", Word::PicH},
    {"picwgoal", Word::PicWGoal}, {"pichgoal", Word::PicHGoal}, {"picscalex", Word::PicScaleX},
    {"picscaley", Word::PicScaleY},
    {"par", Word::Par}, {"sect", Word::Par}, {"page", Word::Par}, {"row", Word::Par}, {"nestrow", Word::Par},
    {"line", Word::Line}, {"tab", Word::Tab}, {"cell", Word::Cell}, {"nestcell", Word::Cell},
    {"emdash", Word::Char, 0x2014}, {"endash", Word::Char, 0x2013}, {"emspace", Word::Char, 0x2003},
    {"enspace", Word::Char, 0x2002}, {"qmspace", Word::Char, 0x2005}, {"bullet", Word::Char, 0x2022},
    {"lquote", Word::Char, 0x2018}, {"rquote", Word::Char, 0x2019}, {"ldblquote", Word::Char, 0x201C},
    {"rdblquote", Word::Char, 0x201D}, {"zwj", Word::Char, 0x200D}, {"zwnj", Word::Char, 0x200C},
    {"ltrmark", Word::Char, 0x200E}, {"rtlmark", Word::Char, 0x200F},
};

// emplace keeps the first entry for a name, so if a name appeared in two lists the earlier loop
// would win: kWords, then underlines, then skipped groups, then containers. The string_view keys
// point into the literals above, which live for the whole program.
Table buildTable()
{
    Table table;
    for (const Entry& e : kWords)
        table.emplace(e.name, Keyword{e.word, e.ch});
    for (std::string_view name : kUnderlines)
        table.emplace(name, Keyword{Word::Ul});
    for (std::string_view name : kSkippedGroups)
        table.emplace(name, Keyword{Word::SkipGroup});
    for (std::string_view name : kContainers)
        table.emplace(name, Keyword{Word::Container});
    return table;
}

}  // namespace

Keyword lookupKeyword(std::string_view name)
{
    // A function-local static is initialised once, even with concurrent first calls, and every
    // later call only reads it.
    static const Table table = buildTable();
    const auto it = table.find(name);
    // An unknown name gives Word::Unknown with ch 0; the reader skips the group when a "\*" came
    // before it and otherwise ignores the word.
    return it == table.end() ? Keyword{} : it->second;
}

int hexDigitValue(char c)
{
    // Both cases of a to f are accepted, so "\'E9" and "\'e9" give the same byte; 'c' gives 12.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 lets callers stop at, or step over, non-digits such as spaces and line ends between
    // picture digits.
    return -1;
}

}  // namespace lodrix::rtf
