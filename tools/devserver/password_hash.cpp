/*
 * Turns passwords into storable hash texts and checks passwords against them, using OpenSSL's
 * PBKDF2 with HMAC-SHA-256. HashPassword draws a salt, derives a key and joins the four parts with
 * '$'. VerifyPassword has Split take such a text apart, derives a key again with the stored salt
 * and iteration count, and compares the two. IsHashText relies on the same Split, so it accepts
 * just the texts that VerifyPassword can work with.
 */
#include "tools/devserver/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace aero::devserver {
namespace {

// Split demands this scheme name and these sizes, so changing one of the three makes every hash
// text already stored fail to verify.
constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr size_t kSaltBytes = 16;
constexpr size_t kKeyBytes = 32;
// Bounds a hash text read from the file may name, so that an edited file
// cannot make one login run for minutes.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 10000000;

std::string Hex(const uint8_t* bytes, size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 15]);
  }
  return text;
}

std::optional<std::vector<uint8_t>> Unhex(std::string_view text, size_t bytes) {
  if (text.size() != bytes * 2) return std::nullopt;
  std::vector<uint8_t> out(bytes);
  for (size_t i = 0; i < bytes; ++i) {
    const auto [end, ec] =
        std::from_chars(text.data() + i * 2, text.data() + i * 2 + 2, out[i], 16);
    // Both digits must be used up: "4g" parses as 4 but stops one character early and is refused.
    if (ec != std::errc() || end != text.data() + i * 2 + 2) return std::nullopt;
  }
  // from_chars accepts upper-case digits; HashPassword writes lower case only.
  for (char c : text) {
    if (c >= 'A' && c <= 'F') return std::nullopt;
  }
  return out;
}

struct HashParts {
  int iterations = 0;
  std::vector<uint8_t> salt;
  std::vector<uint8_t> key;
};

std::optional<HashParts> Split(std::string_view stored) {
  std::array<std::string_view, 4> parts;
  for (size_t i = 0; i < parts.size(); ++i) {
    const size_t dollar = stored.find('$');
    // A '$' must follow each of the first three parts and none may follow the last, so a text with
    // fewer or more than four parts is refused.
    if ((dollar == std::string_view::npos) != (i == parts.size() - 1)) return std::nullopt;
    parts[i] = stored.substr(0, dollar);
    stored = dollar == std::string_view::npos ? std::string_view() : stored.substr(dollar + 1);
  }
  if (parts[0] != kScheme) return std::nullopt;
  HashParts out;
  const auto [end, ec] =
      std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), out.iterations);
  if (ec != std::errc() || end != parts[1].data() + parts[1].size()) return std::nullopt;
  if (out.iterations < kMinIterations || out.iterations > kMaxIterations) return std::nullopt;
  auto salt = Unhex(parts[2], kSaltBytes);
  auto key = Unhex(parts[3], kKeyBytes);
  if (!salt || !key) return std::nullopt;
  out.salt = std::move(*salt);
  out.key = std::move(*key);
  return out;
}

bool Derive(std::string_view password, const std::vector<uint8_t>& salt, int iterations,
            uint8_t* key) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                           static_cast<int>(salt.size()), iterations, EVP_sha256(),
                           static_cast<int>(kKeyBytes), key) == 1;
}

}  // namespace

// `iterations` must lie between kMinIterations and kMaxIterations for the result to be usable,
// since Split refuses other counts.
std::string HashPassword(std::string_view password, int iterations) {
  std::vector<uint8_t> salt(kSaltBytes);
  // A failure gives an empty text, so no hash is ever made with an unfilled salt.
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return {};
  uint8_t key[kKeyBytes];
  if (!Derive(password, salt, iterations, key)) return {};
  return std::string(kScheme) + "$" + std::to_string(iterations) + "$" +
         Hex(salt.data(), salt.size()) + "$" + Hex(key, kKeyBytes);
}

bool VerifyPassword(std::string_view password, std::string_view stored) {
  const std::optional<HashParts> parts = Split(stored);
  if (!parts) return false;
  uint8_t key[kKeyBytes];
  if (!Derive(password, parts->salt, parts->iterations, key)) return false;
  return CRYPTO_memcmp(key, parts->key.data(), kKeyBytes) == 0;
}

bool IsHashText(std::string_view stored) {
  return Split(stored).has_value();
}

std::string RandomText(size_t length) {
  static constexpr char kAlphabet[] = "abcdefghijkmnpqrstuvwxyz23456789";
  static_assert(sizeof kAlphabet - 1 == 32);
  std::vector<uint8_t> bytes(length);
  if (length > 0 && RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return {};
  std::string text;
  text.reserve(length);
  // The low five bits pick the character: byte 200 gives 8, which is 'i'. As 256 is a multiple of
  // 32, each character stands for exactly 8 byte values and none is favoured; an alphabet of
  // another length would break this.
  for (uint8_t b : bytes) text.push_back(kAlphabet[b & 31]);
  return text;
}

}  // namespace aero::devserver
