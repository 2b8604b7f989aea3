/*
 * Maps the file dialogs' filter choices to SaveFormat, decides the names files are saved under,
 * and moves documents between disk and a QTextDocument. Reading goes through one template that
 * loads the bytes, then decodes them as plain text or hands them to the RTF reader. Loading and
 * inserting differ only in whether the result replaces the document or goes in at the cursor.
 */
#include "editor/documentfiles.h"

#include "platform/plaintextfile.h"
#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"

#include <QFileInfo>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>

namespace lodrix {

namespace {

const QString kFilterSeparator = QStringLiteral(";;");

QString notRtfMessage(const QString& path)
{
    // Names only the file, not its folder.
    return QStringLiteral("El archivo %1 no tiene formato de texto enriquecido.").arg(QFileInfo(path).fileName());
}

}  // namespace

const QString& documentFilters()
{
    static const QString filters = QStringLiteral(
        "Formato de texto enriquecido (*.rtf);;Texto sin formato (*.txt);;Todos los archivos (*.*)");
    return filters;
}

const QString& insertFileFilters()
{
    static const QString filters =
        QStringLiteral("Rich Text Format (*.rtf);;Only Text Format (*.txt);;All files (*.*)");
    return filters;
}

SaveFormat formatOfFilter(int filterIndex)
{
    // Any index other than 0, including −1 for a filter not in the list, means plain text.
    return filterIndex == 0 ? SaveFormat::Rtf : SaveFormat::PlainText;
}

int filterIndex(const QString& filters, const QString& selectedFilter)
{
    return int(filters.split(kFilterSeparator).indexOf(selectedFilter));
}

QString savedFileName(const QString& chosen, SaveFormat format)
{
    // Only the last part of the path is checked: "C:/docs.v2/carta" gets ".rtf", while "carta.doc"
    // stays as it is.
    if (chosen.isEmpty() || QFileInfo(chosen).fileName().contains(u'.'))
        return chosen;
    return chosen + (format == SaveFormat::Rtf ? QStringLiteral(".rtf") : QStringLiteral(".txt"));
}

namespace {

// Reads the file and hands its content to `plain` as text or to `rich` as
// RTF bytes (which answers whether they were RTF).
template <typename Plain, typename Rich>
bool readDocumentFile(const QString& path, SaveFormat format, QString* error, Plain plain, Rich rich)
{
    QByteArray bytes;
    // When the read fails, the error text comes from readDocumentBytes and neither callback runs.
    if (!readDocumentBytes(path, &bytes, error))
        return false;
    if (format == SaveFormat::PlainText) {
        plain(plainTextFromBytes(bytes));
        return true;
    }
    // error must not be null, because a refused RTF file writes its message through it.
    if (rich(bytes))
        return true;
    *error = notRtfMessage(path);
    return false;
}

}  // namespace

bool loadDocument(const QString& path, SaveFormat format, QTextDocument* document, QString* error)
{
    return readDocumentFile(
        path, format, error, [&](const QString& text) { document->setPlainText(text); },
        [&](const QByteArray& rtf) { return RtfReader::read(rtf, document); });
}

bool insertDocumentFile(const QString& path, SaveFormat format, QTextCursor* cursor, QString* error)
{
    return readDocumentFile(
        path, format, error, [&](const QString& text) { cursor->insertText(text); },
        [&](const QByteArray& rtf) { return RtfReader::insert(rtf, cursor); });
}

bool saveDocument(const QString& path, SaveFormat format, const QTextDocument& document, QString* error)
{
    const QByteArray bytes =
        format == SaveFormat::Rtf ? RtfWriter::write(document) : plainTextToBytes(document.toPlainText());
    return writeDocumentBytes(path, bytes, error);
}

}  // namespace lodrix
