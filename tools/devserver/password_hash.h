#pragma once
// Salted password hashes for the stand-in's account file, and random texts for
// the accounts and passwords that guest registration makes up. Only the hash of
// a password is ever kept; the hash text reads
// "pbkdf2-sha256$<iterations>$<salt, hex>$<derived key, hex>".
#include <cstddef>
#include <string>
#include <string_view>

namespace aero::devserver {

inline constexpr int kHashIterations = 100000;

// The hash text of `password` with a new random salt; empty when the system's
// random source fails.
std::string HashPassword(std::string_view password, int iterations = kHashIterations);
// True when `password` matches the hash text `stored`; false for a malformed
// hash text. The comparison takes the same time wherever the keys differ.
bool VerifyPassword(std::string_view password, std::string_view stored);
// True when `stored` has the form HashPassword writes.
bool IsHashText(std::string_view stored);
// `length` characters drawn evenly from 32 lower-case letters and digits (no
// "l", "o", "0" or "1", which read alike); empty when the random source fails.
std::string RandomText(size_t length);

}  // namespace aero::devserver
