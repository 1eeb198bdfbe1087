// Static methods of the application's host, called by Java class path, method name and JNI
// signature. A backend resolves them: by default a registry of C++ functions (the desktop host),
// or a real Java VM when the native library runs inside one. A method the backend does not
// offer is skipped silently, so the caller never has to know which host it runs on.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

// One argument of a host call. Texts and bytes are borrowed for the duration of the call.
struct HostArg {
  enum class Kind { Int, Text, Bytes };

  HostArg(int32_t value) : kind(Kind::Int), number(value) {}
  HostArg(const char* value) : kind(Kind::Text), text(value ? value : "") {}
  static HostArg bytes(const void* data, int size) {
    HostArg arg(0);
    arg.kind = Kind::Bytes;
    arg.data = static_cast<const unsigned char*>(data);
    arg.size = size < 0 ? 0 : size;
    return arg;
  }

  Kind kind;
  int32_t number = 0;
  const char* text = nullptr;
  const unsigned char* data = nullptr;
  int size = 0;
};

// What a signature asks for: the argument kinds and whether the method returns a String.
// Only the types the host uses are understood: I, Ljava/lang/String;, [B and the returns V
// and Ljava/lang/String;. Anything else makes the parse fail.
struct HostSignature {
  std::vector<HostArg::Kind> params;
  bool returnsText = false;
};
bool parseHostSignature(const char* signature, HostSignature* out);
// True when the arguments have exactly the kinds the signature declares.
bool hostArgsMatch(const char* signature, const HostArg* args, int count, bool* returnsText);

class HostBackend {
 public:
  virtual ~HostBackend() = default;
  // Calls a static method. Returns false when the class or the method cannot be found or the
  // arguments do not fit the signature; then nothing was called. For a String result, *result
  // receives its UTF-8 text (empty for null); result may be null for void methods.
  virtual bool call(const char* classPath, const char* method, const char* signature,
                    const HostArg* args, int count, std::string* result) = 0;
};

// The registry backend: C++ functions keyed by class path, method name and signature.
// Changed only from the thread that makes the calls (the main thread) or before calls start.
class HostRegistry : public HostBackend {
 public:
  using Function = std::function<std::string(const HostArg* args, int count)>;

  void add(const char* classPath, const char* method, const char* signature, Function fn);
  void remove(const char* classPath, const char* method, const char* signature);
  void clear();
  bool has(const char* classPath, const char* method, const char* signature) const;

  bool call(const char* classPath, const char* method, const char* signature,
            const HostArg* args, int count, std::string* result) override;

 private:
  struct Entry {
    std::string classPath, method, signature;
    Function fn;
  };
  const Entry* find(const char* classPath, const char* method, const char* signature) const;
  std::vector<Entry> entries_;
};

// The built-in registry; it is the backend until another one is set.
HostRegistry& hostRegistry();

// Installs a backend (not owned); nullptr goes back to the built-in registry.
void setHostBackend(HostBackend* backend);
HostBackend& hostBackend();

// Calls a static void method; silent when the host does not offer it.
void hostCall(const char* classPath, const char* method, const char* signature,
              std::initializer_list<HostArg> args = {});
// Calls a static method that returns a String; empty when it is missing or returns null.
std::string hostCallText(const char* classPath, const char* method, const char* signature,
                         std::initializer_list<HostArg> args = {});

}  // namespace engine
