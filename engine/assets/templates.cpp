#include "engine/assets/templates.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eng {
namespace {

// A template's built tree, kept to be copied instead of built again: a copy
// of the tree is what a new build gives, without reading the description,
// comparing its keys and running its setters per copy (a bullet per shot).
// Of cached templates only; forgotten with their descriptions.
using Prototypes = std::map<std::string, std::unique_ptr<SceneObject>, std::less<>>;

struct Store {
  std::string folder = "assets/templates";
  std::map<std::string, Json, std::less<>> cache;
};

Store& TheStore() {
  static Store store;
  return store;
}

// Never destroyed: the kept trees' components reach other statics from their
// destructors (the object registry, the canvas list, the audio output), which
// may be gone by the time this would be.
Prototypes& ThePrototypes() {
  alignas(Prototypes) static unsigned char storage[sizeof(Prototypes)];
  static Prototypes* const prototypes = std::construct_at(reinterpret_cast<Prototypes*>(storage));
  return *prototypes;
}

std::string FileOf(std::string_view name) {
  return TheStore().folder + "/" + std::string(name) + ".json";
}

bool SafeName(std::string_view name) {
  // Template names come from code, but keep them inside the folder anyway.
  return !name.empty() && name.find("..") == std::string_view::npos && name.front() != '/';
}

// Reads a regular file whole. Anything else in its place (a FIFO, a device,
// a folder) fails at once: opening never waits for a writer.
bool ReadRegularFile(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  char buffer[16384];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

const Json* Load(std::string_view name) {
  Store& store = TheStore();
  if (auto it = store.cache.find(name); it != store.cache.end()) return &it->second;
  if (!SafeName(name)) {
    const std::string line = "template not found: " + std::string(name);
    Log::Repeated(LogLevel::Error, line, line);
    return nullptr;
  }
  std::string text;
  if (!ReadRegularFile(FileOf(name), text)) {
    // Asked again for every event that needs it (a prop kind the server
    // made up): the line once, then its count.
    const std::string line = "template not found: " + std::string(name);
    Log::Repeated(LogLevel::Error, line, line + " (" + FileOf(name) + ")");
    return nullptr;
  }
  Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    Log::Error("template " + std::string(name) + " is not a valid JSON object");
    return nullptr;
  }
  return &store.cache.emplace(std::string(name), std::move(parsed)).first->second;
}

// Where a value was read: the template, and the object once it has a name.
std::string Where(std::string_view source, const SceneObject* object = nullptr) {
  std::string where = "template " + std::string(source);
  if (object) where += " (object \"" + object->name() + "\")";
  return where;
}

// Reads the field `key` of `d` with `read` and hands it to `apply`; a bad value
// is logged with the template, the object and the field, and `apply` is not called.
template <class Read, class Apply>
void ReadField(const Json& d, const char* key, const std::string& where, Read read, Apply apply) {
  const auto it = d.find(key);
  if (it == d.end()) return;
  try {
    apply(read(*it));
  } catch (const std::exception& e) {
    TemplateValue::LogBad(where, key, e);
  }
}

// `depth` counts the objects above `d`; a tree deeper than the limit is
// refused before the recursion can exhaust the stack.
std::unique_ptr<SceneObject> BuildObject(const Json& d, std::string_view source, int depth) {
  if (depth >= Templates::kMaxDepth) {
    throw std::runtime_error("objects nest deeper than " + std::to_string(Templates::kMaxDepth) +
                             " levels");
  }
  if (!d.is_object()) throw std::runtime_error("an object entry is not a JSON object");
  auto object = std::make_unique<SceneObject>(std::string());
  ReadField(d, "name", Where(source), TemplateValue::ReadString,
            [&](std::string name) { object->SetName(std::move(name)); });
  const std::string where = Where(source, object.get());
  ReadField(d, "tag", where, TemplateValue::ReadString,
            [&](std::string tag) { object->SetTag(std::move(tag)); });
  Transform& placement = object->transform();
  ReadField(d, "position", where, TemplateValue::ReadVector3,
            [&](Vector3 v) { placement.SetLocalPosition(v); });
  ReadField(d, "rotation", where, TemplateValue::ReadVector3,
            [&](Vector3 v) { placement.SetLocalRotation(Quaternion::Euler(v)); });
  ReadField(d, "scale", where, TemplateValue::ReadVector3,
            [&](Vector3 v) { placement.SetLocalScale(v); });
  if (auto it = d.find("components"); it != d.end()) {
    for (const Json& entry : *it) {
      const std::string type = entry.value("type", std::string());
      const ComponentRegistry::Type* registered = ComponentRegistry::Instance().Find(type);
      if (!registered) {
        throw std::runtime_error("unknown component type \"" + type + "\" on " + object->name());
      }
      std::unique_ptr<Component> component = registered->factory();
      for (const auto& [key, value] : entry.items()) {
        if (key == "type") continue;
        auto setter = registered->setters.find(key);
        if (setter == registered->setters.end()) {
          Log::Error(where + ": " + type + " has no property " + key);
          continue;
        }
        try {
          setter->second(*component, value);
        } catch (const std::exception& e) {
          TemplateValue::LogBad(where, type + "." + key, e);
        }
      }
      object->Add(std::move(component));
    }
  }
  if (auto it = d.find("children"); it != d.end()) {
    for (const Json& child : *it) {
      // Detached trees are assembled directly; the scene adopts the whole tree.
      object->AddDetachedChild(BuildObject(child, source, depth + 1));
    }
  }
  ReadField(d, "active", where, TemplateValue::ReadBool,
            [&](bool active) { object->SetOwnActive(active); });
  return object;
}

// Whether Scene::CopyTree copies every component of the tree.
bool Copyable(const SceneObject& object) {
  for (const auto& component : object.components()) {
    if (!component->Clone()) return false;
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) {
    if (!Copyable(*object.child(i))) return false;
  }
  return true;
}

// A new detached tree of the template, null when it cannot be loaded or
// built. A template whose build logged nothing and whose components can all
// be copied keeps its first build, and later trees are copies of it; one
// whose build logs (a bad value) is built each time, so each copy logs as
// before.
std::unique_ptr<SceneObject> NewTree(std::string_view name) {
  Prototypes& prototypes = ThePrototypes();
  if (auto it = prototypes.find(name); it != prototypes.end()) {
    return Scene::CopyTree(*it->second);
  }
  const Json* description = Load(name);
  if (!description) return nullptr;
  const std::uint64_t logged = Log::WrittenCount();
  std::unique_ptr<SceneObject> built = Templates::Build(*description, name);
  if (!built || Log::WrittenCount() != logged || !Copyable(*built)) return built;
  std::unique_ptr<SceneObject> copy = Scene::CopyTree(*built);
  prototypes.emplace(std::string(name), std::move(built));
  return copy;
}

}  // namespace

