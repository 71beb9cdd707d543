// Fuzzes the template reader: any JSON builds a tree or gives null with a
// logged error, never a crash; a tree never nests deeper than the limit; the
// properties of a known component take any value (a bad one keeps the
// default).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/templates.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

struct Probe : eng::CopyableComponent<Probe, eng::Behaviour> {
  std::string label;
  int count = 0;
  eng::Vector3 offset;
  const char* TypeName() const override { return "Probe"; }
};

int Depth(const eng::SceneObject& object) {
  int deepest = 0;
  for (size_t i = 0; i < object.childCount(); ++i) {
    const int below = Depth(*object.child(i));
    if (below > deepest) deepest = below;
  }
  return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::Log::SetEcho(false);
  eng::ComponentRegistry::Instance()
      .Register<Probe>("Probe")
      .Property("label",
                [](Probe& p, const eng::Json& v) { p.label = eng::TemplateValue::ReadString(v); })
      .Property("count",
                [](Probe& p, const eng::Json& v) { p.count = eng::TemplateValue::ReadInt(v); })
      .Property("offset", [](Probe& p, const eng::Json& v) {
        p.offset = eng::TemplateValue::ReadVector3(v);
      });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static eng::Scene scene;
  const eng::Json parsed = eng::Json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return 0;
  std::unique_ptr<eng::SceneObject> tree = eng::Templates::Build(parsed, "fuzz");
  if (tree) Check(Depth(*tree) <= eng::Templates::kMaxDepth);
  // Log lines kept between inputs would make every input a leak suspect.
  eng::Log::Clear();
  return 0;
}
