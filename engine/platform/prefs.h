#pragma once
// The key-value preference store: saved settings with int, float and string
// values, kept in one file of the data folder. Each write goes to disk at once
// and atomically, so a crash never loses what was written before it (inside a
// Batch: at the batch's end). A
// corrupt or unreadable file is logged once and read as empty. Secrets belong
// in the credential store, never here.
#include <string>

namespace eng {

class Prefs {
 public:
  static bool Has(const std::string& key);
  // A value of another type under `key` counts as absent: the default is returned.
  static int ReadInt(const std::string& key, int defaultValue = 0);
  static float ReadFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string ReadString(const std::string& key, const std::string& defaultValue = "");
  // Each Set replaces the key's value and type and saves the store.
  static void WriteInt(const std::string& key, int value);
  static void WriteFloat(const std::string& key, float value);
  static void WriteString(const std::string& key, const std::string& value);
  static void Remove(const std::string& key);
  static void RemoveAll();

  // Forgets the loaded values; the next access reads the file again.
  // The store also reloads by itself when the data folder changes.
  static void Reload();
  // The file behind the store: <data folder>/prefs.json.
  static std::string FilePath();

  // While one lives, the writes, removals and clears of its thread change the
  // values at once but are saved together when the outermost batch ends (one
  // trip to disk instead of one each; none when nothing changed). Keep the
  // data folder as it is while one lives.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };
};

}  // namespace eng
