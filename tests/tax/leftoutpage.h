#pragma once
// The page a check listing ends with to name what its file leaves out, as
// lines: each group's heading, and each row as its first and last columns
// joined by "|".

#include "listing/recordinglistingsink.h"

#include <QStringList>

namespace lodrix::test {

inline QStringList leftOutPage(const RecordingListingSink& sink, const QString& title)
{
    QStringList lines;
    qsizetype page = -1;
    for (qsizetype i = 0; i < sink.entries.size(); ++i)
        if (sink.entries[i].kind == RecordingListingSink::Kind::NewPage && sink.entries[i].title == title)
            page = i;
    if (page < 0)
        return lines;
    for (qsizetype i = page + 1; i < sink.entries.size(); ++i) {
        const RecordingListingSink::Entry& e = sink.entries[i];
        if (e.kind == RecordingListingSink::Kind::Group)
            lines << e.texts.value_or(QStringList()).join(u' ');
        else if (e.kind == RecordingListingSink::Kind::DataRow)
            lines << e.values.first().toText().trimmed() + u'|' + e.values.last().toText();
    }
    return lines;
}

}  // namespace lodrix::test
