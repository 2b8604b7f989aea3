/*
 * Collects a document's list table as the parser meets its groups: calls to begin, set and end
 * each level build a ListLevel, levels gather into the current list under its list id, and each
 * override maps a "\ls" number to a list id. Calls must come in nesting order, beginList, then
 * beginLevel to endLevel for each level, then endList, because every level and list passes through
 * the single level_ and levels_ buffers. Paragraphs then look up their level through level().
 */
#include "platform/rtflisttable.h"

namespace lodrix::rtf {

void ListTable::beginList()
{
    levels_.clear();
    listId_ = 0;
}

void ListTable::setLevelNumbering(int nfc)
{
    // Numbers not listed, 0 among them, give decimal; 255 gives an undefined style, which the
    // reader turns into a paragraph with no list.
    switch (nfc) {
    case 1: level_.style = QTextListFormat::ListUpperRoman; break;
    case 2: level_.style = QTextListFormat::ListLowerRoman; break;
    case 3: level_.style = QTextListFormat::ListUpperAlpha; break;
    case 4: level_.style = QTextListFormat::ListLowerAlpha; break;
    case 23: level_.style = QTextListFormat::ListDisc; break;
    case 255: level_.style = QTextListFormat::ListStyleUndefined; break;
    default: level_.style = QTextListFormat::ListDecimal; break;
    }
}

void ListTable::setLevelText(const QString& text)
{
    if (text.isEmpty())
        return;
    // The first character holds the count of characters that follow, and mid() stops at the end,
    // so a count larger than the text takes just what is there.
    const QString content = text.mid(1, text.at(0).unicode());
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < content.size(); ++i) {
        // Characters 0 to 8 are level-number places: what stands before the first is the prefix,
        // what follows the last the suffix, and anything between two places is dropped. E.g.
        // "\'02\'00)" gives an empty prefix and the suffix ")".
        if (content.at(i).unicode() < kMaxLevels) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return;  // a bullet: the character itself is not kept
    level_.prefix = content.left(first);
    level_.suffix = content.mid(last + 1);
}

void ListTable::endLevel()
{
    // Levels past the ninth are dropped, which keeps the indexes within the 0 to 8 that "\ilvl" is
    // clamped to.
    if (levels_.size() < std::size_t(kMaxLevels))
        levels_.push_back(level_);
}

void ListTable::beginOverride()
{
    overrideList_ = 0;
    overrideNumber_ = 0;
}

ListLevel ListTable::level(int override, int level) const
{
    const auto o = overrides_.find(override);
    // A missing override, list or level gives the default ListLevel: decimal with a "." suffix.
    if (o == overrides_.end())
        return {};
    const auto l = lists_.find(o->second);
    if (l == lists_.end() || level < 0 || std::size_t(level) >= l->second.size())
        return {};
    return l->second[std::size_t(level)];
}

}  // namespace lodrix::rtf
