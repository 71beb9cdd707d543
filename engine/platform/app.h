#pragma once
// App-wide run-time switches the game sets at start-up, the quit request, the
// screen size (set by the host) and whether the platform is Android. The
// switches are only recorded here: the hosts and tests read them.
namespace eng {

class App {
 public:
  static void SetRunInBackground(bool on);
  static bool RunInBackground();
  static void SetMultiTouch(bool on);
  static bool MultiTouch();
  // The screen never dims or sleeps while the app runs.
  static void SetScreenSleepNever();
  static bool ScreenSleepNever();

  // Asks the host to end the app: the frame loop stops after the current
  // frame, then the quit calls are delivered. Safe from any thread.
  static void Quit();
  static bool QuitRequested();

  // Screen size in pixels, set by the host (1920 x 1080 until then).
  static int ScreenWidth();
  static int ScreenHeight();
  static void SetScreenSize(int width, int height);

  // False on this platform; tests may turn it on.
  static bool IsAndroid();
  static void SetIsAndroidForTest(bool on);

  // Every switch back to its start value.
  static void ResetForTest();
};

}  // namespace eng
