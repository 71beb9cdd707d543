/*
 * Runs HTTP GET requests on one background thread that drives a curl multi handle, with libcurl
 * loaded at run time. Http::Get copies the current settings into a shared transfer, queues it and
 * wakes the worker, which moves it into its active set, lets curl fill it through callbacks and
 * publishes the outcome. The request object polls that transfer and sees results only once the
 * done flag is set; destroying it early cancels the transfer. Each request also holds the worker,
 * so the thread cannot be torn down while a request still exists.
 */
#include "engine/platform/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/shared_library.h"

namespace eng {

namespace {

// The libcurl functions used here, taken from the system's libcurl.so.4 when
// the first request is made, so that the start-up does not map libcurl and
// its TLS and network libraries.
struct CurlFunctions {
  // decltype does not evaluate its operand, so these lines take the exact signatures from the curl
  // header without creating a link-time reference to libcurl.
  decltype(&::curl_global_init) globalInit = nullptr;
  decltype(&::curl_global_cleanup) globalCleanup = nullptr;
  decltype(&::curl_easy_init) easyInit = nullptr;
  decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&::curl_easy_setopt) easySetopt = nullptr;
  decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&::curl_easy_strerror) easyStrerror = nullptr;
  decltype(&::curl_multi_init) multiInit = nullptr;
  decltype(&::curl_multi_cleanup) multiCleanup = nullptr;
  decltype(&::curl_multi_add_handle) multiAddHandle = nullptr;
  decltype(&::curl_multi_remove_handle) multiRemoveHandle = nullptr;
  decltype(&::curl_multi_perform) multiPerform = nullptr;
  decltype(&::curl_multi_info_read) multiInfoRead = nullptr;
  decltype(&::curl_multi_poll) multiPoll = nullptr;
  decltype(&::curl_multi_wakeup) multiWakeup = nullptr;
};

// The runtime library of libcurl 4 (Debian's libcurl4).
constexpr const char* kCurlFile = "libcurl.so.4";

// What loading gave.
struct LoadedCurl {
  CurlFunctions functions;
  bool ok = false;
  // A plain array keeps this struct free of a destructor, so the static copy in LoadCurl is not
  // torn down at exit while a worker may still call through it.
  char error[512] = {};
};

LoadedCurl Load() {
  LoadedCurl loaded;
  CurlFunctions& f = loaded.functions;
  std::string why;
  SharedLibrary library;
  // The chain stops at the first failure, so `why` is not overwritten by later lookups. A single
  // missing function makes the whole library count as unavailable.
  loaded.ok = library.Open(kCurlFile, why) && library.Find("curl_global_init", f.globalInit, why) &&
              library.Find("curl_global_cleanup", f.globalCleanup, why) &&
              library.Find("curl_easy_init", f.easyInit, why) &&
              library.Find("curl_easy_cleanup", f.easyCleanup, why) &&
              library.Find("curl_easy_setopt", f.easySetopt, why) &&
              library.Find("curl_easy_getinfo", f.easyGetinfo, why) &&
              library.Find("curl_easy_strerror", f.easyStrerror, why) &&
              library.Find("curl_multi_init", f.multiInit, why) &&
              library.Find("curl_multi_cleanup", f.multiCleanup, why) &&
              library.Find("curl_multi_add_handle", f.multiAddHandle, why) &&
              library.Find("curl_multi_remove_handle", f.multiRemoveHandle, why) &&
              library.Find("curl_multi_perform", f.multiPerform, why) &&
              library.Find("curl_multi_info_read", f.multiInfoRead, why) &&
              library.Find("curl_multi_poll", f.multiPoll, why) &&
              library.Find("curl_multi_wakeup", f.multiWakeup, why);
  if (!loaded.ok) {
    // Copied with truncation to 511 characters plus the terminator; the log line below gets the
    // full text.
    std::snprintf(loaded.error, sizeof loaded.error, "%s", why.c_str());
    Log::Error("http: libcurl unavailable, every request fails (" + why + ")");
  }
  return loaded;
}

// Null when the library or one of its functions is missing, with the reason
// in `error`. Loads once, on the first call.
const CurlFunctions* LoadCurl(std::string& error) {
  // Initialisation of a function-local static is thread-safe and happens once, so a failed load is
  // remembered and not retried.
  static const LoadedCurl loaded = Load();
  error = loaded.error;
  return loaded.ok ? &loaded.functions : nullptr;
}

struct HttpSettings {
  std::string caFile;
  long connectMs = 15000;
  long idleSeconds = 30;
};

std::mutex settingsMutex;
HttpSettings sharedSettings;

// Returns a copy, so the lock is held only briefly and a transfer keeps the settings it started
// with even if they change later.
HttpSettings CurrentSettings() {
  std::lock_guard lock(settingsMutex);
  return sharedSettings;
}

}  // namespace

