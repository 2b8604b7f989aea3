#pragma once
// Where a caught database error is shown. The database-error window installs
// itself here, tools their own; with none the error is only kept.

#include <functional>

namespace lodrix {

class Error;

// Keeps the error in OSQLERROR() and shows it.
void reportSqlError(const Error& error);

// Installs what shows OSQLERROR(); an empty function shows nothing.
void setSqlErrorWindow(std::function<void()> window);

}  // namespace lodrix
