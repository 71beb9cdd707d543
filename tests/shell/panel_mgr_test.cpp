/*
 * Drives PanelMgr with two panels of its own: one writes each life cycle call to a shared trace,
 * the other throws. The manager creates the panel component on the canvas object, calls Init,
 * places a copy of the template as the skin under the layer Init chose, then calls OnShowing and
 * OnShowed. Closing frees the type's entry at once, while the component and its skin live on until
 * the frame ends. The tests check both moments, and what remains when a template, a layer node,
 * the canvas or the panel itself is gone.
 */
#include "shell/panel_mgr.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "shell_world.h"

namespace aero::test {
namespace {

// Global because the manager creates the panels itself and a test has no other way to hand them a
// place to write. It outlives a test, so SetUp clears it.
std::vector<std::string> trace;

// Records its life cycle, with what it can see at each call.
class RecPanel : public PanelBase {
 public:
  // This one string is the key for IsOpen and ClosePanel, the name of the template and the stem of
  // the skin's name, "RecPanel(Clone)".
  static constexpr const char* kTypeName = "RecPanel";
  const char* TypeName() const override { return kTypeName; }

  std::string arg;

  // Absent arguments fall back to an empty text and layer 0, which is the Panel layer. The layer
  // must be set here because the skin does not exist yet and is placed according to it afterwards.
  void Init(const PanelArgs& args) override {
    arg = ArgOr<std::string>(args, 0, "");
    layer = static_cast<PanelLayer>(ArgOr<int>(args, 1, 0));
    trace.push_back("Init " + arg + (skin ? " skin" : " no-skin"));
  }
  // Reads the skin without a check, so it relies on the manager having set the skin before this
  // call.
  void OnShowing() override {
    trace.push_back("OnShowing " + skin->Path() + (Open() ? " open" : " closed"));
  }
  void OnShowed() override { trace.push_back("OnShowed"); }
  void OnClosing() override { trace.push_back(std::string("OnClosing") + (Open() ? " open" : "")); }
  void OnClosed() override { trace.push_back(std::string("OnClosed") + (Open() ? " open" : "")); }
  void OnRemoved() override { trace.push_back("OnRemoved"); }

