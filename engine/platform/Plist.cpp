/*
 * Turns XML property lists into trees of PlistValue nodes and reads brace-notation geometry from
 * strings. Both parsePlist overloads load the bytes with pugixml and pass the result to
 * parseDocument, which finds the single value under the root and lets parseNode build the tree
 * recursively. Failure at any depth travels straight up as false, so one bad element rejects the
 * whole document. Afterwards the lookups and conversions read the tree without throwing on a wrong
 * type: they answer with a shared null value or the caller's fallback. The geometry readers work
 * separately, moving a cursor through the text.
 */
#include "engine/platform/Plist.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include <pugixml.hpp>

#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// One immutable instance lets both operator[] overloads return a reference on a miss, so a chain
// such as v["a"]["b"] needs no check between steps.
const PlistValue& nullValue() {
  static const PlistValue value;
  return value;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Locale-independent number reads (strtod would take a decimal comma under some locales).
template <typename T>
bool readNumber(const char*& s, T& out) {
  const char* end = s + std::strlen(s);
  // from_chars takes a minus sign but not a leading plus, so the plus is stepped over here.
  if (*s == '+') ++s;
  auto [ptr, ec] = std::from_chars(s, end, out);
  if (ec != std::errc() || ptr == s) return false;
  s = ptr;
  return true;
}

// The number must fill the text apart from surrounding whitespace. As int64, "12.5" reads 12 and
// stops at ".5", which gives false; asInt relies on that to try the text as a real next.
template <typename T>
bool parseWhole(const char* s, T& out) {
  while (isSpace(*s)) ++s;
  if (!readNumber(s, out)) return false;
  while (isSpace(*s)) ++s;
  return *s == '\0';
}

bool parseInteger(const char* s, int64_t& out) { return parseWhole(s, out); }

// Truncates towards zero; false for NaN, infinities and anything int64 cannot hold
// (converting those is undefined behaviour).
bool realToInteger(double d, int64_t& out) {
  // Both bounds are exact doubles. The upper one is exclusive because the largest int64, 2^63 - 1,
  // has no double of its own and would round up to 2^63. NaN fails both comparisons, so the
  // negation catches it.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
  out = int64_t(d);
  return true;
}
bool parseReal(const char* s, double& out) { return parseWhole(s, out); }

// Property lists nest only as deep as their writer made them; a hostile file must not blow the stack.
constexpr int kMaxDepth = 64;

// Depth starts at 0 for the top value and 64 is still accepted, so 65 nested levels pass. On
// failure `out` may hold a partly filled container; callers parse into a local and drop it.
bool parseNode(const pugi::xml_node& node, PlistValue& out, int depth) {
  if (depth > kMaxDepth) return false;
  const char* name = node.name();
  if (std::strcmp(name, "dict") == 0) {
    out = PlistValue::makeDict();
    pugi::xml_node child = node.first_child();
    while (child) {
      if (child.type() != pugi::node_element) { child = child.next_sibling(); continue; }
      if (std::strcmp(child.name(), "key") != 0) return false;
      std::string key = child.text().get();
      pugi::xml_node valueNode = child.next_sibling();
      while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
      // A key at the end of the dictionary and two keys in a row both fail here, so values can't
      // shift onto the wrong key.
      if (!valueNode || std::strcmp(valueNode.name(), "key") == 0) return false;
      PlistValue value;
      if (!parseNode(valueNode, value, depth + 1)) return false;
      out.set(std::move(key), std::move(value));
      child = valueNode.next_sibling();
    }
    return true;
  }
  if (std::strcmp(name, "array") == 0) {
    out = PlistValue::makeArray();
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      PlistValue value;
      if (!parseNode(child, value, depth + 1)) return false;
      out.append(std::move(value));
    }
    return true;
  }
  if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 ||
      std::strcmp(name, "data") == 0) {
    out = PlistValue::makeString(node.text().get());
    return true;
  }
  if (std::strcmp(name, "integer") == 0) {
    int64_t v;
    // Strict, unlike asInt: an empty element, "1.5" or "0x1F" fails the document.
    if (!parseInteger(node.text().get(), v)) return false;
    out = PlistValue::makeInteger(v);
    return true;
  }
  if (std::strcmp(name, "real") == 0) {
    double v;
    if (!parseReal(node.text().get(), v)) return false;
    out = PlistValue::makeReal(v);
    return true;
  }
  if (std::strcmp(name, "true") == 0) { out = PlistValue::makeBool(true); return true; }
  if (std::strcmp(name, "false") == 0) { out = PlistValue::makeBool(false); return true; }
  return false;
}

bool parseDocument(const pugi::xml_parse_result& result, const pugi::xml_document& doc,
                   PlistValue& out) {
  // Cleared first, so every early return below leaves a null value behind.
  out = PlistValue();
  if (!result) return false;
  pugi::xml_node root = doc.document_element();
  if (!root) return false;
  pugi::xml_node top;
  if (std::strcmp(root.name(), "plist") == 0) {
    for (pugi::xml_node child : root.children()) {
      if (child.type() != pugi::node_element) continue;
      if (top) return false;  // one top-level value only
      top = child;
    }
    if (!top) return false;
  } else {
    return false;
  }
  // Built aside and moved out only on success, so the caller never sees half a tree.
  PlistValue value;
  if (!parseNode(top, value, 0)) return false;
  out = std::move(value);
  return true;
}

// Reads "{a,b}" and moves past it.
bool parsePair(const char*& s, float& a, float& b) {
  while (*s == ' ') ++s;
  if (*s != '{') return false;
  ++s;
  while (*s == ' ') ++s;
  if (!readNumber(s, a)) return false;
  while (*s == ' ') ++s;
  if (*s != ',') return false;
  ++s;
  while (*s == ' ') ++s;
  if (!readNumber(s, b)) return false;
  while (*s == ' ') ++s;
  if (*s != '}') return false;
  ++s;
  return true;
}

