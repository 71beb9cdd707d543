#pragma once
// The battle picture tests' screenshot: the frame buffer saved as a PNG in the
// test's temporary folder under `name`, read back and decoded. The file is
// removed afterwards unless KEEP_HUD_PNG is set (to look at it by eye).
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/image_codec.h"
#include "engine/render/screen_capture.h"

namespace aero::test {

inline std::optional<eng::Image> HudShot(const std::string& name) {
  const std::string file = ::testing::TempDir() + name + ".png";
  if (!eng::SaveScreenshotPng(file)) return std::nullopt;
  const auto bytes = eng::ReadFileBytes(file);
  if (!std::getenv("KEEP_HUD_PNG")) std::remove(file.c_str());
  if (!bytes) return std::nullopt;
  return eng::DecodePng(*bytes);
}

}  // namespace aero::test
