/*
 * Lists the paste kinds the clipboard data offers, in the fixed order rich text, plain text,
 * picture, each with its Spanish caption; the list is empty when none apply.
 */
#include "editor/pastechoices.h"

#include <QMimeData>

namespace lodrix {

QList<PasteChoice> pasteChoices(const QMimeData& data)
{
    QList<PasteChoice> choices;
    if (data.hasHtml() || data.hasFormat(QStringLiteral("text/rtf")))
        choices.append({PasteKind::RichText, QStringLiteral("Texto con formato")});
    if (data.hasText())
        choices.append({PasteKind::PlainText, QStringLiteral("Texto sin formato")});
    if (data.hasImage())
        choices.append({PasteKind::Picture, QStringLiteral("Imagen")});
    return choices;
}

}  // namespace lodrix
