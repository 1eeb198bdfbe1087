// The bridge against a real Java VM: the test host classes record every static call, and the
// native entry points are reached the way the phone reaches them, through the VM's linking.
#include <jni.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "BridgeCallTable.h"
#include "BridgeFixture.h"
#include "bridge/Language.h"
#include "bridge/PromoNative.h"
#include "engine/platform/HostCall.h"
#include "host/jni/JniHost.h"
#include "host/jni/JniText.h"

namespace {

// Both are filled once, before the first test. g_env belongs to the thread that created the VM and
// must not be used from another one.
JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;

// Starts one VM for the whole run instead of one per test, since a process cannot create a second
// one. Registering it through the static kJavaVm below makes googletest call SetUp before the
// first test.
class JavaVmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Must stay alive until JNI_CreateJavaVM returns, because the option only points into this
    // string.
    std::string classPath = std::string("-Djava.class.path=") + TESSALIN_JAVA_CLASSES;
    JavaVMOption options[4];
    options[0].optionString = const_cast<char*>(classPath.c_str());
    options[1].optionString = const_cast<char*>("-Xcheck:jni");  // the VM checks our JNI use
    // Small and single-threaded: many of these VMs run side by side under ctest -j.
    options[2].optionString = const_cast<char*>("-Xmx64m");
    options[3].optionString = const_cast<char*>("-XX:+UseSerialGC");
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = 4;
    args.options = options;
    // An option the VM does not know makes creation fail instead of being skipped. nOptions has to
    // equal the number of entries filled in above.
    args.ignoreUnrecognized = JNI_FALSE;
    ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&g_env), &args), JNI_OK);
    // Loaded by the VM as on the phone, so JNI_OnLoad installs the VM as the host.
    jclass activity = g_env->FindClass("com/quenral/tessalin/TessalinActivity");
    ASSERT_NE(activity, nullptr);
    jmethodID load = g_env->GetStaticMethodID(activity, "load", "(Ljava/lang/String;)V");
    jstring path = g_env->NewStringUTF(TESSALIN_JNI_LIBRARY);
    g_env->CallStaticVoidMethod(activity, load, path);
    ASSERT_FALSE(g_env->ExceptionCheck());
    g_env->DeleteLocalRef(path);
    g_env->DeleteLocalRef(activity);
    // The test reads hostjni directly, so it has to share that state with the library the VM has
    // just loaded. Equal pointers show that it does.
    ASSERT_EQ(hostjni::javaVM(), g_vm);
  }
};
::testing::Environment* const kJavaVm = ::testing::AddGlobalTestEnvironment(new JavaVmEnvironment);

// Every VM call of the helpers is checked, as the VM's own checking asks for.
void check() {
  // With an exception pending, most JNI calls are not allowed, so it is printed and cleared before
  // the failure is noted. The failure is not fatal: the caller carries on after check().
  if (g_env->ExceptionCheck()) {
    g_env->ExceptionDescribe();
    g_env->ExceptionClear();
    ADD_FAILURE() << "Java exception";
  }
}

// Copies the characters before releasing them, as the pointer is invalid afterwards. The bytes are
// modified UTF-8, which equals plain UTF-8 for ordinary ASCII text.
std::string toString(jstring s) {
  if (!s) return "<null>";
  const char* chars = g_env->GetStringUTFChars(s, nullptr);
  std::string out = chars;
  g_env->ReleaseStringUTFChars(s, chars);
  return out;
}

// Java's own UTF-8 of a String (GetStringUTFChars is modified UTF-8, wrong for emoji).
std::string javaUtf8(jstring s) {
  // Lets Java do the encoding through getBytes("UTF-8"). An emoji such as U+1F600 then comes back
  // as the four bytes f0 9f 98 80, where modified UTF-8 would give six. The string must not be
  // null, unlike in toString.
  jclass cls = g_env->FindClass("java/lang/String");
  jmethodID getBytes = g_env->GetMethodID(cls, "getBytes", "(Ljava/lang/String;)[B");
  jstring charset = g_env->NewStringUTF("UTF-8");
  auto bytes = static_cast<jbyteArray>(g_env->CallObjectMethod(s, getBytes, charset));
  check();
  // The string is sized first and the region copied straight into it, so there is no array buffer
  // to release.
  std::string out(size_t(g_env->GetArrayLength(bytes)), '\0');
  g_env->GetByteArrayRegion(bytes, 0, jsize(out.size()), reinterpret_cast<jbyte*>(&out[0]));
  g_env->DeleteLocalRef(bytes);
  g_env->DeleteLocalRef(charset);
  g_env->DeleteLocalRef(cls);
  return out;
}

