#include "engine/platform/prefs.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/log_once.h"
#include "engine/platform/paths.h"
#include "engine/platform/store_file.h"

namespace eng {
namespace {

using Value = std::variant<int, float, std::string>;
using Json = nlohmann::json;

// File layout: {"format": 1, "values": {"<key>": {"int"|"float"|"string": v}}}.
// Floats that JSON cannot hold (NaN, infinities) are written as strings.
constexpr int kFormat = 1;

Json FloatToJson(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return value;
}

std::optional<float> FloatFromJson(const Json& j) {
  if (j.is_number()) return j.get<float>();
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<float>::infinity();
    if (s == "-inf") return -std::numeric_limits<float>::infinity();
  }
  return std::nullopt;
}

std::optional<Value> ValueFromJson(const Json& entry) {
  if (!entry.is_object() || entry.size() != 1) return std::nullopt;
  auto it = entry.begin();
  if (it.key() == "int" && it->is_number_integer()) {
    auto v = it->get<long long>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
      return std::nullopt;
    }
    return Value(static_cast<int>(v));
  }
  if (it.key() == "float") {
    if (auto f = FloatFromJson(*it)) return Value(*f);
    return std::nullopt;
  }
  if (it.key() == "string" && it->is_string()) return Value(it->get<std::string>());
  return std::nullopt;
}

using Store = StoreFile<Value>;

Store& TheStore() {
  static Store store("preference store", "values", ValueFromJson);
  return store;
}

// The open batches of this thread, and whether a change waits for the save
// of a batch's end (guarded by the store's mutex).
thread_local int openBatches = 0;
bool unsaved = false;

std::string Serialise(const std::map<std::string, Value>& values) {
  Json out = Json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) {
      out[key] = {{"int", *i}};
    } else if (const float* f = std::get_if<float>(&value)) {
      out[key] = {{"float", FloatToJson(*f)}};
    } else {
      out[key] = {{"string", std::get<std::string>(value)}};
    }
  }
  Json root = {{"format", kFormat}, {"values", std::move(out)}};
  // Replacement of invalid UTF-8 keeps a bad string from failing the whole save.
  return root.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

// Loads the values when nothing is loaded yet or the data folder moved.
// Caller holds the store's mutex.
void EnsureLoaded(Store& store) {
  store.EnsureLoaded(Prefs::FilePath());
}

void Save(Store& store) {
  unsaved = false;
  std::string error;
  const std::string bytes = Serialise(store.entries());
  // A file past the bound would read back as corrupt: the last one that fits stays.
  if (bytes.size() > kMaxStoreBytes) {
    LogErrorOnce("cannot save the preference store: larger than " + std::to_string(kMaxStoreBytes) +
                 " bytes");
    return;
  }
  if (!AtomicFile::Write(store.path(), bytes, 0644, &error)) {
    LogErrorOnce("cannot save the preference store: " + error);
  }
}

template <typename T>
T GetTyped(const std::string& key, T defaultValue) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex());
  EnsureLoaded(store);
  auto it = store.entries().find(key);
  if (it == store.entries().end()) return defaultValue;
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  return defaultValue;
}

// Saves a change now, or at the end of this thread's batch. Caller holds the
// store's mutex.
void Changed(Store& store) {
  if (openBatches > 0) {
    unsaved = true;
  } else {
    Save(store);
  }
}

void Put(const std::string& key, Value value) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex());
  EnsureLoaded(store);
  store.entries()[key] = std::move(value);
  Changed(store);
}

}  // namespace

bool Prefs::Has(const std::string& key) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex());
  EnsureLoaded(store);
  return store.entries().count(key) != 0;
}

int Prefs::ReadInt(const std::string& key, int defaultValue) {
  return GetTyped<int>(key, defaultValue);
}

float Prefs::ReadFloat(const std::string& key, float defaultValue) {
  return GetTyped<float>(key, defaultValue);
}

std::string Prefs::ReadString(const std::string& key, const std::string& defaultValue) {
  return GetTyped<std::string>(key, defaultValue);
}

void Prefs::WriteInt(const std::string& key, int value) {
  Put(key, value);
}
void Prefs::WriteFloat(const std::string& key, float value) {
  Put(key, value);
}
void Prefs::WriteString(const std::string& key, const std::string& value) {
  Put(key, value);
}

void Prefs::Remove(const std::string& key) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex());
  EnsureLoaded(store);
  if (store.entries().erase(key) != 0) Changed(store);
}

void Prefs::RemoveAll() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex());
  EnsureLoaded(store);
  store.entries().clear();
  Changed(store);
}

void Prefs::Reload() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex());
  if (unsaved) Save(store);  // a batch's changes are not forgotten
  store.Forget();
}

std::string Prefs::FilePath() {
  return Paths::DataFolder() + "/prefs.json";
}

Prefs::Batch::Batch() {
  ++openBatches;
}

Prefs::Batch::~Batch() {
  if (--openBatches > 0) return;
  Store& store = TheStore();
  std::lock_guard lock(store.mutex());
  if (unsaved) Save(store);
}

}  // namespace eng
