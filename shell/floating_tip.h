#pragma once
// The floating tip (a short text that rises and fades) as the shell asks for
// it. The app-wide services that own the tips install the handler; until
// then a tip is only logged. Main thread only.
#include <functional>
#include <string>

namespace aero {

using FloatingTipHandler = std::function<void(const std::string& text)>;

// Replaces the handler; an empty one goes back to logging.
void SetFloatingTipHandler(FloatingTipHandler handler);
void ShowFloatingTip(const std::string& text);

}  // namespace aero