// Runs each test on the thread that created the VM. No Java frame ever returns there to free local
// references, so the helpers delete the ones they make, and whoever receives one from bytes() has
// to delete it.
class JniBridgeTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    ASSERT_NE(g_env, nullptr);
    calls = g_env->FindClass("com/quenral/test/Calls");
    activity = g_env->FindClass("com/quenral/tessalin/TessalinActivity");
    cross = g_env->FindClass("com/quenral/util/CrossManager");
    more = g_env->FindClass("com/quenral/util/MoreManager");
    ASSERT_TRUE(calls && activity && cross && more);
    // Throws away whatever earlier tests left recorded, so that each test compares only its own
    // calls.
    takeCalls();
  }
  void TearDown() override {
    EXPECT_FALSE(g_env->ExceptionCheck()) << "an exception was left pending";
    // Cleared after being reported, so that one test's exception cannot upset the next.
    g_env->ExceptionClear();
    // TearDown also runs when SetUp stopped at an assertion, so some of the classes may still be
    // null.
    for (jclass c : {calls, activity, cross, more})
      if (c) g_env->DeleteLocalRef(c);
    BridgeTest::TearDown();
  }

  // Raw UTF-8 of each recorded call, so that characters outside ASCII compare exactly.
  std::vector<std::string> takeCalls(bool raw = true) {
    jmethodID take = g_env->GetStaticMethodID(calls, "take", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(g_env->CallStaticObjectMethod(calls, take));
    check();
    std::vector<std::string> out;
    for (jsize i = 0; i < g_env->GetArrayLength(array); ++i) {
      auto s = static_cast<jstring>(g_env->GetObjectArrayElement(array, i));
      out.push_back(raw ? javaUtf8(s) : toString(s));
      // Released inside the loop, so that a long record does not pile up references.
      g_env->DeleteLocalRef(s);
    }
    g_env->DeleteLocalRef(array);
    return out;
  }

  void setAnswer(const char* method, const char* value) {
    jmethodID set =
        g_env->GetStaticMethodID(calls, "setAnswer", "(Ljava/lang/String;Ljava/lang/String;)V");
    jstring m = g_env->NewStringUTF(method);
    // NewStringUTF expects modified UTF-8 and would mishandle the emoji among the answers; it is
    // fine for the ASCII method name. A null value stays a Java null, which is a different answer
    // from "".
    jstring v = value ? hostjni::newJavaString(g_env, value) : nullptr;  // real UTF-8
    g_env->CallStaticVoidMethod(calls, set, m, v);
    check();
    g_env->DeleteLocalRef(m);
    if (v) g_env->DeleteLocalRef(v);
  }

  // A Java byte[] of the given bytes; nullptr stays a null array.
  jbyteArray bytes(const std::string* data) {
    // An empty string still gives an array, of length zero, so tests can tell "no array" from "no
    // bytes".
    if (!data) return nullptr;
    jbyteArray a = g_env->NewByteArray(jsize(data->size()));
    g_env->SetByteArrayRegion(a, 0, jsize(data->size()), reinterpret_cast<const jbyte*>(data->data()));
    return a;
  }

  // Calls a static native method through the VM, which links it by its exported name.
  void callStatic(jclass cls, const char* name, const char* signature, ...) {
    // The arguments pass through untyped, so each must have exactly the type the signature names;
    // that is why callers write jint(3) or cast a null to jbyteArray. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    jmethodID id = g_env->GetStaticMethodID(cls, name, signature);
    ASSERT_NE(id, nullptr) << name << signature;
    va_list ap;
    va_start(ap, signature);
    g_env->CallStaticVoidMethodV(cls, id, ap);
    va_end(ap);
    // A native method the VM cannot find in the library shows up here as an UnsatisfiedLinkError.
    ASSERT_FALSE(g_env->ExceptionCheck()) << name;
  }

  void setCountryLang(const std::string* country, const std::string* language) {
    jbyteArray c = bytes(country), l = bytes(language);
    callStatic(activity, "setCountryLang", "([B[B)V", c, l);
    if (c) g_env->DeleteLocalRef(c);
    if (l) g_env->DeleteLocalRef(l);
  }
  void sendMessage(const std::string& message) {
    jbyteArray m = bytes(&message);
    callStatic(activity, "setGooPlayMessage", "([B)V", m);
    g_env->DeleteLocalRef(m);
  }

  jclass calls = nullptr, activity = nullptr, cross = nullptr, more = nullptr;
};

