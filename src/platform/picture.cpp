/*
 * Formats values for display through pictures, reads displayed numbers back, and drives a masked
 * edit field. A picture is either a bare template or "@" plus function letters, a blank, and a
 * template; "=name" refers to an entry in one program-wide table of named pictures. Picture splits
 * that string once, and TRANSFORM picks a text, number or date formatter by the value's type.
 * PictureMask keeps an edit buffer laid out position for position over its template. A number is
 * instead held as sign, integer digits and decimal digits, and the buffer is redrawn through
 * TRANSFORM after each key. setValue ends in focusIn, which arms the first-key clear that the
 * typing methods consume.
 */
#include "platform/picture.h"

#include "platform/amounts.h"
#include "platform/dates.h"

#include <QHash>
#include <cmath>

namespace lodrix {

// --- named pictures -------------------------------------------------------

namespace {

// A function-local static, so the table is built on first use and shared by every caller; each
// accessor below trims the name, so " money " and "money" are one entry.
QHash<QString, QString>& namedPictures()
{
    static QHash<QString, QString> table;
    return table;
}

// Takes a copy and changes it one QChar at a time, so the length never changes and characters stay
// at the positions their template slots expect.
QString upperText(QString s)
{
    for (QChar& c : s)
        c = c.toUpper();
    return s;
}

// '9' and '#' are the positions that take digits; both count toward integerDigits() and
// decimals().
bool isDigitSlot(QChar c)
{
    return c == u'9' || c == u'#';
}

}  // namespace

void setNamedPicture(const QString& name, const QString& picture)
{
    // Setting an empty picture removes the name, so namedPicture then returns an empty string for
    // it, as it does for any name never set.
    if (picture.isEmpty())
        namedPictures().remove(name.trimmed());
    else
        namedPictures().insert(name.trimmed(), picture);
}

QString namedPicture(const QString& name)
{
    return namedPictures().value(name.trimmed());
}

void clearNamedPictures()
{
    namedPictures().clear();
}

// Returns the picture unchanged unless it starts with '='. An undefined name resolves to an empty
// string, and so does a chain still ending in '=' after eight steps, as with a name that refers to
// itself.
QString resolvePicture(const QString& picture)
{
    if (!picture.startsWith(u'='))
        return picture;
    // A named picture that names another one is followed, a few steps at most.
    QString p = picture;
    for (int depth = 0; depth < 8 && p.startsWith(u'='); ++depth)
        p = namedPicture(p.mid(1));
    return p.startsWith(u'=') ? QString() : p;
}

// --- Picture --------------------------------------------------------------

Picture::Picture(const QString& picture)
{
    // Resolution comes first, so a named picture may itself carry "@" functions.
    const QString p = resolvePicture(picture);
    if (!p.startsWith(u'@')) {
        template_ = p;
        return;
    }
    // The function letters run up to the first blank and the template is everything after it. For
    // example "@Z 999.99" gives functions "Z" and template "999.99"; "@!" has no blank and so no
    // template.
    const qsizetype blank = p.indexOf(u' ');
    const QString f = blank < 0 ? p.mid(1) : p.mid(1, blank - 1);
    template_ = blank < 0 ? QString() : p.mid(blank + 1);
    // Letters are uppercased and kept once each. 'S' is not stored: the digits after it set the
    // scroll width, so "@S20Z" gives width 20 and functions "Z".
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i].toUpper();
        if (c == u'S') {
            // Digits past the widest field anyone shows are read and dropped,
            // so a long run of them cannot overflow the width.
            constexpr int kWidestScroll = 9999;
            int n = 0;
            while (i + 1 < f.size() && f[i + 1].isDigit())
                n = qMin(kWidestScroll, n * 10 + f[++i].digitValue());
            scroll_ = n;
            continue;
        }
        if (!functions_.contains(c))
            functions_ += c;
    }
}

// Skips resolution and "@" parsing entirely, so the whole string is the template and no functions
// are set; the mask uses it to format with its edit template alone.
Picture Picture::ofTemplate(const QString& templ)
{
    Picture picture;
    picture.template_ = templ;
    return picture;
}

// Counts digit slots before the first '.', ignoring commas and other literals, so "999,999.99"
// gives 6.
int Picture::integerDigits() const
{
    int n = 0;
    for (QChar c : template_) {
        if (c == u'.')
            break;
        if (isDigitSlot(c))
            ++n;
    }
    return n;
}

// Counts digit slots after the first '.', so "999.99%" gives 2; with no point the answer is 0.
int Picture::decimals() const
{
    const qsizetype point = template_.indexOf(u'.');
    if (point < 0)
        return 0;
    int n = 0;
    for (qsizetype i = point + 1; i < template_.size(); ++i)
        if (isDigitSlot(template_[i]))
            ++n;
    return n;
}

