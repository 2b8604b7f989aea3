#pragma once
// The writers that read another file's lines in entry order (the imports of
// another product's company, the copy from another company) write each
// entry through one edit: opened at its first line, committed when a line
// of another entry comes or the run ends.

#include "books/books.h"

#include <optional>

namespace lodrix::books {

class EntryRun {
public:
    EntryRun(Books& books, BalancePolicy policy) : books_(books), policy_(policy) {}

    // The edit of the entry, opened at its first line; the one open for
    // another entry is committed first.
    EntryEdit& of(const EntryKey& key);
    // Commits the edit open, if any: at the end of the run, a cancelled
    // one too (its transaction is rolled back as a whole).
    void finish();
    // Lets go of the edit open, whose writes its caller has rolled back.
    void abandon() { open_.reset(); }

private:
    Books& books_;
    BalancePolicy policy_;
    std::optional<EntryEdit> open_;
};

}  // namespace lodrix::books
