// The editing commands and the controls that follow the selection.
#include "editor/ui/teditor.h"

#include "core/ui/programwindows.h"
#include "editor/pastechoices.h"
#include "editor/ui/searchdialogs.h"
#include "editor/ui/tfechahora.h"
#include "editor/ui/truler.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDialog>
#include <QInputDialog>
#include <QMimeData>
#include <QTextBlock>
#include <QTextEdit>

namespace lodrix {

// Gives the caret back to the text area after a toolbar button, menu item or dialog took the
// focus, so typing goes on where it stopped; every command here ends with it.
void TEditor::refocus()
{
    oRTF->setFocus();
}

// Merges only the properties set in `format` into the selection, or into the format for the next
// typed characters when nothing is selected; the font, colour and other unset properties stay as
// they are.
void TEditor::mergeFormat(const QTextCharFormat& format)
{
    oRTF->mergeCurrentCharFormat(format);
    refocus();
}

// These pass straight to the text area's own clipboard and undo operations; their buttons and menu
// items are enabled by RTFChange, not here.
void TEditor::Cut() { oRTF->cut(); refocus(); }
void TEditor::Copy() { oRTF->copy(); refocus(); }
void TEditor::Paste() { oRTF->paste(); refocus(); }
void TEditor::Undo() { oRTF->undo(); refocus(); }
void TEditor::Redo() { oRTF->redo(); refocus(); }

// Toggles from the format at the caret: any weight above Normal (DemiBold 600 as well as Bold 700)
// counts as bold and goes back to Normal, anything else becomes Bold. showSelectionFormat checks
// the button with the same threshold.
void TEditor::Bold()
{
    QTextCharFormat format;
    format.setFontWeight(oRTF->currentCharFormat().fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    mergeFormat(format);
}

// Like Bold, the new state is the inverse of the format at the caret, so on a mixed selection the
// result follows the caret's format.
void TEditor::Italic()
{
    QTextCharFormat format;
    format.setFontItalic(!oRTF->currentCharFormat().fontItalic());
    mergeFormat(format);
}

void TEditor::Underline()
{
    QTextCharFormat format;
    format.setFontUnderline(!oRTF->currentCharFormat().fontUnderline());
    mergeFormat(format);
}

// Superscript and subscript share one property, the vertical alignment, so switching one on
// replaces the other; pressing it again on superscript text returns to normal.
void TEditor::SupScript()
{
    QTextCharFormat format;
    const bool on = oRTF->currentCharFormat().verticalAlignment() == QTextCharFormat::AlignSuperScript;
    format.setVerticalAlignment(on ? QTextCharFormat::AlignNormal : QTextCharFormat::AlignSuperScript);
    mergeFormat(format);
}

void TEditor::SubScript()
{
    QTextCharFormat format;
    const bool on = oRTF->currentCharFormat().verticalAlignment() == QTextCharFormat::AlignSubScript;
    format.setVerticalAlignment(on ? QTextCharFormat::AlignNormal : QTextCharFormat::AlignSubScript);
    mergeFormat(format);
}

namespace {

// Works on a copy of the editor's cursor; the copy addresses the same document and selection, so
// whatever setParagraphAlignment changes lands in the text area.
void alignParagraphs(QTextEdit* edit, Alignment alignment)
{
    QTextCursor cursor = edit->textCursor();
    setParagraphAlignment(&cursor, alignment);
}

}  // namespace

// Each alignment command ends with refocus; unlike setNumbering and Spacing, it does not call
// RTFChange itself.
void TEditor::Left() { alignParagraphs(oRTF, Alignment::Left); refocus(); }
void TEditor::Center() { alignParagraphs(oRTF, Alignment::Center); refocus(); }
void TEditor::Right() { alignParagraphs(oRTF, Alignment::Right); refocus(); }
void TEditor::Justify() { alignParagraphs(oRTF, Alignment::Justify); refocus(); }

// Applies the style to the paragraphs at the cursor, then remembers it only when it is a numbered
// style, so Numbering can bring it back; None and Bullet are never remembered. RTFChange then
// rechecks the bullet and number buttons, which disable each other.
void TEditor::setNumbering(lodrix::Numbering numbering)
{
    QTextCursor cursor = oRTF->textCursor();
    setParagraphNumbering(&cursor, numbering);
    if (numbering != lodrix::Numbering::None && numbering != lodrix::Numbering::Bullet)
        lastNumbering_ = numbering;
    RTFChange();
    refocus();
}

// The next state comes from bulletsAfterToggle given the current paragraph's numbering; it goes
// through setNumbering like every other list change.
void TEditor::Bullet()
{
    setNumbering(bulletsAfterToggle(paragraphNumbering(oRTF->textCursor())));
}

// A plain paragraph gets the last numbered style again, any other goes to None. Example: after the
// user chose lower-case Roman, a plain paragraph becomes LowerRoman, and a bulleted one loses its
// bullets; before any choice the style is Arabic.
void TEditor::Numbering()
{
    const lodrix::Numbering current = paragraphNumbering(oRTF->textCursor());
    setNumbering(current == lodrix::Numbering::None ? lastNumbering_ : lodrix::Numbering::None);
}

// numberingAfterChoice decides the result from the paragraph's current numbering and the style
// picked in the menu.
void TEditor::NumberingStyle(lodrix::Numbering style)
{
    setNumbering(numberingAfterChoice(paragraphNumbering(oRTF->textCursor()), style));
}

// RTFChange runs afterwards so the check marks of the spacing menu follow the new spacing.
void TEditor::Spacing(LineSpacing spacing)
{
    QTextCursor cursor = oRTF->textCursor();
    setParagraphSpacing(&cursor, spacing);
    RTFChange();
    refocus();
}

// On cancel `ok` stays false and the format is left alone; on OK setFont sets every font property,
// so the chosen family, size, weight and style all replace those at the caret.
void TEditor::Font()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, oRTF->currentFont(), this, QStringLiteral("Fuente"));
    if (ok) {
        QTextCharFormat format;
        format.setFont(font);
        oRTF->mergeCurrentCharFormat(format);
    }
    refocus();
}

