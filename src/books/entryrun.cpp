#include "books/entryrun.h"

#include <utility>

namespace lodrix::books {

EntryEdit& EntryRun::of(const EntryKey& key)
{
    if (open_ && open_->key() == key)
        return *open_;
    finish();
    open_.emplace(books_.editEntry(key, policy_));
    return *open_;
}

void EntryRun::finish()
{
    if (!open_)
        return;
    // Let go of it even when its commit fails: the failure is the caller's.
    std::optional<EntryEdit> edit = std::exchange(open_, std::nullopt);
    edit->commit();
}

}  // namespace lodrix::books
