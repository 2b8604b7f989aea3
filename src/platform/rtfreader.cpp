/*
 * Reads RTF bytes into a QTextDocument through a cursor, either replacing the whole document or
 * inserting at the cursor. A one-pass Parser walks the bytes with a stack of Group states, each
 * copied from its parent on "{" and dropped on "}", and each group's destination decides where its
 * text goes: the body, the font or colour table, a picture, the list table or numbering text. Text
 * bytes wait in pending_ until a brace or control word, are decoded in the current font's code
 * page, and gather in run_ while the character state is unchanged, reaching the cursor as one
 * insertion. A paragraph mark formats the current block, attaches it to a list and opens the next
 * block.
 */
#include "platform/rtfreader.h"

#include "platform/codec.h"
#include "platform/rtfcharstate.h"
#include "platform/rtfcodepage.h"
#include "platform/rtfkeywords.h"
#include "platform/rtflisttable.h"
#include "platform/rtfpicture.h"

#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace lodrix {

namespace {

using rtf::CharState;
using rtf::Word;
using rtf::kTwipsPerPixel;

// Groups nested deeper than this are not pushed; they are only counted in overflow_ so their
// closing braces still balance.
constexpr std::size_t kMaxDepth = 256;
// Decoded pixels of all the pictures of one document.
constexpr qint64 kPictureBudget = 512LL * 1024 * 1024;
// Indents, margins and spacings in twips are clamped to plus or minus this value.
constexpr int kMaxTwips = 31680;  // 22 inches: wider than any page
// A longer name is not looked up at all and reads as unknown.
constexpr int kMaxKeywordLength = 32;
// Only the first ten digits count; later ones are consumed but ignored, and the value is then
// clamped to the int range.
constexpr int kMaxParameterDigits = 10;
// Caps the characters kept for a list level's text and for numbering texts.
constexpr qsizetype kMaxSmallText = 256;

// What the text of a group is for.
enum class Dest : unsigned char {
    Text, Skip, FontTable, ColorTable, Picture, ListTable, List, ListLevel, LevelText, OverrideTable, Override,
    Pn, PnBefore, PnAfter,
};

enum class PnKind : unsigned char { None, Bullet, Number };

// The older rich-edit numbering of a paragraph: whether it is bulleted or numbered, the number
// style, and the text before and after each number.
struct PnProps {
    PnKind kind = PnKind::None;
    QTextListFormat::Style style = QTextListFormat::ListDecimal;
    QString before;
    QString after;
};

// Paragraph properties as read; margins and spacings are kept in twips and converted to pixels
// only when a paragraph ends.
struct ParaProps {
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0;  // twips
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    int spacing = 0;  // \sl
    bool spacingMultiple = false;
    PnProps pn;
    int listOverride = 0;  // \ls
    int listLevel = 0;  // \ilvl
};

// The whole Group is copied into each child, so formatting set inside braces is undone when they
// close.
struct Group {
    Dest dest = Dest::Text;
    bool ownsDest = false;  // the destination was set in this group, not inherited
    bool starred = false;  // "\*" seen, the next control word names a destination
    int unicodeSkip = 1;  // \uc
    CharState chars;
    ParaProps para;
};

struct FontEntry {
    QString name;
    int codePage = 0;  // 0: the document's
};

int clampInt(int value, int low, int high)
{
    return std::clamp(value, low, high);
}

// Shared by every parser so image resource names stay distinct even when RTF is pasted into a
// document that already holds pictures from an earlier read; atomic so parsers on different
// threads draw different numbers.
std::atomic<quint64> pictureSerial{0};

class Parser {
public:
    Parser(QTextCursor* cursor, bool wholeDocument)
        : cursor_(cursor), document_(cursor->document()), wholeDocument_(wholeDocument)
    {
    }

    // Anything before the first "{" is skipped, and the loop stops once the outermost group
    // closes, so bytes after it are ignored.
    void parse(const QByteArray& data)
    {
        p_ = data.constData();
        end_ = p_ + data.size();
        while (p_ < end_ && *p_ != '{')
            ++p_;
        while (p_ < end_ && !done_) {
            switch (*p_) {
            case '{':
                ++p_;
                openGroup();
                break;
            case '}':
                ++p_;
                closeGroup();
                break;
            case '\\':
                ++p_;
                controlSequence();
                break;
            default:
                textBytes();
                break;
            }
        }
        if (!done_ && !stack_.empty())  // the closing brace is missing
            finish(stack_.back());
    }

private:
    Group& top() { return stack_.back(); }

