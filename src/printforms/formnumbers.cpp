/*
 * Finds and checks the numbers of a family's form files, named "<family>_<number>.<ext>", by
 * listing or probing the folder.
 */
#include "printforms/formnumbers.h"

#include "core/pathfuncs.h"
#include "core/utilfuncs.h"

#include <QDir>
#include <QFileInfo>

namespace lodrix {

namespace {

constexpr int kDigits = 4;

bool allDigits(const QString& text)
{
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    // An empty text does not count as digits.
    return !text.isEmpty();
}

}  // namespace

QString proposeFormNumber(const QString& folder, const QString& basename, const QString& ext)
{
    const QString prefix = basename + u'_';
    const QString suffix = u'.' + ext;
    QString proposal = QStringLiteral("0001");
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        if (name.size() < prefix.size() + suffix.size() || !name.startsWith(prefix, Qt::CaseInsensitive)
            || !name.endsWith(suffix, Qt::CaseInsensitive))
            continue;
        const QString part = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        // Names are listed sorted and compared as text. With fam_0001 and fam_0002 present, the
        // proposal steps "0001" to "0002" to "0003".
        if (part >= proposal)
            proposal = CEROS(Value(part.toDouble() + 1), int(part.size()));
    }
    return proposal;
}

QString typedFormNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    // " 7 " becomes "0007"; "12345" keeps its five digits, and non-digit text stays trimmed.
    return allDigits(trimmed) ? trimmed.rightJustified(kDigits, u'0') : trimmed;
}

bool formNumberAcceptable(const QString& folder, const QString& basename, const QString& ext,
                          const QString& number)
{
    // "0000" and other all-zero numbers are refused before the file check.
    if (!allDigits(number) || number.toLongLong() == 0)
        return false;
    return !QFileInfo::exists(MERGEPATH(folder, basename + u'_' + number + u'.' + ext));
}

}  // namespace lodrix
