/*
 * Widget-free rules for the grid's cell editor: the type a mode and picture edit, rewriting typed
 * time text, type-ahead search in a list, and placing a drop-down inside the work area. ListSeek
 * keeps its search text between calls, so keys must reach type in the order typed, and clear
 * restarts the search.
 */
#include "grid/celleditlogic.h"

#include "platform/picture.h"

namespace lodrix {

// Digit-only templates such as "@K ##########" are codes, so texts.
Value::Type editTypeOf(const Value& value, const QString& picture, int mode)
{
    if (mode == emCALENDAR)
        return Value::Type::Date;
    if (mode == emLIST || mode == emTIME)
        return Value::Type::Text;
    if (!value.isNil())
        return value.type() == Value::Type::Logical ? Value::Type::Text : value.type();
    const Picture parsed(picture);
    const QString& templ = parsed.templ();
    bool amount = parsed.european() || parsed.blankWhenZero();
    // The E and Z functions alone make an amount; otherwise a '.' or ',' in the template does.
    // Example: "999,999.99" is a Number, "##########" is a Text, and "99-99" is a Text at the '-'.
    for (const QChar c : templ) {
        if (c != u'9' && c != u'#' && c != u'.' && c != u',' && c != u' ')
            return Value::Type::Text;
        amount = amount || c == u'.' || c == u',';
    }
    // A picture with no template stays a Text even with E or Z.
    return parsed.hasTemplate() && amount ? Value::Type::Number : Value::Type::Text;
}

QString timeEntryText(const QString& text, const QString& picture, int* caret)
{
    // Example: "9.5" with picture "99:99" splits at index 1 into hours 9 and minutes 5; the colon
    // at index 2 pads the hours to "09", giving "09:05" with the caret at 3. A picture without ':'
    // gives 0 places, so the hours stay unpadded.
    int split = -1;
    for (int i = 0; i < text.size() && split < 0; ++i)
        if (text.at(i) == u'.' || text.at(i) == u':')
            split = i;
    const int hours = (split < 0 ? text : text.left(split)).trimmed().toInt();
    const int minutes = split < 0 ? 0 : text.mid(split + 1).trimmed().toInt();
    const int colon = qMax(0, int(picture.indexOf(u':')));
    const QString hourText = colon == 2 ? QString::number(hours).rightJustified(2, u'0')
                                        : QString::number(hours).rightJustified(colon, u' ');
    if (caret)
        *caret = int(hourText.size()) + 1;
    return hourText + u':' + QString::number(minutes).rightJustified(2, u'0');
}

int ListSeek::seek(QChar typed)
{
    const QString wanted = search_ + typed.toUpper();
    // Example: with items "Madrid", "Málaga", "Murcia" and search "MA", typing 'd' makes "MAD",
    // which matches "Madrid" and returns 1.
    for (int i = 0; i < items_.size(); ++i) {
        if (items_.at(i).toUpper().startsWith(wanted)) {
            search_ = wanted;
            return i + 1;
        }
    }
    return 0;
}

int ListSeek::nextStartingWith(QChar typed, int current) const
{
    const QChar wanted = typed.toUpper();
    const auto starts = [&](int i) {
        const QString text = items_.at(i).trimmed();
        return !text.isEmpty() && text.at(0).toUpper() == wanted;
    };
    // current is 1-based, so as a 0-based index it starts just after the current entry; the wrap
    // from the top can return the current entry itself when it is the only match.
    for (int i = current; i < items_.size(); ++i)
        if (starts(i))
            return i + 1;
    for (int i = 0; i < items_.size(); ++i)
        if (starts(i))
            return i + 1;
    return 0;
}

int ListSeek::type(QChar typed, int current)
{
    // Example: with search "M" and 'm' typed again, seek looks for "MM" and finds nothing; since
    // the search is that same single letter, the next entry starting with M is chosen, so repeated
    // keys cycle through them.
    if (!search_.isEmpty()) {
        if (const int found = seek(typed))
            return found;
        if (search_.size() != 1 || search_.at(0) != typed.toUpper())
            return 0;
    }
    const int next = nextStartingWith(typed, current);
    if (next)
        search_ = typed.toUpper();
    return next;
}

QRect dropDownGeometry(const QRect& editor, const QSize& size, const QRect& workArea, const QPoint& offset,
                       int gapAbove)
{
    // QRect::bottom is the editor's last row, so the +1 puts the popup on the row just below it.
    QRect popup(QPoint(editor.left() + offset.x(), editor.bottom() + 1 + offset.y()), size);
    if (popup.right() > workArea.right())
        popup.moveRight(workArea.right());
    if (popup.left() < workArea.left())
        popup.moveLeft(workArea.left());
    // The popup moves up from its place under the editor by the editor's height, its own height
    // and the gap.
    if (popup.bottom() > workArea.bottom())
        popup.moveTop(popup.top() - editor.height() - size.height() - gapAbove);
    return popup;
}

}  // namespace lodrix
