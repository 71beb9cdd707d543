// Templates: loading object trees from JSON and the errors that must not crash.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/assets/templates.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eng {
namespace {

// Drives Templates through JSON files that each test writes into a private folder, then inspects
// the object trees its copies give and the lines the log gains. The cache is shared by the whole
// process, so a test must clear it or forget a name before changed text can show. Marker is the
// evidence inside the trees: label and count show which properties arrived, and created shows
// whether OnCreate has run, which an inactive parent delays. ExpectSameTree compares whole trees,
// so that a copy served from the cache can be held against one built directly from the text.
struct Marker : CopyableComponent<Marker, Behaviour> {
  std::string label;
  int count = 0;
  bool created = false;
  void OnCreate() override { created = true; }
  const char* TypeName() const override { return "Marker"; }
};

class TemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same moment out of each other's folders.
    // Tests within one process share the name, and TearDown empties it between them.
    dir_ = std::filesystem::temp_directory_path() /
           ("aerolark_templates_" + std::to_string(::getpid()));
    // Creates dir_ and its ui subfolder in one call. An ofstream creates no folders, so
    // Write("ui/Row", ...) depends on this.
    std::filesystem::create_directories(dir_ / "ui");
    Templates::SetFolder(dir_.string());
    // Each setter converts the JSON value before it assigns, so a value of the wrong kind leaves
    // the field at its default.
    ComponentRegistry::Instance()
        .Register<Marker>("Marker")
        .Property("label", [](Marker& m, const Json& v) { m.label = v.get<std::string>(); })
        .Property("count", [](Marker& m, const Json& v) { m.count = v.get<int>(); });
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The stream is a temporary, so the file is flushed and closed by the end of that statement,
  // before anything can read it. Clearing the cache drops all templates, not just this one, so a
  // test that needs another template to stay cached has to write its file directly.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / (name + ".json")) << text;
    Templates::ClearCache();
  }
  std::filesystem::path dir_;
  Scene scene;
};

TEST_F(TemplatesTest, BuildsTheTreeWithComponentsPropertiesAndActiveFlags) {
  Write("Panel", R"({"name": "Panel", "position": [1, 2, 0],
    "components": [{"type": "Marker", "label": "root", "count": 3}],
    "children": [
      {"name": "Page", "active": false,
       "children": [{"name": "Field", "tag": "Input",
                     "components": [{"type": "Marker", "label": "field"}]}]}
    ]})");
  SceneObject* canvas = scene.Create("Canvas");
  SceneObject* copy = Templates::Copy("Panel", canvas);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Panel(Clone)");
  EXPECT_EQ(copy->parent(), canvas);
  EXPECT_EQ(copy->transform().localPosition(), (Vector3{1, 2, 0}));
  auto* marker = copy->Get<Marker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->label, "root");
  EXPECT_EQ(marker->count, 3);
  EXPECT_TRUE(marker->created);
  // The path starts below the copy, so it leaves out the copy's own name, and it also reaches
  // objects that are inactive.
  SceneObject* field = copy->Find("Page/Field");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->tag(), "Input");
  // Field sets no active flag of its own; it is off because its parent Page is off.
  EXPECT_FALSE(field->activeInTree());
  EXPECT_FALSE(field->Get<Marker>()->created) << "created at first activation";
  // Switching the parent on runs OnCreate in the child within this call; no frame is stepped
  // before the next check.
  copy->Find("Page")->SetOwnActive(true);
  EXPECT_TRUE(field->Get<Marker>()->created);
}

TEST_F(TemplatesTest, PathNamesLoadFromSubfolders) {
  // The slash belongs to the template's name, which maps to ui/Row.json under the template folder.
  Write("ui/Row", R"({"name": "Row"})");
  EXPECT_NE(Templates::Copy("ui/Row"), nullptr);
}

TEST_F(TemplatesTest, CopiesOfTemplateObjectsCopyTheirComponents) {
  Write("Row", R"({"name": "Row", "components": [{"type": "Marker", "label": "x"}]})");
  SceneObject* row = Templates::Copy("Row");
  // Copies the object through the scene instead of asking Templates again, so the component has to
  // copy itself: same label, different address.
  SceneObject* copy = scene.Copy(*row, nullptr);
  ASSERT_NE(copy->Get<Marker>(), nullptr);
  EXPECT_EQ(copy->Get<Marker>()->label, "x");
  EXPECT_NE(copy->Get<Marker>(), row->Get<Marker>());
}

