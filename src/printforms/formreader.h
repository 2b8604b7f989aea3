#pragma once
// Reading form file texts. The reader is tolerant (what precedes an XML
// error still loads) but strict about what a file may set: only saved
// properties, objects only where the classes take them, no DOCTYPE and no
// text larger than kMaxFormText.

#include <QByteArray>
#include <QString>
#include <memory>

namespace lodrix {

class QVImpreso;
class QVImpresoItem;
class QVImpresoBanda;

inline constexpr qint64 kMaxFormText = 64LL * 1024 * 1024;

// Reads a file text into a reset form: "Formato" into the form, the first
// "Pagina" and every element after it into a page each. Bytes 0x80-0x9F are
// read as Windows-1252. A text without "Formato" loads no page.
void readFormText(QVImpreso& form, const QByteArray& bytes);
// The item of an element text (the designer's clipboard), made a member of
// nothing yet but with the band as parent; null when it is not an item.
std::unique_ptr<QVImpresoItem> itemFromXml(const QString& xml, QVImpresoBanda* band);
// The "Descripcion" of a form file text's "Formato".
QString formDescription(const QByteArray& bytes);

}  // namespace lodrix