// Can be true with no decimals, as in "999.", where the point is still shown.
bool Picture::hasDecimalPoint() const
{
    return template_.contains(u'.');
}

// Matching is case-sensitive, so a lowercase 'x' is a literal. Dates share the text rule here, so
// '!' and 'X' count as positions in a date template too.
bool isTemplateSlot(QChar c, Value::Type type)
{
    if (type == Value::Type::Number)
        return isDigitSlot(c);
    return isDigitSlot(c) || c == u'!' || c == u'X';
}

// --- display --------------------------------------------------------------

namespace {

// Slot i takes the value's character i, not the next unused one. With template "XX-XX", "ABCDE"
// shows as "AB-DE": the 'C' lies under the '-'. A short value is padded with blanks, and
// characters past the template are dropped.
QString transformText(const QString& value, const Picture& pic)
{
    QString s = pic.upperCase() ? upperText(value) : value;
    if (!pic.hasTemplate())
        return s;
    // A literal stands where the value's character was.
    QString out = pic.templ();
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (isTemplateSlot(out[i], Value::Type::Text)) {
            const QChar ch = i < s.size() ? s[i] : QChar(u' ');
            out[i] = out[i] == u'!' ? ch.toUpper() : ch;
        }
    }
    return out;
}

QString transformNumber(double value, const Picture& pic)
{
    const bool e = pic.european();
    const QString& t = pic.templ();
    const int intDigits = pic.integerDigits();
    const int decimals = pic.decimals();
    const bool point = pic.hasDecimalPoint();

    QString out;
    double r = 0;
    // A template with no digit slots, such as one of literals only, falls back to the free display
    // like no template at all.
    if (!pic.hasTemplate() || intDigits + decimals == 0) {
        r = value;
        if (pic.blankWhenZero() && r == 0)
            return {};
        out = Value(r).toDisplayText();
        if (e)
            out.replace(u'.', u',');
    } else {
        r = roundAmount(value, decimals);
        if (r == 0)
            r = 0;  // no negative zero
        const bool neg = r < 0;
        // One position per digit slot, plus the point and its decimals: "999.99" gives 3 + 1 + 2 =
        // 6.
        const int width = intDigits + (point ? 1 + decimals : 0);
        QString digits = QString::number(std::fabs(r), 'f', decimals);
        if (point && decimals == 0)
            digits += u'.';
        // rightJustified does not truncate, so a result longer than width signals that the number
        // does not fit. For -1.5 in "999.99", "-1.50" becomes " -1.50".
        QString num = ((neg ? QStringLiteral("-") : QString()) + digits).rightJustified(width, u' ');
        if (num.size() > width && digits.startsWith(QLatin1String("0."))) {
            // Without room for it the zero before the point goes, as in "-.13".
            num.remove(num.indexOf(QLatin1String("0.")), 1);
            num = num.trimmed().rightJustified(width, u' ');
        }
        // For 12345 in "999.99", "12345.00" has 8 characters against a width of 6, so the field
        // shows "***.**".
        if (num.size() > width) {  // does not fit: asterisks, the point kept
            num = QString(width, u'*');
            if (point)
                num[intDigits] = u'.';
        }
        // num has exactly one character per digit slot and one for the point, so k walks it in
        // step with those slots while other literals consume nothing. out grows one character per
        // template character, which is why out[i - 1] is the previous template position.
        const qsizetype pointIndex = point ? t.indexOf(u'.') : -1;
        qsizetype k = 0;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QChar c = t[i];
            if (isDigitSlot(c)) {
                out += k < num.size() ? num[k] : QChar(u' ');
                ++k;
            } else if (i == pointIndex) {
                out += e ? u',' : u'.';
                ++k;
            } else if (c == u',') {
                // For 1234.5 in "9,999.99", num "1234.50" gives "1,234.50". For -123 in "9,999",
                // num "-123" would show "-,123", so the comma branch blanks the sign and writes it
                // after itself: " -123".
                const QChar prev = i > 0 ? out[i - 1] : QChar(u' ');
                if (prev.isDigit())
                    out += e ? u'.' : u',';
                else if (prev == u'*')  // a number that does not fit
                    out += prev;
                else if (prev == u'-') {  // the sign moves next to the digits
                    out[i - 1] = u' ';
                    out += u'-';
                } else
                    out += u' ';
            } else
                out += c;
        }
    }
    // This runs after formatting so the blank string keeps the template's width; the free path has
    // already returned empty for zero.
    if (pic.blankWhenZero() && r == 0)
        return QString(out.size(), u' ');
    return out;
}

