#pragma once
// Display and edit pictures: the one engine behind grid cells, listing
// columns, print-form fields and edit controls.
//
// A picture is an optional function part ("@" and letters, ended by a blank)
// and a template. Functions: E (decimal comma and thousands point), Z (zero
// shown blank), K (the first key typed clears the field), ! (upper case),
// S<n> (a width of n characters). Template characters: 9 and # (digit; #
// also takes a blank, ".", "+" and "-" when typing), ! (upper-case letter or
// any character put in upper case), X (any character), . (decimal point; a
// comma with E) and , (thousands separator; a point with E); every other
// character is a literal. "=" + name names a picture of the named-picture
// table.

#include "platform/value.h"

#include <QString>

namespace lodrix {

// --- named pictures -------------------------------------------------------

// Registers (or replaces) a named picture; an empty picture removes the name.
void setNamedPicture(const QString& name, const QString& picture);
// The picture registered under a name ("" when none).
QString namedPicture(const QString& name);
void clearNamedPictures();
// A "=" + name picture becomes the named one (the empty picture when the
// name is not registered); every other picture is returned unchanged.
QString resolvePicture(const QString& picture);

// --- a parsed picture -----------------------------------------------------

class Picture {
public:
    Picture() = default;
    // Named pictures are resolved here.
    explicit Picture(const QString& picture);
    // A picture of this template alone, taken literally: a template that
    // begins with "=" or "@" is not read again as a name or functions.
    static Picture ofTemplate(const QString& templ);

    const QString& functions() const { return functions_; }  // upper case, without "@"
    const QString& templ() const { return template_; }
    bool hasFunction(QChar f) const { return functions_.contains(f); }
    bool hasTemplate() const { return !template_.isEmpty(); }
    int scrollWidth() const { return scroll_; }  // the n of @S<n>, 0 when absent

    bool european() const { return hasFunction(u'E'); }
    bool blankWhenZero() const { return hasFunction(u'Z'); }
    bool clearOnFirstKey() const { return hasFunction(u'K'); }
    bool upperCase() const { return hasFunction(u'!'); }

    // For a number's template: digit positions before and after the
    // decimal point, and whether it has one.
    int integerDigits() const;
    int decimals() const;
    bool hasDecimalPoint() const;

private:
    QString functions_;
    QString template_;
    int scroll_ = 0;
};

// Whether a template character takes a character of the value (as opposed
// to a literal) for a value of the given type.
bool isTemplateSlot(QChar c, Value::Type type);

// --- display --------------------------------------------------------------

// The value formatted through the picture. A text is laid into the
// template's positions (the result has the template's length); a number is
// right-aligned in the template's digit positions, rounded to its decimals,
// with asterisks when it does not fit; a date fills the digit positions with
// day, month and year (dd/mm/yyyy without template; blanks for an empty
// date); a logical gives "T"/"F"; nil gives "". Without a template a number
// shows its plain text.
QString TRANSFORM(const Value& value, const QString& picture);
QString TRANSFORM(const Value& value, const Picture& picture);

// A text as the user typed it through a number picture (thousands
// separators, blanks, the E convention, the template's literals) read back
// as a number. Returns false when it is not a number.
bool parsePictureNumber(const QString& text, const Picture& picture, double* number);

// --- edit -----------------------------------------------------------------

// The edit side of a picture: an edit buffer that an edit control drives key
// by key. It knows which positions take which characters, where the caret
// may stand and what value the buffer holds.
//
// Texts, dates and logicals are edited in place: the buffer has the
// template's length (or grows up to maxLength, unlimited when 0, without a
// template), literals stay where they are and the caret skips them. Typing
// overwrites (or inserts, in insert mode) the position under the caret.
//
// Numbers are entered like on a calculator: digits extend the integer part,
// the decimal key ("." or, with E, also ",") moves to the decimals, "-"
// toggles the sign and "+" clears it; with E a point followed by more
// digits than the decimals hold, by another point or by a comma is taken
// back as a thousands point; the buffer is the number redrawn
// through the picture after every key, so thousands separators appear as
// the user types. The first character typed into a number replaces the
// whole value (as with "@K"); Backspace as first key edits it instead.
class PictureMask {
public:
    PictureMask(const QString& picture, Value::Type type, int maxLength = 0);

    Value::Type type() const { return type_; }
    const Picture& picture() const { return picture_; }

    // Loads a value: the buffer shows it and "@K" is armed again.
    void setValue(const Value& value);
    // The value the buffer holds: a text with trailing blanks removed, a
    // number (0 when nothing is typed), a date (empty when blank, invalid
    // when not a date) or a logical.
    Value value() const;
    // Whether the buffer holds a complete value: a date must be a real date
    // or blank; everything else always is.
    bool isValid() const;

    const QString& text() const { return buffer_; }
    int cursor() const { return cursor_; }
    bool isChanged() const { return changed_; }
    // The text shown while the control has no focus.
    QString displayText() const { return TRANSFORM(value(), picture_); }

    bool insertMode() const { return insert_; }
    void setInsertMode(bool on) { insert_ = on; }

    // Arms the first-key clearing of "@K" (and of numbers), as when the
    // control gets the focus.
    void focusIn();
    bool clearPending() const { return clearPending_; }

    // One typed character; false (and nothing changed) when the position
    // does not take it or there is no room.
    bool typeChar(QChar ch);
    // Types each character of a text (a paste); returns how many were taken.
    int typeText(const QString& text);
    void backspace();
    void deleteChar();
    void clear();  // every position blank, the caret at the first

    // Caret movement; each disarms "@K".
    void home();
    void end();
    void left();
    void right();
    void setCursor(int pos);

    // Whether a position of the buffer takes typed characters.
    bool isEditablePosition(int pos) const;
    // Whether the position takes this character (after upper-casing).
    bool accepts(int pos, QChar ch) const;
    // The buffer's length limit (-1: unlimited).
    int maxLength() const;

private:
    // text, date, logical
    int firstSlot() const;
    int nextSlot(int from) const;  // the first slot at or after from, or the length
    int prevSlot(int before) const;  // the last slot before before, or -1
    QChar slotChar(int pos) const;
    QChar adjust(int pos, QChar ch) const;
    QString blankBuffer() const;
    bool typeTextChar(QChar ch);

    // numbers
    void renderNumber();
    bool typeNumberChar(QChar ch);
    double numberValue() const;
    bool pointWasThousands(int intRoom, int moreDigits);

    Picture picture_;
    Value::Type type_;
    int maxLength_;
    QString editTemplate_;  // the template used for editing texts, dates, logicals
    QString buffer_;
    int cursor_ = 0;
    bool insert_ = false;
    bool changed_ = false;
    bool clearPending_ = false;

    // the number being entered
    QString intDigits_;
    QString decDigits_;
    bool negative_ = false;
    bool inDecimals_ = false;
    bool pointDecimals_ = false;  // the decimals were entered with a point
    int thousandsGroup_ = -1;     // digits typed after a thousands point; -1 without one
    bool numberEmpty_ = true;
};

}  // namespace lodrix
