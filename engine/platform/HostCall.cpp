/*
 * Checks calls to host methods against their JNI-style signatures and passes them to the current
 * backend. hostCall() and hostCallText() ask hostBackend() for the installed backend, or the
 * built-in registry when none is set. The registry finds an entry by class path, method and
 * signature, has hostArgsMatch() compare the argument kinds, and only then runs the stored
 * function. A failed lookup or mismatch comes back as false, which hostCall() drops and
 * hostCallText() turns into an empty string.
 */
#include "engine/platform/HostCall.h"

#include <atomic>
#include <cstring>

namespace engine {
namespace {

std::atomic<HostBackend*> g_backend{nullptr};

// One parameter or return type at p; advances p past it.
bool parseType(const char*& p, HostArg::Kind* kind, bool* isVoid) {
  // On failure p stays where it was, and for V the kind is left unset, so callers test isVoid
  // before using it.
  static const char kString[] = "Ljava/lang/String;";
  *isVoid = false;
  if (*p == 'I') {
    ++p;
    *kind = HostArg::Kind::Int;
    return true;
  }
  if (p[0] == '[' && p[1] == 'B') {
    p += 2;
    *kind = HostArg::Kind::Bytes;
    return true;
  }
  if (std::strncmp(p, kString, sizeof kString - 1) == 0) {
    p += sizeof kString - 1;
    *kind = HostArg::Kind::Text;
    return true;
  }
  if (*p == 'V') {
    ++p;
    *isVoid = true;
    return true;
  }
  return false;
}

}  // namespace

// For "(I[B)V" the loop collects Int and Bytes, stops at the bracket, and V leaves returnsText
// false. The result is built in a local, so *out is untouched when parsing fails.
bool parseHostSignature(const char* signature, HostSignature* out) {
  if (!signature || *signature != '(') return false;
  HostSignature sig;
  const char* p = signature + 1;
  while (*p && *p != ')') {
    HostArg::Kind kind;
    bool isVoid;
    if (!parseType(p, &kind, &isVoid) || isVoid) return false;
    sig.params.push_back(kind);
  }
  if (*p != ')') return false;
  ++p;
  HostArg::Kind kind;
  bool isVoid;
  // The return type must end the string: "(I)VI" is refused because a character remains after V.
  if (!parseType(p, &kind, &isVoid) || *p) return false;
  if (!isVoid && kind != HostArg::Kind::Text) return false;
  sig.returnsText = !isVoid;
  *out = std::move(sig);
  return true;
}

bool hostArgsMatch(const char* signature, const HostArg* args, int count, bool* returnsText) {
  // Walks the signature in place: this runs on every host call and must not allocate.
  if (!signature || *signature != '(') return false;
  const char* p = signature + 1;
  int index = 0;
  while (*p && *p != ')') {
    HostArg::Kind kind;
    bool isVoid;
    if (!parseType(p, &kind, &isVoid) || isVoid) return false;
    // The bounds test comes first, so args is never read past count and may be null when count is
    // 0.
    if (index >= count || args[index].kind != kind) return false;
    ++index;
  }
  // Catches surplus arguments: two for "(I)V" leave index at 1 and count at 2.
  if (*p != ')' || index != count) return false;
  ++p;
  HostArg::Kind kind;
  bool isVoid;
  if (!parseType(p, &kind, &isVoid) || *p) return false;
  if (!isVoid && kind != HostArg::Kind::Text) return false;
  if (returnsText) *returnsText = !isVoid;
  return true;
}

// The pointer leads into entries_, so any add, remove or clear can invalidate it.
const HostRegistry::Entry* HostRegistry::find(const char* classPath, const char* method,
                                              const char* signature) const {
  for (const Entry& e : entries_) {
    if (e.classPath == classPath && e.method == method && e.signature == signature) return &e;
  }
  return nullptr;
}

void HostRegistry::add(const char* classPath, const char* method, const char* signature,
                       Function fn) {
  // Dropping the old entry first keeps one entry per key, so adding again replaces the function,
  // and remove() can stop at its first match.
  remove(classPath, method, signature);
  entries_.push_back(Entry{classPath, method, signature, std::move(fn)});
}

void HostRegistry::remove(const char* classPath, const char* method, const char* signature) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->classPath == classPath && it->method == method && it->signature == signature) {
      entries_.erase(it);
      return;
    }
  }
}

void HostRegistry::clear() { entries_.clear(); }

bool HostRegistry::has(const char* classPath, const char* method, const char* signature) const {
  return find(classPath, method, signature) != nullptr;
}

bool HostRegistry::call(const char* classPath, const char* method, const char* signature,
                        const HostArg* args, int count, std::string* result) {
  // Tested before find(), which compares these with std::string and would be undefined on null.
  if (!classPath || !method || !signature) return false;
  const Entry* entry = find(classPath, method, signature);
  // An entry with an empty function counts as not offered, since calling an empty std::function
  // throws.
  if (!entry || !entry->fn) return false;
  bool returnsText = false;
  if (!hostArgsMatch(signature, args, count, &returnsText)) return false;
  // Copied out: the function may change the registry while it runs.
  Function fn = entry->fn;
  std::string text = fn(args, count);
  // A void method still clears *result, whatever text its function returned; on the failures above
  // *result is left alone.
  if (result) *result = returnsText ? std::move(text) : std::string();
  return true;
}

HostRegistry& hostRegistry() {
  static HostRegistry registry;
  return registry;
}

void setHostBackend(HostBackend* backend) { g_backend.store(backend); }

HostBackend& hostBackend() {
  // Loaded once, so a switch on another thread cannot turn the pointer null between the test and
  // its use.
  HostBackend* backend = g_backend.load();
  return backend ? *backend : hostRegistry();
}

void hostCall(const char* classPath, const char* method, const char* signature,
              std::initializer_list<HostArg> args) {
  hostBackend().call(classPath, method, signature, args.begin(), int(args.size()), nullptr);
}

std::string hostCallText(const char* classPath, const char* method, const char* signature,
                         std::initializer_list<HostArg> args) {
  std::string result;
  if (!hostBackend().call(classPath, method, signature, args.begin(), int(args.size()), &result))
    result.clear();
  return result;
}

}  // namespace engine