QString transformDate(const QDate& date, const Picture& pic)
{
    // Without a template the date uses the program's standard text, and an empty date shows a
    // blank mask.
    if (!pic.hasTemplate()) {
        if (!date.isValid())
            return pic.blankWhenZero() ? QString(10, u' ') : QStringLiteral("  /  /    ");
        return dateToText(date);
    }
    const QString& t = pic.templ();
    int places = 0;
    for (QChar c : t)
        if (isTemplateSlot(c, Value::Type::Date))
            ++places;
    QString digits;
    if (date.isValid()) {
        // The digits are always day, month and year in that order. With exactly six slots the
        // century is dropped: the first four digits plus the last two of the year.
        const QString full = QStringLiteral("%1%2%3")
                                 .arg(date.day(), 2, 10, QLatin1Char('0'))
                                 .arg(date.month(), 2, 10, QLatin1Char('0'))
                                 .arg(date.year(), 4, 10, QLatin1Char('0'));
        digits = places == 6 ? full.left(4) + full.right(2) : full;
    }
    // An empty date leaves digits empty, so each slot shows a blank and the literals stay, unless
    // blankWhenZero() blanks the whole width.
    if (!date.isValid() && pic.blankWhenZero())
        return QString(t.size(), u' ');
    QString out;
    qsizetype k = 0;
    for (QChar c : t) {
        if (isTemplateSlot(c, Value::Type::Date))
            out += k < digits.size() ? digits[k++] : QChar(u' ');
        else
            out += c;
    }
    return out;
}

}  // namespace

// Nil shows nothing. A logical ignores the picture and shows "T" or "F".
QString TRANSFORM(const Value& value, const Picture& picture)
{
    switch (value.type()) {
    case Value::Type::Nil: return {};
    case Value::Type::Text: {
        // "@S<n>" shows the first n characters.
        const QString text = transformText(value.toText(), picture);
        // The scroll width applies to text only; numbers and dates keep their template width.
        return picture.scrollWidth() > 0 ? text.left(picture.scrollWidth()) : text;
    }
    case Value::Type::Number: return transformNumber(value.toNumber(), picture);
    case Value::Type::Date: return transformDate(value.toDate(), picture);
    case Value::Type::Logical: return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    }
    return {};
}

// Builds a new Picture on each call, so a named picture is looked up again each time.
QString TRANSFORM(const Value& value, const QString& picture)
{
    return TRANSFORM(value, Picture(picture));
}

// Keeps digits and signs and turns the picture's decimal mark into '.'. Blanks, the grouping mark,
// '*' and any character that occurs in the template are skipped, so in european() mode "1.234,5"
// becomes 1234.5. Any other character fails at once.
bool parsePictureNumber(const QString& text, const Picture& picture, double* number)
{
    QString clean;
    for (QChar c : text.trimmed()) {
        if (c.isDigit() || c == u'-' || c == u'+')
            clean += c;
        else if (c == (picture.european() ? u',' : u'.'))
            clean += u'.';
        else if (c == u' ' || c == (picture.european() ? u'.' : u',') || c == u'*')
            continue;  // blanks, separators and the asterisks of a number too wide
        else if (picture.templ().contains(c))
            continue;  // a literal of the template, such as "%"
        else
            return false;
    }
    // A blank field or a lone sign reads as zero and succeeds.
    if (clean.isEmpty() || clean == QLatin1String("-") || clean == QLatin1String("+")) {
        *number = 0;
        return true;
    }
    // The kept characters must still parse as one number; if they do not, false is returned and
    // *number is left as it was.
    bool ok = false;
    const double n = clean.toDouble(&ok);
    if (ok)
        *number = n;
    return ok;
}

// --- edit -----------------------------------------------------------------

namespace {

// The picture a number is redrawn with while it is typed: a typed zero must
// stay visible, so "Z" is left out.
Picture withoutZero(const Picture& pic)
{
    QString functions = pic.functions();
    functions.remove(u'Z');
    // With no functions left, the template alone is enough; otherwise the "@functions template"
    // string is rebuilt and parsed again.
    if (functions.isEmpty())
        return Picture(pic.templ());
    return Picture(u'@' + functions + (pic.hasTemplate() ? u' ' + pic.templ() : QString()));
}

// Limits used when a number has no template with digit slots: 15 integer digits and 8 decimals. A
// thousands group always has 3 digits.
constexpr int kFreeIntegerDigits = 15;
constexpr int kFreeDecimals = 8;
constexpr int kThousandsGroupDigits = 3;

}  // namespace