    // --- groups -------------------------------------------------------

    void openGroup()
    {
        skip_ = 0;
        flushBytes();
        if (stack_.empty()) {
            stack_.emplace_back();
            return;
        }
        if (stack_.size() >= kMaxDepth) {
            ++overflow_;
            return;
        }
        // The child inherits destination and formatting but not ownership of the destination or a
        // pending "\*", so only the group that set a destination completes it in endDestination().
        Group group = stack_.back();
        group.ownsDest = false;
        group.starred = false;
        stack_.push_back(std::move(group));
    }

    void closeGroup()
    {
        skip_ = 0;
        flushBytes();
        // While groups overflow, a "}" only cancels an uncounted "{", and the group on top stays
        // as it is.
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        if (stack_.empty())
            return;
        Group closed = std::move(stack_.back());
        stack_.pop_back();
        if (stack_.empty()) {
            // Closing the outermost group finishes the document: the last run and paragraph are
            // written and parsing stops.
            finish(closed);
            done_ = true;
            return;
        }
        endDestination(closed);
    }

    void setDest(Dest dest)
    {
        // Each destination starts its collector empty, so a picture, list, level, override or
        // numbering never keeps data from the one before.
        top().dest = dest;
        top().ownsDest = true;
        switch (dest) {
        case Dest::Picture: picture_ = {}; break;
        case Dest::List: listTable_.beginList(); break;
        case Dest::ListLevel: listTable_.beginLevel(); break;
        case Dest::Override: listTable_.beginOverride(); break;
        case Dest::Pn: top().para.pn = {}; break;
        case Dest::LevelText:
        case Dest::PnBefore:
        case Dest::PnAfter: smallText_.clear(); break;
        default: break;
        }
    }

    void endDestination(const Group& closed)
    {
        // Each font entry is a child group that inherits the FontTable destination without owning
        // it, so this runs before the ownership check and commits the entry when its group closes.
        if (closed.dest == Dest::FontTable) {
            commitFont();  // an entry may end with its group instead of ";"
            return;
        }
        if (!closed.ownsDest)
            return;
        switch (closed.dest) {
        case Dest::Picture: insertPicture(); break;
        case Dest::LevelText: listTable_.setLevelText(smallText_); break;
        case Dest::ListLevel: listTable_.endLevel(); break;
        case Dest::List: listTable_.endList(); break;
        case Dest::Override: listTable_.endOverride(); break;
        // The numbering group's properties go to the parent group, which is the paragraph the
        // "\pn" group sits in.
        case Dest::Pn: top().para.pn = closed.para.pn; break;
        // The parent here is the "\pn" group, so the text travels up with its numbering when that
        // group closes.
        case Dest::PnBefore: top().para.pn.before = smallText_; break;
        case Dest::PnAfter: top().para.pn.after = smallText_; break;
        default: break;
        }
    }

    // --- text ---------------------------------------------------------

    static bool isSpecial(char c)
    {
        // Tab counts as text; every other byte below 0x20, CR and LF among them, ends a stretch of
        // text and is dropped.
        return c == '\\' || c == '{' || c == '}' || (static_cast<unsigned char>(c) < 0x20 && c != '\t');
    }

    void textBytes()
    {
        if (isSpecial(*p_)) {  // line ends and other control characters mean nothing in RTF
            ++p_;
            return;
        }
        if (skip_ > 0) {
            --skip_;
            ++p_;
            return;
        }
        const char* start = p_;
        // Takes the longest stretch of ordinary bytes at once, so text reaches pending_ in few
        // appends.
        while (p_ < end_ && !isSpecial(*p_))
            ++p_;
        literalText(start, p_ - start);
    }

    void literalText(const char* text, qsizetype size)
    {
        switch (top().dest) {
        // Picture text is hex digits; in the colour table only ";" counts, ending an entry, so
        // ";\red255\green0\blue0;" gives an invalid first colour and then red.
        case Dest::Picture: picture_.addHex(text, size); return;
        case Dest::ColorTable:
            for (qsizetype i = 0; i < size; ++i)
                if (text[i] == ';')
                    commitColor();
            return;
        case Dest::FontTable:
            for (qsizetype i = 0; i < size; ++i) {
                if (text[i] == ';') {
                    // The name's bytes before ";" are decoded first, in the code page being
                    // declared for that font, so the name is complete when the entry is committed.
                    flushBytes();
                    commitFont();
                } else {
                    pending_.append(text[i]);
                }
            }
            return;
        default:
            // In skipped groups and in the structure of tables the text is dropped.
            if (holdsText(top().dest))
                pending_.append(text, size);
            return;
        }
    }

