#pragma once

namespace lodrix {

// Gives SQLite an allocator that keeps the pieces of its undo data for
// reuse. Takes effect only before SQLite starts; afterwards it leaves the
// allocator as it is and says so by returning false.
bool keepSqliteUndoPieces();

}  // namespace lodrix