TEST_F(JniBridgeTest, EveryBridgeCallReachesTheJavaHost) {
  for (const BridgeCallCase& c : bridgeCallCases()) {
    c.call();
    // Taking the record after each call shows that one bridge function makes exactly one Java
    // call, with nothing extra before or after it.
    EXPECT_EQ(takeCalls(), std::vector<std::string>{c.expected}) << c.name;
  }
}

TEST_F(JniBridgeTest, TextsCrossTheVmIntactBothWays) {
  struct Case {
    const char* sent;
    const char* received;
  };
  const Case cases[] = {
      {"\xec\xa0\x91\xec\x86\x8d\xec\x97\x90 \xec\x8b\xa4\xed\x8c\xa8", nullptr},  // Korean
      {"\xe0\xb9\x84\xe0\xb8\xa1\xe0\xb9\x88", nullptr},                          // Thai
      {"smile \xf0\x9f\x98\x80", nullptr},                                        // beyond the BMP
      {"bad \xff\xfe", "bad \xef\xbf\xbd\xef\xbf\xbd"},                           // malformed bytes
      {"", nullptr},
  };
  for (const Case& c : cases) {
    doToastMessage(c.sent);
    // A null received means the text has to arrive unchanged. In the malformed case each of the
    // two bad bytes, ff and fe, turns into its own replacement character ef bf bd, while "bad " is
    // kept.
    std::string want = std::string("doToastMessage ") + (c.received ? c.received : c.sent);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{want});
  }

  struct Answer {
    const char* value;
    std::string text;
  };
  // The word "null" must survive as a text, while a real Java null becomes an empty string.
  const Answer answers[] = {
      {"de", "de"}, {"null", "null"}, {nullptr, ""}, {"", ""},
      {"\xc3\x9c\xf0\x9f\x98\x80", "\xc3\x9c\xf0\x9f\x98\x80"},
  };
  for (const Answer& a : answers) {
    setAnswer("gdpr_getCountry", a.value);
    EXPECT_EQ(gdpr_getDeviceCountry(), a.text);
  }
  setAnswer("cross_getCountry", "KR");
  setAnswer("cross_getLanguage", "zh_TW");
  EXPECT_EQ(cross_getDeviceCountry(), "KR");
  EXPECT_EQ(cross_getDeviceLanguage(), "zh_TW");
  takeCalls();
}

TEST_F(JniBridgeTest, MissingClassOrMethodIsASilentNoOp) {
  engine::hostCall("com/quenral/missing/Nowhere", "doRecommand", "()V");
  engine::hostCall(kActivityClass, "doNothingAtAll", "()V");
  engine::hostCall(kActivityClass, "doGameCall", "(I)V", {3});            // other signature
  EXPECT_EQ(engine::hostCallText(kGdprClass, "gdpr_missing", "()Ljava/lang/String;"), "");
  // The signature promises a text but the argument is a number, so the call has to stop before it
  // reaches Java.
  engine::hostCall(kActivityClass, "doGameCall", "(Ljava/lang/String;)V", {3});  // wrong argument
  // A failed class or method lookup in JNI leaves an exception pending, so this holds only if the
  // bridge clears it after each miss.
  EXPECT_FALSE(g_env->ExceptionCheck());
  EXPECT_TRUE(takeCalls().empty());
  doRecommand();  // and the next call goes through
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"doRecommand"});
}