// The colour dialog returns an invalid colour on cancel, so the text colour changes only when a
// colour was accepted.
void TEditor::Color()
{
    const QColor color = QColorDialog::getColor(oRTF->textColor(), this, QStringLiteral("Color"));
    if (color.isValid())
        oRTF->setTextColor(color);
    refocus();
}

void TEditor::Object()
{
    // Embedded objects do not exist here; the item stays disabled.
    refocus();
}

// Both search dialogs run modally on the text area passed to them; focus returns to it once they
// close.
void TEditor::Find()
{
    TBuscarTexto(this, oRTF).exec();
    refocus();
}

void TEditor::Replace()
{
    TReemplazarTexto(this, oRTF).exec();
    refocus();
}

// The dialog is parented to the main window when OPRINCIPAL() returns one, else to the editor.
// Text goes in only on OK with a line chosen; insertText on the cursor copy writes at the caret
// and replaces any selection.
void TEditor::DateTime()
{
    TFechaHora dialog(OPRINCIPAL() ? OPRINCIPAL() : this);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedLine().isEmpty())
        oRTF->textCursor().insertText(dialog.selectedLine());
    refocus();
}

// Offers the ways pasteChoices finds for the current clipboard; with no clipboard data or no
// choice nothing is asked.
void TEditor::PasteSpecial()
{
    const QMimeData* clipboardData = QApplication::clipboard()->mimeData();
    const QList<PasteChoice> choices = clipboardData ? pasteChoices(*clipboardData) : QList<PasteChoice>{};
    if (choices.isEmpty()) {
        refocus();
        return;
    }
    // Captions are shown in pasteChoices' order with the first preselected; the chosen caption is
    // mapped back through indexOf, so if two choices share a caption the first one is used.
    QStringList captions;
    for (const PasteChoice& choice : choices)
        captions << choice.caption;
    bool ok = false;
    const QString chosen = QInputDialog::getItem(this, QStringLiteral("Pegado especial"),
                                                 QStringLiteral("Pegar como:"), captions, 0, false, &ok);
    if (ok) {
        QTextCursor cursor = oRTF->textCursor();
        // RichText takes the editor's normal paste; PlainText inserts only the clipboard's text;
        // Picture inserts the clipboard's image at the caret.
        switch (choices.at(captions.indexOf(chosen)).kind) {
        case PasteKind::RichText: oRTF->paste(); break;
        case PasteKind::PlainText: cursor.insertText(clipboardData->text()); break;
        case PasteKind::Picture: cursor.insertImage(qvariant_cast<QImage>(clipboardData->imageData())); break;
        }
    }
    refocus();
}

