#pragma once
// The argument array handed to a panel when it opens. Callers pass ints,
// texts, lists of ints, or nothing (an absent value).
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace aero {

using PanelArg = std::variant<std::monostate, int, std::string, std::vector<int>>;
using PanelArgs = std::vector<PanelArg>;

// The argument at `index` when it holds a T; `fallback` when it is missing or
// of another kind.
template <class T>
T ArgOr(const PanelArgs& args, std::size_t index, T fallback) {
  if (index >= args.size()) return fallback;
  if (const T* value = std::get_if<T>(&args[index])) return *value;
  return fallback;
}

}  // namespace aero
