#pragma once
// Reads a file of the read-only asset folder by its file:// location, the
// way the app reads small bundled texts. Like a network load it completes
// later: the result is handed over through the main-thread queue, so the
// request is done only after the frame loop has drained that queue.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/async_request.h"
#include "engine/core/main_thread_queue.h"

namespace eng {

struct FileLoad;

class FileRequest : public AsyncRequest {
 public:
  bool IsDone() const override;
  // The location could not be read (not a file:// location, outside the
  // asset folder, missing or unreadable file). Valid once done.
  bool HasError() const;
  std::string Error() const;
  const std::vector<std::uint8_t>& Bytes() const;
  std::string Text() const;
  const std::string& Url() const;

  // Made only by FileLoader::Load.
  class Key {
    friend class FileLoader;
    Key() = default;
  };
  FileRequest(Key, std::shared_ptr<FileLoad> load);

 private:
  std::shared_ptr<FileLoad> load_;
};

class FileLoader {
 public:
  // Starts reading `url` ("file:///abs/path" or "file://localhost/abs/path");
  // the result arrives through `queue` (by default the process-wide one).
  static std::unique_ptr<FileRequest> Load(const std::string& url);
  static std::unique_ptr<FileRequest> Load(const std::string& url, MainThreadQueue& queue);
};

}  // namespace eng
