#pragma once
// Engine time, in seconds. Advanced once per frame by the frame loop (before
// anything else in the frame) and constant within a frame; starts at 0.
namespace eng {

// Seconds by which a frame's time may fall short of a due time (a wait, a
// delayed call or destroy) and still reach it: far below any frame, far above
// the rounding of summed frame times, so rounding never adds a frame.
inline constexpr double kDueTolerance = 1e-9;

class Time {
 public:
  // Seconds since the first frame began (0 before it).
  static double Now();
  // Length of the current step in seconds: inside a fixed step (fixed calls
  // and the fixed-step hooks) the fixed step, so per-step amounts there use
  // the step they run in; everywhere else the frame's dt.
  static double FrameTime();
  // Length of one fixed step in seconds (0.02 by default).
  static double FixedStep();
  // Index of the current frame (0 before the first frame, 1 during the first).
  static long long FrameCount();
  // True once `seconds` (a float span, taken as its decimal) have passed
  // since the engine time `since`; HasPassedStrictly once more than that
  // has. Both allow for rounding, in summed frame times and in an engine
  // time kept as a float (TimeTolerance), so that it never moves the frame a
  // span ends on.
  static bool HasPassed(double since, float seconds);
  static bool HasPassedStrictly(double since, float seconds);
  // kDueTolerance, or the rounding of the current engine time kept as a
  // float when that is more (about 1e-4 s after three hours).
  static double TimeTolerance();

  // For the frame loop and for tests that run without a host.
  static void Advance(double dt);
  static void SetFixedStep(double seconds);
  // The frame loop marks the fixed steps it runs (see FrameTime).
  static void SetInFixedStep(bool inside);
  static bool inFixedStep();
  static void Reset();
};

}  // namespace eng
