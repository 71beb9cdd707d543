#include "tools/devserver/address_list_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace aero::devserver {
namespace {

constexpr int kTimeoutMs = 2000;  // each read, write and handshake step
constexpr size_t kMaxRequest = 4096;
constexpr long kValidDays = 2;

std::string TlsError(std::string_view what) {
  char text[256] = {};
  ERR_error_string_n(ERR_get_error(), text, sizeof text);
  return std::string(what) + ": " + text;
}

int ListenOn(const std::string& host, int port, int& bound, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
    error = "address list: cannot resolve " + host;
    return -1;
  }
  const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  const bool ok =
      fd >= 0 && ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, 16) == 0;
  ::freeaddrinfo(found);
  if (!ok) {
    error = "address list: cannot listen on " + host + ":" + std::to_string(port) + ": " +
            std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return -1;
  }
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  bound = ntohs(addr.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                           : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
  return fd;
}

}  // namespace

struct AddressListServer::Tls {
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  SSL_CTX* context = nullptr;
  ~Tls() {
    SSL_CTX_free(context);
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  // A fresh P-256 key and a self-signed certificate naming `host` only.
  bool Make(const std::string& host, std::string& error) {
    key = EVP_EC_gen("P-256");
    cert = X509_new();
    if (!key || !cert) {
      error = TlsError("address list: no key");
      return false;
    }
    X509_set_version(cert, 2);
    unsigned char serial[16];
    std::FILE* random = std::fopen("/dev/urandom", "rb");
    const bool haveSerial = random && std::fread(serial, 1, sizeof serial, random) == sizeof serial;
    if (random) std::fclose(random);
    serial[0] &= 0x7f;
    BIGNUM* number = haveSerial ? BN_bin2bn(serial, sizeof serial, nullptr) : nullptr;
    if (!number) {
      error = "address list: no random serial number";
      return false;
    }
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert));
    BN_free(number);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), kValidDays * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(host.c_str()), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    const std::string alt = "IP:" + host;
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, alt.c_str());
    X509_EXTENSION* basic =
        X509V3_EXT_conf_nid(nullptr, &ctx, NID_basic_constraints, "critical,CA:TRUE");
    const bool extended =
        ext && basic && X509_add_ext(cert, ext, -1) && X509_add_ext(cert, basic, -1);
    X509_EXTENSION_free(ext);
    X509_EXTENSION_free(basic);
    if (!extended || !X509_sign(cert, key, EVP_sha256())) {
      error = TlsError("address list: cannot make the certificate");
      return false;
    }
    context = SSL_CTX_new(TLS_server_method());
    if (!context || !SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) ||
        SSL_CTX_use_certificate(context, cert) != 1 || SSL_CTX_use_PrivateKey(context, key) != 1) {
      error = TlsError("address list: no TLS context");
      return false;
    }
    return true;
  }
};

AddressListServer::AddressListServer() = default;

AddressListServer::~AddressListServer() {
  Stop();
  if (listenFd_ >= 0) ::close(listenFd_);
}

bool AddressListServer::Open(const std::string& host, int port,
                             const std::filesystem::path& certFile, std::string body,
                             std::string& error) {
  tls_ = std::make_unique<Tls>();
  if (!tls_->Make(host, error)) return false;
  std::FILE* out = std::fopen(certFile.c_str(), "wb");
  const bool written = out && PEM_write_X509(out, tls_->cert) == 1;
  if (out && std::fclose(out) != 0) error = "address list: cannot write " + certFile.string();
  if (!written) {
    error = "address list: cannot write " + certFile.string();
    return false;
  }
  body_ = std::move(body);
  listenFd_ = ListenOn(host, port, port_, error);
  return listenFd_ >= 0;
}

void AddressListServer::Start() {
  if (listenFd_ < 0 || thread_.joinable()) return;
  stopping_.store(false);
  thread_ = std::thread([this] { Serve(); });
}

void AddressListServer::Stop() {
  stopping_.store(true);
  if (thread_.joinable()) thread_.join();
}

void AddressListServer::Serve() {
  while (!stopping_.load()) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    timeval limit{kTimeoutMs / 1000, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    Answer(fd);
    ::close(fd);
  }
}

void AddressListServer::Answer(int fd) {
  SSL* ssl = SSL_new(tls_->context);
  if (!ssl) return;
  SSL_set_fd(ssl, fd);
  if (SSL_accept(ssl) != 1) {
    SSL_free(ssl);
    return;
  }
  std::string request;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
  char buffer[1024];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequest &&
         std::chrono::steady_clock::now() < deadline) {
    const int n = SSL_read(ssl, buffer, sizeof buffer);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  const std::string line = request.substr(0, request.find("\r\n"));
  const std::string wanted = "GET " + std::string(kPath) + " ";
  const bool found =
      line.starts_with(wanted) && (line.ends_with(" HTTP/1.1") || line.ends_with(" HTTP/1.0"));
  const std::string content = found ? body_ : "not found\n";
  const std::string reply = std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                            "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                            std::to_string(content.size()) + "\r\nConnection: close\r\n\r\n" +
                            content;
  SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
  SSL_shutdown(ssl);
  SSL_free(ssl);
}

}  // namespace aero::devserver
