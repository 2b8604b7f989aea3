#pragma once
// What "Pegado especial..." offers for the clipboard's content.

#include <QStringList>

class QMimeData;

namespace lodrix {

enum class PasteKind { RichText, PlainText, Picture };

struct PasteChoice {
    PasteKind kind;
    QString caption;
};

QList<PasteChoice> pasteChoices(const QMimeData& data);

}  // namespace lodrix
