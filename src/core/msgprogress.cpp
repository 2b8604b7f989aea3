#include "core/msgprogress.h"

#include "core/errorhandler.h"

namespace lodrix {

void MSGPROGRESS(const ProgressAction& action, const QString& caption, const QString& text)
{
    if (!action)
        return;
    // A guarded sequence without recovery: the error is shown first, then
    // the task ends (a half-written listing is not run again).
    progressRunner().run(caption, text, [&action](Progress& progress) {
        if (const std::optional<Error> failure = runCatching([&] { action(progress); }))
            handleError(*failure);
    });
}

}  // namespace lodrix
