#pragma once
// The text and number fields of the agency's fixed-width files, and the
// record builder that lays them out. A value that does not fit its field is
// never cut: it stops the file (TaxFieldError), so a wrong amount never
// reaches the agency.

#include "platform/amount.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace lodrix {

class TaxFieldError : public std::runtime_error {
public:
    explicit TaxFieldError(const QString& field) : std::runtime_error("tax field"), field_(field) {}
    const QString& field() const { return field_; }

private:
    QString field_;
};

// The absolute value rounded to `decimals`, without point, zero-filled to
// `length` digits ("02100" for 21, 5, 2). Throws TaxFieldError naming
// `field` when the value is not a finite number or needs more digits.
QString NUM(double value, int length, int decimals, const QString& field = {});
QString NUM(Amount value, int length, const QString& field = {});
// A blank for zero or more, "N" for a negative value, then NUM with one
// digit less.
QString NUMSIG(double value, int length, int decimals, const QString& field = {});
QString NUMSIG(Amount value, int length, const QString& field = {});
// Upper case within the agency's alphabet: accented vowels lose their
// accent, brackets become "-", "º" and "ª" become ".", the rest is dropped.
QString VALIDSTR(const QString& text);
// A tax id of 9 characters: only its letters and digits, upper case; a
// shorter one is completed (a leading letter: zeros after it; digits and a
// final letter: zeros before the digits), then padded with blanks or cut.
QString GETNIF(const QString& nif);
// Whether GETNIF finds 9 characters without padding or cutting.
bool isCompleteNif(const QString& nif);
// The digits of a text, in order: a telephone as the agency's numeric
// field takes it ("91 555-12-34" gives "915551234").
QString digitsOf(const QString& text);

// A record of fixed width built field after field, each at its position
// (1-based, as the agency's tables number them).
class FixedRecord {
public:
    explicit FixedRecord(int length) : length_(length) {}
    // A text padded with blanks on the right, or cut, to `width`.
    FixedRecord& text(int position, int width, const QString& value);
    // A field that must have exactly `width` characters (numbers, codes).
    FixedRecord& exact(int position, int width, const QString& value);
    FixedRecord& blanks(int position, int width) { return text(position, width, {}); }
    FixedRecord& zeros(int position, int width) { return exact(position, width, QString(width, u'0')); }
    // The remaining positions as blanks, then the record in the program's
    // single-byte code page; throws std::logic_error when a field was laid
    // out at a wrong position or the record is not of its length.
    QByteArray bytes() const;
    int size() const { return int(text_.size()); }

private:
    void at(int position, int width);
    int length_;
    QString text_;
};

}  // namespace lodrix