    // Whether the text of a group is kept: skipped groups and the
    // structure of tables hold none worth decoding.
    static bool holdsText(Dest dest)
    {
        switch (dest) {
        case Dest::Text:
        case Dest::FontTable:
        case Dest::LevelText:
        case Dest::PnBefore:
        case Dest::PnAfter: return true;
        default: return false;
        }
    }

    int currentCodePage() const
    {
        int cp = 0;
        // Inside the font table the entry's own declared code page decodes its name; elsewhere the
        // current font's. 0 from either falls back to the document's code page, which is 1252
        // unless the header changes it.
        if (stack_.back().dest == Dest::FontTable) {
            cp = fontCodePage_;
        } else {
            const FontEntry* font = fontEntry(stack_.back().chars.font);
            cp = font ? font->codePage : 0;
        }
        return cp ? cp : codePage_;
    }

    // Must run before anything that changes the group, font or destination the bytes were written
    // under, because decoding reads the current top group.
    void flushBytes()
    {
        if (pending_.isEmpty())
            return;
        const QString text = decoder_.decode(pending_, currentCodePage());
        pending_.clear();
        appendText(text);
    }

    void appendText(const QString& text)
    {
        switch (top().dest) {
        case Dest::Text:
            // A change of character state closes the current run, and the new text starts a run
            // with the new state.
            if (top().chars != runChars_) {
                flushRun();
                runChars_ = top().chars;
            }
            run_ += text;
            return;
        case Dest::FontTable: fontName_ += text; return;
        case Dest::LevelText:
        case Dest::PnBefore:
        case Dest::PnAfter:
            // Appends stop once 256 characters are held; the append that crosses the limit is kept
            // whole.
            if (smallText_.size() < kMaxSmallText)
                smallText_ += text;
            return;
        default: return;
        }
    }

    void appendChar(char16_t ch) { appendText(QString(QChar(ch))); }

    // Soft hyphens, tabs and line breaks are kept only in the body; elsewhere they are dropped.
    void appendBodyChar(char16_t ch)
    {
        if (top().dest == Dest::Text)
            appendChar(ch);
    }

    void flushRun()
    {
        if (run_.isEmpty())
            return;
        // The QTextCharFormat is rebuilt only when the run's state differs from the state it was
        // last built for.
        if (!(formatChars_ && *formatChars_ == runChars_)) {
            format_ = charFormat(runChars_);
            formatChars_ = runChars_;
        }
        cursor_->insertText(run_, format_);
        run_.clear();
    }

    // --- control words and symbols -----------------------------------

    void controlSequence()
    {
        // A backslash at the very end of the input is ignored.
        if (p_ >= end_)
            return;
        const char c = *p_;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            controlWord();
            return;
        }
        ++p_;
        // A control symbol counts as one fallback character; "\'xx" also consumes its hex digits
        // so they are not read as text.
        if (skip_ > 0) {
            --skip_;
            if (c == '\'')
                hexByte();
            return;
        }
        switch (c) {
        case '\'': {
            // Control characters are text only in a list level's text,
            // where \'00 to \'08 stand for the level numbers.
            const int byte = hexByte();
            const Dest dest = top().dest;
            // In body text "\'0d" is dropped, while in a list level's text "\'01" is kept as the
            // place of the level 2 number.
            const bool control = byte < 0x20 && byte != '\t' && dest != Dest::LevelText;
            if (byte >= 0 && !control && holdsText(dest))
                pending_.append(char(byte));
            break;
        }
        case '\\':
        case '{':
        // Escaped braces and backslashes are literal text of whatever destination is current.
        case '}': literalText(&c, 1); break;
        case '~': flushBytes(); appendChar(0x00A0); break;
        case '-': flushBytes(); appendBodyChar(0x00AD); break;
        case '_': flushBytes(); appendChar(0x2011); break;
        case '*': top().starred = true; break;
        case '\r':
        // A backslash before a line end is a paragraph mark.
        case '\n': flushBytes(); paragraph(); break;
        case '\t': flushBytes(); appendBodyChar(u'\t'); break;
        default: break;
        }
    }

    int hexByte()
    {
        int value = 0;
        int digits = 0;
        // At most two digits: "\'4" before a non-digit gives 4, and "\'" with no digit gives -1,
        // which the caller drops.
        for (int v; digits < 2 && p_ < end_ && (v = rtf::hexDigitValue(*p_)) >= 0; ++p_, ++digits)
            value = value * 16 + v;
        return digits ? value : -1;
    }