// A Nil type is edited as text. Numbers get no edit template: their buffer comes from renderNumber
// instead.
PictureMask::PictureMask(const QString& picture, Value::Type type, int maxLength)
    : picture_(picture), type_(type == Value::Type::Nil ? Value::Type::Text : type), maxLength_(maxLength)
{
    switch (type_) {
    case Value::Type::Date:
        editTemplate_ = picture_.hasTemplate() ? picture_.templ() : QStringLiteral("99/99/9999");
        break;
    case Value::Type::Logical:
        editTemplate_ = picture_.hasTemplate() ? picture_.templ() : QStringLiteral("X");
        break;
    case Value::Type::Text: editTemplate_ = picture_.templ(); break;
    default: break;
    }
    // Free text inserts like any edit; a template is typed over.
    insert_ = type_ == Value::Type::Text && editTemplate_.isEmpty();
    // The constructor leaves a number's cursor at the end of its drawn text and any other type's
    // cursor at the first slot.
    if (type_ == Value::Type::Number)
        renderNumber();
    else
        buffer_ = blankBuffer();
    cursor_ = type_ == Value::Type::Number ? int(buffer_.size()) : firstSlot();
}

// Keeps the literals and blanks each slot, so "99/99/9999" gives "  /  /    ". The buffer is
// always as long as the template, and every slot function relies on the two sharing indexes.
QString PictureMask::blankBuffer() const
{
    QString b;
    for (QChar c : editTemplate_)
        b += isTemplateSlot(c, type_) ? QChar(u' ') : c;
    return b;
}

// A number with a template is as wide as its current drawing. Free numbers and unlimited free text
// report -1.
int PictureMask::maxLength() const
{
    if (type_ == Value::Type::Number)
        return picture_.hasTemplate() ? int(buffer_.size()) : -1;
    if (!editTemplate_.isEmpty())
        return int(editTemplate_.size());
    return maxLength_ > 0 ? maxLength_ : -1;
}

// Numbers are never edited by position, only through the number keys. In free text the position
// equal to the text's length is editable too, so typing can append.
bool PictureMask::isEditablePosition(int pos) const
{
    if (type_ == Value::Type::Number)
        return false;
    if (editTemplate_.isEmpty())
        return pos >= 0 && (maxLength_ <= 0 || pos < maxLength_);
    return pos >= 0 && pos < editTemplate_.size() && isTemplateSlot(editTemplate_[pos], type_);
}

// Free text behaves as if every position were 'X'. Otherwise pos must lie inside the template.
QChar PictureMask::slotChar(int pos) const
{
    if (editTemplate_.isEmpty())
        return u'X';
    return editTemplate_[pos];
}

int PictureMask::firstSlot() const
{
    return nextSlot(0);
}

// Returns the template's length when no slot is left, and callers treat that as past the end. Free
// text has no literals, so the position is only clamped.
int PictureMask::nextSlot(int from) const
{
    if (editTemplate_.isEmpty())
        return qBound(0, from, int(buffer_.size()));
    int p = qMax(0, from);
    while (p < editTemplate_.size() && !isTemplateSlot(editTemplate_[p], type_))
        ++p;
    return p;
}

// Returns -1 when no slot lies before; callers then leave the cursor where it is.
int PictureMask::prevSlot(int before) const
{
    if (editTemplate_.isEmpty())
        return before - 1;
    int p = before - 1;
    while (p >= 0 && !isTemplateSlot(editTemplate_[p], type_))
        --p;
    return p;
}

// Dates take digits and blanks. Logicals take T, F, Y, N or S in either case. In text, '9' takes a
// digit, '#' also a blank, point or sign, and 'X' or '!' any printable character.
bool PictureMask::accepts(int pos, QChar ch) const
{
    if (type_ == Value::Type::Number || !isEditablePosition(pos) || !ch.isPrint())
        return false;
    if (type_ == Value::Type::Date)
        return ch.isDigit() || ch == u' ';
    if (type_ == Value::Type::Logical)
        return QStringLiteral("TFYNS").contains(ch.toUpper());
    switch (slotChar(pos).unicode()) {
    case u'9': return ch.isDigit();
    case u'#': return ch.isDigit() || ch == u' ' || ch == u'.' || ch == u'+' || ch == u'-';
    default: return true;  // X and !
    }
}

// '!' slots, logicals and pictures with upperCase() store the uppercase form.
QChar PictureMask::adjust(int pos, QChar ch) const
{
    if (picture_.upperCase() || type_ == Value::Type::Logical || slotChar(pos) == u'!')
        return ch.toUpper();
    return ch;
}

