/*
 * Converts text between UTF-8 and UTF-16 by way of whole code points, and carries the UTF-16 units
 * across JNI. Towards Java, the bytes are decoded one character at a time, split into surrogate
 * pairs where needed and passed to NewString. Back from Java, the units are copied out, paired up
 * and encoded. Malformed input turns into U+FFFD instead of stopping the conversion, and JNI
 * exceptions raised here are cleared before returning.
 */
#include "host/jni/JniText.h"

#include <cstring>

namespace hostjni {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at s (of n bytes left); returns its length, at least 1.
size_t decodeUtf8(const unsigned char* s, size_t n, char32_t* out) {
  // The lead is read before n is checked, so n must be at least 1.
  unsigned char lead = s[0];
  size_t length;
  char32_t cp, min;
  if (lead < 0x80) {
    *out = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    // min is the smallest value that needs this length: C0 80 decodes to 0, below 0x80, so it is
    // refused as overlong.
    length = 2, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    *out = kReplacement;
    return 1;
  }
  if (n < length) {
    *out = kReplacement;
    return 1;
  }
  for (size_t i = 1; i < length; ++i) {
    if ((s[i] & 0xC0) != 0x80) {
      *out = kReplacement;
      // Only the lead is consumed, so 'A' survives in E2 41.
      return 1;
    }
    // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are malformed too.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  *out = cp;
  return length;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::u16string utf8ToUtf16(const char* utf8) {
  std::u16string out;
  if (!utf8) return out;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  size_t n = std::strlen(utf8);
  // Enough for any input: no sequence yields more units than it has bytes.
  out.reserve(n);
  for (size_t i = 0; i < n;) {
    char32_t cp;
    i += decodeUtf8(s + i, n - i, &cp);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      cp -= 0x10000;
      out += char16_t(0xD800 | (cp >> 10));
      out += char16_t(0xDC00 | (cp & 0x3FF));
    } else {
      out += char16_t(cp);
    }
  }
  return out;
}

std::string utf16ToUtf8(const char16_t* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    appendUtf8(out, cp);
  }
  return out;
}

jstring newJavaString(JNIEnv* env, const char* utf8) {
  std::u16string text = utf8ToUtf16(utf8);
  static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is UTF-16");
  // A null utf8 arrives here as empty text, so Java gets an empty String, not null.
  jstring result = env->NewString(reinterpret_cast<const jchar*>(text.data()), jsize(text.size()));
  if (!result) env->ExceptionClear();
  return result;
}

std::string toUtf8(JNIEnv* env, jstring text) {
  if (!text) return std::string();
  jsize length = env->GetStringLength(text);
  std::u16string chars(size_t(length), u'\0');
  if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&chars[0]));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return std::string();
  }
  return utf16ToUtf8(chars.data(), chars.size());
}

}  // namespace hostjni
