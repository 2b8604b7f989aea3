// The editor's documents: opening, inserting, saving, printing, and the
// question before unsaved changes are dropped.
#include "editor/ui/teditor.h"

#include "editor/documentpages.h"
#include "editor/picturefile.h"
#include "platform/prompter.h"
#include "printing/previewwindow.h"
#include "printing/tprinter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextEdit>

namespace lodrix {

namespace {

// The caption of every message box here and the title of the preview document.
const QString kCaption = QStringLiteral("Editor de textos");
const QString kUnsavedQuestion = QStringLiteral("El documento ha sido modificado. ¿Desea guardar los cambios?");
const QString kPictureFilters =
    QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.bmp *.gif);;Todos los archivos (*.*)");

// The first filter of the list is preselected; an empty path means the dialog was cancelled and
// gives no choice. filterIndex finds the filter left selected, and a negative result is taken as
// 0, the first filter.
std::optional<TEditor::FileChoice> fileDialog(QWidget* parent, const QString& title, const QString& filters, bool save)
{
    QString selected = filters.section(QStringLiteral(";;"), 0, 0);
    const QString path = save ? QFileDialog::getSaveFileName(parent, title, {}, filters, &selected)
                              : QFileDialog::getOpenFileName(parent, title, {}, filters, &selected);
    if (path.isEmpty())
        return std::nullopt;
    return TEditor::FileChoice{path, std::max(0, filterIndex(filters, selected))};
}

// The preview's pages: the document laid out on the printer's paper with
// the editor's margins and recorded once.
DocumentPtr recordDocument(const QTextDocument& source, const QPageLayout& paper)
{
    // The paper keeps its size and orientation but gets the editor's print margins in millimetres,
    // the same ones printer() gives the printer.
    PageFormat format;
    format.layout = paper;
    format.layout.setUnits(QPageLayout::Millimeter);
    format.layout.setMargins(printMarginsMM());
    auto document = std::make_shared<RecordedDocument>();
    document->title = kCaption;
    document->settings.pageSize = paper.pageSize();
    document->settings.orientation = paper.orientation();
    // This picture only serves as the layout device for splitting the text into pages; each page
    // is then painted into a fresh picture of the same format and stored with it.
    PagePicture layoutDevice(format);
    const DocumentPages pages(source, &layoutDevice, format.printablePixels().size());
    for (int i = 0; i < pages.count(); ++i) {
        PagePicture picture(format);
        QPainter painter(&picture);
        pages.paint(&painter, i);
        painter.end();
        document->pages.push_back({picture, format});
    }
    return document;
}

}  // namespace

// When chooseFile is set it replaces the file dialog entirely.
std::optional<TEditor::FileChoice> TEditor::askFile(const QString& title, const QString& filters, bool save)
{
    return chooseFile ? chooseFile(title, filters, save) : fileDialog(this, title, filters, save);
}

// On failure the error is shown and the file name, format and modified flag stay as they were;
// only a successful write makes this path and format the document's own and clears the modified
// flag.
bool TEditor::saveDocumentTo(const QString& path, SaveFormat format)
{
    QString error;
    if (!saveDocument(path, format, *oRTF->document(), &error)) {
        MsgStop(error, kCaption);
        return false;
    }
    fileName_ = path;
    saveFormat_ = format;
    oRTF->document()->setModified(false);
    return true;
}

bool TEditor::SaveAs()
{
    const std::optional<FileChoice> choice = askFile(QStringLiteral("Guardar archivo"), documentFilters(), true);
    refocus();
    if (!choice)
        return false;
    // The format follows the filter chosen, and savedFileName may change the typed name to suit
    // it.
    const SaveFormat format = formatOfFilter(choice->filterIndex);
    const QString path = savedFileName(choice->path, format);
    // The dialog asked about the name typed, not the one with its extension.
    if (path != choice->path && QFileInfo::exists(path)
        && !MsgNoYes(QStringLiteral("El archivo %1 ya existe. ¿Desea reemplazarlo?").arg(path), kCaption))
        return false;
    return saveDocumentTo(path, format);
}

// A document never opened or saved has no name, so Save As is asked; otherwise it is written back
// to its file in the format it was opened or last saved in.
bool TEditor::saveForExit()
{
    return fileName_.isEmpty() ? SaveAs() : saveDocumentTo(fileName_, saveFormat_);
}