// changed_ is reset, so only later edits count as changes.
void PictureMask::setValue(const Value& value)
{
    changed_ = false;
    switch (type_) {
    case Value::Type::Number: {
        const double v = value.toNumber();
        // Rounds to the template's decimals, or 8 when free. Trailing decimal zeros are dropped
        // and a lone "0" becomes empty, so 12.50 in "999.99" gives integer "12" and decimals "5",
        // and 0.25 gives "" and "25".
        const int decimals = picture_.hasTemplate() ? picture_.decimals() : kFreeDecimals;
        const double r = roundAmount(v, decimals);
        negative_ = r < 0;
        QString t = QString::number(std::fabs(r), 'f', decimals);
        const qsizetype dot = t.indexOf(u'.');
        intDigits_ = dot < 0 ? t : t.left(dot);
        decDigits_ = dot < 0 ? QString() : t.mid(dot + 1);
        while (decDigits_.endsWith(u'0'))
            decDigits_.chop(1);
        if (intDigits_ == QLatin1String("0"))
            intDigits_.clear();
        inDecimals_ = !decDigits_.isEmpty();
        pointDecimals_ = false;
        thousandsGroup_ = -1;
        // Zero keeps neither a sign nor the decimal mode.
        if (r == 0) {
            negative_ = false;
            inDecimals_ = false;
        }
        // A zero shows as the picture shows it: blank with "Z", else "0,00".
        numberEmpty_ = r == 0 && (picture_.blankWhenZero() || !picture_.hasTemplate());
        break;
    }
    case Value::Type::Text:
        if (editTemplate_.isEmpty()) {
            buffer_ = picture_.upperCase() ? upperText(value.toText()) : value.toText();
            if (maxLength_ > 0)
                buffer_.truncate(maxLength_);
        } else
            buffer_ = transformText(picture_.upperCase() ? upperText(value.toText()) : value.toText(),
                                    Picture::ofTemplate(editTemplate_));
        break;
    // With the default "99/99/9999" this writes day, month and four-digit year.
    case Value::Type::Date: buffer_ = transformDate(value.toDate(), Picture::ofTemplate(editTemplate_)); break;
    case Value::Type::Logical: {
        buffer_ = blankBuffer();
        const int pos = firstSlot();
        if (pos < buffer_.size())
            buffer_[pos] = value.toBool() ? u'T' : u'F';
        break;
    }
    default: break;
    }
    // Ends in focusIn, so a number's first key replaces the value just set.
    focusIn();
}

void PictureMask::focusIn()
{
    // Numbers always replace the value on the first key; other types only when clearOnFirstKey()
    // says so.
    clearPending_ = type_ == Value::Type::Number || picture_.clearOnFirstKey();
    if (type_ == Value::Type::Number)
        renderNumber();
    else
        cursor_ = firstSlot();
}

Value PictureMask::value() const
{
    switch (type_) {
    case Value::Type::Number: return numberValue();
    case Value::Type::Text: {
        // Only trailing blanks are removed; leading ones are part of the value.
        QString s = buffer_;
        while (s.endsWith(u' '))
            s.chop(1);
        return s;
    }
    case Value::Type::Date: {
        // Collects the characters in the slots; if every one is blank the result is an empty
        // QDate.
        QString digits;
        bool blank = true;
        for (qsizetype i = 0; i < editTemplate_.size(); ++i) {
            if (!isTemplateSlot(editTemplate_[i], type_))
                continue;
            digits += buffer_[i];
            if (buffer_[i] != u' ')
                blank = false;
        }
        if (blank)
            return QDate();
        // A template with two '/' is read as text by dateFromText. Otherwise at least six digits
        // with no blanks are needed: with eight, the year is four digits, and with fewer, the
        // two-digit year goes through expandTwoDigitYear. Month 13 or day 31 of a short month
        // gives an invalid QDate.
        if (editTemplate_.count(u'/') == 2)
            return dateFromText(buffer_);
        if (digits.size() < 6 || digits.contains(u' '))
            return QDate();
        const int year = digits.size() >= 8 ? digits.mid(4, 4).toInt() : expandTwoDigitYear(digits.mid(4, 2).toInt());
        return QDate(year, digits.mid(2, 2).toInt(), digits.left(2).toInt());
    }
    case Value::Type::Logical: {
        const int pos = firstSlot();
        const QChar c = pos < buffer_.size() ? buffer_[pos].toUpper() : QChar(u' ');
        // T, Y and S read as true; a blank or any other letter reads as false.
        return c == u'T' || c == u'Y' || c == u'S';
    }
    default: return {};
    }
}

// Only dates can be invalid, and a blank date is valid because it reads as empty.
bool PictureMask::isValid() const
{
    if (type_ != Value::Type::Date)
        return true;
    bool blank = true;
    for (qsizetype i = 0; i < editTemplate_.size(); ++i)
        if (isTemplateSlot(editTemplate_[i], type_) && buffer_[i] != u' ')
            blank = false;
    return blank || value().toDate().isValid();
}

