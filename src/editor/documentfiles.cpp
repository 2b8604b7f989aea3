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
    return filterIndex == 0 ? SaveFormat::Rtf : SaveFormat::PlainText;
}

int filterIndex(const QString& filters, const QString& selectedFilter)
{
    return int(filters.split(kFilterSeparator).indexOf(selectedFilter));
}

QString savedFileName(const QString& chosen, SaveFormat format)
{
    if (chosen.isEmpty() || QFileInfo(chosen).fileName().contains(u'.'))
        return chosen;
    return chosen + (format == SaveFormat::Rtf ? QStringLiteral(".rtf") : QStringLiteral(".txt"));
}

bool loadDocument(const QString& path, SaveFormat format, QTextDocument* document, QString* error)
{
    QByteArray bytes;
    if (!readDocumentBytes(path, &bytes, error))
        return false;
    if (format == SaveFormat::PlainText) {
        document->setPlainText(plainTextFromBytes(bytes));
        return true;
    }
    if (RtfReader::read(bytes, document))
        return true;
    *error = notRtfMessage(path);
    return false;
}

bool insertDocumentFile(const QString& path, SaveFormat format, QTextCursor* cursor, QString* error)
{
    QByteArray bytes;
    if (!readDocumentBytes(path, &bytes, error))
        return false;
    if (format == SaveFormat::PlainText) {
        cursor->insertText(plainTextFromBytes(bytes));
        return true;
    }
    if (RtfReader::insert(bytes, cursor))
        return true;
    *error = notRtfMessage(path);
    return false;
}

bool saveDocument(const QString& path, SaveFormat format, const QTextDocument& document, QString* error)
{
    const QByteArray bytes =
        format == SaveFormat::Rtf ? RtfWriter::write(document) : plainTextToBytes(document.toPlainText());
    return writeDocumentBytes(path, bytes, error);
}

}  // namespace lodrix