    void controlWord()
    {
        const char* name = p_;
        while (p_ < end_ && ((*p_ >= 'a' && *p_ <= 'z') || (*p_ >= 'A' && *p_ <= 'Z')))
            ++p_;
        const qsizetype nameLength = p_ - name;
        bool hasParam = false;
        bool negative = false;
        long long value = 0;
        // A minus counts only when a digit follows it, so "\li-" has no parameter.
        if (p_ + 1 < end_ && *p_ == '-' && p_[1] >= '0' && p_[1] <= '9') {
            negative = true;
            ++p_;
        }
        int digits = 0;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
            if (digits++ < kMaxParameterDigits)
                value = value * 10 + (*p_ - '0');
            ++p_;
            hasParam = true;
        }
        // One space after a control word is its delimiter and is consumed; any other delimiter is
        // left for the main loop.
        if (p_ < end_ && *p_ == ' ')
            ++p_;
        // "\fs99999999999" keeps ten digits, 9999999999, which is then clamped to INT_MAX.
        const int param = int(std::clamp(negative ? -value : value, (long long)INT_MIN, (long long)INT_MAX));
        const rtf::Keyword keyword = nameLength <= kMaxKeywordLength
                                         ? rtf::lookupKeyword(std::string_view(name, std::size_t(nameLength)))
                                         : rtf::Keyword{};
        // \bin is handled before the skip check because its bytes must be stepped over in any
        // case; otherwise they would be parsed as RTF.
        if (keyword.word == Word::Bin) {
            binary(hasParam ? param : 0);
            return;
        }
        if (skip_ > 0) {
            --skip_;
            return;
        }
        flushBytes();
        const bool starred = top().starred;
        top().starred = false;
        // In a skipped group every word is ignored, destination words too, so the groups nested
        // inside inherit Skip.
        if (top().dest == Dest::Skip)
            return;
        if (destination(keyword.word))
            return;
        // A "\*" before a known word that names no destination, such as "\*\b", also skips the
        // group.
        if (starred) {  // a destination we do not know
            setDest(Dest::Skip);
            return;
        }
        apply(keyword, hasParam, param);
    }

    void binary(int size)
    {
        // The count is clamped to what is left, so a too large \bin consumes the rest of the input
        // and a negative one nothing.
        const qsizetype n = std::clamp<qsizetype>(size, 0, end_ - p_);
        if (skip_ > 0)
            --skip_;
        else if (top().dest == Dest::Picture)
            picture_.addBinary(p_, n);
        p_ += n;
    }

    // A control word that names a destination: true when it was one.
    bool destination(Word word)
    {
        const Dest dest = top().dest;
        // A destination word under the wrong parent, such as "\listlevel" outside a list, makes
        // the group a skipped one instead of reading its contents into the wrong table.
        auto enter = [&](Dest from, Dest to) {
            if (dest == from)
                setDest(to);
            else
                setDest(Dest::Skip);
            return true;
        };
        switch (word) {
        case Word::SkipGroup: setDest(Dest::Skip); return true;
        // Containers set no destination, so a field result or shape picture flows into the
        // parent's destination as usual.
        case Word::Container: return true;
        case Word::FontTable: return enter(Dest::Text, Dest::FontTable);
        case Word::ColorTable: return enter(Dest::Text, Dest::ColorTable);
        case Word::Picture: return enter(Dest::Text, Dest::Picture);
        case Word::ListTable: return enter(Dest::Text, Dest::ListTable);
        case Word::ListOverrideTable: return enter(Dest::Text, Dest::OverrideTable);
        case Word::Pn: return enter(Dest::Text, Dest::Pn);
        case Word::List: return enter(Dest::ListTable, Dest::List);
        case Word::ListLevel: return enter(Dest::List, Dest::ListLevel);
        case Word::LevelText: return enter(Dest::ListLevel, Dest::LevelText);
        case Word::ListOverride: return enter(Dest::OverrideTable, Dest::Override);
        case Word::PnTextBefore: return enter(Dest::Pn, Dest::PnBefore);
        case Word::PnTextAfter: return enter(Dest::Pn, Dest::PnAfter);
        default: return false;
        }
    }

    void apply(const rtf::Keyword& keyword, bool hasParam, int param)
    {
        Group& g = top();
        CharState& c = g.chars;
        ParaProps& para = g.para;
        // A toggle without a parameter, or with a nonzero one, turns on; "\b0" turns off.
        const bool on = !hasParam || param != 0;
        const int twips = clampInt(param, -kMaxTwips, kMaxTwips);
        switch (keyword.word) {
        case Word::Ansi: codePage_ = 1252; break;
        case Word::Mac: codePage_ = 10000; break;
        case Word::Pc: codePage_ = 437; break;
        case Word::Pca: codePage_ = 850; break;
        case Word::AnsiCpg:
            // A zero or negative \ansicpg leaves the current code page.
            if (param > 0)
                codePage_ = clampInt(param, 1, 65535);
            break;
        case Word::Deff: defaultFont_ = param; break;
        case Word::Uc: g.unicodeSkip = clampInt(param, 0, 8); break;
        case Word::U: unicode(param); break;
        case Word::F:
            if (g.dest == Dest::FontTable) {
                // In the font table \f starts a new entry, so the previous one is committed first
                // with its own code page.
                commitFont();
                fontNumber_ = param;
                fontCodePage_ = 0;
            } else {
                c.font = param;
            }
            break;
        case Word::FCharset:
            // \fcharset applies only while no code page is set for the entry, so a nonzero \cpg
            // wins in either order.
            if (g.dest == Dest::FontTable && fontCodePage_ == 0)
                fontCodePage_ = rtf::charsetCodePage(param);
            break;
        case Word::Cpg:
            if (g.dest == Dest::FontTable)
                fontCodePage_ = clampInt(param, 0, 65535);
            break;
        case Word::Red: color_.setRed(clampInt(param, 0, 255)); colorGiven_ = true; break;
        case Word::Green: color_.setGreen(clampInt(param, 0, 255)); colorGiven_ = true; break;
        case Word::Blue: color_.setBlue(clampInt(param, 0, 255)); colorGiven_ = true; break;
        case Word::Plain: c = CharState{}; break;
        case Word::B: c.bold = on; break;
        case Word::I: c.italic = on; break;
        case Word::Ul: c.underline = on; break;
        case Word::UlNone: c.underline = false; break;
        case Word::Strike: c.strike = on; break;
        case Word::Super: c.vertical = QTextCharFormat::AlignSuperScript; break;
        case Word::Sub: c.vertical = QTextCharFormat::AlignSubScript; break;
        case Word::NoSuperSub: c.vertical = QTextCharFormat::AlignNormal; break;
        // An \fs without a positive value resets to 24 half-points, 12 point.
        case Word::Fs: c.halfPoints = param > 0 ? clampInt(param, 2, 3276) : 24; break;
        // \cf0 and negative values give 0, which charFormat() leaves as the default colour.
        case Word::Cf: c.color = std::max(param, 0); break;
        case Word::Pard: para = ParaProps{}; break;
        case Word::Ql: para.align = Qt::AlignLeft; break;
        case Word::Qr: para.align = Qt::AlignRight; break;
        case Word::Qc: para.align = Qt::AlignHCenter; break;
        case Word::Qj: para.align = Qt::AlignJustify; break;
        case Word::Li:
            // \li and \fi are taken only in body groups, so those inside list definitions do not
            // change a paragraph.
            if (g.dest == Dest::Text)
                para.left = twips;
            break;
        case Word::Ri: para.right = twips; break;
        case Word::Fi:
            if (g.dest == Dest::Text)
                para.first = twips;
            break;
        case Word::Sb: para.before = std::max(twips, 0); break;
        case Word::Sa: para.after = std::max(twips, 0); break;
        case Word::Sl: para.spacing = twips; break;
        case Word::SlMult: para.spacingMultiple = on; break;
        case Word::Ls:
            // Inside an override \ls gives its number; in a paragraph it chooses the override.
            if (g.dest == Dest::Override)
                listTable_.setOverrideNumber(param);
            else
                para.listOverride = std::max(param, 0);
            break;
        case Word::Ilvl: para.listLevel = clampInt(param, 0, rtf::ListTable::kMaxLevels - 1); break;
        case Word::ListId:
            // Inside an override \listid names the list it refers to; elsewhere it identifies the
            // list being defined.
            if (g.dest == Dest::Override)
                listTable_.setOverrideList(param);
            else
                listTable_.setListId(param);
            break;
        case Word::LevelNfc: listTable_.setLevelNumbering(param); break;
        case Word::PnLvlBlt: para.pn.kind = PnKind::Bullet; break;
        case Word::PnLvlBody: para.pn.kind = PnKind::Number; break;
        case Word::PnLvlCont: para.pn.kind = PnKind::None; break;
        case Word::PnDec: para.pn.style = QTextListFormat::ListDecimal; break;
        case Word::PnLcLtr: para.pn.style = QTextListFormat::ListLowerAlpha; break;
        case Word::PnUcLtr: para.pn.style = QTextListFormat::ListUpperAlpha; break;
        case Word::PnLcRm: para.pn.style = QTextListFormat::ListLowerRoman; break;
        case Word::PnUcRm: para.pn.style = QTextListFormat::ListUpperRoman; break;
        case Word::PngBlip: picture_.kind = rtf::PictureKind::Png; break;
        case Word::JpegBlip: picture_.kind = rtf::PictureKind::Jpeg; break;
        case Word::MetafileBlip: picture_.kind = rtf::PictureKind::Metafile; break;
        case Word::BitmapBlip: picture_.kind = rtf::PictureKind::Bitmap; break;
        case Word::PicW: picture_.width = clampInt(param, 0, 1000000); break;
        case Word::PicH: picture_.height = clampInt(param, 0, 1000000); break;
        case Word::PicWGoal: picture_.goalWidth = clampInt(param, 0, 1000000); break;
        case Word::PicHGoal: picture_.goalHeight = clampInt(param, 0, 1000000); break;
        // A scale of 0 or below means unscaled; others are clamped to 1 to 1000 per cent.
        case Word::PicScaleX: picture_.scaleX = param > 0 ? clampInt(param, 1, 1000) : 100; break;
        case Word::PicScaleY: picture_.scaleY = param > 0 ? clampInt(param, 1, 1000) : 100; break;
        case Word::Par: paragraph(); break;
        case Word::Line: appendBodyChar(QChar::LineSeparator); break;
        case Word::Tab:
        case Word::Cell: appendBodyChar(u'\t'); break;
        case Word::Char: appendChar(keyword.ch); break;
        default: break;
        }
    }

    void unicode(int param)
    {
        const int code = param < 0 ? param + 65536 : param;
        if (code > 0 && code <= 0xFFFF && (code >= 0x20 || code == '\t'))
            appendChar(char16_t(code));
        skip_ = top().unicodeSkip;
    }

    // --- tables -------------------------------------------------------

    void commitFont()
    {
        // Names are trimmed; an entry with an empty name is not stored, so any earlier entry for
        // that number stays.
        const QString name = fontName_.trimmed();
        if (!name.isEmpty())
            fonts_[fontNumber_] = FontEntry{name, fontCodePage_};
        fontName_.clear();
    }

    void commitColor()
    {
        // An entry with no \red, \green or \blue becomes an invalid QColor, which charFormat()
        // does not apply.
        colors_.push_back(colorGiven_ ? color_ : QColor());
        color_ = QColor(0, 0, 0);
        colorGiven_ = false;
    }

    const FontEntry* fontEntry(int font) const
    {
        // A negative font number goes straight to the \deff font, and an unknown one falls back to
        // it; nullptr when neither exists.
        auto it = fonts_.find(font < 0 ? defaultFont_ : font);
        if (it == fonts_.end() && font >= 0)
            it = fonts_.find(defaultFont_);
        return it == fonts_.end() ? nullptr : &it->second;
    }

    QTextCharFormat charFormat(const CharState& c) const
    {
        QTextCharFormat format;
        if (const FontEntry* font = fontEntry(c.font))
            format.setFontFamilies(QStringList{font->name});
        // Half-points to points: the default 24 gives 12.
        format.setFontPointSize(c.halfPoints / 2.0);
        if (c.bold)
            format.setFontWeight(QFont::Bold);
        if (c.italic)
            format.setFontItalic(true);
        if (c.underline)
            format.setFontUnderline(true);
        if (c.strike)
            format.setFontStrikeOut(true);
        if (c.vertical != QTextCharFormat::AlignNormal)
            format.setVerticalAlignment(c.vertical);
        // Entry 0 never sets a colour, nor does an index past the table or an invalid entry.
        if (c.color > 0 && std::size_t(c.color) < colors_.size() && colors_[std::size_t(c.color)].isValid())
            format.setForeground(colors_[std::size_t(c.color)]);
        return format;
    }

    // --- paragraphs ---------------------------------------------------

    void paragraph()
    {
        // Paragraph marks in any destination other than the body are ignored.
        if (top().dest == Dest::Text)
            endParagraph(top().para, top().chars, false);
    }

    void finish(const Group& last)
    {
        // From closeGroup() the stack is already empty and pending_ was flushed before the pop;
        // flushBytes() needs a top group.
        if (!stack_.empty())
            flushBytes();
        flushRun();
        // Only a whole-document read formats the last paragraph; an insertion leaves the block it
        // ends in with its own format.
        if (wholeDocument_)
            endParagraph(last.para, last.chars, true);
    }

    void endParagraph(const ParaProps& p, const CharState& chars, bool last)
    {
        flushRun();
        QTextBlockFormat block;
        block.setAlignment(p.align);
        const std::optional<QTextListFormat> list = listFormat(p);
        // List paragraphs take their indent from the list format, so left margin and first-line
        // indent are left out.
        if (!list) {
            if (p.left)
                block.setLeftMargin(p.left / kTwipsPerPixel);
            if (p.first)
                block.setTextIndent(p.first / kTwipsPerPixel);
        }
        if (p.right)
            block.setRightMargin(p.right / kTwipsPerPixel);
        if (p.before)
            block.setTopMargin(p.before / kTwipsPerPixel);
        if (p.after)
            block.setBottomMargin(p.after / kTwipsPerPixel);
        setSpacing(&block, p);
        // setBlockFormat replaces the whole block format, so anything not set above is cleared.
        cursor_->setBlockFormat(block);
        if (cursor_->block().length() <= 1)  // an empty line keeps its height
            cursor_->setBlockCharFormat(charFormat(chars));
        // A document's last paragraph mark makes no list item of its own.
        const bool emptyLast = last && cursor_->block().length() <= 1;
        // Any paragraph that joins no list closes the run of older-style numbered paragraphs.
        if (list && !emptyLast)
            joinList(p, *list);
        else
            pnListOpen_ = false;
        // The next block starts with empty formats, so nothing carries over from this paragraph.
        if (!last)
            cursor_->insertBlock(QTextBlockFormat(), QTextCharFormat());
    }

    static void setSpacing(QTextBlockFormat* block, const ParaProps& p)
    {
        if (p.spacing == 0)
            return;
        // With \slmult the value is in 240ths of a line, so \sl360 gives 150 %; otherwise a
        // positive value is a minimum height and a negative one an exact height.
        if (p.spacingMultiple)
            block->setLineHeight(std::abs(p.spacing) * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (p.spacing > 0)
            block->setLineHeight(p.spacing / kTwipsPerPixel, QTextBlockFormat::MinimumHeight);
        else
            block->setLineHeight(-p.spacing / kTwipsPerPixel, QTextBlockFormat::FixedHeight);
    }

    std::optional<QTextListFormat> listFormat(const ParaProps& p) const
    {
        QTextListFormat format;
        if (p.listOverride > 0) {
            const rtf::ListLevel level = listTable_.level(p.listOverride, p.listLevel);
            // An undefined style, from \levelnfc 255, makes the paragraph no list item at all.
            if (level.style == QTextListFormat::ListStyleUndefined)
                return std::nullopt;
            format.setStyle(level.style);
            format.setNumberPrefix(level.prefix);
            format.setNumberSuffix(level.suffix);
        } else if (p.pn.kind == PnKind::Bullet) {
            format.setStyle(QTextListFormat::ListDisc);
        } else if (p.pn.kind == PnKind::Number) {
            format.setStyle(p.pn.style);
            format.setNumberPrefix(p.pn.before);
            format.setNumberSuffix(p.pn.after);
        } else {
            return std::nullopt;
        }
        // The list indent is the left margin in indent steps: with an indentWidth of 40 pixels a
        // step is 600 twips, so \li1440 gives round(2.4) = 2; without \li it is the level plus
        // one, and always within 1 to 9.
        const double indentTwips = std::max(1.0, document_->indentWidth() * kTwipsPerPixel);
        const int indent = p.left > 0 ? int(std::lround(p.left / indentTwips)) : p.listLevel + 1;
        format.setIndent(clampInt(indent, 1, rtf::ListTable::kMaxLevels));
        return format;
    }

    static bool sameList(const QTextListFormat& a, const QTextListFormat& b)
    {
        // Two formats count as one list only when style, indent, prefix and suffix all match.
        return a.style() == b.style() && a.indent() == b.indent() && a.numberPrefix() == b.numberPrefix()
               && a.numberSuffix() == b.numberSuffix();
    }

    // Paragraphs of one list override form one list, whatever stands
    // between them; paragraphs numbered the older way form one list while
    // they follow each other with the same numbering.
    void joinList(const ParaProps& p, const QTextListFormat& format)
    {
        if (p.listOverride > 0) {
            // Each override and level gets its own QTextList; the QPointer turns null if that list
            // is removed from the document, and a new one is then created.
            QPointer<QTextList>& list = overrideLists_[{p.listOverride, p.listLevel}];
            if (list)
                list->add(cursor_->block());
            else
                list = cursor_->createList(format);
            pnListOpen_ = false;
            return;
        }
        // An older-style numbered paragraph joins the open list only if it directly follows one
        // with the same format; otherwise it starts a new list.
        if (pnListOpen_ && pnList_ && sameList(pnList_->format(), format))
            pnList_->add(cursor_->block());
        else
            pnList_ = cursor_->createList(format);
        pnListOpen_ = true;
    }

    // --- pictures -----------------------------------------------------

    void insertPicture()
    {
        // The top group is now the picture group's parent, so pictures inside tables or numbering
        // text are dropped.
        if (top().dest != Dest::Text)
            return;
        const rtf::ShownPicture shown = rtf::showPicture(picture_, &pictureBudget_);
        picture_ = {};
        if (shown.image.isNull())
            return;
        // The pending run goes in first so the image stands after the text before it.
        flushRun();
        const QUrl name(QStringLiteral("rtfimage:%1").arg(++pictureSerial));
        // The image is registered under a fresh URL, and the image format refers to it by that
        // name.
        document_->addResource(QTextDocument::ImageResource, name, shown.image);
        QTextImageFormat format;
        format.setName(name.toString());
        format.setWidth(shown.size.width());
        format.setHeight(shown.size.height());
        cursor_->insertImage(format);
    }

    QTextCursor* cursor_;
    QTextDocument* document_;
    bool wholeDocument_;
    const char* p_ = nullptr;
    const char* end_ = nullptr;
    bool done_ = false;
    std::vector<Group> stack_;
    // Counts "{" beyond kMaxDepth, each cancelled by a later "}".
    int overflow_ = 0;  // groups opened beyond the depth limit
    int skip_ = 0;  // characters still to skip after \uN

    rtf::CodePageDecoder decoder_;
    // The document's code page, 1252 until the header names another.
    int codePage_ = 1252;
    QByteArray pending_;  // bytes of text not yet decoded

    CharState runChars_;
    QString run_;
    // The character state format_ was last built for; empty until the first run.
    std::optional<CharState> formatChars_;
    QTextCharFormat format_;

    std::map<int, FontEntry> fonts_;
    int defaultFont_ = 0;
    int fontNumber_ = 0;
    // The code page being declared for the font entry currently read.
    int fontCodePage_ = 0;
    QString fontName_;

    std::vector<QColor> colors_;
    QColor color_{0, 0, 0};
    bool colorGiven_ = false;

    rtf::ListTable listTable_;
    // One list per override and level, kept for the whole parse so separated paragraphs of one
    // override rejoin their list.
    std::map<std::pair<int, int>, QPointer<QTextList>> overrideLists_;
    QPointer<QTextList> pnList_;
    bool pnListOpen_ = false;
    QString smallText_;

    rtf::PictureData picture_;
    // Shared by all pictures of this parse; each decoded picture spends part of it.
    qint64 pictureBudget_ = kPictureBudget;
};

}  // namespace