TEST_F(JniBridgeTest, AThrowingHostMethodLeavesNoExceptionBehind) {
  engine::hostCall(kActivityClass, "throwing", "()V");
  EXPECT_FALSE(g_env->ExceptionCheck());
  // A second call through the same environment shows that the exception did not block later ones.
  doLeaderboards();
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"doLeaderboards"});
}

TEST_F(JniBridgeTest, CallsFromAThreadTheVmDoesNotKnowAttachIt) {
  // A new std::thread has no JNI environment, and g_env is not valid on it, so the bridge has to
  // obtain one itself.
  std::thread worker([] {
    doAchievement();
    doGooanalytics("A", "B", "C");
  });
  // Joining first makes sure both calls are recorded before the record is read.
  worker.join();
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"doAchievement", "doGooanalytics A,B,C"}));
}

TEST_F(JniBridgeTest, CountryAndLanguageArrays) {
  struct Case {
    const char* country;  // nullptr: a null array
    const char* language;
    const char* flag;
    int index;
  };
  // The rows build on each other, so their order matters. "abcd" leaves the flag at the "kr" of
  // the first row, and both the empty and the null country leave it at "jp". The null language
  // does not keep the previous row's Chinese but gives English.
  const Case cases[] = {
      {"kr", "en", "kr", kLangEnglish},
      {"abcd", "ja", "kr", kLangJapanese},  // 4-byte country ignored, language applied
      {"jp", "zh_TW", "jp", kLangChineseTraditional},
      {"", "zh_CN", "jp", kLangChineseSimplified},
      {nullptr, nullptr, "jp", kLangEnglish},
      {"us", "de_DE_xy", "us", kLangEnglish},  // 8-byte language ignored
  };
  for (const Case& c : cases) {
    std::string country = c.country ? c.country : "", language = c.language ? c.language : "";
    // Something must be waiting in the queue, or the zero count below would prove nothing.
    queueMessageKind('m');
    // The local strings turn null into "", so the null has to be chosen again here from the case
    // itself.
    setCountryLang(c.country ? &country : nullptr, c.language ? &language : nullptr);
    EXPECT_STREQ(ex_szPlayer1Flag, c.flag) << country << "/" << language;
    EXPECT_EQ(ex_cLanguage, c.index) << country << "/" << language;
    EXPECT_EQ(getMessageCount(), 0);  // every report empties the queue
  }
}

TEST_F(JniBridgeTest, MatchCallbacksStoreAndQueue) {
  callStatic(activity, "setGooPlayCloudData", "(II)V", jint(21), jint(8));
  EXPECT_EQ(ex_nPlayer1Win, 21);
  EXPECT_EQ(ex_nPlayer1Lose, 8);

  std::string name(40, 'q');
  name[0] = 'P';
  jbyteArray n = bytes(&name);
  callStatic(activity, "setGooPlayOppName", "([B)V", n);
  g_env->DeleteLocalRef(n);
  // Of the 40 characters sent, the first 31 are kept: 'P' and thirty 'q's.
  EXPECT_EQ(std::string(ex_szPlayer2Name), name.substr(0, 31));
  EXPECT_EQ(getMessageCount(), 0);

  std::string empty;
  jbyteArray c = bytes(&empty);
  // Filled beforehand so that clearing is visible. An empty country here empties the opponent's
  // flag, whereas setCountryLang leaves the player's flag alone.
  std::strcpy(ex_szPlayer2Flag, "xx");
  callStatic(activity, "setGooPlayOppScore", "([BIIIII)V", c, jint(3), jint(4), jint(7), jint(8),
             jint(9));
  g_env->DeleteLocalRef(c);
  EXPECT_STREQ(ex_szPlayer2Flag, "");
  EXPECT_EQ(ex_nPlayer2Win, 3);
  EXPECT_EQ(ex_nPlayer2Lose, 4);
  // The last three numbers fill the array in order, so index 2 holds the 9.
  EXPECT_EQ(ex_nMultiProb[2], 9);

  std::string progress(52, '\x01');
  progress[0] = 'm';
  sendMessage(progress);
  // This 'c' was queued by the score report above, so it comes out ahead of the progress message
  // sent later. The name report had queued nothing.
  EXPECT_EQ(take(), 'c');
  EXPECT_EQ(take(), 'm');
  // Taking a message leaves its bytes in ex_cMultiPlayMsg, so all 52 can be compared with what was
  // sent.
  EXPECT_EQ(std::memcmp(ex_cMultiPlayMsg, progress.data(), 52), 0);

  callStatic(activity, "setGooPlayReStart", "(III)V", jint(1), jint(2), jint(3));
  EXPECT_EQ(take(), 's');
  EXPECT_EQ(ex_nMultiProb[0], 1);
}

