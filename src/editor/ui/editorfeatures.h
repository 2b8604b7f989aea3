#pragma once
// The rich-text editor in the feature map ("TEditor", the toolbar's
// "Editor de textos"), and EDITOR for windows that edit a text in it.

#include <QString>

class QWidget;

namespace lodrix {

void registerEditorFeatures();

// Edits `text` (RTF, or plain text when it is not RTF) in a modal editor
// and answers the content as RTF when it closes.
QString EDITOR(QWidget* owner, const QString& text);

}  // namespace lodrix