// A forgotten template is read again at its next copy: the same tree as the
// cached one gave, and only that template is read again.
TEST_F(TemplatesTest, AForgottenTemplateIsReadAgainAtItsNextCopy) {
  Write("Row", R"({"name": "Row", "components": [{"type": "Marker", "label": "x", "count": 2}],
    "children": [{"name": "Cell", "tag": "Input"}]})");
  Write("Bullet", R"({"name": "Bullet"})");
  // This copy puts Bullet in the cache. Without it, the last check of the test would read the
  // rewritten file and get Bullet2(Clone).
  ASSERT_NE(Templates::Copy("Bullet"), nullptr);
  SceneObject* cached = Templates::Copy("Row");
  Templates::Forget("Row");
  // Forgetting a name that was never loaded has to be harmless.
  Templates::Forget("Missing");
  SceneObject* again = Templates::Copy("Row");
  ASSERT_TRUE(cached && again);
  EXPECT_EQ(again->name(), cached->name());
  EXPECT_EQ(again->Get<Marker>()->label, "x");
  EXPECT_EQ(again->Get<Marker>()->count, 2);
  ASSERT_NE(again->Find("Cell"), nullptr);
  EXPECT_EQ(again->Find("Cell")->tag(), "Input");
  // Rewritten on disk: the forgotten one shows the new text, the cached one the old.
  std::ofstream(dir_ / "Row.json") << R"({"name": "Row2"})";
  // Both files are rewritten directly because Write would clear the whole cache, and Bullet would
  // then be read again too.
  std::ofstream(dir_ / "Bullet.json") << R"({"name": "Bullet2"})";
  // The copy named again put Row back in the cache, so it has to be forgotten a second time.
  Templates::Forget("Row");
  EXPECT_EQ(Templates::Copy("Row")->name(), "Row2(Clone)");
  EXPECT_EQ(Templates::Copy("Bullet")->name(), "Bullet(Clone)");
}

// The parts of a tree a template sets, compared bit for bit (placement) and
// by value (the components a template can name here).
void ExpectSameTree(const SceneObject& a, const SceneObject& b, const std::string& path) {
  // Adds the object's path to each failure message, since the same checks run at each level of the
  // recursion.
  SCOPED_TRACE(path);
  EXPECT_EQ(a.name(), b.name());
  EXPECT_EQ(a.tag(), b.tag());
  EXPECT_EQ(a.ownActive(), b.ownActive());
  // This depends on the parents as well as the object, so the two trees must hang under parents
  // with the same active state.
  EXPECT_EQ(a.activeInTree(), b.activeInTree());
  const Transform& ta = a.transform();
  const Transform& tb = b.transform();
  const Vector3 pa = ta.localPosition(), pb = tb.localPosition();
  const Quaternion ra = ta.localRotation(), rb = tb.localRotation();
  const Vector3 sa = ta.localScale(), sb = tb.localScale();
  // Comparing bytes is stricter than ==: it tells 0 from -0 and catches a difference in the last
  // bit of a float.
  EXPECT_EQ(std::memcmp(&pa, &pb, sizeof pa), 0);
  EXPECT_EQ(std::memcmp(&ra, &rb, sizeof ra), 0);
  EXPECT_EQ(std::memcmp(&sa, &sb, sizeof sa), 0);
  // The loop indexes both lists by the size of the first, so unequal sizes must stop here. ASSERT
  // leaves only this call; the caller carries on with its next check.
  ASSERT_EQ(a.components().size(), b.components().size());
  for (std::size_t i = 0; i < a.components().size(); ++i) {
    const Component& ca = *a.components()[i];
    const Component& cb = *b.components()[i];
    // Equal values are not enough: a component shared between two trees would let a change to one
    // show in the other.
    EXPECT_NE(&ca, &cb);
    EXPECT_STREQ(ca.TypeName(), cb.TypeName());
    const auto* ma = dynamic_cast<const Marker*>(&ca);
    const auto* mb = dynamic_cast<const Marker*>(&cb);
    // Either both are Markers or neither is, which is what allows mb to be dereferenced when only
    // ma is tested.
    ASSERT_EQ(ma == nullptr, mb == nullptr);
    if (ma) {
      EXPECT_EQ(ma->label, mb->label);
      EXPECT_EQ(ma->count, mb->count);
      EXPECT_EQ(ma->created, mb->created);
      // A copied component must point at the object that now holds it, not at the one it was
      // copied from.
      EXPECT_EQ(&ma->object(), &a);
      EXPECT_EQ(&mb->object(), &b);
    }
  }
  ASSERT_EQ(a.childCount(), b.childCount());
  for (std::size_t i = 0; i < a.childCount(); ++i) {
    ExpectSameTree(*a.child(i), *b.child(i), path + "/" + a.child(i)->name());
  }
}