// Rejects trailing text, so "{1,2}x" is malformed although parsePair accepts its start.
bool atEnd(const char* s) {
  while (*s == ' ') ++s;
  return *s == '\0';
}

}  // namespace

std::string PlistValue::asString(const std::string& fallback) const {
  switch (type_) {
    case Type::String: return text_;
    case Type::Integer: return std::to_string(integer_);
    case Type::Real: {
      // %g keeps six significant digits: 1234567.0 becomes "1.23457e+06". Integers are written
      // exactly.
      char buf[64];
      std::snprintf(buf, sizeof buf, "%g", real_);
      return buf;
    }
    case Type::Bool: return integer_ ? "true" : "false";
    default: return fallback;
  }
}

int64_t PlistValue::asInt(int64_t fallback) const {
  switch (type_) {
    case Type::Integer:
    case Type::Bool: return integer_;
    case Type::Real: {
      int64_t v;
      return realToInteger(real_, v) ? v : fallback;
    }
    case Type::String: {
      int64_t v;
      // Whole numbers are tried first because a double loses exactness above 2^53. "3.9" fails
      // here, then reads as a real and truncates to 3.
      if (parseInteger(text_.c_str(), v)) return v;
      double d;
      if (parseReal(text_.c_str(), d) && realToInteger(d, v)) return v;
      return fallback;
    }
    default: return fallback;
  }
}

double PlistValue::asReal(double fallback) const {
  switch (type_) {
    case Type::Integer:
    case Type::Bool: return double(integer_);
    case Type::Real: return real_;
    case Type::String: {
      double d;
      return parseReal(text_.c_str(), d) ? d : fallback;
    }
    default: return fallback;
  }
}

// Strings match only these exact spellings: "True" or "2" gives the fallback, though the integer 2
// is true.
bool PlistValue::asBool(bool fallback) const {
  switch (type_) {
    case Type::Bool:
    case Type::Integer: return integer_ != 0;
    case Type::Real: return real_ != 0;
    case Type::String: {
      if (text_ == "true" || text_ == "YES" || text_ == "yes" || text_ == "1") return true;
      if (text_ == "false" || text_ == "NO" || text_ == "no" || text_ == "0") return false;
      return fallback;
    }
    default: return fallback;
  }
}

// A linear scan in document order. The pointer refers into entries_, so adding a key to this
// dictionary may invalidate it.
const PlistValue* PlistValue::find(const std::string& key) const {
  if (type_ != Type::Dict) return nullptr;
  for (const Entry& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
  const PlistValue* v = find(key);
  return v ? *v : nullValue();
}

const PlistValue& PlistValue::operator[](size_t index) const {
  if (type_ != Type::Array || index >= items_.size()) return nullValue();
  return items_[index];
}

size_t PlistValue::size() const {
  if (type_ == Type::Dict) return entries_.size();
  if (type_ == Type::Array) return items_.size();
  return 0;
}

void PlistValue::set(std::string key, PlistValue value) {
  if (type_ != Type::Dict) return;
  for (Entry& e : entries_) {
    // Replacing keeps the key's first position: a=1, b=2, then a=3 gives a=3, b=2.
    if (e.first == key) { e.second = std::move(value); return; }
  }
  entries_.emplace_back(std::move(key), std::move(value));
}

void PlistValue::append(PlistValue value) {
  if (type_ != Type::Array) return;
  items_.push_back(std::move(value));
}

bool parsePlist(const std::string& xml, PlistValue& out) {
  // Owns the parsed nodes only for this call; the tree copies its strings, so nothing points back
  // into it.
  pugi::xml_document doc;
  // No DOCTYPE processing beyond skipping it: pugixml never fetches external entities.
  pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default);
  return parseDocument(result, doc, out);
}

bool parsePlist(const std::vector<uint8_t>& bytes, PlistValue& out) {
  pugi::xml_document doc;
  pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default);
  return parseDocument(result, doc, out);
}

bool parsePlistFile(const std::string& path, PlistValue& out) {
  bool ok = false;
  std::vector<uint8_t> bytes = FileUtils::instance().getDataFromFile(path, &ok);
  if (!ok) {
    // parsePlist is not reached on this path, so the output is cleared here.
    out = PlistValue();
    return false;
  }
  return parsePlist(bytes, out);
}

bool parsePlistVec2(const std::string& text, Vec2& out) {
  const char* s = text.c_str();
  // Locals take the numbers because parsePair may write the first before failing on the second.
  float a, b;
  if (!parsePair(s, a, b) || !atEnd(s)) return false;
  out = Vec2(a, b);
  return true;
}

bool parsePlistSize(const std::string& text, Size& out) {
  const char* s = text.c_str();
  float a, b;
  if (!parsePair(s, a, b) || !atEnd(s)) return false;
  out = Size(a, b);
  return true;
}

// For "{{2,4},{30,40}}" the outer brace is consumed here, the first pair gives x=2, y=4, the
// second w=30, h=40, and then the outer closing brace must follow.
bool parsePlistRect(const std::string& text, Rect& out) {
  const char* s = text.c_str();
  while (*s == ' ') ++s;
  if (*s != '{') return false;
  ++s;
  float x, y, w, h;
  if (!parsePair(s, x, y)) return false;
  while (*s == ' ') ++s;
  if (*s != ',') return false;
  ++s;
  if (!parsePair(s, w, h)) return false;
  while (*s == ' ') ++s;
  if (*s != '}') return false;
  ++s;
  if (!atEnd(s)) return false;
  out = Rect(x, y, w, h);
  return true;
}

}  // namespace engine
