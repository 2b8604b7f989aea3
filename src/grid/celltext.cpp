/*
 * Turns a cell value into display text, and turns a picture's template into a sample text with
 * every digit position filled, so a digits-and-separators column can be measured.
 */
#include "grid/celltext.h"

#include "platform/picture.h"

namespace lodrix {

QString cellText(const Value& value, const QString& picture)
{
    // Nil is tested before the picture, so a nil value stays blank even in a column with a
    // picture.
    if (value.isNil())
        return {};
    if (picture.isEmpty())
        return value.toText();
    return TRANSFORM(value, picture);
}

QString widestPictureText(const QString& picture)
{
    const Picture p(resolvePicture(picture));
    QString text;
    for (const QChar c : p.templ()) {
        // For example, the template 99/99 gives 00/00, and a European picture turns 9,999.99 into
        // 0.000,00; any other template character makes the result empty.
        if (c == u'9' || c == u'#')
            text += u'0';
        else if (c == u'.' || c == u',')
            text += p.european() ? (c == u'.' ? u',' : u'.') : c;
        else if (c == u'/' || c == u'-' || c == u':' || c == u' ')
            text += c;
        else
            return {};
    }
    // A template of separators alone, such as "--", has no digit position and also gives empty.
    return text.contains(u'0') ? text : QString();
}

}  // namespace lodrix
