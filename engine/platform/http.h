#pragma once
// HTTP(S) GET on a background worker. Certificate and host checks are always
// on; redirects are followed to https locations only; a connection that cannot
// be made in time, a transfer that stalls or outlasts its overall time-out,
// and a body over its cap end as network errors. Results
// are handed over thread-safely and read on the main thread; releasing a
// request cancels its transfer without waiting for it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/async_request.h"

namespace eng {

struct HttpTransfer;
class HttpWorker;

// Bounds of one request: the most body bytes it takes (more, or a larger
// declared length, ends it as a network error), the longest it may take from
// start to end (0: no bound) and how long it may receive nothing before it is
// given up (0: the shared setting of Http::SetTimeouts).
struct HttpLimits {
  std::size_t maxBodyBytes = std::size_t{64} << 20;
  std::chrono::milliseconds total{std::chrono::minutes(5)};
  std::chrono::seconds stall{0};
};

class HttpRequest : public AsyncRequest {
 public:
  ~HttpRequest() override;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // True once the transfer ended, successfully or not. Every result below is
  // final once this is true.
  bool IsDone() const override;
  // Fraction of the body received, 0..1; 0 while the length is unknown, 1 once
  // the transfer completed.
  float Progress() const;
  // The body length the server declared; -1 while none is known.
  std::int64_t DeclaredLength() const;

  // The transfer failed: no connection, TLS or certificate failure, refused
  // redirect, time-out.
  bool HasNetworkError() const;
  // Why it failed (empty on success).
  std::string Error() const;
  // The HTTP status of the last response received (0 when none was).
  int Status() const;
  // A response with status 400 or more.
  bool HasStatusError() const;
  // The body received (complete once IsDone).
  const std::vector<std::uint8_t>& Body() const;
  std::string Text() const;

  const std::string& Url() const;

  // Made only by Http::Get.
  class Key {
    friend class Http;
    Key() = default;
  };
  HttpRequest(Key, std::shared_ptr<HttpTransfer> transfer, std::shared_ptr<HttpWorker> worker);

 private:
  std::shared_ptr<HttpTransfer> transfer_;
  std::shared_ptr<HttpWorker> worker_;
};

class Http {
 public:
  // Starts a GET of `url` (http or https) at once, within `limits`.
  static std::unique_ptr<HttpRequest> Get(const std::string& url, const HttpLimits& limits = {});

  // Certificates to trust instead of the system's (tests); empty: the system's.
  static void SetCaFile(const std::string& path);
  // Longest wait for a connection (TLS handshake included), and how long a
  // transfer may receive less than one byte a second before it is given up
  // (whole seconds, at least 1).
  // Defaults: 15 s and 30 s. Apply to requests started afterwards.
  static void SetTimeouts(std::chrono::milliseconds connect, std::chrono::seconds idle);
  // Back to the defaults above and the system's certificates.
  static void ResetSettings();
};

}  // namespace eng