 private:
  // Compares the object and not just the type, so a closed panel does not count as open when a new
  // one of the same type has taken its place.
  bool Open() const { return PanelMgr::instance->GetPanel(kTypeName) == this; }
};

// Throws both before and after the skin is made, so one open passes through two failing calls.
class ThrowingPanel : public PanelBase {
 public:
  static constexpr const char* kTypeName = "ThrowingPanel";
  const char* TypeName() const override { return kTypeName; }
  void Init(const PanelArgs&) override { throw std::runtime_error("bad arguments"); }
  void OnShowing() override { throw std::runtime_error("no widget"); }
};

class PanelMgrTest : public ShellWorld {
 protected:
  void SetUp() override {
    ShellWorld::SetUp();
    trace.clear();
    // The templates are written after the base set-up and before the scene is built, so they are
    // in place for the first open.
    WriteTemplate("RecPanel", R"({"name": "RecPanel", "position": [10, 20, 0]})");
    WriteTemplate("ThrowingPanel", R"({"name": "ThrowingPanel"})");
    WriteTemplate("extra/Other", R"({"name": "Other"})");
    Build();
  }
  RecPanel* Rec() { return panels().GetPanel<RecPanel>(); }
};

TEST_F(PanelMgrTest, OpenAndCloseRunTheLifeCycleInOrder) {
  // The layer is passed as an int because Init reads it with ArgOr<int>.
  panels().OpenPanel<RecPanel>("", {std::string("a"), static_cast<int>(PanelLayer::Tips)});
  RecPanel* panel = Rec();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(&panel->object(), scene().Find("Canvas")) << "panels live on the canvas object";
  EXPECT_EQ(trace,
            (std::vector<std::string>{"Init a no-skin",
                                      "OnShowing Canvas/Tips/RecPanel(Clone) open", "OnShowed"}));
  // A Ref turns empty when its object is destroyed, so the later checks can ask about the skin
  // without touching a dead pointer.
  eng::Ref<eng::SceneObject> skin = panel->skin;
  EXPECT_EQ(skin->transform().localPosition(), eng::Vector3(10, 20, 0)) << "local placement kept";
  EXPECT_EQ(OpenPanelSkin("RecPanel"), skin.get());

  trace.clear();
  panel->Close();
  EXPECT_EQ(trace, (std::vector<std::string>{"OnClosing open", "OnClosed"}));
  EXPECT_FALSE(panels().IsOpen("RecPanel"));
  EXPECT_EQ(OpenPanelSkin("RecPanel"), nullptr);
  // Both go at the end of the frame.
  eng::Ref<RecPanel> ref(panel);
  EXPECT_TRUE(ref && skin);
  // This frame carries out the destruction that Close asked for, and OnRemoved is called as part
  // of it.
  host().RunFrames(1);
  EXPECT_FALSE(ref || skin);
  EXPECT_EQ(trace.back(), "OnRemoved");
}

TEST_F(PanelMgrTest, ASecondOpenOfAnOpenTypeIsDropped) {
  panels().OpenPanel<RecPanel>("", {std::string("first")});
  RecPanel* panel = Rec();
  eng::SceneObject* skin = panel->skin.get();
  panels().OpenPanel<RecPanel>("", {std::string("second"), static_cast<int>(PanelLayer::Tips)});
  panels().OpenPanel("RecPanel", "", {std::string("third")});
  EXPECT_EQ(Rec(), panel);
  EXPECT_EQ(panel->arg, "first");
  EXPECT_EQ(panel->skin.get(), skin);
  EXPECT_EQ(skin->parent()->name(), "Panel");
  // The three entries are Init, OnShowing and OnShowed of the first open; a dropped open adds
  // none.
  EXPECT_EQ(trace.size(), 3u) << "no second Init";
  EXPECT_EQ(scene().Find("Canvas")->GetAll<RecPanel>().size(), 1u);
}

TEST_F(PanelMgrTest, CloseThenOpenInTheSameFrameGivesAFreshPanel) {
  // Done from a behaviour's per-frame call, as screens do it.
  struct Reopener : eng::Behaviour {
    void OnFrame() override {
      // Limits the close and reopen to one frame. Without it each frame would replace the panel
      // again and the checks would meet a different one.
      if (eng::Time::FrameCount() != 2) return;
      PanelMgr::instance->ClosePanel("RecPanel");
      PanelMgr::instance->OpenPanel<RecPanel>("", {std::string("again")});
    }
  };
  panels().OpenPanel<RecPanel>("", {std::string("once")});
  eng::Ref<RecPanel> old = Rec();
  eng::Ref<eng::SceneObject> oldSkin = old->skin;
  scene().Create("Reopener")->Add<Reopener>();
  host().RunFrames(2);
  RecPanel* fresh = Rec();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(old) << "the old panel went at the end of that frame";
  EXPECT_FALSE(oldSkin);
  EXPECT_EQ(fresh->arg, "again");
  ASSERT_TRUE(fresh->skin);
  EXPECT_EQ(fresh->skin->Path(), "Canvas/Panel/RecPanel(Clone)");
  // If the old skin were still there the count would be 3.
  EXPECT_EQ(scene().Find("Canvas/Panel")->childCount(), 2u) << "the start screen and the new copy";
}

TEST_F(PanelMgrTest, TheTemplateIsNamedByTheTypeUnlessThePathHasASlash) {
  // "Whatever" has no slash, so it is ignored and the template is RecPanel; "extra/Other" has one
  // and is used as the path. The close in between is needed because a second open of an open type
  // is dropped.
  panels().OpenPanel<RecPanel>("Whatever", {});
  ASSERT_NE(Rec(), nullptr);
  EXPECT_EQ(Rec()->skin->name(), "RecPanel(Clone)");
  panels().ClosePanel("RecPanel");
  panels().OpenPanel<RecPanel>("extra/Other", {});
  ASSERT_NE(Rec(), nullptr);
  EXPECT_EQ(Rec()->skin->name(), "Other(Clone)");
}

TEST_F(PanelMgrTest, ClosingWhatIsNotOpenDoesNothing) {
  panels().ClosePanel("RecPanel");
  panels().ClosePanel("NeverHeardOf");
  EXPECT_TRUE(trace.empty());
  EXPECT_FALSE(eng::Log::Contains(eng::LogLevel::Error, "RecPanel"));
}

TEST_F(PanelMgrTest, APanelDestroyedWithoutClosingDoesNotBlockItsType) {
  panels().OpenPanel<RecPanel>("", {std::string("lost")});
  // Goes round ClosePanel, so the manager's entry is left pointing at a destroyed panel. GetPanel
  // must then report nothing, and the next open must replace the entry.
  eng::Destroy(Rec());
  host().RunFrames(1);
  EXPECT_EQ(panels().GetPanel("RecPanel"), nullptr);
  panels().OpenPanel<RecPanel>("", {std::string("found")});
  ASSERT_NE(Rec(), nullptr);
  EXPECT_EQ(Rec()->arg, "found");
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "RecPanel"));

