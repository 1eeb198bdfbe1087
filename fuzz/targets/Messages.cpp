// Host messages and the native setters: the host's callbacks in any order with any arguments,
// the screens' taking side in between. The queue stays bounded and the globals terminated.
#include <cstdint>
#include <cstring>

#include "globals/Globals.h"
#include "bridge/MessageQueue.h"
#include "bridge/NativeSetters.h"
#include "bridge/PromoNative.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  uint8_t byte() {
    if (!size) return 0;
    --size;
    return *data++;
  }
  int number() {
    int32_t v = 0;
    for (int i = 0; i < 4; ++i) v = int32_t(uint32_t(v) << 8 | byte());
    return v;
  }
  // Up to `max` raw bytes; the length may lie, as a JNI array's might not.
  const char* bytes(int& length, int max) {
    length = int(int8_t(byte()));
    int n = length < 0 ? 0 : length > max ? max : length;
    n = n < int(size) ? n : int(size);
    const char* at = reinterpret_cast<const char*>(data);
    data += n, size -= size_t(n);
    if (length > n) length = n;  // the host never passes more bytes than the array holds
    return at;
  }
  // A zero-terminated text copied out of the input.
  const char* text(char* out, size_t capacity) {
    size_t n = byte() % capacity;
    size_t i = 0;
    for (; i < n && size; ++i) out[i] = char(byte());
    out[i] = '\0';
    return out;
  }
};

template <size_t N>
void mustBeTerminated(const char (&text)[N]) {
  if (!std::memchr(text, 0, N)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  messageClear();
  char a[96], b[96], c[96];
  // Bounded: bursts may send twice what the queue holds, no more, per input.
  int burstBudget = 2 * kMaxQueuedMessages;
  for (int step = 0; step < 4096 && in.size; ++step) {
    switch (in.byte() % 12) {
      case 0: {
        int length;
        const char* bytes = in.bytes(length, 64);
        setMultiPlayMessage(bytes, length);
        break;
      }
      case 1: {
        int countryLength, languageLength;
        const char* country = in.bytes(countryLength, 16);
        const char* language = in.bytes(languageLength, 16);
        setCountryLang(country, countryLength, language, languageLength);
        break;
      }
      case 2: setMultiPlayMyScore(in.number(), in.number()); break;
      case 3: setMultiPlayOppName(in.byte() & 1 ? in.text(a, sizeof a) : nullptr); break;
      case 4: {
        int length;
        const char* country = in.bytes(length, 16);
        setMultiPlayOppScore(country, length, in.number(), in.number(), in.number(), in.number(), in.number());
        break;
      }
      case 5: setMultiPlayReStart(in.number(), in.number(), in.number()); break;
      case 6: getMessage(); break;
      case 7: messageClear(); break;
      case 8: queueMessageKind(char(in.byte())); break;
      case 9:
        nativeCrossSet(in.text(a, sizeof a), in.text(b, sizeof b), in.text(c, sizeof c), in.number(),
                       in.text(a, sizeof a), in.text(b, sizeof b), in.number());
        break;
      case 10:
        nativeMoreSet(in.text(a, sizeof a), in.text(b, sizeof b), in.text(c, sizeof c), in.text(a, sizeof a),
                      in.text(b, sizeof b), in.number(), in.number());
        break;
      case 11:
        // A burst of progress messages, as a flooding host would send while nobody drains.
        for (int i = 0, n = in.byte() * 32; i < n && burstBudget > 0; ++i, --burstBudget)
          queueMessageKind('m');
        break;
    }
    if (getMessageCount() > kMaxQueuedMessages) __builtin_trap();
  }
  mustBeTerminated(ex_szPlayer2Name);
  mustBeTerminated(ex_szPlayer2Flag);
  messageClear();
  return 0;
}
