// A small reader for XML property lists (the Apple format used by sprite sheets and by the terms
// text). Produces a tree of values; dictionaries keep their document order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

class PlistValue {
 public:
  // <date> and <data> are kept as String (their text, untouched).
  enum class Type { Null, Dict, Array, String, Integer, Real, Bool };
  using Entry = std::pair<std::string, PlistValue>;

  PlistValue() = default;
  static PlistValue makeDict() { PlistValue v; v.type_ = Type::Dict; return v; }
  static PlistValue makeArray() { PlistValue v; v.type_ = Type::Array; return v; }
  static PlistValue makeString(std::string s) { PlistValue v; v.type_ = Type::String; v.text_ = std::move(s); return v; }
  static PlistValue makeInteger(int64_t i) { PlistValue v; v.type_ = Type::Integer; v.integer_ = i; v.real_ = double(i); return v; }
  static PlistValue makeReal(double d) { PlistValue v; v.type_ = Type::Real; v.real_ = d; return v; }
  static PlistValue makeBool(bool b) { PlistValue v; v.type_ = Type::Bool; v.integer_ = b; v.real_ = b; return v; }

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isDict() const { return type_ == Type::Dict; }
  bool isArray() const { return type_ == Type::Array; }
  bool isString() const { return type_ == Type::String; }
  bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }
  bool isBool() const { return type_ == Type::Bool; }

  // Conversions are lenient, as sheet writers disagree on types: numbers and bools convert into
  // each other, a string converts when it holds a number ("true"/"false"/"yes"/"no" for bools).
  // Anything else gives the fallback, and so does a number outside the integer's range.
  std::string asString(const std::string& fallback = "") const;
  int64_t asInt(int64_t fallback = 0) const;
  double asReal(double fallback = 0) const;
  bool asBool(bool fallback = false) const;

  // Dictionary access. operator[] gives a null value for a missing key or a non-dictionary.
  const PlistValue* find(const std::string& key) const;
  const PlistValue& operator[](const std::string& key) const;
  bool has(const std::string& key) const { return find(key) != nullptr; }
  const std::vector<Entry>& entries() const { return entries_; }

  // Array access; a null value when out of range.
  const PlistValue& operator[](size_t index) const;
  const std::vector<PlistValue>& items() const { return items_; }

  // Element count of a dictionary or array, 0 otherwise.
  size_t size() const;

  // Building (used by the parser; a later equal key replaces the earlier value).
  void set(std::string key, PlistValue value);
  void append(PlistValue value);

 private:
  Type type_ = Type::Null;
  std::string text_;
  int64_t integer_ = 0;
  double real_ = 0;
  std::vector<Entry> entries_;
  std::vector<PlistValue> items_;
};

// Parses a whole document. Returns false (and leaves `out` null) when the text is not a
// well-formed property list: bad XML, no <plist> root, an unknown element, a dictionary key
// without a value, a number that does not parse.
bool parsePlist(const std::string& xml, PlistValue& out);
bool parsePlist(const std::vector<uint8_t>& bytes, PlistValue& out);
// Reads an asset through FileUtils and parses it; false when missing or malformed.
bool parsePlistFile(const std::string& path, PlistValue& out);

// The brace notations of sprite sheets: "{x,y}", "{w,h}" and "{{x,y},{w,h}}". Spaces allowed.
// Return false (output untouched) on malformed text.
bool parsePlistVec2(const std::string& text, Vec2& out);
bool parsePlistSize(const std::string& text, Size& out);
bool parsePlistRect(const std::string& text, Rect& out);

}  // namespace engine
