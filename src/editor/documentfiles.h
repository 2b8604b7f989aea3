#pragma once
// The editor's documents on disk: the file dialogs' filters, which format a
// chosen filter means, the name "Guardar como..." stores under, and loading,
// inserting and saving a QTextDocument in either format.

#include <QString>

class QTextCursor;
class QTextDocument;

namespace lodrix {

// The codes the editor keeps its save format in.
enum class SaveFormat { PlainText = 1, Rtf = 2 };

// "Abrir archivo" and "Guardar archivo", and "Insertar archivo", as Qt
// file-dialog filters in the order the user sees them.
const QString& documentFilters();
const QString& insertFileFilters();

// The first filter (index 0) is RTF; every other filter is plain text.
SaveFormat formatOfFilter(int filterIndex);
// The filter's index in a filter list, -1 when it is not there.
int filterIndex(const QString& filters, const QString& selectedFilter);

// The name a document is saved under: the chosen name as typed, with ".rtf"
// or ".txt" added only when the file's own name has no dot (a dotted folder
// does not count).
QString savedFileName(const QString& chosen, SaveFormat format);

// Replace the document's content, or insert at the cursor, from a file read
// in the format; false with a Spanish message naming the file on failure,
// the document then untouched.
bool loadDocument(const QString& path, SaveFormat format, QTextDocument* document, QString* error);
bool insertDocumentFile(const QString& path, SaveFormat format, QTextCursor* cursor, QString* error);
// Writes the document; a failed write leaves the old file as it was.
bool saveDocument(const QString& path, SaveFormat format, const QTextDocument& document, QString* error);

}  // namespace lodrix
