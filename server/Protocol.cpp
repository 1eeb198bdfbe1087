/*
 * Turns protocol frames into bytes and back: a type byte, then the fields of that type. The
 * builders append fields with put16, put32 and putText, and the decoders take them in the same
 * order through Reader, so a changed field needs both sides changed. Where a frame has fields to
 * read, done() is tested after them and catches short frames and trailing bytes alike. Client
 * frames also have their names, countries and tokens checked, and a refusal carries its reason.
 */
#include "server/Protocol.h"

namespace match {
namespace {

// Reads fields front to back; any read past the end marks the frame bad.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t u8() {
    if (pos_ + 1 > size_) return fail(), 0;
    return data_[pos_++];
  }
  std::uint16_t u16() { return static_cast<std::uint16_t>(u8() << 8 | u8()); }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    // Most significant byte first: the bytes 0, 0, 1, 2 give 258.
    for (int i = 0; i < 4; ++i) v = v << 8 | u8();
    return v;
  }
  // A string with a one-byte length in front.
  std::string text() {
    std::size_t n = u8();
    if (pos_ + n > size_) return fail(), std::string();
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  bool done() const { return ok_ && pos_ == size_; }

 private:
  // Moving to the end makes later reads fail as well, so after one short field the rest come back
  // as 0 or empty and the caller need not stop.
  void fail() { ok_ = false; pos_ = size_; }
  const std::uint8_t* data_;
  std::size_t size_, pos_ = 0;
  bool ok_ = true;
};

void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v & 0xff);
}
void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}
void putText(std::string& out, const std::string& s) {
  // The length has to fit in one byte, so longer text is cut to 255 bytes.
  std::string cut = s.substr(0, 255);
  out += static_cast<char>(cut.size());
  out += cut;
}

DecodeResult bad(const char* why) { return DecodeResult{std::nullopt, why}; }

}  // namespace

// Accepts well-formed UTF-8 without control characters. The limit counts bytes, not characters.
bool validName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(name.data());
  std::size_t n = name.size();
  for (std::size_t i = 0; i < n;) {
    unsigned c = p[i];
    if (c < 0x20 || c == 0x7f) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra;
    unsigned lowest;
    // 0xc0 and 0xc1 could only begin overlong forms, and bytes above 0xf4 would lie past the last
    // code point. A continuation byte with no lead before it falls to the last branch.
    if (c >= 0xc2 && c <= 0xdf) extra = 1, lowest = 0x80;
    else if (c >= 0xe0 && c <= 0xef) extra = 2, lowest = 0x800;
    else if (c >= 0xf0 && c <= 0xf4) extra = 3, lowest = 0x10000;
    else return false;
    // n - i includes the lead byte, so a sequence cut off by the end of the name is refused before
    // p[i + k] could read past it.
    if (n - i <= extra) return false;
    // The mask keeps the lead byte's own bits: 0x1f, 0x0f or 0x07 for 1, 2 or 3 further bytes. For
    // 0xc3 0xa9 that leaves 3, and 3 << 6 | 0x29 gives 0xe9, which passes the checks below.
    unsigned cp = c & (0x3fu >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((p[i + k] & 0xc0) != 0x80) return false;
      cp = cp << 6 | (p[i + k] & 0x3f);
    }
    // Overlong forms, surrogates, C1 controls and code points past U+10FFFF are refused.
    if (cp < lowest || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff) || cp < 0xa0) return false;
    i += extra + 1;
  }
  return true;
}