TEST_F(JniBridgeTest, MessageArraysOfEverySize) {
  // One byte more than the 52 accepted in the previous test: the message is dropped whole, not cut
  // short.
  sendMessage(std::string(53, 'x'));
  EXPECT_EQ(getMessageCount(), 0);
  sendMessage("o");
  // Old non-zero bytes are planted so that the zeros checked after the 'o' must have been written
  // when the one-byte message was taken.
  std::memset(ex_cMultiPlayMsg, 0x55, sizeof ex_cMultiPlayMsg);
  EXPECT_EQ(take(), 'o');
  for (int i = 1; i < kMessageSize; ++i) ASSERT_EQ(ex_cMultiPlayMsg[i], 0) << i;
  callStatic(activity, "setGooPlayMessage", "([B)V", static_cast<jbyteArray>(nullptr));
  EXPECT_EQ(getMessageCount(), 0);
}

TEST_F(JniBridgeTest, JavaHostThreadMessagesArriveInOrder) {
  constexpr int kCount = 2000;
  jmethodID start = g_env->GetStaticMethodID(activity, "startSender", "(I)Ljava/lang/Thread;");
  jobject sender = g_env->CallStaticObjectMethod(activity, start, jint(kCount));
  check();
  ASSERT_NE(sender, nullptr);
  // Reads while the Java thread is still sending. The counter moves on only after a message has
  // been checked, and an empty queue just yields and tries again, so the loop ends only when all
  // 2000 have arrived or an assertion fails.
  for (int expected = 0; expected < kCount;) {
    if (getMessageCount() < 1) {
      std::this_thread::yield();
      continue;
    }
    getMessage();
    ASSERT_EQ(ex_cMultiPlayMsg[0], 'm');
    // The number is stored high byte first after the 'm'. The last one, 1999, arrives as 0, 0, 7,
    // 207, since 7 * 256 + 207 = 1999. The bytes have to read as 0 to 255, or 207 would come out
    // negative and spoil the result.
    int sequence = ex_cMultiPlayMsg[1] << 24 | ex_cMultiPlayMsg[2] << 16 | ex_cMultiPlayMsg[3] << 8 |
                   ex_cMultiPlayMsg[4];
    // A lost, repeated or swapped message all show up here as a number other than the expected
    // one.
    ASSERT_EQ(sequence, expected);
    ++expected;
  }
  jclass threadClass = g_env->GetObjectClass(sender);
  // Waiting for the sender to finish makes the zero count below final: nothing more can be queued
  // by it afterwards.
  g_env->CallVoidMethod(sender, g_env->GetMethodID(threadClass, "join", "()V"));
  check();
  g_env->DeleteLocalRef(threadClass);
  g_env->DeleteLocalRef(sender);
  EXPECT_EQ(getMessageCount(), 0);
}

// Receivers standing in for the promotion managers.
std::vector<std::string> g_promo;
// Keeps a null pointer apart from an empty text in the recorded lines, and spares std::string from
// being built from null.
std::string show(const char* s) { return s ? s : "<null>"; }