// Later copies of a template are copies of its first build: each is the tree
// a fresh build of the text gives, a change to one copy reaches no later
// copy, and rewriting the file shows once the cache is cleared.
TEST_F(TemplatesTest, EveryCopyIsTheTreeAFreshBuildGives) {
  // Values such as 0.1 and 33.3 have no exact binary form, and Plane turns about three axes, so a
  // copy that recomputed its placement by another route could differ in the last bits. Graph
  // covers an inactive branch, two components of one type on one object, and a grandchild.
  const std::string text = R"({"name": "Plane", "tag": "Player", "position": [1.5, -2, 0.1],
    "rotation": [10, 33.3, -71], "scale": [2, 1, 0.5],
    "components": [{"type": "Marker", "label": "root", "count": 3}],
    "children": [
      {"name": "Graph", "active": false, "rotation": [0, 90, 0],
       "components": [{"type": "Marker", "label": "g"}, {"type": "Marker", "count": -1}],
       "children": [{"name": "Gun", "tag": "FX", "position": [0, 0, 4]}]},
      {"name": "Tail", "scale": [1, 1, 3]}
    ]})";
  Write("Plane", text);
  SceneObject* canvas = scene.Create("Canvas");
  // The reference tree skips the cache: the text is parsed and built on the spot. It goes through
  // AdoptCopy and under the same parent so that its name and active state can match those of a
  // template copy.
  SceneObject* fresh = scene.AdoptCopy(Templates::Build(Json::parse(text), "Plane"), canvas);
  ASSERT_NE(fresh, nullptr);
  // The first copy since Write cleared the cache, so it comes from reading the file; the later
  // ones can come from the cache.
  SceneObject* first = Templates::Copy("Plane", canvas);
  ASSERT_NE(first, nullptr);
  ExpectSameTree(*first, *fresh, "first");
  // Changed after its copy: the template's next copies do not see it.
  first->SetTag("Other");
  first->Get<Marker>()->label = "changed";
  // Switching Graph on also runs OnCreate in its Markers, so state shared with the template would
  // show in the created flags of later copies.
  first->Find("Graph")->SetOwnActive(true);
  first->Find("Tail")->transform().SetLocalScale({9, 9, 9});
  for (int i = 0; i < 3; ++i) {
    SceneObject* later = Templates::Copy("Plane", canvas);
    ASSERT_NE(later, nullptr);
    ExpectSameTree(*later, *fresh, "later " + std::to_string(i));
  }
  // Placed at a world point: the same as a build placed there.
  SceneObject* placed = Templates::Copy("Plane", {4, 5, 6}, Quaternion::Euler({0, 45, 0}));
  SceneObject* freshPlaced = scene.AdoptCopy(Templates::Build(Json::parse(text), "Plane"), nullptr,
                                             {4, 5, 6}, Quaternion::Euler({0, 45, 0}));
  ASSERT_TRUE(placed && freshPlaced);
  ExpectSameTree(*placed, *freshPlaced, "placed");
  Write("Plane", R"({"name": "Jet"})");
  EXPECT_EQ(Templates::Copy("Plane")->name(), "Jet(Clone)");
}

// A template whose build logs (a bad value, an unknown property) is built
// again for each copy, so every copy logs as the first did.
TEST_F(TemplatesTest, ATemplateWithBadValuesLogsAtEveryCopy) {
  Write("Extra", R"({"name":"E","components":[{"type":"Marker","colour":1,"count":"x"}]})");
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Cleared in each pass, or the lines logged by the first copy would satisfy the checks for the
    // second and third.
    Log::Clear();
    SceneObject* extra = Templates::Copy("Extra");
    ASSERT_NE(extra, nullptr);
    // The string "x" cannot become an int, so count keeps its initial 0.
    EXPECT_EQ(extra->Get<Marker>()->count, 0);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Marker has no property colour"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "template Extra (object \"E\"): Marker.count: "));
  }
}

// A component that cannot be copied: every copy is built, none loses it.
struct Fixed : Component {
  const char* TypeName() const override { return "Fixed"; }
};

TEST_F(TemplatesTest, ATemplateWithAnUncopyableComponentIsBuiltEachTime) {
  ComponentRegistry::Instance().Register<Fixed>("Fixed");
  // The uncopyable component sits on a child, so looking at the root's components alone would not
  // find it.
  Write("Post", R"({"name":"P","children":[{"name":"C","components":[{"type":"Fixed"}]}]})");
  Log::Clear();
  for (int i = 0; i < 3; ++i) {
    SceneObject* post = Templates::Copy("Post");
    ASSERT_NE(post, nullptr);
    ASSERT_NE(post->Find("C"), nullptr);
    EXPECT_NE(post->Find("C")->Get<Fixed>(), nullptr) << i;
  }
  // The log was cleared once before the loop, so this covers all three copies.
  EXPECT_FALSE(Log::Contains("cannot copy component"));
}

// One way for a template to fail: the name to ask for, the file's text, and a piece of the line
// the log must hold.
struct ErrorCase {
  const char* name;
  const char* text;  // nullptr: no file
  const char* logged;
};