  // The same through a close request.
  eng::Destroy(Rec());
  host().RunFrames(1);
  panels().ClosePanel("RecPanel");
  // Looks into dict directly, since GetPanel also returns null for a stale entry and could not
  // show that the entry was removed.
  EXPECT_EQ(panels().dict.count("RecPanel"), 0u);
}

TEST_F(PanelMgrTest, AMissingTemplateOpensNothing) {
  std::filesystem::remove(eng::Templates::Folder() + "/RecPanel.json");
  // The cache is emptied too, otherwise a copy of the template held in memory could hide the
  // missing file.
  eng::Templates::ClearCache();
  panels().OpenPanel<RecPanel>("", {std::string("x")});
  EXPECT_FALSE(panels().IsOpen("RecPanel"));
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "RecPanel"));
  // The component made for the failed open is gone only after a frame has ended.
  host().RunFrames(1);
  EXPECT_TRUE(scene().Find("Canvas")->GetAll<RecPanel>().empty());

  WriteTemplate("RecPanel", R"({"name": "RecPanel"})");
  panels().OpenPanel<RecPanel>("", {std::string("y")});
  EXPECT_TRUE(panels().IsOpen("RecPanel"));
}

TEST_F(PanelMgrTest, FailingPanelCallsAreLoggedAndTheCallerGoesOn) {
  panels().OpenPanel<ThrowingPanel>();
  // A throwing Init does not stop the open: the skin is still made and OnShowing still runs, which
  // is why both messages are in the log.
  EXPECT_TRUE(panels().IsOpen("ThrowingPanel"));
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "bad arguments"));
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "no widget"));
  panels().ClosePanel("ThrowingPanel");
  EXPECT_FALSE(panels().IsOpen("ThrowingPanel"));
}

TEST_F(PanelMgrTest, OpeningByNameNeedsARegisteredType) {
  panels().OpenPanel("RecPanel");
  EXPECT_FALSE(panels().IsOpen("RecPanel"));
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "panel type not registered: RecPanel"));
  // Opening by name has only a string to go on, so the type must be registered first. The template
  // form knows the type and needs no registration.
  PanelMgr::RegisterType<RecPanel>();
  panels().OpenPanel("RecPanel", "", {std::string("by name")});
  ASSERT_NE(Rec(), nullptr);
  EXPECT_EQ(Rec()->arg, "by name");
}

TEST(PanelMgrSceneTest, WithoutACanvasNoLayersAreMadeAndNothingOpens) {
  eng::Log::Clear();
  eng::Scene scene;
  // No frame is run before the checks, so the layers are looked up while the component is being
  // added.
  auto* manager = scene.Create("PanelMgr")->Add<PanelMgr>();
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "面板管理初始化层失败，画布为空"));
  EXPECT_TRUE(manager->layerDict.empty());
  manager->OpenPanel<RecPanel>();
  EXPECT_FALSE(manager->IsOpen("RecPanel"));
}

TEST_F(PanelMgrTest, ACopyWhoseLayerNodeIsMissingGoesUnderTheCanvas) {
  eng::Scene scene;  // current while it lives
  eng::SceneObject* canvas = scene.Create("Canvas");
  scene.Create("Panel", canvas);
  scene.Create("Panel", scene.Create("Tips"));  // not a child of the canvas
  auto* manager = scene.Create("PanelMgr")->Add<PanelMgr>();
  // Layers are looked up among the canvas's own children. Those not found keep an entry with an
  // empty reference, so at() does not throw for Tips or Tip.
  EXPECT_TRUE(manager->layerDict.at(PanelLayer::Panel));
  EXPECT_FALSE(manager->layerDict.at(PanelLayer::Tips));
  EXPECT_FALSE(manager->layerDict.at(PanelLayer::Tip));

  manager->OpenPanel<RecPanel>("", {std::string(""), static_cast<int>(PanelLayer::Tips)});
  RecPanel* panel = manager->GetPanel<RecPanel>();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->skin);
  // With an empty Tips entry the skin falls back to the canvas itself instead of being left
  // without a parent.
  EXPECT_EQ(panel->skin->parent(), canvas);
}

}  // namespace
}  // namespace aero::test
