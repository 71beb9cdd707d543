#include "engine/platform/file_loader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/platform/atomic_file.h"
#include "engine/platform/main_thread.h"
#include "engine/platform/paths.h"

namespace eng {

// The read outcome; filled at Load, published on the main thread at the drain.
struct FileLoad {
  std::string url;
  bool done = false;  // main thread only
  bool failed = false;
  std::string error;
  std::vector<std::uint8_t> bytes;
};

namespace {

// The local path of a file:// location, or an error text.
bool PathOfUrl(const std::string& url, std::filesystem::path* path, std::string* error) {
  constexpr std::string_view kScheme = "file://";
  if (url.compare(0, kScheme.size(), kScheme) != 0) {
    *error = "not a file location: " + url;
    return false;
  }
  std::string rest = url.substr(kScheme.size());
  constexpr std::string_view kLocalhost = "localhost/";
  if (rest.compare(0, kLocalhost.size(), kLocalhost) == 0) rest.erase(0, kLocalhost.size() - 1);
  if (rest.empty() || rest[0] != '/') {
    *error = "not a local file location: " + url;
    return false;
  }
  *path = rest;
  return true;
}

// True when `path` (resolved, links followed) lies inside the asset folder.
bool InsideAssetFolder(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::weakly_canonical(Paths::AssetFolder(), ec);
  if (ec) return false;
  std::filesystem::path file = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  auto [folderEnd, fileIt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return folderEnd == folder.end() && fileIt != file.end();
}

void ReadInto(FileLoad& load) {
  std::filesystem::path path;
  if (!PathOfUrl(load.url, &path, &load.error)) {
    load.failed = true;
    return;
  }
  if (!InsideAssetFolder(path)) {
    load.failed = true;
    load.error = "outside the asset folder: " + load.url;
    return;
  }
  FileReadResult read = AtomicFile::Read(path);
  if (read.status == FileReadStatus::Missing) {
    load.failed = true;
    load.error = "file not found: " + load.url;
  } else if (read.status == FileReadStatus::Failed) {
    load.failed = true;
    load.error = read.error;
  } else {
    load.bytes.assign(read.bytes.begin(), read.bytes.end());
  }
}

}  // namespace

FileRequest::FileRequest(Key, std::shared_ptr<FileLoad> load) : load_(std::move(load)) {}

bool FileRequest::IsDone() const {
  return load_->done;
}
bool FileRequest::HasError() const {
  return load_->done && load_->failed;
}
std::string FileRequest::Error() const {
  return load_->done ? load_->error : std::string();
}

const std::vector<std::uint8_t>& FileRequest::Bytes() const {
  static const std::vector<std::uint8_t> kNothing;
  return load_->done ? load_->bytes : kNothing;
}

std::string FileRequest::Text() const {
  const std::vector<std::uint8_t>& bytes = Bytes();
  return std::string(bytes.begin(), bytes.end());
}

const std::string& FileRequest::Url() const {
  return load_->url;
}

std::unique_ptr<FileRequest> FileLoader::Load(const std::string& url) {
  return Load(url, MainThread());
}

std::unique_ptr<FileRequest> FileLoader::Load(const std::string& url, MainThreadQueue& queue) {
  auto load = std::make_shared<FileLoad>();
  load->url = url;
  // Asset files are small: read now, complete at the next drain. The queued
  // step keeps the outcome alive even when the request is released first.
  ReadInto(*load);
  queue.Post([load] { load->done = true; });
  return std::make_unique<FileRequest>(FileRequest::Key(), std::move(load));
}

}  // namespace eng
