/*
 * Registers the standalone editor window under its feature name and offers EDITOR, which runs the
 * same editor modally on a string.
 */
#include "editor/ui/editorfeatures.h"

#include "core/features.h"
#include "core/ui/programwindows.h"
#include "editor/ui/teditor.h"
#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"

#include <QTextEdit>

namespace lodrix {

void registerEditorFeatures()
{
    registerFeature(QStringLiteral("TEditor"), [](TEMPRESA*) {
        auto* editor = new TEditor(OPRINCIPAL());
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->show();
    });
}

QString EDITOR(QWidget* owner, const QString& text)
{
    TEditor editor(owner);
    editor.setReturnsText(true);
    // The text goes through Latin-1 both ways; text that is not RTF, or that fails to parse, loads
    // as plain text.
    const QByteArray bytes = text.toLatin1();
    if (!RtfReader::isRtf(bytes) || !RtfReader::read(bytes, editor.oRTF->document()))
        editor.oRTF->setPlainText(text);
    editor.oRTF->document()->setModified(false);
    editor.exec();
    return QString::fromLatin1(RtfWriter::write(*editor.oRTF->document()));
}

}  // namespace lodrix
