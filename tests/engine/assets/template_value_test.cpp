// Template values: every kind is read through one reader, and a bad value of
// any kind is logged in one form, with the template, the object and the field,
// while the field keeps its default.
#include "engine/assets/template_value.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/assets/templates.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"

namespace eng {
namespace {

enum class Mood { Calm, Angry };
// The order of this table is also the order in which the message for a bad value lists the names.
constexpr std::pair<std::string_view, Mood> kMoods[] = {{"calm", Mood::Calm},
                                                        {"angry", Mood::Angry}};

// One property of each kind, each with a default that a bad value must leave.
struct Probe : CopyableComponent<Probe, Behaviour> {
  // Except for mood, whose default is the enumerator with value 0, these defaults differ from a
  // zeroed field, so a field that was reset instead of left alone would be noticed.
  float speed = 7;
  int count = 3;
  bool armed = true;
  std::string label = "none";
  Vector2 size{4, 5};
  Vector3 offset{1, 2, 3};
  Color tint = Color::Blue();
  Mood mood = Mood::Calm;
  const char* TypeName() const override { return "Probe"; }
};

class TemplateValueTest : public ::testing::Test {
 protected:
  // With the echo off the log still collects the lines that the tests read back. The setting is
  // shared and would outlast the test, so TearDown turns it on again.
  void SetUp() override {
    Log::SetEcho(false);
    using TV = TemplateValue;
    // A reader is given only the Json value, not the field's default. The default therefore
    // survives a bad value only if the assignment does not take place; a reader that returned some
    // fallback would overwrite it.
    ComponentRegistry::Instance()
        .Register<Probe>("Probe")
        .Property("speed", [](Probe& p, const Json& v) { p.speed = TV::ReadFloat(v); })
        .Property("count", [](Probe& p, const Json& v) { p.count = TV::ReadInt(v); })
        .Property("armed", [](Probe& p, const Json& v) { p.armed = TV::ReadBool(v); })
        .Property("label", [](Probe& p, const Json& v) { p.label = TV::ReadString(v); })
        .Property("size", [](Probe& p, const Json& v) { p.size = TV::ReadVector2(v); })
        .Property("offset", [](Probe& p, const Json& v) { p.offset = TV::ReadVector3(v); })
        .Property("tint", [](Probe& p, const Json& v) { p.tint = TV::ReadColor(v); })
        .Property("mood", [](Probe& p, const Json& v) { p.mood = TV::ReadEnum<Mood>(v, kMoods); });
  }
  void TearDown() override { Log::SetEcho(true); }

