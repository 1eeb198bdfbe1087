// Host classes that only the application's class loader knows, as on the phone: calls from
// threads without Java frames still reach them through the loader kept at load time.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <thread>
#include <vector>

#include "bridge/HostCalls.h"
#include "engine/platform/HostCall.h"
#include "host/jni/JniHost.h"

namespace {

JavaVM* g_vm = nullptr;
// A JNIEnv is valid only on its own thread, here the one that creates the VM in SetUp. Anything
// that uses g_env, such as takeCalls, must therefore stay on the test thread.
JNIEnv* g_env = nullptr;
jclass g_isolated = nullptr;

class IsolatedVmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string classPath = std::string("-Djava.class.path=") + TESSALIN_JAVA_ISOLATED_CLASSES;
    JavaVMOption options[4];
    options[0].optionString = const_cast<char*>(classPath.c_str());
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    options[2].optionString = const_cast<char*>("-Xmx64m");
    options[3].optionString = const_cast<char*>("-XX:+UseSerialGC");
    // The 4 must match the number of options filled in above. JNI_FALSE makes the VM refuse to
    // start on an option it does not recognise.
    JavaVMInitArgs args{JNI_VERSION_1_8, 4, options, JNI_FALSE};
    ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&g_env), &args), JNI_OK);
    jclass isolated = g_env->FindClass("com/quenral/test/Isolated");
    ASSERT_NE(isolated, nullptr);
    // The local reference is deleted right after this; the global one stays valid for the tests
    // that run later.
    g_isolated = static_cast<jclass>(g_env->NewGlobalRef(isolated));
    g_env->DeleteLocalRef(isolated);
    jmethodID start =
        g_env->GetStaticMethodID(g_isolated, "start", "(Ljava/lang/String;Ljava/lang/String;)V");
    jstring classes = g_env->NewStringUTF(TESSALIN_JAVA_CLASSES);
    jstring library = g_env->NewStringUTF(TESSALIN_JNI_LIBRARY);
    g_env->CallStaticVoidMethod(g_isolated, start, classes, library);
    // With a Java exception pending, most JNI calls are not allowed, so it is printed and cleared
    // before FAIL leaves SetUp.
    if (g_env->ExceptionCheck()) {
      g_env->ExceptionDescribe();
      g_env->ExceptionClear();
      FAIL() << "could not load the host classes";
    }
    g_env->DeleteLocalRef(classes);
    g_env->DeleteLocalRef(library);
  }
};
::testing::Environment* const kVm = ::testing::AddGlobalTestEnvironment(new IsolatedVmEnvironment);

// Fetches the calls recorded on the Java side and copies them into C++ strings. The exception
// check comes before the array is touched, and each element's local reference is freed in the loop
// because this native thread has no Java frame whose return would free it.
std::vector<std::string> takeCalls() {
  jmethodID take = g_env->GetStaticMethodID(g_isolated, "take", "()[Ljava/lang/String;");
  auto array = static_cast<jobjectArray>(g_env->CallStaticObjectMethod(g_isolated, take));
  std::vector<std::string> out;
  if (g_env->ExceptionCheck()) {
    g_env->ExceptionClear();
    ADD_FAILURE() << "take failed";
    return out;
  }
  for (jsize i = 0; i < g_env->GetArrayLength(array); ++i) {
    auto s = static_cast<jstring>(g_env->GetObjectArrayElement(array, i));
    const char* chars = g_env->GetStringUTFChars(s, nullptr);
    out.push_back(chars);
    g_env->ReleaseStringUTFChars(s, chars);
    g_env->DeleteLocalRef(s);
  }
  g_env->DeleteLocalRef(array);
  return out;
}

TEST(JniLoader, NativeThreadsReachClassesOfTheApplicationLoader) {
  ASSERT_NE(g_isolated, nullptr);
  // The premise: this thread's own lookup cannot see the host classes.
  jclass direct = g_env->FindClass(kActivityClass);
  EXPECT_EQ(direct, nullptr);
  // The failed lookup leaves an exception pending on this thread, which must be gone before the
  // next JNI calls.
  g_env->ExceptionClear();

  doRecommand();
  std::thread worker([] { doPlayScreen("addplay"); });
  // Joining before the calls are read fixes their order: doRecommand first, then the worker's
  // doPlayScreen.
  worker.join();
  engine::hostCall("com/quenral/missing/Nowhere", "doRecommand", "()V");  // still silent
  EXPECT_FALSE(g_env->ExceptionCheck());
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"doRecommand", "doPlayScreen addplay"}));
}

}  // namespace