// Inherits the folder, the scene and Write from the plain fixture and adds GetParam. Tests
// declared on TemplatesTest are not repeated for these cases.
class TemplateErrors : public TemplatesTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(TemplateErrors, AreLoggedWithTheNameAndGiveNull) {
  const ErrorCase& c = GetParam();
  if (c.text) Write(c.name, c.text);
  // Cleared after the file is written, so the expected line has to come from the copy below.
  Log::Clear();
  EXPECT_EQ(Templates::Copy(c.name), nullptr);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, c.logged)) << c.logged;
  // A failed copy must not leave a partly built object behind, which matters for "Unknown", where
  // the text is valid JSON and names a root object.
  EXPECT_EQ(scene.rootCount(), 0u);
}

// Missing and ../Escape have no file and give the same message. Broken is cut off in the middle of
// its JSON, and Unknown parses but names a type that was not registered.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateErrors,
    ::testing::Values(ErrorCase{"Missing", nullptr, "template not found: Missing"},
                      ErrorCase{"Broken",
                                "{\"name\": ", "template Broken is not a valid JSON object"},
                      ErrorCase{"Unknown", R"({"name":"U","components":[{"type":"Gizmo"}]})",
                                "unknown component type \"Gizmo\""},
                      ErrorCase{"../Escape", nullptr, "template not found: ../Escape"}));

// An unknown component type refuses the whole template, while an unknown property or a bad value
// costs only that property. The messages name the template, the object and the component, so the
// faulty entry can be found.
TEST_F(TemplatesTest, UnknownPropertyOrBadValueIsLoggedButTheTemplateLoads) {
  Write("Extra", R"({"name":"E","components":[{"type":"Marker","colour":1,"count":"x"}]})");
  Log::Clear();
  SceneObject* extra = Templates::Copy("Extra");
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->Get<Marker>()->count, 0);
  EXPECT_TRUE(Log::Contains(LogLevel::Error,
                            "template Extra (object \"E\"): Marker has no property colour"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "template Extra (object \"E\"): Marker.count: "));
}

// A tree nested `levels` objects deep, as template text.
std::string Nested(int levels) {
  std::string text;
  // Each pass opens one object and its children list, and the last loop closes them. Nested(1)
  // gives {"name": "n", "children": [{"name": "leaf"}]}.
  for (int i = 0; i < levels; ++i) text += R"({"name": "n", "children": [)";
  text += R"({"name": "leaf"})";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text;
}

TEST_F(TemplatesTest, NestingPastTheDepthLimitIsRefusedWithAClearError) {
  // The leaf counts as a level too. With the limit of 256 named in the message, 255 objects above
  // the leaf make 256 levels and load, 256 make 257 and are refused, and 9000 goes far past the
  // limit.
  struct Case {
    int levels;  // objects above the leaf
    bool loads;
  } cases[] = {{Templates::kMaxDepth - 1, true}, {Templates::kMaxDepth, false}, {9000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    Log::Clear();
    Write("Deep", Nested(c.levels));
    SceneObject* copy = Templates::Copy("Deep");
    EXPECT_EQ(copy != nullptr, c.loads);
    // The message must appear exactly when the copy is refused, so a null for some other reason
    // fails here.
    EXPECT_EQ(Log::Contains("objects nest deeper than 256 levels"), !c.loads);
    if (copy) scene.Destroy(copy);
  }
}

TEST_F(TemplatesTest, ATemplateThatIsNotARegularFileFailsWithoutBlocking) {
  // Opening a FIFO for reading normally waits until a writer opens it, so a plain open in the
  // loader would hang the test.
  const std::filesystem::path fifo = dir_ / "Pipe.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The FIFO was not made through Write, so the cache is cleared by hand.
  Templates::ClearCache();
  // Were the open to wait for a writer, this writer would end the wait.
  std::atomic<bool> done{false};
  std::atomic<bool> blocked{false};
  std::thread watchdog([&] {
    // Waits up to 300 times 10 ms, about 3 seconds, and ends early once the main thread is done.
    for (int i = 0; i < 300 && !done; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done) return;
    blocked = true;
    // Opening for both reading and writing supplies the writer a blocked open waits for, and
    // closing it lets a following read reach the end of the file. The test can then fail with a
    // message instead of hanging.
    const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  // These are EXPECT and not ASSERT because returning before the join would destroy a running
  // std::thread, which ends the program.
  EXPECT_FALSE(Templates::Exists("Pipe"));
  EXPECT_EQ(Templates::Copy("Pipe"), nullptr);
  // Has to be set before the join; otherwise the watchdog would run its full time and report a
  // block that never happened.
  done = true;
  watchdog.join();
  EXPECT_FALSE(blocked);
  EXPECT_TRUE(Log::Contains("template not found: Pipe"));
}

}  // namespace
}  // namespace eng
