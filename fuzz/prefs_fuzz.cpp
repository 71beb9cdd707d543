// Fuzzes the preference file: whatever bytes lie at prefs.json, reading never
// crashes; a file that is not a store is kept aside byte for byte before
// anything is written; and a value written afterwards reads back the same
// after a reload.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/prefs.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::Log::SetEcho(false);
  // Every input saves twice, each save flushed to disk: in memory where it can.
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  std::string pattern = (base / "prefs-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  Folder() = pattern;
  eng::Paths::SetDataFolder(pattern);
  // The folder goes with the process.
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = Folder() / "prefs.json";
  const std::filesystem::path aside = Folder() / "prefs.json.corrupt";
  std::error_code ec;
  std::filesystem::remove(aside, ec);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  eng::Prefs::Reload();
  eng::Prefs::Has("Local_account");
  eng::Prefs::ReadInt("TurnY", 7);
  eng::Prefs::ReadFloat("Volume", 0.5f);
  const std::string account = eng::Prefs::ReadString("Local_account");
  // Kept aside means kept whole.
  if (std::filesystem::exists(aside)) Check(ReadAll(aside) == bytes);

  // A string read from the file is sound UTF-8, so it is written back unchanged.
  eng::Prefs::WriteString("Fuzz", account + "x");
  eng::Prefs::WriteInt("FuzzInt", static_cast<int>(size));
  eng::Prefs::Reload();
  Check(eng::Prefs::ReadString("Fuzz") == account + "x");
  Check(eng::Prefs::ReadInt("FuzzInt", -1) == static_cast<int>(size));
  // Log lines kept between inputs would make every input a leak suspect.
  eng::Log::Clear();
  return 0;
}