bool PictureMask::typeChar(QChar ch)
{
    return type_ == Value::Type::Number ? typeNumberChar(ch) : typeTextChar(ch);
}

// Returns how many characters were taken; a refused one is skipped and the next is still tried.
int PictureMask::typeText(const QString& text)
{
    int n = 0;
    for (QChar c : text)
        if (typeChar(c))
            ++n;
    return n;
}

bool PictureMask::typeTextChar(QChar ch)
{
    if (!ch.isPrint())
        return false;
    if (clearPending_) {
        // Refuse a character the first position would not take, so a wrong
        // key does not wipe the value.
        if (!accepts(firstSlot(), ch))
            return false;
        clear();
        clearPending_ = false;
    }
    // Free text inserts at the cursor and refuses a character once maxLength_ is reached.
    if (editTemplate_.isEmpty()) {
        const QChar c = picture_.upperCase() ? ch.toUpper() : ch;
        if (insert_ || cursor_ >= buffer_.size()) {
            if (maxLength_ > 0 && buffer_.size() >= maxLength_)
                return false;
            buffer_.insert(cursor_, c);
        } else
            buffer_[cursor_] = c;
        ++cursor_;
        changed_ = true;
        return true;
    }
    // The character goes into the first slot at or after the cursor; past the last slot it is
    // refused.
    const int pos = nextSlot(cursor_);
    if (pos >= buffer_.size() || !accepts(pos, ch))
        return false;
    const QChar c = adjust(pos, ch);
    // Characters from pos on move one slot right. The move is built in a copy, so a refusal leaves
    // the buffer unchanged. With "XX-XX" holding "AB-C ", typing 'Z' at 0 gives "ZA-BC".
    if (insert_) {
        QList<int> places;
        for (int p = pos; p < buffer_.size(); p = nextSlot(p + 1))
            places << p;
        if (buffer_[places.last()] != u' ')
            return false;  // no room: nothing is pushed out of the field
        QString shifted = buffer_;
        for (qsizetype i = places.size() - 1; i > 0; --i) {
            const QChar moved = buffer_[places[i - 1]];
            // A character moved into a slot whose type would not take it refuses the whole key, so
            // a letter is never pushed into a '9' slot.
            if (moved != u' ' && !accepts(places[i], moved))
                return false;
            shifted[places[i]] = moved;
        }
        buffer_ = shifted;
    }
    buffer_[pos] = c;
    // nextSlot skips literals, so after the second digit of "99/99" the cursor lands on the month.
    cursor_ = nextSlot(pos + 1);
    changed_ = true;
    return true;
}

void PictureMask::backspace()
{
    clearPending_ = false;
    // For a number, the last decimal digit is removed first; with none left the decimal mode ends,
    // then integer digits go, and finally the sign.
    if (type_ == Value::Type::Number) {
        if (inDecimals_) {
            if (!decDigits_.isEmpty())
                decDigits_.chop(1);
            else
                inDecimals_ = pointDecimals_ = false;
        } else if (!intDigits_.isEmpty()) {
            intDigits_.chop(1);
            // The field shows no typed point: what is left is plain digits.
            thousandsGroup_ = -1;
        } else {
            negative_ = false;
        }
        numberEmpty_ = intDigits_.isEmpty() && decDigits_.isEmpty() && !inDecimals_;
        changed_ = true;
        renderNumber();
        return;
    }
    // For other types this moves to the previous slot and deletes there, pulling later characters
    // left; at the first slot nothing happens.
    const int p = prevSlot(cursor_);
    if (p < 0)
        return;
    cursor_ = p;
    deleteChar();
}

void PictureMask::deleteChar()
{
    clearPending_ = false;
    // Deleting inside a number clears the whole value.
    if (type_ == Value::Type::Number) {
        clear();
        return;
    }
    if (editTemplate_.isEmpty()) {
        if (cursor_ < buffer_.size()) {
            buffer_.remove(cursor_, 1);
            changed_ = true;
        }
        return;
    }
    const int pos = nextSlot(cursor_);
    if (pos >= buffer_.size())
        return;
    int p = pos;
    // Each later slot's character moves one slot left if that slot's type accepts it; otherwise
    // that slot becomes blank. With "XX-XX", deleting at 0 turns "AB-CD" into "BC-D ".
    for (int q = nextSlot(p + 1); q < buffer_.size(); q = nextSlot(q + 1)) {
        const QChar moved = buffer_[q];
        buffer_[p] = (moved == u' ' || accepts(p, moved)) ? moved : QChar(u' ');
        p = q;
    }
    buffer_[p] = u' ';
    cursor_ = pos;
    changed_ = true;
}