bool RtfReader::isRtf(const QByteArray& bytes)
{
    qsizetype i = 0;
    // Leading whitespace is allowed before "{\rtf".
    while (i < bytes.size() && QChar::isSpace(uchar(bytes[i])))
        ++i;
    return QByteArrayView(bytes).sliced(i).startsWith("{\\rtf");
}

bool RtfReader::read(const QByteArray& rtf, QTextDocument* document)
{
    // Input that is not RTF returns false and leaves the document untouched.
    if (!isRtf(rtf))
        return false;
    // Undo is off while the document is rebuilt, and the earlier setting is restored afterwards.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    QTextCursor cursor(document);
    // Inside an edit block the cursor does not lay out the paragraph after
    // every insertion, which made long paragraphs cost quadratic time.
    cursor.beginEditBlock();
    // The parser lives only for this call, so its tables and lists start empty for each read.
    Parser(&cursor, true).parse(rtf);
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
    return true;
}

bool RtfReader::insert(const QByteArray& rtf, QTextCursor* cursor)
{
    if (!isRtf(rtf))
        return false;
    // The edit block makes the whole insertion a single undo step.
    cursor->beginEditBlock();
    Parser(cursor, false).parse(rtf);
    cursor->endEditBlock();
    return true;
}

}  // namespace lodrix
