#pragma once
// Where a caught database error is shown. The database-error window installs
// itself here; until then, and in tools, the error's text is a stop message.

#include <functional>

namespace lodrix {

class Error;

// Keeps the error in OSQLERROR() and shows it.
void reportSqlError(const Error& error);

// Installs what shows OSQLERROR(); an empty function restores the stop message.
void setSqlErrorWindow(std::function<void()> window);

}  // namespace lodrix
