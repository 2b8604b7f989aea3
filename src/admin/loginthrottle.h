#pragma once
// Failed logins of a company make the next attempt wait: 1 s after the
// first, doubling up to 30 s, for as long as the program runs. A guessing
// program would otherwise try passwords as fast as the hash allows.

#include <QString>

namespace lodrix {

class LoginThrottle {
public:
    // Milliseconds before the company accepts another attempt (0: now).
    static qint64 remainingMs(const QString& companyCode);
    static void failed(const QString& companyCode);
    static void succeeded(const QString& companyCode);
    // Forgets every company's failures (tests).
    static void reset();
};

}  // namespace lodrix
