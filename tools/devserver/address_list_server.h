#pragma once
// The stand-in's address list: the text file a client downloads when the
// load-balance server cannot be reached ("LarkAddress/AddressText.txt",
// entries "<host>_<port>" joined by "+"), served over HTTPS on a port of its
// own with a throw-away certificate made at start-up (a fresh key that never
// leaves the process; the certificate, for the client's --ca-file, is written
// to a file). Its own thread answers one request at a time, each bounded by
// time-outs; anything but a GET of the list's path is answered 404.
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace aero::devserver {

class AddressListServer {
 public:
  static constexpr std::string_view kPath = "/LarkAddress/AddressText.txt";

  AddressListServer();
  ~AddressListServer();  // stops and joins
  AddressListServer(const AddressListServer&) = delete;
  AddressListServer& operator=(const AddressListServer&) = delete;

  // Makes the certificate for `host` (a numeric address), writes it to
  // `certFile`, and listens on host:port (0: any free port). False with
  // `error` set on any failure.
  bool Open(const std::string& host, int port, const std::filesystem::path& certFile,
            std::string body, std::string& error);
  int Port() const { return port_; }
  // Serves on a thread of its own until Stop.
  void Start();
  void Stop();

 private:
  struct Tls;
  void Serve();
  void Answer(int fd);

  std::unique_ptr<Tls> tls_;
  std::string body_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace aero::devserver
