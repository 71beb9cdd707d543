#include "shell/panel_mgr.h"

#include "engine/assets/templates.h"
#include "engine/core/hook_call.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace aero {
namespace {

// Runs one life-cycle call of a panel; an exception is logged and goes no
// further, so a failing panel never breaks the code that opened or closed it.
template <class Fn>
void PanelCall(const std::string& panel, const char* call, Fn&& fn) {
  eng::detail::CallHook(panel.c_str(), call, std::forward<Fn>(fn));
}

}  // namespace

std::map<std::string, PanelMgr::Factory, std::less<>>& PanelMgr::Types() {
  static std::map<std::string, Factory, std::less<>> types;
  return types;
}

void PanelMgr::OnCreate() {
  instance = this;
  InitLayer();
  dict.clear();
}

void PanelMgr::InitLayer() {
  eng::SceneObject* found = eng::Scene::Current().Find("Canvas");
  canvas = found;
  if (!found) {
    eng::Log::Error("面板管理初始化层失败，画布为空");
    return;
  }
  layerDict.clear();
  for (PanelLayer layer : kPanelLayers) {
    eng::SceneObject* node = nullptr;
    for (std::size_t i = 0; i < found->childCount(); ++i) {
      if (found->child(i)->name() == PanelLayerName(layer)) {
        node = found->child(i);
        break;
      }
    }
    layerDict[layer] = node;
  }
}

void PanelMgr::OpenPanel(std::string_view typeName, std::string_view templatePath, PanelArgs args) {
  auto it = Types().find(typeName);
  if (it == Types().end()) {
    eng::Log::Error("panel type not registered: " + std::string(typeName));
    return;
  }
  Open(typeName, it->second, templatePath, std::move(args));
}

void PanelMgr::DropStale(std::string_view name) {
  auto it = dict.find(name);
  if (it == dict.end() || it->second) return;
  eng::Log::Error("panel " + std::string(name) + " was destroyed without closing; entry dropped");
  dict.erase(it);
}

void PanelMgr::Open(std::string_view name, Factory make, std::string_view templatePath,
                    PanelArgs args) {
  DropStale(name);
  if (dict.count(name)) return;
  eng::SceneObject* host = canvas.get();
  if (!host) {
    eng::Log::Error("cannot open panel " + std::string(name) + ": no canvas");
    return;
  }
  const std::string typeName(name);
  auto* panel = static_cast<PanelBase*>(host->Add(make()));
  panel->panelName_ = typeName;
  eng::Ref<PanelBase> ref(panel);
  PanelCall(typeName, "Init", [&] { panel->Init(args); });
  dict[typeName] = ref;

  const bool named = templatePath.find('/') != std::string_view::npos || templatePath == name;
  const std::string templateName = named ? std::string(templatePath) : typeName;
  eng::SceneObject* layerNode = nullptr;
  if (auto layer = layerDict.find(panel->layer); layer != layerDict.end()) {
    layerNode = layer->second.get();
  }
  // Without its layer node the copy goes straight under the canvas.
  eng::SceneObject* copy = eng::Templates::Copy(templateName, layerNode ? layerNode : host);
  // A panel opens now and then: its template is read again then rather than
  // kept parsed meanwhile.
  eng::Templates::Forget(templateName);
  if (!copy) {
    // Nothing to show: the panel is taken back so that the type can open later.
    eng::Log::Error("cannot open panel " + typeName + ": no template " + templateName);
    dict.erase(typeName);
    eng::Destroy(panel);
    return;
  }
  panel->skin = copy;
  PanelCall(typeName, "OnShowing", [&] { panel->OnShowing(); });
  if (ref) PanelCall(typeName, "OnShowed", [&] { panel->OnShowed(); });
}

void PanelMgr::ClosePanel(std::string_view name) {
  DropStale(name);
  auto it = dict.find(name);
  if (it == dict.end()) return;
  eng::Ref<PanelBase> ref = it->second;
  // A close asked for from inside the panel's own closing calls does nothing.
  if (ref->closing_) return;
  ref->closing_ = true;
  const std::string typeName(name);
  PanelCall(typeName, "OnClosing", [&] { ref->OnClosing(); });
  if (auto again = dict.find(typeName); again != dict.end() && again->second == ref) {
    dict.erase(again);
  }
  if (ref) PanelCall(typeName, "OnClosed", [&] { ref->OnClosed(); });
  if (PanelBase* panel = ref.get()) {
    if (eng::SceneObject* copy = panel->skin.get()) eng::Destroy(copy);
    eng::Destroy(panel);
  }
}

PanelBase* PanelMgr::GetPanel(std::string_view name) const {
  auto it = dict.find(name);
  return it == dict.end() ? nullptr : it->second.get();
}

eng::SceneObject* OpenPanelSkin(std::string_view typeName) {
  PanelMgr* manager = PanelMgr::instance.get();
  if (!manager) return nullptr;
  PanelBase* panel = manager->GetPanel(typeName);
  return panel ? panel->skin.get() : nullptr;
}

}  // namespace aero