void PictureMask::clear()
{
    // For a number this resets every digit and mode field and redraws it blank; the buffer is
    // never edited directly.
    if (type_ == Value::Type::Number) {
        intDigits_.clear();
        decDigits_.clear();
        negative_ = false;
        inDecimals_ = pointDecimals_ = false;
        numberEmpty_ = true;
        thousandsGroup_ = -1;
        renderNumber();
    } else {
        buffer_ = blankBuffer();
        cursor_ = firstSlot();
    }
    changed_ = true;
}

void PictureMask::home()
{
    clearPending_ = false;
    if (type_ != Value::Type::Number)
        cursor_ = firstSlot();
}

void PictureMask::end()
{
    clearPending_ = false;
    if (type_ == Value::Type::Number)
        return;
    if (editTemplate_.isEmpty()) {
        cursor_ = int(buffer_.size());
        return;
    }
    // After the last position that holds something.
    int last = -1;
    for (int p = firstSlot(); p < buffer_.size(); p = nextSlot(p + 1))
        if (buffer_[p] != u' ')
            last = p;
    // With every slot blank the cursor goes to the first slot. In "99/99/9999" holding "12/0 /
    // ", the last filled slot is 3, so the cursor goes to 4.
    cursor_ = last < 0 ? firstSlot() : nextSlot(last + 1);
}

void PictureMask::left()
{
    clearPending_ = false;
    if (type_ == Value::Type::Number)
        return;
    const int p = prevSlot(cursor_);
    if (p >= 0)
        cursor_ = p;
}

void PictureMask::right()
{
    clearPending_ = false;
    // nextSlot may return the template's length, which leaves the cursor past the last slot.
    if (type_ == Value::Type::Number || cursor_ >= buffer_.size())
        return;
    cursor_ = nextSlot(cursor_ + 1);
}

void PictureMask::setCursor(int pos)
{
    clearPending_ = false;
    if (type_ == Value::Type::Number)
        return;
    // Clamped to the buffer, then moved forward to the nearest slot.
    cursor_ = nextSlot(qBound(0, pos, int(buffer_.size())));
}

double PictureMask::numberValue() const
{
    // An empty part stands as "0", so a sign with no digits gives "-0.0".
    const QString text = (negative_ ? QStringLiteral("-") : QString()) + (intDigits_.isEmpty() ? QStringLiteral("0") : intDigits_)
                         + u'.' + (decDigits_.isEmpty() ? QStringLiteral("0") : decDigits_);
    const double v = text.toDouble();
    // Comparing equal to 0 also catches -0.0, so the result is never negative zero.
    return v == 0 ? 0.0 : v;
}

bool PictureMask::typeNumberChar(QChar ch)
{
    const bool decimalKey = ch == u'.' || (picture_.european() && ch == u',');
    if (!ch.isDigit() && !decimalKey && ch != u'-' && ch != u'+')
        return false;
    // A template with digit slots fixes the room; otherwise the free limits apply.
    const bool fixed = picture_.hasTemplate() && picture_.integerDigits() + picture_.decimals() > 0;
    const int intRoom = fixed ? picture_.integerDigits() : kFreeIntegerDigits;
    const int decRoom = fixed ? picture_.decimals() : kFreeDecimals;
    // Any key that passed the check above replaces the value, even a sign or a decimal key.
    if (clearPending_) {
        clearPending_ = false;
        intDigits_.clear();
        decDigits_.clear();
        negative_ = false;
        inDecimals_ = pointDecimals_ = false;
        numberEmpty_ = true;
        thousandsGroup_ = -1;
    }
    if (ch.isDigit()) {
        // When the decimals are full, a european '.' may turn out to be a thousands point. In that
        // case the digits move into the integer part and this digit joins them there.
        if (inDecimals_ && decDigits_.size() >= decRoom && !pointWasThousands(intRoom, 1))
            return false;
        if (inDecimals_) {
            decDigits_ += ch;
        } else {
            if (thousandsGroup_ >= kThousandsGroupDigits)
                return false;
            // A leading "0" is replaced rather than extended.
            if (intDigits_ == QLatin1String("0"))
                intDigits_.clear();
            // A minus sign takes one integer place, so "999.99" holds "-12" and no third digit.
            if (intDigits_.size() + (negative_ ? 1 : 0) >= intRoom)
                return false;
            intDigits_ += ch;
            if (thousandsGroup_ >= 0)
                ++thousandsGroup_;
        }
    } else if (decimalKey) {
        // Refused when no decimals are allowed, or when a fixed template has no point.
        if (decRoom == 0 || (fixed && !picture_.hasDecimalPoint()))
            return false;
        // A second decimal key is only taken if the first point becomes a thousands point.
        if (inDecimals_ && !pointWasThousands(intRoom, 0))
            return false;
        // A group after a thousands point ends only once it has its three digits.
        if (!inDecimals_ && thousandsGroup_ >= 0 && thousandsGroup_ != kThousandsGroupDigits)
            return false;
        inDecimals_ = true;
        // Only decimals begun by a '.' in european() mode may later be taken back as thousands.
        pointDecimals_ = ch == u'.' && picture_.european();
    } else if (ch == u'-') {
        // Minus toggles the sign; switching it on needs a free integer place. '+' always clears
        // the sign.
        if (!negative_ && intDigits_.size() + 1 > intRoom)
            return false;
        negative_ = !negative_;
    } else {
        negative_ = false;
    }
    numberEmpty_ = false;
    changed_ = true;
    renderNumber();
    return true;
}

