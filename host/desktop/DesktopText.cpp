/*
 * Copies a C string sequence by sequence, checking each against the rules of UTF-8.
 */
#include "host/desktop/DesktopInternal.h"

namespace hostdesktop {

std::string validUtf8(const char* text) {
  static const char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  if (!text) return out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    unsigned char c = *p;
    int length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    bool ok = length > 0;
    unsigned cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
    for (int i = 1; ok && i < length; ++i) {
      // The terminating zero fails this test, so a sequence cut short never reads past the end.
      ok = (p[i] & 0xC0) == 0x80;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    // C0 80 decodes to 0, under the two-byte minimum of 0x80, so overlong forms fail.
    static const unsigned kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out += kReplacement;
      // Skipping a single byte keeps what follows: E2 41 gives U+FFFD, then "A".
      ++p;
      continue;
    }
    out.append(reinterpret_cast<const char*>(p), size_t(length));
    p += length;
  }
  return out;
}

}  // namespace hostdesktop
