#pragma once
// A plain blocking TCP client for driving the stand-in server from a test, and
// a fixture that runs the server on its own thread on ephemeral ports with a
// fresh accounts file. Every wait is bounded.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/catalogue/catalogue.h"
#include "net/frame_splitter.h"
#include "tools/devserver/dev_server.h"

namespace aero::devserver::test {

inline constexpr std::chrono::milliseconds kWait{5000};

// A registration request of that mode with nothing after the channel (a guest
// registration for mode 2).
inline proto::CSRegister Register(int32_t mode, int32_t channel = 0) {
  proto::CSRegister m;
  m.registerMode = mode;
  m.channel = channel;
  return m;
}

class DevClient {
 public:
  // To port on 127.0.0.1; from another address of the loopback when given.
  explicit DevClient(int port, const char* from = nullptr) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    if (from && fd_ >= 0) {
      ::inet_pton(AF_INET, from, &addr.sin_addr);
      if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd_);
        fd_ = -1;
      }
    }
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~DevClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  DevClient(const DevClient&) = delete;
  DevClient& operator=(const DevClient&) = delete;

  bool Connected() const { return fd_ >= 0; }

  bool SendRaw(std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return fd_ >= 0;
  }
  template <proto::MessageLayout T>
  bool Send(const T& layout) {
    return SendRaw(EncodeFrame(proto::Build(layout)));
  }

  // The next message from the server, or null when none arrives within
  // `timeout` or the server closed the connection.
  std::unique_ptr<NetMsg> Next(std::chrono::milliseconds timeout = kWait) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (pending_.empty() && !eof_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) break;
    }
    if (pending_.empty()) return nullptr;
    std::unique_ptr<NetMsg> msg = std::move(pending_.front());
    pending_.pop_front();
    return msg;
  }
  // The next message, which must be T; read into T's layout.
  template <proto::MessageLayout T>
  std::optional<T> Expect(std::chrono::milliseconds timeout = kWait) {
    std::unique_ptr<NetMsg> msg = Next(timeout);
    if (!msg) {
      ADD_FAILURE() << "expected \"" << T::kName << "\", nothing arrived";
      return std::nullopt;
    }
    const std::string name = msg->GetName();
    if (name != T::kName) {
      ADD_FAILURE() << "expected \"" << T::kName << "\", got \"" << name << "\"";
      return std::nullopt;
    }
    T m = proto::Read<T>(*msg);
    EXPECT_EQ(msg->Remaining(), 0u) << T::kName << " carries bytes beyond its layout";
    return m;
  }
  // True once the server has ended the connection (end of stream or reset).
  bool WaitClosed(std::chrono::milliseconds timeout = kWait) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!eof_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) break;
    }
    return eof_;
  }
  // True when nothing arrives for `quiet` (the server stayed silent).
  bool Silent(std::chrono::milliseconds quiet = std::chrono::milliseconds(100)) {
    return Next(quiet) == nullptr && !eof_;
  }

 private:
  // One read; false when the wait ran out.
  bool ReadSome(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    uint8_t buffer[16384];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) {
      eof_ = true;
      return true;
    }
    splitter_.Receive({buffer, static_cast<size_t>(n)},
                      [&](std::unique_ptr<NetMsg> m) { pending_.push_back(std::move(m)); });
    return true;
  }

  int fd_ = -1;
  bool eof_ = false;
  FrameSplitter splitter_;
  std::deque<std::unique_ptr<NetMsg>> pending_;
};

// The next message of type T from `client`, skipping others; nothing (and a
// test failure) when none comes.
template <class T>
std::optional<T> Until(DevClient& client) {
  for (;;) {
    std::unique_ptr<NetMsg> msg = client.Next();
    if (!msg) {
      ADD_FAILURE() << "no \"" << T::kName << "\" came";
      return std::nullopt;
    }
    if (msg->GetName() == T::kName) return proto::Read<T>(*msg);
  }
}

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("aerolark-devserver-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class DevServerTest : public ::testing::Test {
 protected:
  DevServerTest() {
    options.balancePort = 0;
    options.logicPort = 0;
    options.accountsFile = dir.Path() / "data" / "accounts.tsv";
  }
  ~DevServerTest() override { StopServer(); }

  // Opens the server with `options` and runs it on its own thread.
  void StartServer() {
    StopServer();
    DevOutput output{[this](std::string_view l) { Record(said, l); },
                     [this](std::string_view l) { Record(warned, l); }};
    server = std::make_unique<DevServer>(options, std::move(output));
    std::string error;
    ASSERT_TRUE(server->Open(error)) << error;
    thread = std::thread([this] { server->Run(); });
  }
  void StopServer() {
    if (!server) return;
    server->Stop();
    if (thread.joinable()) thread.join();
    server.reset();
  }
  std::unique_ptr<DevClient> Balance() {
    return std::make_unique<DevClient>(server->BalancePort());
  }
  std::unique_ptr<DevClient> Logic() { return std::make_unique<DevClient>(server->LogicPort()); }

  // Waits for a line containing `text` on the server's stdout (`said`) or
  // stderr (`warned`) side.
  bool WaitForLine(const std::vector<std::string>& lines, std::string_view text) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kWait, [&] {
      for (const std::string& l : lines) {
        if (l.find(text) != std::string::npos) return true;
      }
      return false;
    });
  }
  std::vector<std::string> Said() {
    std::lock_guard lock(mutex);
    return said;
  }

  TempDir dir;
  DevOptions options;
  std::unique_ptr<DevServer> server;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> said, warned;  // guarded by mutex

 private:
  void Record(std::vector<std::string>& lines, std::string_view line) {
    std::lock_guard lock(mutex);
    lines.emplace_back(line);
    changed.notify_all();
  }
};

}  // namespace aero::devserver::test