const ComponentRegistry::Type* ComponentRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

void Templates::SetFolder(std::string folder) {
  TheStore().folder = std::move(folder);
  ClearCache();
}

const std::string& Templates::Folder() {
  return TheStore().folder;
}

bool Templates::Exists(std::string_view name) {
  if (TheStore().cache.count(std::string(name))) return true;
  return SafeName(name) && IsRegularFile(FileOf(name));
}

void Templates::ClearCache() {
  TheStore().cache.clear();
  ThePrototypes().clear();
}

void Templates::Forget(std::string_view name) {
  if (auto it = TheStore().cache.find(name); it != TheStore().cache.end()) {
    TheStore().cache.erase(it);
  }
  if (auto it = ThePrototypes().find(name); it != ThePrototypes().end()) {
    ThePrototypes().erase(it);
  }
}

std::unique_ptr<SceneObject> Templates::Build(const Json& description, std::string_view source) {
  try {
    return BuildObject(description, source, 0);
  } catch (const std::exception& e) {
    Log::Error(Where(source) + " failed to load: " + e.what());
    return nullptr;
  }
}

SceneObject* Templates::Copy(std::string_view name, SceneObject* parent) {
  std::unique_ptr<SceneObject> tree = NewTree(name);
  if (!tree) return nullptr;
  return Scene::Current().AdoptCopy(std::move(tree), parent);
}

SceneObject* Templates::Copy(std::string_view name, Vector3 position, Quaternion rotation,
                             SceneObject* parent) {
  std::unique_ptr<SceneObject> tree = NewTree(name);
  if (!tree) return nullptr;
  return Scene::Current().AdoptCopy(std::move(tree), parent, position, rotation);
}

}  // namespace eng
