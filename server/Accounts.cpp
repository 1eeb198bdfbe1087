/*
 * Makes random tokens and SHA-256 hashes, both written as hex by one helper, and compares the
 * hashes.
 */
#include "server/Accounts.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

#include "server/Protocol.h"

namespace match {
namespace {

std::string hex(const unsigned char* data, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    // High half first, so byte 0xa7 becomes "a7".
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

}  // namespace

std::string newToken() {
  // Each byte gives two digits, hence half of kTokenBytes.
  unsigned char bytes[kTokenBytes / 2];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random source for tokens");
  return hex(bytes, sizeof bytes);
}

std::string hashToken(const std::string& token) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
  return hex(digest, sizeof digest);
}

bool sameHash(const std::string& a, const std::string& b) {
  // The sizes must match first, because CRYPTO_memcmp reads a.size() bytes from both; two empty
  // strings count as different.
  return a.size() == b.size() && !a.empty() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace match