// An empty country passes. Length and letters are checked, not whether such a country exists.
bool validCountry(const std::string& country) {
  if (country.size() > kMaxCountryBytes) return false;
  for (char c : country)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// An empty token passes, so a hello may come without one. Any other must be exactly kTokenBytes
// lower-case hex digits.
bool validToken(const std::string& token) {
  if (token.empty()) return true;
  if (token.size() != kTokenBytes) return false;
  for (char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

DecodeResult decodeClient(const std::string& bytes) {
  return decodeClient(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

DecodeResult decodeClient(const std::uint8_t* data, std::size_t size) {
  // Has to come first: data[0] and size - 1 below need at least one byte.
  if (size == 0) return bad("empty frame");
  if (size > kMaxFrameBytes) return bad("frame too long");
  ClientFrame f;
  Reader in(data + 1, size - 1);
  switch (data[0]) {
    case kHello:
      f.type = kHello;
      f.name = in.text();
      f.country = in.text();
      f.token = in.text();
      if (!in.done()) return bad("malformed hello");
      if (!validName(f.name)) return bad("bad name");
      if (!validCountry(f.country)) return bad("bad country");
      if (!validToken(f.token)) return bad("bad token");
      break;
    case kChallenge:
      f.type = kChallenge;
      f.name = in.text();
      if (!in.done()) return bad("malformed challenge");
      if (!validName(f.name)) return bad("bad name");
      break;
    case kProgress:
      // The size is settled before data[1] is read. The message kept is the frame as it came, type
      // byte included.
      if (size != kGameMessageSize) return bad("progress must be 52 bytes");
      if (data[1] > wire::kStageDone) return bad("bad stage");
      f.type = kProgress;
      f.message.assign(reinterpret_cast<const char*>(data), size);
      break;
    case kResult: {
      std::uint8_t won = in.u8();
      // A missing byte reads as 0, the same as a lost round, and done() tells the two apart.
      if (!in.done() || won > 1) return bad("malformed result");
      f.type = kResult;
      f.won = won == 1;
      break;
    }
    case kQuick: case kInbox: case kAccept: case kForfeit: case kRematch: case kLeave:
    case kCancel:
      if (size != 1) return bad("malformed frame");
      f.type = static_cast<ClientType>(data[0]);
      break;
    default:
      return bad("unknown frame");
  }
  return DecodeResult{f, {}};
}

std::string hello(const std::string& name, const std::string& country, const std::string& token) {
  std::string out(1, static_cast<char>(kHello));
  putText(out, name);
  putText(out, country);
  putText(out, token);
  return out;
}
std::string challenge(const std::string& name) {
  std::string out(1, static_cast<char>(kChallenge));
  putText(out, name);
  return out;
}
std::string result(bool won) {
  std::string out(1, static_cast<char>(kResult));
  out += static_cast<char>(won ? 1 : 0);
  return out;
}
std::string simple(std::uint8_t type) { return std::string(1, static_cast<char>(type)); }

std::string welcome(Record own, const std::string& token) {
  std::string out(1, static_cast<char>(kWelcome));
  put32(out, own.win);
  put32(out, own.loss);
  putText(out, token);
  return out;
}
// decodeServer reads these fields in this order, and encodeEvent in the hub embeds the same bytes
// in its events, so a new layout affects both.
std::string matched(const MatchedInfo& info) {
  std::string out(1, static_cast<char>(kMatched));
  out += static_cast<char>(info.side);
  for (auto s : info.offsets.stage) put16(out, s);
  put32(out, info.opponent.win);
  put32(out, info.opponent.loss);
  putText(out, info.country);
  putText(out, info.name);
  return out;
}
std::string restart(Offsets offsets) {
  std::string out(1, static_cast<char>(kRestart));
  for (auto s : offsets.stage) put16(out, s);
  return out;
}
std::string invited(const std::string& name) {
  std::string out(1, static_cast<char>(kInvited));
  putText(out, name);
  return out;
}
std::string pending(const std::vector<std::string>& names) {
  std::string out(1, static_cast<char>(kPending));
  // The count is one byte: of 300 names the first 255 are sent and the rest are left out.
  std::size_t n = names.size() < 255 ? names.size() : 255;
  out += static_cast<char>(n);
  for (std::size_t i = 0; i < n; ++i) putText(out, names[i]);
  return out;
}
std::string refused(RefuseCode code, const std::string& text) {
  std::string out(1, static_cast<char>(kRefused));
  out += static_cast<char>(code);
  putText(out, text);
  return out;
}

std::optional<ServerFrame> decodeServer(const std::string& bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  ServerFrame f;
  f.type = data[0];
  Reader in(data + 1, bytes.size() - 1);
  switch (f.type) {
    case kWelcome:
      f.record.win = in.u32();
      f.record.loss = in.u32();
      f.token = in.text();
      // In a frame that ends too early the token reads as empty and passes here; done() at the end
      // refuses the frame.
      if (!validToken(f.token)) return std::nullopt;
      break;
    case kMatched:
      f.matchedInfo.side = in.u8();
      for (auto& s : f.matchedInfo.offsets.stage) s = in.u16();
      f.matchedInfo.opponent.win = in.u32();
      f.matchedInfo.opponent.loss = in.u32();
      f.matchedInfo.country = in.text();
      f.matchedInfo.name = in.text();
      break;
    case kRelay:
      if (bytes.size() != kGameMessageSize) return std::nullopt;
      f.message = bytes;
      // Returns here because nothing was read through the Reader, so done() below would be false.
      return f;
    case kRestart:
      for (auto& s : f.offsets.stage) s = in.u16();
      break;
    case kInvited:
      f.name = in.text();
      break;
    case kPending: {
      int n = in.u8();
      // A short frame adds empty names, at most 255 in all, before done() refuses it.
      for (int i = 0; i < n; ++i) f.names.push_back(in.text());
      break;
    }
    case kRefused:
      f.code = in.u8();
      f.text = in.text();
      break;
    case kWaiting: case kOpponentLeft: case kOpponentForfeit: case kWaitOver:
      break;
    default:
      return std::nullopt;
  }
  // A field added to a builder must be read above too, or its bytes are left over and the frame is
  // refused.
  if (!in.done()) return std::nullopt;
  return f;
}

}  // namespace match
