// Material resources: their values are read like template values, so a bad
// one is logged with the material and the field and keeps its default while
// the rest of the material loads.
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/log.h"

namespace eng {
namespace {

class MaterialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each case runs in its own process, possibly at the same time: a folder of its own.
    folder_ = ::testing::TempDir() + "material_values_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder_ + "/color");
    Material::SetFolder(folder_);
    Log::SetEcho(false);
    Log::Clear();
  }
  void TearDown() override {
    Log::SetEcho(true);
    Material::SetFolder("");
    std::filesystem::remove_all(folder_);
  }
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(folder_ + "/" + path + ".json") << text;
  }
  std::string folder_;
};

TEST_F(MaterialTest, ABadValueIsLoggedWithTheFieldAndTheRestLoads) {
  Write("color/Mat_5", R"({"color": [1, 0], "colors": {"_MainColor": "#00FF00", "_Rim": "blue"},
                           "floats": {"_BlurSize": 0.5, "_Glow": "much"}})");
  const std::optional<Material> m = Material::Load("color/Mat_5");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->color, Color::White());
  EXPECT_EQ(m->GetColor("_MainColor"), Color::Green());
  EXPECT_FALSE(m->HasProperty("_Rim"));
  EXPECT_FLOAT_EQ(m->GetFloat("_BlurSize"), 0.5f);
  EXPECT_FALSE(m->HasProperty("_Glow"));
  const char* colour = R"(expected a colour ([r, g, b], [r, g, b, a] or "#RRGGBB", "#RRGGBBAA"))";
  for (const std::string& logged : {
           std::string("material color/Mat_5: color: ") + colour + ", saw [1,0]",
           std::string("material color/Mat_5: colors._Rim: ") + colour + ", saw \"blue\"",
           std::string(R"(material color/Mat_5: floats._Glow: expected a number, saw "much")"),
       }) {
    EXPECT_TRUE(Log::Contains(LogLevel::Error, logged + "; the default is kept")) << logged;
  }
}

TEST_F(MaterialTest, ATableThatIsNotAnObjectIsLoggedAsOneBadValue) {
  Write("color/Mat_6", R"({"colors": [1, 2, 3], "floats": 2})");
  ASSERT_TRUE(Material::Load("color/Mat_6"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error,
                            "material color/Mat_6: colors: expected an object of named colours, "
                            "saw [1,2,3]; the default is kept"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error,
                            "material color/Mat_6: floats: expected an object of named numbers, "
                            "saw 2; the default is kept"));
  EXPECT_EQ(Log::Lines().size(), 2u);
}

}  // namespace
}  // namespace eng
