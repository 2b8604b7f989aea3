#pragma once
// Reads Code 128 module strings back into symbol values and text, so tests
// check the encoder by decoding its output.

#include <QList>
#include <QMap>
#include <QString>

namespace code128reader {

// Code 128 symbol widths, to read module strings back in the tests.
inline const char* const kCode128Widths[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232",
};

inline QString widthsToModules(const char* widths)
{
    QString modules;
    bool bar = true;
    for (const char* w = widths; *w; ++w, bar = !bar)
        modules += QString(*w - '0', bar ? u'1' : u'0');
    return modules;
}

// The symbol values of a Code 128 module string, start and check included,
// stop excluded; empty when a chunk is no symbol.
inline QList<int> code128Values(const QString& modules)
{
    static const QMap<QString, int> table = [] {
        QMap<QString, int> map;
        for (int value = 0; value < 106; ++value)
            map.insert(widthsToModules(kCode128Widths[value]), value);
        return map;
    }();
    QList<int> values;
    if (!modules.endsWith(widthsToModules("2331112")))
        return {};
    for (qsizetype at = 0; at + 13 < modules.size(); at += 11) {
        const auto it = table.find(modules.mid(at, 11));
        if (it == table.end())
            return {};
        values << it.value();
    }
    return values;
}

// Reads the text back from the symbol values, following the code changes.
inline QString code128Text(const QList<int>& values)
{
    QString text;
    int set = values.front() - 103;  // 0 A, 1 B, 2 C
    for (qsizetype i = 1; i + 1 < values.size(); ++i) {
        const int v = values[i];
        if (set != 0 && v == 101) {
            set = 0;
        } else if (set != 1 && v == 100) {
            set = 1;
        } else if (set == 2) {
            text += QString::number(v).rightJustified(2, u'0');
        } else if (set == 1) {
            text += QChar(v + 32);
        } else {
            text += QChar(v < 64 ? v + 32 : v - 64);
        }
    }
    return text;
}

inline int code128Check(const QList<int>& values)
{
    int sum = values.front();
    for (qsizetype i = 1; i + 1 < values.size(); ++i)
        sum += values[i] * int(i);
    return sum % 103;
}

}  // namespace code128reader
