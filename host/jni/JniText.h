// Text between the game (UTF-8) and Java (UTF-16). JNI's own "UTF" calls use modified UTF-8,
// which differs for characters outside the BMP and for NUL, and which a checked VM rejects
// when the bytes are malformed; going through UTF-16 is exact and never trips the VM.
#pragma once

#include <jni.h>

#include <string>

namespace hostjni {

// A new local String from UTF-8; malformed bytes become U+FFFD. nullptr when the VM fails.
jstring newJavaString(JNIEnv* env, const char* utf8);
// The String's text as UTF-8; unpaired surrogates become U+FFFD. Empty for null.
std::string toUtf8(JNIEnv* env, jstring text);

// The pure conversions, for the tests.
std::u16string utf8ToUtf16(const char* utf8);
std::string utf16ToUtf8(const char16_t* text, size_t length);

}  // namespace hostjni
