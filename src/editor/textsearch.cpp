/*
 * Searches and replaces text in a QTextDocument, turning the case and whole-word options into Qt
 * find flags.
 */
#include "editor/textsearch.h"

#include <QTextCursor>

namespace lodrix {

QTextDocument::FindFlags SearchOptions::flags() const
{
    QTextDocument::FindFlags result;
    if (matchCase)
        result |= QTextDocument::FindCaseSensitively;
    if (wholeWords)
        result |= QTextDocument::FindWholeWords;
    return result;
}

QTextCursor findNext(const QTextDocument& document, const QTextCursor& from, const QString& text,
                     const SearchOptions& options)
{
    if (text.isEmpty())
        return {};
    // Starting at the selection's end skips the match already selected, so repeated calls move
    // forward.
    QTextCursor found = document.find(text, from.selectionEnd(), options.flags());
    if (found.isNull())
        found = document.find(text, 0, options.flags());
    return found;
}

int replaceAll(QTextDocument* document, const QString& text, const QString& replacement,
               const SearchOptions& options)
{
    if (text.isEmpty())
        return 0;
    int count = 0;
    QTextCursor edit(document);
    edit.beginEditBlock();
    // Searching on from the end of each replacement, so a replacement that
    // contains the text is not replaced again.
    for (QTextCursor found = document->find(text, 0, options.flags()); !found.isNull();
         found = document->find(text, found, options.flags())) {
        // After insertText the cursor sits at the end of the new text; replacing "a" by "aa" in "a
        // a" gives "aa aa" and a count of 2.
        found.insertText(replacement);
        ++count;
    }
    edit.endEditBlock();
    return count;
}

}  // namespace lodrix
