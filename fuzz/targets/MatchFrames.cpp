// Match server frames: any bytes as a client frame, a server frame and a server-to-server event.
// What the decoder accepts must be exactly what the builders make of its fields.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/Hub.h"
#include "server/Protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  match::DecodeResult r = match::decodeClient(data, size);
  if (r.frame.has_value() != r.error.empty()) __builtin_trap();
  if (r.frame) {
    const match::ClientFrame& f = *r.frame;
    std::string again;
    switch (f.type) {
      case match::kHello: again = match::hello(f.name, f.country, f.token); break;
      case match::kChallenge: again = match::challenge(f.name); break;
      case match::kProgress: again = f.message; break;
      case match::kResult: again = match::result(f.won); break;
      default: again = match::simple(f.type); break;
    }
    if (again != bytes) __builtin_trap();
  }
  if (auto s = match::decodeServer(bytes)) {
    if (s->type == match::kMatched && match::matched(s->matchedInfo) != bytes) __builtin_trap();
    if (s->type == match::kRestart && match::restart(s->offsets) != bytes) __builtin_trap();
  }
  std::uint64_t conn = 0;
  match::Event e;
  if (match::decodeEvent(bytes, conn, e) && e.type != match::EventType::Matched &&
      match::encodeEvent(conn, e) != bytes)
    __builtin_trap();
  return 0;
}