// One transfer, shared by its request (main thread) and the worker. The
// worker writes the results, then sets `done` (release); the request reads
// them only after it saw `done` (acquire).
struct HttpTransfer {
  std::string url;
  HttpSettings settings;
  HttpLimits limits;
  // Set by OnBody and read by Finish, to tell a body over the cap from other write aborts.
  bool overCap = false;  // worker thread only
  std::atomic<bool> cancelled{false};
  std::atomic<bool> done{false};
  // Progress and declared length are atomic because the request reads them while the transfer is
  // still running. The length stays -1 until curl reports a positive total.
  std::atomic<float> progress{0.0f};
  std::atomic<std::int64_t> declared{-1};

  std::vector<std::uint8_t> body;
  int status = 0;
  bool networkError = false;
  std::string error;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

// The one background thread that runs every transfer on a curl multi handle.
// It lives as long as the process or the last request, whichever is longer.
class HttpWorker {
 public:
  static std::shared_ptr<HttpWorker> Instance() {
    // This static pointer is one owner and each request is another, so the worker is destroyed
    // when the last of them lets go.
    static std::shared_ptr<HttpWorker> worker = std::make_shared<HttpWorker>();
    return worker;
  }

  HttpWorker() {
    // Loaded and started on the first request's thread, not on the worker:
    // libcurl's TLS library must not be starting up there while the process
    // exits (its exit handler may already have run).
    std::string error;
    curl_ = LoadCurl(error);
    if (curl_ && curl_->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      error = "libcurl cannot start";
      // Clearing the pointer makes the destructor skip globalCleanup, which must pair with a
      // successful globalInit. If only multiInit fails, curl_ stays set and the cleanup still
      // runs.
      curl_ = nullptr;
    }
    if (curl_) {
      multi_ = curl_->multiInit();
      if (!multi_) error = "cannot start HTTP transfers";
    }
    // curl_ and multi_ are final before the thread starts, which is why both threads may read them
    // without the lock.
    thread_ = std::thread([this, error] {
      if (multi_) {
        Serve();
      } else {
        FailAll(error);
      }
    });
  }

  ~HttpWorker() {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex so that FailAll cannot miss the change between testing its condition
      // and going to sleep.
      stopping_ = true;
    }
    Wake();
    // The join must come before the curl cleanup: Serve uses the multi handle until it returns,
    // and detaches its remaining easy handles on the way out.
    thread_.join();
    if (multi_) curl_->multiCleanup(multi_);
    if (curl_) curl_->globalCleanup();
  }

  HttpWorker(const HttpWorker&) = delete;
  HttpWorker& operator=(const HttpWorker&) = delete;

