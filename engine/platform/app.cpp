/*
 * Keeps app-wide settings as separate atomics in one function-local static, so threads can read
 * and set them without a lock. The setters only store values for other code to read: Quit, for
 * one, ends nothing by itself.
 */
#include "engine/platform/app.h"

#include <atomic>

namespace eng {
namespace {

struct Switches {
  std::atomic<bool> runInBackground{false};
  std::atomic<bool> multiTouch{false};
  std::atomic<bool> screenSleepNever{false};
  std::atomic<bool> quitRequested{false};
  std::atomic<bool> isAndroid{false};
  std::atomic<int> screenWidth{1920};
  std::atomic<int> screenHeight{1080};
};

Switches& TheSwitches() {
  static Switches switches;
  return switches;
}

}  // namespace

void App::SetRunInBackground(bool on) {
  TheSwitches().runInBackground = on;
}
bool App::RunInBackground() {
  return TheSwitches().runInBackground;
}
void App::SetMultiTouch(bool on) {
  TheSwitches().multiTouch = on;
}
bool App::MultiTouch() {
  return TheSwitches().multiTouch;
}
void App::SetScreenSleepNever() {
  // One way: nothing but ResetForTest turns this off again, and the same holds for the quit
  // request.
  TheSwitches().screenSleepNever = true;
}
bool App::ScreenSleepNever() {
  return TheSwitches().screenSleepNever;
}

void App::Quit() {
  TheSwitches().quitRequested = true;
}
bool App::QuitRequested() {
  return TheSwitches().quitRequested;
}

int App::ScreenWidth() {
  return TheSwitches().screenWidth;
}
int App::ScreenHeight() {
  return TheSwitches().screenHeight;
}
void App::SetScreenSize(int width, int height) {
  // Each store is atomic but the pair is not: going from 1920x1080 to 1280x720, another thread
  // reading in between gets 1280x1080.
  TheSwitches().screenWidth = width;
  TheSwitches().screenHeight = height;
}

bool App::IsAndroid() {
  return TheSwitches().isAndroid;
}
void App::SetIsAndroidForTest(bool on) {
  TheSwitches().isAndroid = on;
}

// Repeats the initial values of Switches by hand, so a field or default changed there needs the
// same change here, or state carries over from one test to the next.
void App::ResetForTest() {
  Switches& s = TheSwitches();
  s.runInBackground = false;
  s.multiTouch = false;
  s.screenSleepNever = false;
  s.quitRequested = false;
  s.isAndroid = false;
  s.screenWidth = 1920;
  s.screenHeight = 1080;
}

}  // namespace eng