TEST_F(JniBridgeTest, PromotionCallbacksForwardTextsAndNulls) {
  jstring os = g_env->NewStringUTF("AOS_PACKAGE");
  jstring ext = g_env->NewStringUTF("webp");
  jstring url = g_env->NewStringUTF("https://cdn.example/list.json");

  // Without receivers the calls are dropped and nothing breaks.
  callStatic(cross, "NativeCrossSet",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;"
             "Ljava/lang/String;I)V",
             os, ext, nullptr, jint(1), nullptr, url, jint(0));

  g_promo.clear();
  // The receivers capture nothing, so they record into the global g_promo instead of a local.
  setCrossSetReceiver([](const char* a, const char* b, const char* c, int kind, const char* d,
                         const char* e, int orientation) {
    g_promo.push_back(show(a) + " " + show(b) + " " + show(c) + " " + std::to_string(kind) + " " +
                      show(d) + " " + show(e) + " " + std::to_string(orientation));
  });
  setMoreSetReceiver([](const char* a, const char* b, const char* c, const char* d, const char* e,
                        int orientation, int suppress) {
    g_promo.push_back(show(a) + " " + show(b) + " " + show(c) + " " + show(d) + " " + show(e) +
                      " " + std::to_string(orientation) + " " + std::to_string(suppress));
  });
  setInstallPackageReceiver([](const char* p) { g_promo.push_back("installed " + show(p)); });

  callStatic(cross, "NativeCrossSet",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;"
             "Ljava/lang/String;I)V",
             os, ext, nullptr, jint(1), nullptr, url, jint(2));
  // NativeMoreSet returns an int, and callStatic handles void methods only, so it is looked up and
  // called by hand.
  jmethodID moreSet = g_env->GetStaticMethodID(
      more, "NativeMoreSet",
      "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
      "Ljava/lang/String;II)I");
  ASSERT_NE(moreSet, nullptr);
  EXPECT_EQ(g_env->CallStaticIntMethod(more, moreSet, os, ext, nullptr, os, url, jint(1), jint(1)), 0);
  check();
  callStatic(more, "NativeInstallPackage", "(Ljava/lang/String;)V", os);
  callStatic(more, "NativeInstallPackage", "(Ljava/lang/String;)V", static_cast<jstring>(nullptr));

  // The receivers outlast the test unless they are reset, and would go on recording calls made by
  // others.
  setCrossSetReceiver(nullptr);
  setMoreSetReceiver(nullptr);
  setInstallPackageReceiver(nullptr);
  for (jstring s : {os, ext, url}) g_env->DeleteLocalRef(s);

  // The first line ends in 2, the orientation of the second NativeCrossSet call. The earlier call
  // with 0 has no line, which shows that it was dropped and not held back for a later receiver.
  EXPECT_EQ(g_promo, (std::vector<std::string>{
                         "AOS_PACKAGE webp <null> 1 <null> https://cdn.example/list.json 2",
                         "AOS_PACKAGE webp <null> AOS_PACKAGE https://cdn.example/list.json 1 1",
                         "installed AOS_PACKAGE",
                         "installed <null>",
                     }));
}

TEST(JniLibrary, ExportsEveryEntryPoint) {
  // nm -D lists the dynamic symbols, the ones the VM can look up by name, and --defined-only
  // leaves out those the library merely imports.
  std::string command = std::string(TESSALIN_NM) + " -D --defined-only '" + TESSALIN_JNI_LIBRARY + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string symbols;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) symbols.append(buffer, n);
  // Called only after the output has been read to its end. A non-zero status means nm itself
  // failed, in which case the list could not be relied on.
  ASSERT_EQ(pclose(pipe), 0);
  const char* entryPoints[] = {
      "JNI_OnLoad",
      "Java_com_quenral_tessalin_TessalinActivity_setCountryLang",
      "Java_com_quenral_tessalin_TessalinActivity_setGooPlayCloudData",
      "Java_com_quenral_tessalin_TessalinActivity_setGooPlayMessage",
      "Java_com_quenral_tessalin_TessalinActivity_setGooPlayOppName",
      "Java_com_quenral_tessalin_TessalinActivity_setGooPlayOppScore",
      "Java_com_quenral_tessalin_TessalinActivity_setGooPlayReStart",
      "Java_com_quenral_util_CrossManager_NativeCrossSet",
      "Java_com_quenral_util_MoreManager_NativeMoreSet",
      "Java_com_quenral_util_MoreManager_NativeInstallPackage",
  };
  // " T " marks an exported function, and the newline ties the match to the end of the name, so a
  // longer symbol that merely begins with the same text does not count.
  for (const char* name : entryPoints)
    EXPECT_NE(symbols.find(std::string(" T ") + name + "\n"), std::string::npos) << name;
}

}  // namespace
