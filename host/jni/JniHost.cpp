#include "host/jni/JniHost.h"

#include <atomic>
#include <string>

#include "engine/platform/HostCall.h"
#include "host/jni/JniText.h"

namespace hostjni {
namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// A thread that native code attached has no Java frames, so FindClass there searches only the
// system class loader, which on the phone does not know the application's classes. The loader
// that loaded the host classes is kept to look them up from any thread.
jobject g_loader = nullptr;  // global reference
jmethodID g_loadClass = nullptr;

void rememberLoader(JNIEnv* env, const char* anchorClass) {
  if (g_loader) {
    env->DeleteGlobalRef(g_loader);
    g_loader = nullptr;
  }
  jclass anchor = env->FindClass(anchorClass);
  if (!anchor) {
    env->ExceptionClear();
    return;
  }
  jclass classClass = env->GetObjectClass(anchor);
  jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
  jobject loader = getLoader ? env->CallObjectMethod(anchor, getLoader) : nullptr;
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    loader = nullptr;
  }
  if (loader) {
    jclass loaderClass = env->GetObjectClass(loader);
    g_loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (g_loadClass) g_loader = env->NewGlobalRef(loader);
    else env->ExceptionClear();
    env->DeleteLocalRef(loaderClass);
    env->DeleteLocalRef(loader);
  }
  env->DeleteLocalRef(classClass);
  env->DeleteLocalRef(anchor);
}

// A local reference to the class, or nullptr with no exception pending.
jclass findClass(JNIEnv* env, const char* classPath) {
  jclass cls = env->FindClass(classPath);
  if (cls) return cls;
  env->ExceptionClear();
  if (!g_loader) return nullptr;
  std::string name = classPath;
  for (char& c : name)
    if (c == '/') c = '.';
  jstring javaName = env->NewStringUTF(name.c_str());
  if (!javaName) {
    env->ExceptionClear();
    return nullptr;
  }
  cls = static_cast<jclass>(env->CallObjectMethod(g_loader, g_loadClass, javaName));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    cls = nullptr;
  }
  env->DeleteLocalRef(javaName);
  return cls;
}

// Detaches, at thread exit, a thread that currentEnv() attached. A thread the VM started (or
// that attached itself) is left alone.
struct AttachedThread {
  JavaVM* vm = nullptr;
  ~AttachedThread() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local AttachedThread t_attached;

constexpr int kMaxArgs = 8;

class JniBackend : public engine::HostBackend {
 public:
  bool call(const char* classPath, const char* method, const char* signature,
            const engine::HostArg* args, int count, std::string* result) override {
    if (!classPath || !method || count > kMaxArgs) return false;
    bool returnsText = false;
    // A wrong argument list would hand the VM garbage: refuse it before anything is looked up.
    if (!engine::hostArgsMatch(signature, args, count, &returnsText)) return false;
    JNIEnv* env = currentEnv();
    if (!env) return false;

    jclass cls = findClass(env, classPath);
    if (!cls) return false;
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    if (!id) {
      env->ExceptionClear();
      env->DeleteLocalRef(cls);
      return false;
    }

    jvalue values[kMaxArgs];
    jobject locals[kMaxArgs];
    int localCount = 0;
    bool ready = true;
    for (int i = 0; i < count && ready; ++i) {
      const engine::HostArg& arg = args[i];
      switch (arg.kind) {
        case engine::HostArg::Kind::Int:
          values[i].i = arg.number;
          break;
        case engine::HostArg::Kind::Text: {
          jstring s = newJavaString(env, arg.text);
          values[i].l = s;
          if (s) locals[localCount++] = s;
          else ready = false;
          break;
        }
        case engine::HostArg::Kind::Bytes: {
          jbyteArray a = env->NewByteArray(arg.size);
          values[i].l = a;
          if (a) {
            locals[localCount++] = a;
            if (arg.size > 0)
              env->SetByteArrayRegion(a, 0, arg.size, reinterpret_cast<const jbyte*>(arg.data));
          } else {
            env->ExceptionClear();
            ready = false;
          }
          break;
        }
      }
    }

    if (ready) {
      if (returnsText) {
        auto text = static_cast<jstring>(env->CallStaticObjectMethodA(cls, id, values));
        if (env->ExceptionCheck()) {
          env->ExceptionClear();
        } else if (result) {
          *result = toUtf8(env, text);
        }
        if (text) env->DeleteLocalRef(text);
      } else {
        env->CallStaticVoidMethodA(cls, id, values);
        // A host method that throws must not leave the exception to poison the next call.
        if (env->ExceptionCheck()) env->ExceptionClear();
      }
    }

    for (int i = 0; i < localCount; ++i) env->DeleteLocalRef(locals[i]);
    env->DeleteLocalRef(cls);
    return ready;
  }
};

JniBackend g_backend;

}  // namespace

void install(JavaVM* vm, const char* anchorClass) {
  g_vm.store(vm);
  if (vm && anchorClass) {
    if (JNIEnv* env = currentEnv()) rememberLoader(env, anchorClass);
  }
  engine::setHostBackend(vm ? &g_backend : nullptr);
}

void uninstall() { install(nullptr, nullptr); }

JavaVM* javaVM() { return g_vm.load(); }

JNIEnv* currentEnv() {
  JavaVM* vm = g_vm.load();
  if (!vm) return nullptr;
  void* env = nullptr;
  jint status = vm->GetEnv(&env, JNI_VERSION_1_6);
  if (status == JNI_OK) return static_cast<JNIEnv*>(env);
  if (status != JNI_EDETACHED) return nullptr;
  JNIEnv* attached = nullptr;
  if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK)
    return nullptr;
  t_attached.vm = vm;
  return attached;
}

}  // namespace hostjni
