#pragma once
// The process-wide engine values a test starts from and leaves behind: the
// engine clock (time, frame count, fixed step), the app switches and screen
// size, and the recorded log. Tests call it first in their set-up and again in
// their tear-down, so that no test sees another's values whatever the order
// they run in. (The Android bridge's record is left to the tests that use it:
// a host made before the set-up has already hooked into the bridge.)
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/app.h"

namespace eng::test {

inline void ResetProcessState() {
  Time::Reset();
  App::ResetForTest();
  Log::Clear();
}

}  // namespace eng::test