// Returns at once while oRTF is not yet created or while updating_ is set during
// showSelectionFormat's writes into the boxes.
void TEditor::RTFChange()
{
    if (!oRTF || updating_)
        return;
    const bool selection = oRTF->textCursor().hasSelection();
    const bool canPaste = oRTF->canPaste();
    const bool hasText = !oRTF->document()->isEmpty();
    const QTextDocument* document = oRTF->document();
    // Each pair enables one toolbar action or menu item: cut and copy follow the selection, the
    // paste items follow canPaste, undo and redo follow the document's stacks, and find and
    // replace need some text.
    for (auto [action, enabled] : {std::pair{oCut, selection}, {mCut, selection}, {oCopy, selection},
                                   {mCopy, selection}, {oPaste, canPaste}, {mPaste, canPaste},
                                   {mPasteSpecial, canPaste}, {oUndo, document->isUndoAvailable()},
                                   {mUndo, document->isUndoAvailable()}, {oRedo, document->isRedoAvailable()},
                                   {mRedo, document->isRedoAvailable()}, {mFind, hasText}, {mReplace, hasText}})
        action->setEnabled(enabled);
    showSelectionFormat();
    showParagraphFormat();
}

// Superscript and subscript disable each other: in superscript text the subscript button is greyed
// and in subscript text the superscript one; in normal text both stay enabled.
void TEditor::showSelectionFormat()
{
    const QTextCharFormat format = oRTF->currentCharFormat();
    const QTextCharFormat::VerticalAlignment vertical = format.verticalAlignment();
    oSupScript->setEnabled(vertical != QTextCharFormat::AlignSubScript);
    oSubScript->setEnabled(vertical != QTextCharFormat::AlignSuperScript);
    oBold->setChecked(format.fontWeight() > QFont::Normal);
    oItalic->setChecked(format.fontItalic());
    oUnderline->setChecked(format.fontUnderline());
    oSupScript->setChecked(vertical == QTextCharFormat::AlignSuperScript);
    oSubScript->setChecked(vertical == QTextCharFormat::AlignSubScript);
    // Showing the selection's font must not apply it back.
    updating_ = true;
    // The size box shows the rounded point size: a 10.5 pt font shows "11".
    const QFont font = format.font();
    oFuente->setCurrentFont(font);
    oTamano->setCurrentText(QString::number(qRound(font.pointSizeF())));
    // A colour not among the 16 box colours gives -1, which leaves the colour box with no current
    // entry.
    const int color = boxColors().indexOf(format.foreground().color());
    oColor->setCurrentIndex(color);
    updating_ = false;
}

// Bullets and numbering exclude each other on the buttons: in a bulleted paragraph the number
// button is disabled, in a numbered one the bullet button; in a plain paragraph both are enabled
// and unchecked.
void TEditor::showParagraphFormat()
{
    const QTextCursor cursor = oRTF->textCursor();
    const Alignment alignment = paragraphAlignment(cursor);
    oLeft->setChecked(alignment == Alignment::Left);
    oCenter->setChecked(alignment == Alignment::Center);
    oRight->setChecked(alignment == Alignment::Right);
    oJustify->setChecked(alignment == Alignment::Justify);
    const lodrix::Numbering numbering = paragraphNumbering(cursor);
    const bool bullets = numbering == lodrix::Numbering::Bullet;
    const bool numbered = numbering != lodrix::Numbering::None && !bullets;
    oBullet->setChecked(bullets);
    oNumber->setChecked(numbered);
    oNumber->setEnabled(!bullets);
    oBullet->setEnabled(!numbered);
    const LineSpacing spacing = paragraphSpacing(cursor);
    oMenuSingle->setChecked(spacing == LineSpacing::Single);
    oMenuOneHalf->setChecked(spacing == LineSpacing::OneAndHalf);
    oMenuDouble->setChecked(spacing == LineSpacing::Double);
    // One style item is checked when the paragraph uses one of these five styles; with bullets or
    // no list, none is.
    const std::pair<QAction*, lodrix::Numbering> styles[] = {
        {oMenuArabic, lodrix::Numbering::Arabic},       {oMenuLcLetter, lodrix::Numbering::LowerLetter},
        {oMenuUcLetter, lodrix::Numbering::UpperLetter}, {oMenuLcRoman, lodrix::Numbering::LowerRoman},
        {oMenuUcRoman, lodrix::Numbering::UpperRoman}};
    for (const auto& [action, style] : styles)
        action->setChecked(numbering == style);
    // The block's margins and first-line indent go to the ruler unconverted; TRuler treats them as
    // points and scales them itself.
    const QTextBlockFormat block = cursor.blockFormat();
    oRuler->setIndents(block.leftMargin(), block.textIndent(), block.rightMargin());
}

}  // namespace lodrix
