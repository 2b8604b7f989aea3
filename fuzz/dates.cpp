// Dates from any text, any stored day number and any stored number: no
// crash, no overflow report; a date that is read goes to its day number and
// back unchanged.

#include "platform/dates.h"
#include "platform/value.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace lodrix;

namespace {

void checkRoundTrip(const QDate& date)
{
    if (date.isValid() && dateFromDayNumber(dayNumber(date)) != date)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= sizeof(qint64)) {
        qint64 days = 0;
        double number = 0;
        std::memcpy(&days, data, sizeof days);
        std::memcpy(&number, data, sizeof number);
        checkRoundTrip(dateFromDayNumber(days));
        checkRoundTrip(Value(number).toDate());
    }
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDate date = dateFromText(text);
    checkRoundTrip(date);
    if (date.isValid() && dateFromText(dateToText(date)) != date)
        std::abort();
    return 0;
}
