// Every sprite the game names has a picture of its own: the paths in every
// template (all folders) and the ones the battle's code sets at run time
// (hit-point levels, gun on/off, news icons, streak heads, board badges,
// radar and marker looks) each decode as a non-empty PNG under
// assets/sprites. A missing one would be drawn as a flat rectangle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/template_value.h"
#include "engine/render/image_codec.h"
#include "tests/shell/shell_world.h"

namespace aero::test {
namespace {

void CollectSprites(const eng::Json& node, std::set<std::string>& found) {
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      if (it.key() == "sprite" && it.value().is_string()) {
        found.insert(it.value().get<std::string>());
      } else {
        CollectSprites(it.value(), found);
      }
    }
  } else if (node.is_array()) {
    for (const eng::Json& item : node) CollectSprites(item, found);
  }
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SpriteFilesTest, EveryNamedSpriteHasAPicture) {
  const std::filesystem::path assets = SourceDir() / "assets";
  std::set<std::string> names;
  int templates = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(assets / "templates")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const eng::Json json = eng::Json::parse(in, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << entry.path();
    CollectSprites(json, names);
    ++templates;
  }
  ASSERT_GT(templates, 0);
  // Set by the code rather than the templates.
  for (const char* level : {"1", "2", "3"}) {
    names.insert(std::string("UIImg/DamgeBack_") + level);
    names.insert(std::string("UIImg/DamgeHandle_") + level);
    names.insert(std::string("UIImg/UIAction/modify/") + level);
    names.insert(std::string("UIImg/UIAction/") + level);
  }
  for (const char* streak : {"2", "3", "4", "5"})
    names.insert(std::string("UIImg/UIAction/4-") + streak);
  for (const char* name : {"UIImg/UIAction/kt", "UIImg/Weapon_Gun", "UIImg/Weapon_GunOn",
                           "UIImg/32r", "UIImg/32x32-r"}) {
    names.insert(name);
  }
  std::vector<std::string> missing;
  for (const std::string& name : names) {
    const std::filesystem::path file = assets / "sprites" / (name + ".png");
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    const auto image = bytes.empty() ? std::nullopt : eng::DecodePng(bytes);
    if (!image || image->empty()) missing.push_back(name);
  }
  EXPECT_EQ(missing, std::vector<std::string>{}) << "sprites without a picture";
}

}  // namespace
}  // namespace aero::test
