#pragma once
// Whole-file reads and crash-safe whole-file writes for the engine's small
// stores (preferences, credentials). A write goes to a temporary file in the
// same folder, is flushed to disk, renamed over the target and the folder is
// flushed too, so after a crash the target holds either the old or the new
// contents, never a mix.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

// TooLarge: the file holds more than the reader's bound (nothing is kept).
enum class FileReadStatus { Ok, Missing, Failed, TooLarge };

struct FileReadResult {
  FileReadStatus status = FileReadStatus::Missing;
  std::string bytes;  // the contents when status is Ok
  std::string error;  // why it failed when status is Failed
  uid_t owner = 0;    // of the file read, when status is Ok
  mode_t mode = 0;    // its permission bits (07777), when status is Ok
};

class AtomicFile {
 public:
  // Replaces `target` with `bytes`; the new file gets exactly `mode`.
  // Returns false and fills `error` on failure; the old contents stay then.
  static bool Write(const std::filesystem::path& target, std::string_view bytes, mode_t mode,
                    std::string* error);
  // Reads `target` whole, up to `maxBytes`: a longer file gives TooLarge
  // without being read further. Does not follow a symbolic link at the last
  // step, reads regular files only and never blocks on opening (a FIFO or
  // device in its place fails at once).
  static FileReadResult Read(const std::filesystem::path& target,
                             size_t maxBytes = std::string::npos);

  // The temporary file used for `target` (same folder).
  static std::filesystem::path TempPathFor(const std::filesystem::path& target);

  // Tests: when on, Write stops after the temporary file is complete and
  // flushed, as if the process died before the rename (Write returns false).
  static void SetInterruptBeforeRenameForTest(bool on);
};

}  // namespace eng
