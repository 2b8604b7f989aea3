// Amounts from any text and any stored number: no crash, no overflow
// report; an amount that is read shows as a text that reads back to it.

#include "platform/amount.h"
#include "platform/value.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace lodrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= sizeof(double)) {
        double number = 0;
        std::memcpy(&number, data, sizeof number);
        Amount::fromDouble(number);
        Amount::fromValue(Value(number));
    }
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<Amount> amount = Amount::fromText(text);
    if (amount) {
        const std::optional<Amount> again = Amount::fromText(amount->toFixed());
        if (!again || *again != *amount)
            std::abort();
        amount->toText();
    }
    return 0;
}
