#pragma once
// Find and replace over a document, as the editor's two dialogs do them.

#include <QString>
#include <QTextDocument>

class QTextCursor;

namespace lodrix {

struct SearchOptions {
    bool matchCase = false;
    bool wholeWords = false;
    QTextDocument::FindFlags flags() const;
};

// The next match after the cursor's selection, wrapping round to the start
// once; a null cursor when the text does not occur.
QTextCursor findNext(const QTextDocument& document, const QTextCursor& from, const QString& text,
                     const SearchOptions& options);
// Replaces every match as one undoable step; the number replaced.
int replaceAll(QTextDocument* document, const QString& text, const QString& replacement,
               const SearchOptions& options);

}  // namespace lodrix
