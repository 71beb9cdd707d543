#pragma once
// Storage errors that would repeat on every write or every frame (a data
// folder that cannot be made, a store that cannot be saved): each distinct
// text reaches the log once per run. Safe from any thread.
#include <string>

namespace eng {

// Logs `text` at error level unless the same text was logged this way before.
// Returns true when it was logged.
bool LogErrorOnce(const std::string& text);

}  // namespace eng
