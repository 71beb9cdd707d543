#pragma once
// A count of seconds as the colon-separated clock text that the lobby's
// timers and the fight clock show.
#include <cstdint>
#include <string>

namespace aero {

// `seconds` as "[dd:][hh:]mm:ss": days and hours only when not 0, each piece
// at least two digits. A negative count reads as 0 ("00:00").
std::string ClockText(int64_t seconds);

}  // namespace aero
