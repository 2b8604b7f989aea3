#pragma once
// The form file text: ISO-8859-1 XML without a root element, three blanks
// of indent per level, lines ended by CR LF, and of each object only the
// saved properties that differ from their class default.

#include <QByteArray>
#include <QString>

namespace lodrix {

class TComponent;
class QVImpreso;
class QVImpresoItem;

// An object as the element of that name, at an indent level. Characters
// outside ISO-8859-1 are already character references.
QString componentXml(const TComponent& object, const QString& element, int level);
QByteArray formFileText(const QVImpreso& form);
// An item's element text as a file holds it (the designer's clipboard).
QString itemXml(const QVImpresoItem& item);

}  // namespace lodrix