  // Builds an object "Ship" carrying one Probe with `field` set to `value`.
  std::unique_ptr<SceneObject> BuildWith(const char* field, const Json& value) {
    // A braced list of pairs that each start with a string becomes a Json object, here {"type":
    // "Probe"}.
    Json probe = {{"type", "Probe"}};
    probe[field] = value;
    // Json::array makes sure the single component stays inside an array; plain braces around one
    // Json value can be taken as a copy of it, depending on the compiler.
    Json ship = {{"name", "Ship"}, {"components", Json::array({probe})}};
    return Templates::Build(ship, "Hangar");
  }
};

TEST_F(TemplateValueTest, EveryKindReadsItsForms) {
  // Kept in a variable so that a failed build stops the test before the probe is read. The later
  // checks read from a temporary, which lives to the end of its statement.
  auto ship = BuildWith("speed", 2.5);
  ASSERT_TRUE(ship);
  EXPECT_EQ(ship->Get<Probe>()->speed, 2.5f);
  EXPECT_EQ(BuildWith("count", 12)->Get<Probe>()->count, 12);
  // The Json holds -4.0 as a floating-point number, unlike 12, and it is accepted because nothing
  // is lost in an int.
  EXPECT_EQ(BuildWith("count", -4.0)->Get<Probe>()->count, -4) << "a float without a fraction";
  EXPECT_FALSE(BuildWith("armed", false)->Get<Probe>()->armed);
  EXPECT_EQ(BuildWith("label", "设置")->Get<Probe>()->label, "设置");
  EXPECT_EQ(BuildWith("size", {800, 600})->Get<Probe>()->size, (Vector2{800, 600}));
  EXPECT_EQ(BuildWith("offset", {0, -0.5, 1.5})->Get<Probe>()->offset, (Vector3{0, -0.5f, 1.5f}));
  EXPECT_EQ(BuildWith("mood", "angry")->Get<Probe>()->mood, Mood::Angry);

  // Three parts give an alpha of 1. In the text form each pair of hex digits is one byte, in
  // either case: FF is 255, 80 is 128, and a fourth pair is the alpha.
  const struct {
    Json value;
    Color colour;
  } colours[] = {
      {{1, 0.5, 0}, {1, 0.5f, 0, 1}},
      {{0, 0, 0, 0.25}, {0, 0, 0, 0.25f}},
      {"#FF8000", Color::FromBytes(255, 128, 0)},
      {"#ff000080", Color::FromBytes(255, 0, 0, 128)},
  };
  for (const auto& c : colours) {
    EXPECT_EQ(BuildWith("tint", c.value)->Get<Probe>()->tint, c.colour) << c.value.dump();
  }
}

TEST_F(TemplateValueTest, ABadValueOfEachKindIsLoggedInOneFormAndKeepsTheDefault) {
  const Probe defaults;
  // Kinds are not converted into each other: "3" is no number and 1 is no bool. 1e12 and the
  // largest 64-bit integer are whole but do not fit an int, so they get the same message as 2.5.
  // "#GG0000" has the right length but no hex digits in its first pair.
  const struct {
    const char* field;
    Json value;
    const char* expected;
  } cases[] = {
      {"speed", "fast", R"(expected a number, saw "fast")"},
      {"speed", nullptr, "expected a number, saw null"},
      {"count", 2.5, "expected a whole number, saw 2.5"},
      {"count", 1e12, "expected a whole number, saw 1000000000000.0"},
      {"count", std::numeric_limits<std::int64_t>::max(),
       "expected a whole number, saw 9223372036854775807"},
      {"count", "3", R"(expected a whole number, saw "3")"},
      {"armed", 1, "expected true or false, saw 1"},
      {"label", 5, "expected a string, saw 5"},
      {"size", {1}, "expected [x, y], saw [1]"},
      {"size", {1, "2"}, R"(expected [x, y], saw [1,"2"])"},
      {"offset", {1, 2}, "expected [x, y, z], saw [1,2]"},
      {"offset", {{"x", 1}}, R"(expected [x, y, z], saw {"x":1})"},
      {"tint",
       {1, 1},
       "expected a colour ([r, g, b], [r, g, b, a] or \"#RRGGBB\", "
       "\"#RRGGBBAA\"), saw [1,1]"},
      {"tint", "#GG0000",
       "expected a colour ([r, g, b], [r, g, b, a] or \"#RRGGBB\", "
       "\"#RRGGBBAA\"), saw \"#GG0000\""},
      {"tint", "red",
       "expected a colour ([r, g, b], [r, g, b, a] or \"#RRGGBB\", "
       "\"#RRGGBBAA\"), saw \"red\""},
      {"mood", "sleepy", R"(expected one of "calm", "angry", saw "sleepy")"},
      {"mood", 1, R"(expected one of "calm", "angry", saw 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
    // Drops the lines of the case before, so that the count below covers this build alone.
    Log::Clear();
    auto ship = BuildWith(c.field, c.value);
    ASSERT_TRUE(ship) << "a bad value does not fail the template";
    const Probe& probe = *ship->Get<Probe>();
    // All eight fields are compared, not just the one that was set, so a bad value may not disturb
    // its neighbours either.
    EXPECT_EQ(probe.speed, defaults.speed);
    EXPECT_EQ(probe.count, defaults.count);
    EXPECT_EQ(probe.armed, defaults.armed);
    EXPECT_EQ(probe.label, defaults.label);
    EXPECT_EQ(probe.size, defaults.size);
    EXPECT_EQ(probe.offset, defaults.offset);
    EXPECT_EQ(probe.tint, defaults.tint);
    EXPECT_EQ(probe.mood, defaults.mood);
    const std::vector<LogLine> lines = Log::Lines();
    // Exactly one line per bad value; an assertion that stops the test, because lines[0] is read
    // next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    // For count = 2.5 the whole line is: template Hangar (object "Ship"): Probe.count: expected a
    // whole number, saw 2.5; the default is kept.
    EXPECT_EQ(lines[0].text, std::string("template Hangar (object \"Ship\"): Probe.") + c.field +
                                 ": " + c.expected + "; the default is kept");
  }
}

// Fields of the object itself are logged without a component name. When the name is the bad value
// there is no object to quote, so the first case expects the template alone.
TEST_F(TemplateValueTest, TheObjectsOwnFieldsFailTheSameWay) {
  const struct {
    const char* description;
    const char* logged;
  } cases[] = {
      {R"({"name": 3})", R"(template Hangar: name: expected a string, saw 3)"},
      {R"({"name": "Ship", "tag": false})",
       R"(template Hangar (object "Ship"): tag: expected a string, saw false)"},
      {R"({"name": "Ship", "position": [1, 2]})",
       R"(template Hangar (object "Ship"): position: expected [x, y, z], saw [1,2])"},
      {R"({"name": "Ship", "rotation": "up"})",
       R"(template Hangar (object "Ship"): rotation: expected [x, y, z], saw "up")"},
      {R"({"name": "Ship", "scale": [1, 1, null]})",
       R"(template Hangar (object "Ship"): scale: expected [x, y, z], saw [1,1,null])"},
      {R"({"name": "Ship", "active": "no"})",
       R"(template Hangar (object "Ship"): active: expected true or false, saw "no")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    Log::Clear();
    auto ship = Templates::Build(Json::parse(c.description), "Hangar");
    ASSERT_TRUE(ship);
    // Each case sets at most one of these fields, and to a bad value, so the same defaults are
    // expected throughout.
    EXPECT_TRUE(ship->ownActive());
    EXPECT_EQ(ship->tag(), "");
    EXPECT_EQ(ship->transform().localPosition(), Vector3::Zero());
    EXPECT_EQ(ship->transform().localScale(), Vector3::One());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, std::string(c.logged) + "; the default is kept"));
  }
}

TEST_F(TemplateValueTest, ALongBadValueIsShownCut) {
  Log::Clear();
  // A string of 200 letters would be a valid label; wrapping it in an array makes it the wrong
  // kind while keeping it long.
  ASSERT_TRUE(BuildWith("label", Json::array({std::string(200, 'x')})));
  const std::vector<LogLine> lines = Log::Lines();
  ASSERT_EQ(lines.size(), 1u);
  // The fixed text around the value takes 90 characters here, so at most 109 are left for the
  // value and its dots.
  EXPECT_LT(lines[0].text.size(), 200u);
  // Only the value is cut: the dots stand directly before the closing words, which must remain
  // whole.
  EXPECT_NE(lines[0].text.find("...; the default is kept"), std::string::npos);
}

}  // namespace
}  // namespace eng
