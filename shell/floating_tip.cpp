/*
 * Passes tip texts to one process-wide handler slot, or writes them to the log while that slot is
 * empty.
 */
#include "shell/floating_tip.h"

#include "engine/core/log.h"

namespace aero {
namespace {

FloatingTipHandler& Handler() {
  static FloatingTipHandler handler;
  return handler;
}

}  // namespace

void SetFloatingTipHandler(FloatingTipHandler handler) {
  Handler() = std::move(handler);
}

void ShowFloatingTip(const std::string& text) {
  if (Handler()) {
    Handler()(text);
  } else {
    eng::Log::Info("floating tip: " + text);
  }
}

}  // namespace aero
