/*
 * Accumulates the wizard's progress text. begin starts each step title on a new line (except the
 * first), end appends the done or failed mark, and every append passes the whole text to the
 * callback.
 */
#include "lifecycle/steplog.h"

namespace lodrix {

const QString StepLog::kDone = QStringLiteral("  Hecho.");
const QString StepLog::kFailed = QStringLiteral("  ERROR.");

void StepLog::begin(const QString& title)
{
    append(text_.isEmpty() ? title : QStringLiteral("\n") + title);
}

void StepLog::end(bool succeeded)
{
    append(succeeded ? kDone : kFailed);
}

void StepLog::append(const QString& text)
{
    text_ += text;
    if (changed_)
        changed_(text_);
}

}  // namespace lodrix
