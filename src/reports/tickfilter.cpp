/*
 * Turns a tick filter into the set of accepted tick marks and adds it as a Punteo IN condition,
 * with one bound parameter per mark. tickMarks keeps each mark once, in the order first seen.
 */
#include "reports/tickfilter.h"

#include "reports/journalsums.h"

#include <QStringList>

namespace lodrix {

namespace {

// This is the set "*" expands to: the 26 letters plus Ñ and a blank, 28 marks in all.
const QString kEveryMark = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ ");

void addMark(QString& marks, QChar mark)
{
    if (!marks.contains(mark))
        marks += mark;
}

}  // namespace

std::optional<QString> tickMarks(const QString& filter)
{
    if (filter == u"*")
        return std::nullopt;
    QString marks;
    bool removing = false;
    for (const QChar c : filter) {
        if (c == u'-') {
            removing = true;
        } else if (!removing) {
            if (c == u'*')
                for (const QChar m : kEveryMark)
                    addMark(marks, m);
            else
                addMark(marks, c);
        } else if (c != u'*') {
            // After "-", each character is taken out; for example, "*-A" leaves 27 marks. A "*"
            // there is ignored.
            marks.remove(c);
        }
    }
    return marks;
}

void addTickCondition(LineCondition& condition, const QString& filter)
{
    const std::optional<QString> marks = tickMarks(filter);
    // Only the exact filter "*" adds no condition.
    if (!marks)
        return;
    QStringList placeholders;
    ValueList values;
    for (const QChar m : *marks) {
        placeholders << QStringLiteral("?");
        values << Value(QString(m));
    }
    // A line saved without a mark counts as unticked, like a blank one.
    condition.add(QStringLiteral("coalesce(nullif(Punteo,''),' ') IN (") + placeholders.join(u',') + u')', values);
}

}  // namespace lodrix
