// Account tokens: made from the system's random source, kept only as hashes.
#pragma once

#include <string>

namespace match {

// 128 random bits as 32 lowercase hex digits; throws std::runtime_error when the random
// source fails (a guessable token is worse than none).
std::string newToken();
// SHA-256 of the token, in hex: what the records keep.
std::string hashToken(const std::string& token);
// Compares two hashes in a time that does not depend on where they differ.
bool sameHash(const std::string& a, const std::string& b);

}  // namespace match
