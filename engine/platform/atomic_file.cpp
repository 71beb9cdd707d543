/*
 * Replaces a whole file through a temporary neighbour and reads a whole file back under a size
 * bound. Write builds and flushes the temporary file, renames it over the target and then flushes
 * the folder; that order keeps a half-written target from ever being visible. Read opens first and
 * then judges the open descriptor, reporting its outcome as a status rather than an exception. The
 * only state shared between calls is the test switch that stops Write before the rename.
 */
#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace eng {
namespace {

std::atomic<bool> interruptBeforeRename{false};

// Reads errno, so it must run before another system call can overwrite the cause.
std::string Describe(const char* what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// write may take only part of the data: if 6 of 10 bytes go out, the view shrinks to the last 4
// and the loop goes on. Empty input succeeds at once.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Flushes the folder entry so that a rename inside it survives a crash.
bool SyncFolder(const std::filesystem::path& folder) {
  // A bare name such as "a.json" has an empty parent path, which stands for the current folder.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

std::filesystem::path AtomicFile::TempPathFor(const std::filesystem::path& target) {
  std::filesystem::path temp = target;
  // Appends to the full name instead of replacing the extension: "a.json" gives "a.json.tmp".
  // Staying in the same folder keeps the rename within one directory.
  temp += ".tmp";
  return temp;
}

bool AtomicFile::Write(const std::filesystem::path& target, std::string_view bytes, mode_t mode,
                       std::string* error) {
  const std::filesystem::path temp = TempPathFor(target);
  auto fail = [&](const char* what, const std::filesystem::path& path, bool removeTemp) {
    // The message is built before the unlink, which could change errno.
    if (error) *error = Describe(what, path);
    if (removeTemp) ::unlink(temp.c_str());
    return false;
  };

  // A stray temporary file from an earlier crash is replaced; O_EXCL with
  // O_NOFOLLOW makes sure the file written is a fresh one of our own mode.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return fail("cannot remove", temp, false);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return fail("cannot create", temp, false);
  // The umask may have trimmed the mode given to open (0666 under umask 022 becomes 0644), so
  // fchmod sets it exactly. The fsync must precede the rename, or a crash could leave the new name
  // on unwritten data.
  if (::fchmod(fd, mode) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    return fail("cannot write", temp, true);
  }
  if (::close(fd) != 0) return fail("cannot write", temp, true);

  // The temporary file stays behind on purpose, as after a real crash; the next Write removes it.
  if (interruptBeforeRename.load()) {
    if (error) *error = "interrupted before rename";
    return false;
  }

  if (::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot replace", target, true);
  if (!SyncFolder(target.parent_path())) return fail("cannot flush folder of", target, false);
  return true;
}

FileReadResult AtomicFile::Read(const std::filesystem::path& target, size_t maxBytes) {
  FileReadResult result;
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) {
      result.status = FileReadStatus::Missing;
    } else {
      result.status = FileReadStatus::Failed;
      result.error = Describe("cannot open", target);
    }
    return result;
  }
  struct stat info {};
  // Checking the descriptor rather than the path ties type, owner and mode to the very file being
  // read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    result.status = FileReadStatus::Failed;
    result.error = "not a regular file: " + target.string();
    ::close(fd);
    return result;
  }
  result.owner = info.st_uid;
  result.mode = info.st_mode & 07777;
  if (static_cast<uintmax_t>(info.st_size) > maxBytes) {
    result.status = FileReadStatus::TooLarge;
    ::close(fd);
    return result;
  }
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.status = FileReadStatus::Failed;
      result.error = Describe("cannot read", target);
      ::close(fd);
      return result;
    }
    if (n == 0) break;
    // The stored size never exceeds maxBytes, so the subtraction cannot wrap. With a bound of
    // 20000 and 16384 bytes held, 3616 more fit and 3617 give TooLarge.
    if (static_cast<size_t>(n) > maxBytes - result.bytes.size()) {  // it grew meanwhile
      result.status = FileReadStatus::TooLarge;
      result.bytes.clear();
      ::close(fd);
      return result;
    }
    result.bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  result.status = FileReadStatus::Ok;
  return result;
}

void AtomicFile::SetInterruptBeforeRenameForTest(bool on) {
  interruptBeforeRename.store(on);
}

}  // namespace eng