  void Start(std::shared_ptr<HttpTransfer> transfer) {
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(transfer));
    }
    Wake();
  }

  // Picks the signal that matches the loop in use: Serve sleeps in multiPoll, FailAll on the
  // condition variable. A curl wakeup sent before the poll begins is not lost; it makes the next
  // poll return at once.
  void Wake() {
    if (multi_) {
      curl_->multiWakeup(multi_);
    } else {
      woken_.notify_one();  // FailAll waits on it
    }
  }

 private:
  // Without libcurl: every request ends at once as a network error.
  void FailAll(const std::string& error) {
    std::unique_lock lock(mutex_);
    for (;;) {
      woken_.wait(lock, [this] { return stopping_ || !incoming_.empty(); });
      if (stopping_) return;
      std::vector<std::shared_ptr<HttpTransfer>> fresh;
      fresh.swap(incoming_);
      for (auto& transfer : fresh) Publish(*transfer, true, "HTTP unavailable: " + error);
    }
  }

  // Each round takes new transfers, drops cancelled ones, lets curl work, collects finished ones
  // and then sleeps. Transfers still active at shutdown are released without being published.
  void Serve() {
    const CurlFunctions& curl = *curl_;
    CURLM* multi = multi_;
    for (;;) {
      std::vector<std::shared_ptr<HttpTransfer>> fresh;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        // Swapping the queue out keeps the lock short, so Start does not wait while curl works.
        fresh.swap(incoming_);
      }
      for (auto& transfer : fresh) Begin(std::move(transfer));
      for (auto it = active_.begin(); it != active_.end();) {
        if (it->second->cancelled.load()) {
          Release(it->first);
          it = active_.erase(it);
        } else {
          ++it;
        }
      }
      int running = 0;
      curl.multiPerform(multi, &running);
      int left = 0;
      while (CURLMsg* message = curl.multiInfoRead(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Handle and result are copied out first, because the message is no longer valid once
        // Finish removes the handle from the multi.
        CURL* easy = message->easy_handle;
        CURLcode result = message->data.result;
        Finish(easy, result);
      }
      // Sleeps until there is socket activity, a curl timer or a wakeup, and for at most one
      // second.
      curl.multiPoll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [easy, transfer] : active_) Release(easy);
    active_.clear();
  }

  // Called by curl on the worker thread for each piece of body. Returning a count other than the
  // one offered makes curl end the transfer with a write error.
  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<HttpTransfer*>(user);
    if (transfer->cancelled.load()) return 0;  // aborts the transfer
    const size_t bytes = size * count;
    // The body never grows past the cap, so the subtraction cannot wrap. With a cap of 100 and 90
    // bytes held, a piece of 10 is taken and one of 11 is refused whole.
    if (bytes > transfer->limits.maxBodyBytes - transfer->body.size()) {
      transfer->overCap = true;
      return 0;  // aborts the transfer
    }
    transfer->body.insert(transfer->body.end(), data, data + bytes);
    return bytes;
  }

  static int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<HttpTransfer*>(user);
    if (transfer->cancelled.load()) return 1;  // aborts the transfer
    // Without a known total the progress stays at 0 until success sets it to 1. With 50 of 200
    // bytes received it is 0.25.
    if (total > 0) {
      transfer->declared.store(static_cast<std::int64_t>(total));
      double fraction = static_cast<double>(now) / static_cast<double>(total);
      transfer->progress.store(static_cast<float>(std::clamp(fraction, 0.0, 1.0)));
    }
    return 0;
  }

  static void Publish(HttpTransfer& transfer, bool networkError, std::string error) {
    transfer.networkError = networkError;
    transfer.error = std::move(error);
    if (!networkError) transfer.progress.store(1.0f);
    // Must remain the last write: the release store is what makes the plain fields above, and the
    // body and status, visible to the requesting thread.
    transfer.done.store(true, std::memory_order_release);
  }

  void Begin(std::shared_ptr<HttpTransfer> transfer) {
    const CurlFunctions& curl = *curl_;
    CURL* easy = curl.easyInit();
    if (!easy) {
      Publish(*transfer, true, "cannot start an HTTP transfer");
      return;
    }
    const HttpSettings& s = transfer->settings;
    HttpTransfer* raw = transfer.get();
    const HttpLimits& limits = transfer->limits;
    // A positive per-request stall wins over the shared idle setting: 0 with the default settings
    // gives 30 seconds.
    const long stallSeconds =
        limits.stall.count() > 0 ? static_cast<long>(limits.stall.count()) : s.idleSeconds;
    // 0 leaves the transfer without an overall bound.
    const long totalMs = limits.total.count() > 0
                             ? static_cast<long>(std::max<int64_t>(1, limits.total.count()))
                             : 0L;
    // easy_setopt is variadic, so numbers must be passed as long or curl_off_t exactly. Any option
    // that cannot be set refuses the transfer, so none runs without the certificate checks or
    // limits. Redirects may lead only to https, and transfers slower than 1 byte per second for
    // stallSeconds are ended.
    bool ok =
        curl.easySetopt(easy, CURLOPT_URL, transfer->url.c_str()) == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_MAXREDIRS, 10L) == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, s.connectMs) == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_LOW_SPEED_TIME, stallSeconds) == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_TIMEOUT_MS, totalMs) == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                        static_cast<curl_off_t>(transfer->limits.maxBodyBytes)) == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_USERAGENT, "aerolark") == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &HttpWorker::OnBody) == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_WRITEDATA, raw) == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_XFERINFOFUNCTION, &HttpWorker::OnProgress) == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_XFERINFODATA, raw) == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_ERRORBUFFER, raw->errorBuffer) == CURLE_OK;
    if (ok && !s.caFile.empty()) {
      ok = curl.easySetopt(easy, CURLOPT_CAINFO, s.caFile.c_str()) == CURLE_OK;
    }
    if (!ok || curl.multiAddHandle(multi_, easy) != CURLM_OK) {
      curl.easyCleanup(easy);
      Publish(*transfer, true, "cannot set up an HTTP transfer");
      return;
    }
    // curl holds raw pointers to the transfer for its callbacks and error buffer, so this map
    // entry must keep it alive until the easy handle is released.
    active_.emplace(easy, std::move(transfer));
  }

  // An answer such as 404 still arrives as CURLE_OK, since curl is not told to fail on status
  // codes; it is published without a network error and shows up through HasStatusError.
  void Finish(CURL* easy, CURLcode result) {
    auto it = active_.find(easy);
    if (it == active_.end()) return;
    HttpTransfer& transfer = *it->second;
    long status = 0;
    curl_->easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    transfer.status = static_cast<int>(status);
    if (result == CURLE_OK) {
      // Status is stored before any Publish call, because the request may read it as soon as done
      // is set.
      Publish(transfer, false, {});
    } else if (transfer.overCap || result == CURLE_FILESIZE_EXCEEDED) {
      // An oversized body is discarded, whether curl refused the announced size or OnBody hit the
      // cap. Other failures leave the bytes received so far in place.
      transfer.body.clear();
      Publish(transfer, true,
              "body over " + std::to_string(transfer.limits.maxBodyBytes) + " bytes");
    } else {
      // curl's own buffer gives the more specific text when filled; otherwise the general text for
      // the code is used.
      std::string text = transfer.errorBuffer[0] ? std::string(transfer.errorBuffer)
                                                 : std::string(curl_->easyStrerror(result));
      Publish(transfer, true, std::move(text));
    }
    // Release comes before the erase, because the handle still points into the transfer that the
    // map entry owns.
    Release(easy);
    active_.erase(it);
  }

  void Release(CURL* easy) {
    // A handle must leave the multi before it is cleaned up.
    curl_->multiRemoveHandle(multi_, easy);
    curl_->easyCleanup(easy);
  }

  // Null without libcurl; set before the thread starts.
  const CurlFunctions* curl_ = nullptr;
  CURLM* multi_ = nullptr;
  std::condition_variable woken_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<HttpTransfer>> incoming_;    // guarded by mutex_
  bool stopping_ = false;                                  // guarded by mutex_
  std::map<CURL*, std::shared_ptr<HttpTransfer>> active_;  // worker thread only
  std::thread thread_;
};

