#pragma once
// The codes a journal line stores: its side, the four codes of its link,
// its tick, and the six-digit entry and line numbers.

#include <QChar>
#include <QString>

#include <optional>

namespace lodrix {

// The side of a line, stored in Diario.DH as "D" or "H".
enum class Side { Debit, Credit };
QString sideCode(Side side);
// The side a stored code means: anything but "H" is read as a debit.
Side sideFromCode(const QString& code);
// The side a typed code names; nothing for a code that is neither.
std::optional<Side> parseSide(const QString& code);

// Diario.Enlace holds four one-character codes, blank when unused.
enum class LinkPart { InvoiceKind = 1, BillMark = 2, BookType = 3, BillType = 4 };
// InvoiceKind: a line the invoice wrote, or one the user has edited since.
constexpr char16_t kGeneratedInvoice = u'I';
constexpr char16_t kEditedInvoice = u'i';
// BillMark: a bill of the portfolio hangs on the line.
constexpr char16_t kBillMark = u'C';

// One code of a link, a blank past its end.
QChar linkCode(const QString& enlace, LinkPart part);
// The link with one code replaced, padded with blanks to four codes.
QString withLinkCode(QString enlace, LinkPart part, QChar c);

// Diario.Punteo: one character, a blank on a line not ticked.
inline QString noTick()
{
    return QStringLiteral(" ");
}
// The tick stored for a typed one: its first character, else a blank.
QString tickCode(const QString& typed);

// Diario.Ctrl347: "S" on a line that counts for the return 347, else a blank.
QString mark347Code(bool counts);

inline constexpr int kMaxLineNumber = 999999;

QString sixDigits(qint64 number);
QString firstLineNumber();
QString nextLineNumber(const QString& number, int step);
// Whether a number is six digits (a line pushed past 999999 is not).
bool isValidLineNumber(const QString& number);

}  // namespace lodrix
