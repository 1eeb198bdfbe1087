// The native methods the Java host calls, by their exported names. Each one copies what it
// accepts out of the Java arrays and strings and hands plain C++ values to the bridge.
#include <jni.h>

#include <algorithm>
#include <string>

#include "bridge/HostCalls.h"
#include "bridge/MessageQueue.h"
#include "bridge/NativeSetters.h"
#include "bridge/PromoNative.h"
#include "host/jni/JniHost.h"
#include "host/jni/JniText.h"

namespace {

// Copies up to `capacity` leading bytes of a Java array into out; returns the array's full
// length (0 for null), so the caller can reject arrays that are too long.
int copyBytes(JNIEnv* env, jbyteArray array, char* out, int capacity) {
  if (!array) return 0;
  jsize length = env->GetArrayLength(array);
  int copied = std::min<int>(length, capacity);
  if (copied > 0) env->GetByteArrayRegion(array, 0, copied, reinterpret_cast<jbyte*>(out));
  return int(length);
}

// A Java string as UTF-8 that keeps null apart from the empty text.
struct JavaText {
  JavaText(JNIEnv* env, jstring s) : isNull(s == nullptr), text(hostjni::toUtf8(env, s)) {}
  const char* get() const { return isNull ? nullptr : text.c_str(); }
  bool isNull;
  std::string text;
};

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  // Inside JNI_OnLoad, FindClass searches the loader that is loading this library: the app's.
  hostjni::install(vm, kActivityClass);
  return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_quenral_tessalin_TessalinActivity_setCountryLang(
    JNIEnv* env, jobject, jbyteArray country, jbyteArray language) {
  char code[4] = {};
  char lang[8] = {};
  int codeLen = copyBytes(env, country, code, 3);
  int langLen = copyBytes(env, language, lang, 7);
  setCountryLang(code, codeLen, lang, langLen);
}

JNIEXPORT void JNICALL Java_com_quenral_tessalin_TessalinActivity_setGooPlayCloudData(
    JNIEnv*, jobject, jint win, jint lose) {
  setMultiPlayMyScore(win, lose);
}

JNIEXPORT void JNICALL Java_com_quenral_tessalin_TessalinActivity_setGooPlayMessage(
    JNIEnv* env, jobject, jbyteArray message) {
  if (!message) return;
  char bytes[52];
  int length = copyBytes(env, message, bytes, int(sizeof bytes));
  setMultiPlayMessage(bytes, length);  // drops anything longer than 52 bytes
}

JNIEXPORT void JNICALL Java_com_quenral_tessalin_TessalinActivity_setGooPlayOppName(
    JNIEnv* env, jobject, jbyteArray name) {
  char buffer[32] = {};
  copyBytes(env, name, buffer, 31);
  setMultiPlayOppName(buffer);
}

JNIEXPORT void JNICALL Java_com_quenral_tessalin_TessalinActivity_setGooPlayOppScore(
    JNIEnv* env, jobject, jbyteArray country, jint win, jint lose, jint stage0, jint stage1,
    jint stage2) {
  char code[4] = {};
  int codeLen = copyBytes(env, country, code, 3);
  setMultiPlayOppScore(code, codeLen, win, lose, stage0, stage1, stage2);
}

JNIEXPORT void JNICALL Java_com_quenral_tessalin_TessalinActivity_setGooPlayReStart(
    JNIEnv*, jobject, jint stage0, jint stage1, jint stage2) {
  setMultiPlayReStart(stage0, stage1, stage2);
}

JNIEXPORT void JNICALL Java_com_quenral_util_CrossManager_NativeCrossSet(
    JNIEnv* env, jobject, jstring os, jstring imgExt, jstring size, jint kind, jstring appId,
    jstring url, jint orientation) {
  JavaText tOs(env, os), tExt(env, imgExt), tSize(env, size), tApp(env, appId), tUrl(env, url);
  nativeCrossSet(tOs.get(), tExt.get(), tSize.get(), kind, tApp.get(), tUrl.get(), orientation);
}

JNIEXPORT jint JNICALL Java_com_quenral_util_MoreManager_NativeMoreSet(
    JNIEnv* env, jobject, jstring platform, jstring imgType, jstring country, jstring appId,
    jstring url, jint orientation, jint suppress) {
  JavaText tPlatform(env, platform), tType(env, imgType), tCountry(env, country),
      tApp(env, appId), tUrl(env, url);
  return nativeMoreSet(tPlatform.get(), tType.get(), tCountry.get(), tApp.get(), tUrl.get(),
                       orientation, suppress);
}

JNIEXPORT void JNICALL Java_com_quenral_util_MoreManager_NativeInstallPackage(JNIEnv* env, jobject,
                                                                              jstring package) {
  JavaText tPackage(env, package);
  nativeInstallPackage(tPackage.get());
}

}  // extern "C"