// lReturnsText_ is tested first, so the modal editor never writes a file. Calling TForm::done
// directly skips this class's done, so mayDiscard does not ask again. A failed or cancelled save
// leaves the window open.
void TEditor::SaveAndExit()
{
    // Nothing changed since the last save (or ever): nothing to write.
    if (lReturnsText_ || !oRTF->document()->isModified() || saveForExit())
        TForm::done(QDialog::Accepted);
}

// Answer 0 (Sí) saves, and the save may still fail or be cancelled, keeping the document; 1 (No)
// drops the changes; Cancelar or any other answer keeps them.
bool TEditor::mayDiscard()
{
    if (!oRTF->document()->isModified())
        return true;
    const int answer = prompter().choose(MsgKind::Question, kUnsavedQuestion, kCaption,
                                         {QStringLiteral("&Sí"), QStringLiteral("&No"), QStringLiteral("&Cancelar")}, 0);
    if (answer == 0)
        return saveForExit();
    return answer == 1;
}

// A close that comes through done asks first unless the text goes back to the caller; a false from
// mayDiscard leaves the window open.
void TEditor::done(int result)
{
    if (lReturnsText_ || mayDiscard())
        TForm::done(result);
}

// The unsaved-changes question comes before the file dialog. A failed load leaves the file name
// and format unchanged; a successful one marks the document unmodified and refreshes the controls.
void TEditor::Open()
{
    if (!lReturnsText_ && !mayDiscard())
        return;
    const std::optional<FileChoice> choice = askFile(QStringLiteral("Abrir archivo"), documentFilters(), false);
    refocus();
    if (!choice)
        return;
    const SaveFormat format = formatOfFilter(choice->filterIndex);
    QString error;
    if (!loadDocument(choice->path, format, oRTF->document(), &error)) {
        MsgStop(error, kCaption);
        return;
    }
    fileName_ = choice->path;
    saveFormat_ = format;
    oRTF->document()->setModified(false);
    RTFChange();
}

// The format of the inserted file comes from the chosen filter; the document's own file name and
// save format are not touched.
void TEditor::InsFile()
{
    const std::optional<FileChoice> choice = askFile(QStringLiteral("Insertar archivo"), insertFileFilters(), false);
    refocus();
    if (!choice)
        return;
    QTextCursor cursor = oRTF->textCursor();
    QString error;
    if (!insertDocumentFile(choice->path, formatOfFilter(choice->filterIndex), &cursor, &error))
        MsgStop(error, kCaption);
}

// A picture that cannot be read is reported and nothing is inserted.
void TEditor::Picture()
{
    const std::optional<FileChoice> choice = askFile(QStringLiteral("Insertar imagen"), kPictureFilters, false);
    refocus();
    if (!choice)
        return;
    QImage image;
    QString error;
    if (!readPicture(choice->path, &image, &error)) {
        MsgStop(error, kCaption);
        return;
    }
    oRTF->textCursor().insertImage(image);
}

// Created on first use and then kept, so the choices made in PrintSetup and PageSetup carry over
// to Print and Preview.
QPrinter* TEditor::printer()
{
    if (!printer_) {
        printer_ = new QPrinter(QPrinter::HighResolution);
        printer_->setPageMargins(printMarginsMM(), QPageLayout::Millimeter);
    }
    return printer_;
}

// The error appears only when the dialog was accepted and printDocument failed; cancelling prints
// nothing.
void TEditor::Print()
{
    QPrintDialog dialog(printer(), this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    if (dialog.exec() == QDialog::Accepted && !printDocument(*oRTF->document(), printer()))
        MsgStop(QStringLiteral("No se puede imprimir el documento en %1.").arg(printer()->printerName()), kCaption);
    refocus();
}

// The pages are recorded on the printer's current page layout, so a size or orientation chosen in
// PageSetup shows in the preview.
void TEditor::Preview()
{
    showPreviewWindow(recordDocument(*oRTF->document(), printer()->pageLayout()), PRINTER());
    refocus();
}

// The print dialog here only picks and configures the printer; printing to a file is not offered
// and nothing is printed.
void TEditor::PrintSetup()
{
    QPrintDialog dialog(printer(), this);
    dialog.setWindowTitle(QStringLiteral("Especificar impresora"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.exec();
    refocus();
}

void TEditor::PageSetup()
{
    QPageSetupDialog(printer(), this).exec();
    refocus();
}

}  // namespace lodrix
