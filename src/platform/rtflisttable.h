#pragma once
// The list table of word-processor RTF, read group by group: lists of
// numbered levels, and the overrides ("\ls") paragraphs name them by.
// Internal to the RTF reader.

#include <QString>
#include <QTextListFormat>
#include <map>
#include <vector>

namespace lodrix::rtf {

struct ListLevel {
    QTextListFormat::Style style = QTextListFormat::ListDecimal;  // undefined: no number at all
    QString prefix;
    QString suffix = QStringLiteral(".");
};

class ListTable {
public:
    static constexpr int kMaxLevels = 9;

    void beginList();
    void setListId(int id) { listId_ = id; }
    void beginLevel() { level_ = {}; }
    // "\levelnfc": the kind of number.
    void setLevelNumbering(int nfc);
    // "\leveltext": its length, then the characters, where \'00 to \'08
    // stand for the numbers of levels 1 to 9.
    void setLevelText(const QString& text);
    void endLevel();
    void endList() { lists_[listId_] = levels_; }

    void beginOverride();
    void setOverrideList(int id) { overrideList_ = id; }
    void setOverrideNumber(int number) { overrideNumber_ = number; }
    void endOverride() { overrides_[overrideNumber_] = overrideList_; }

    // The level of a paragraph's "\ls" and "\ilvl"; a decimal level when
    // the table does not hold it.
    ListLevel level(int override, int level) const;

private:
    std::map<int, std::vector<ListLevel>> lists_;
    std::vector<ListLevel> levels_;
    ListLevel level_;
    int listId_ = 0;
    std::map<int, int> overrides_;
    int overrideNumber_ = 0;
    int overrideList_ = 0;
};

}  // namespace lodrix::rtf