HttpRequest::HttpRequest(Key, std::shared_ptr<HttpTransfer> transfer,
                         std::shared_ptr<HttpWorker> worker)
    : transfer_(std::move(transfer)), worker_(std::move(worker)) {}

HttpRequest::~HttpRequest() {
  // The flag is set before the wakeup, so the woken worker finds it and drops the transfer without
  // waiting out its poll. If the transfer finishes in between, the flag has no effect.
  if (!transfer_->done.load(std::memory_order_acquire)) {
    transfer_->cancelled.store(true);
    worker_->Wake();
  }
}

bool HttpRequest::IsDone() const {
  return transfer_->done.load(std::memory_order_acquire);
}

float HttpRequest::Progress() const {
  return transfer_->progress.load();
}

std::int64_t HttpRequest::DeclaredLength() const {
  return transfer_->declared.load();
}

bool HttpRequest::HasNetworkError() const {
  return IsDone() && transfer_->networkError;
}

std::string HttpRequest::Error() const {
  return IsDone() ? transfer_->error : std::string();
}

// Gives 0 until done, and also when no response arrived, so HasStatusError is false in both cases.
int HttpRequest::Status() const {
  return IsDone() ? transfer_->status : 0;
}

bool HttpRequest::HasStatusError() const {
  return Status() >= 400;
}

const std::vector<std::uint8_t>& HttpRequest::Body() const {
  // Gives the returned reference something lasting to point at while the worker may still be
  // growing the real body.
  static const std::vector<std::uint8_t> kNothing;
  return IsDone() ? transfer_->body : kNothing;
}

std::string HttpRequest::Text() const {
  const std::vector<std::uint8_t>& body = Body();
  return std::string(body.begin(), body.end());
}

const std::string& HttpRequest::Url() const {
  // Readable before completion, since the address is set before the transfer is queued and not
  // changed afterwards.
  return transfer_->url;
}

std::unique_ptr<HttpRequest> Http::Get(const std::string& url, const HttpLimits& limits) {
  auto transfer = std::make_shared<HttpTransfer>();
  transfer->url = url;
  transfer->limits = limits;
  transfer->settings = CurrentSettings();
  std::shared_ptr<HttpWorker> worker = HttpWorker::Instance();
  // Passes a copy of the pointer, leaving worker and request as joint owners. All fields set above
  // must be in place by now, as the worker may begin at once.
  worker->Start(transfer);
  return std::make_unique<HttpRequest>(HttpRequest::Key(), std::move(transfer), std::move(worker));
}

void Http::SetCaFile(const std::string& path) {
  std::lock_guard lock(settingsMutex);
  sharedSettings.caFile = path;
}

void Http::SetTimeouts(std::chrono::milliseconds connect, std::chrono::seconds idle) {
  std::lock_guard lock(settingsMutex);
  // Kept at 1 or more because curl reads 0 as its default connect timeout, and a low-speed time of
  // 0 as no stall check.
  sharedSettings.connectMs = std::max<long>(1, static_cast<long>(connect.count()));
  sharedSettings.idleSeconds = std::max<long>(1, static_cast<long>(idle.count()));
}

void Http::ResetSettings() {
  std::lock_guard lock(settingsMutex);
  sharedSettings = HttpSettings{};
}

}  // namespace eng
