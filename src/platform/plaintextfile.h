#pragma once
// Plain-text documents of the rich-text editor: read as Windows-1252, or as
// UTF-8 when they start with its byte-order mark; written as Windows-1252
// with CR LF line ends, "?" standing for what the code page cannot hold.

#include <QByteArray>
#include <QString>

namespace lodrix {

// Line ends of any kind (CR LF, CR, LF) become "\n".
QString plainTextFromBytes(const QByteArray& bytes);
QByteArray plainTextToBytes(const QString& text);

// Both return false with a Spanish message naming the file when it cannot
// be read or written; a failed write leaves the old file as it was.
bool readPlainTextFile(const QString& path, QString* text, QString* error);
bool writePlainTextFile(const QString& path, const QString& text, QString* error);

// The whole file's bytes, and a file replaced by these bytes, with the same
// messages; the RTF documents go through these too.
bool readDocumentBytes(const QString& path, QByteArray* bytes, QString* error);
bool writeDocumentBytes(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace lodrix