// With E the point is the decimal key of the numeric keypad, but the field
// also shows thousands points, so users type them: once the decimals
// entered by a point cannot hold what follows (a digit too many, a second
// point, a comma), that point was a thousands point and its digits join the
// integer part. A thousands point has exactly three digits after it, so
// "1.2.3" is no number: its second point is refused, as is a fourth digit
// after a thousands point. Nothing is taken when the digits would not fit
// in the integer part.
bool PictureMask::pointWasThousands(int intRoom, int moreDigits)
{
    // Only decimals that a european '.' began can be reinterpreted.
    if (!inDecimals_ || !pointDecimals_)
        return false;
    const qsizetype group = decDigits_.size() + moreDigits;
    // A decimal key needs exactly three digits after the point. A digit needs the group to reach
    // at most three with it. With 4 integer places and 2 decimals, "1.23" followed by '4' becomes
    // 123 here, then 1234.
    if (moreDigits == 0 ? group != kThousandsGroupDigits : group > kThousandsGroupDigits)
        return false;
    QString digits = intDigits_ + decDigits_;
    // Leading zeros go, so "0.123" becomes the integer 123.
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.size() + moreDigits + (negative_ ? 1 : 0) > intRoom)
        return false;
    intDigits_ = digits;
    // Records how many group digits were already typed, so the integer branch stops the group at
    // three.
    thousandsGroup_ = int(decDigits_.size());
    decDigits_.clear();
    inDecimals_ = false;
    pointDecimals_ = false;
    return true;
}

void PictureMask::renderNumber()
{
    const bool fixed = picture_.hasTemplate() && picture_.integerDigits() + picture_.decimals() > 0;
    // Free numbers show the typed text itself: the sign, a "0" before a typed decimal mark, and
    // the decimals as typed. An empty, unsigned value shows nothing. The cursor always stays at
    // the end.
    if (!fixed) {
        QString s = negative_ ? QStringLiteral("-") : QString();
        s += intDigits_.isEmpty() && (inDecimals_ || negative_ || !numberEmpty_) ? QStringLiteral("0") : intDigits_;
        if (numberEmpty_ && !negative_)
            s.clear();
        if (inDecimals_)
            s += (picture_.european() ? u',' : u'.') + decDigits_;
        buffer_ = s;
        cursor_ = int(buffer_.size());
        return;
    }
    // Drawn through TRANSFORM without "Z", so zeros typed so far stay visible. An empty value
    // becomes blanks of the same width.
    const Picture shown = withoutZero(picture_);
    const double v = numberValue();
    buffer_ = TRANSFORM(Value(v), shown);
    if (numberEmpty_ && !negative_) {
        buffer_ = QString(buffer_.size(), u' ');
    } else if (negative_ && v == 0) {
        // A sign typed before any digit still shows.
        qsizetype first = 0;
        while (first < buffer_.size() && buffer_[first] == u' ')
            ++first;
        if (first > 0)
            buffer_[first - 1] = u'-';
    }
    const QString& t = picture_.templ();
    const qsizetype point = picture_.hasDecimalPoint() ? t.indexOf(u'.') : -1;
    // Without a point the cursor sits after the last digit slot. Otherwise it sits on the point
    // while integers are typed, and after the slots of the decimals typed so far: in "999.99" one
    // decimal puts it at 5.
    if (point < 0) {
        qsizetype lastDigit = 0;
        for (qsizetype i = 0; i < t.size(); ++i)
            if (isDigitSlot(t[i]))
                lastDigit = i + 1;
        cursor_ = int(lastDigit);
    } else if (!inDecimals_)
        cursor_ = int(point);
    else {
        qsizetype pos = point + 1;
        int n = 0;
        while (pos < t.size() && n < decDigits_.size()) {
            if (isDigitSlot(t[pos]))
                ++n;
            ++pos;
        }
        cursor_ = int(pos);
    }
}

}  // namespace lodrix
