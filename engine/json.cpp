/*
 * Implements the Json value's accessors and builders, a writer and a recursive-descent Reader.
 * Arrays and objects sit behind shared pointers, so copies of a Json share their contents until
 * set or push copies the storage before changing it. dumpTo walks a value recursively, with
 * indentation chosen by the caller. parseJson and parseJsonStrict both fill a Reader and call
 * read, which needs one value followed by nothing but whitespace; they differ only in how numbers
 * are scanned and in the outer limits.
 */
#include "engine/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <unordered_map>

#include "engine/shortest.h"
#include "engine/utf8.h"

namespace vellumo {

// A value that holds no array storage (any non-array) reads as a shared static empty array, so
// callers can iterate without checking the type first.
const Json::Array& Json::items() const {
  static const Array empty;
  return array_ ? *array_ : empty;
}

const Json::Object& Json::members() const {
  static const Object empty;
  return object_ ? *object_ : empty;
}

// Linear scan with the first match winning; set and the reader both keep keys distinct, so there
// is normally only one match.
const Json* Json::get(const std::string& key) const {
  if (type_ != Type::Object || !object_) return nullptr;
  for (const auto& [k, v] : *object_)
    if (k == key) return &v;
  return nullptr;
}

// NaN and ±∞ are refused as well, so an overflowed number read as infinity counts as missing here.
std::optional<double> Json::numberAt(const std::string& key) const {
  const Json* v = get(key);
  if (!v || !v->isNumber() || !std::isfinite(v->asNumber())) return std::nullopt;
  return v->asNumber();
}

std::optional<bool> Json::boolAt(const std::string& key) const {
  const Json* v = get(key);
  if (!v || !v->isBool()) return std::nullopt;
  return v->asBool();
}

std::optional<std::string> Json::stringAt(const std::string& key) const {
  const Json* v = get(key);
  if (!v || !v->isString()) return std::nullopt;
  return v->asString();
}

// A non-object is first replaced by an empty object, discarding its old value. Storage shared with
// another copy is cloned first, so that copy never sees the change. An existing key is replaced in
// place and keeps its position.
Json& Json::set(const std::string& key, Json value) {
  if (type_ != Type::Object) *this = object();
  if (object_.use_count() > 1) object_ = std::make_shared<Object>(*object_);
  for (auto& [k, v] : *object_)
    if (k == key) {
      v = std::move(value);
      return *this;
    }
  object_->emplace_back(key, std::move(value));
  return *this;
}

Json& Json::push(Json value) {
  if (type_ != Type::Array) *this = array();
  if (array_.use_count() > 1) array_ = std::make_shared<Array>(*array_);
  array_->push_back(std::move(value));
  return *this;
}

// Escapes the quote, the backslash and every byte below 0x20. Bytes of 0x80 and above pass through
// unchanged, so UTF-8 text is written as it is and is not checked.
std::string jsonQuote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

namespace {

using NumberText = std::string (*)(double);

// indent <= 0 writes with no newlines or spaces. level is the nesting depth, and each element goes
// on its own line indented by indent*(level+1) spaces; with indent 2, an element at level 1 gets 4
// spaces.
void dumpTo(const Json& j, std::string& out, int indent, int level, NumberText numberText) {
  auto newline = [&](int lv) {
    if (indent <= 0) return;
    out += '\n';
    out.append(static_cast<size_t>(indent) * static_cast<size_t>(lv), ' ');
  };
  switch (j.type()) {
    case Json::Type::Null:
      out += "null";
      break;
    case Json::Type::Bool:
      out += j.asBool() ? "true" : "false";
      break;
    case Json::Type::Number:
      // JSON has no NaN or infinity; they travel as null.
      out += std::isfinite(j.asNumber()) ? numberText(j.asNumber()) : "null";
      break;
    case Json::Type::String:
      out += jsonQuote(j.asString());
      break;
    case Json::Type::Array: {
      out += "[";
      bool first = true;
      for (const auto& v : j.items()) {
        if (!first) out += ",";
        first = false;
        newline(level + 1);
        dumpTo(v, out, indent, level + 1, numberText);
      }
      // The closing bracket goes on its own line only for a non-empty container, so empty ones are
      // written as [] and {}.
      if (!j.items().empty()) newline(level);
      out += "]";
      break;
    }
    case Json::Type::Object: {
      out += "{";
      bool first = true;
      for (const auto& [k, v] : j.members()) {
        if (!first) out += ",";
        first = false;
        newline(level + 1);
        out += jsonQuote(k);
        out += indent > 0 ? ": " : ":";
        dumpTo(v, out, indent, level + 1, numberText);
      }
      if (!j.members().empty()) newline(level);
      out += "}";
      break;
    }
  }
}

// A cursor i over s. Every parse step returns false on failure, and fail keeps only the first
// message, so an error found deep inside a value surfaces unchanged.
struct Reader {
  std::string_view s;
  size_t i = 0;
  int maxDepth;
  std::string error;
  bool strictNumbers = false;

  bool fail(const std::string& msg) {
    if (error.empty()) error = msg + " at offset " + std::to_string(i);
    return false;
  }
  void ws() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  }
  // Needs exactly four hex digits. A bad digit fails with i already moved past it, so the offset
  // in the message points just after that digit.
  bool hex4(unsigned& v) {
    if (i + 4 > s.size()) return fail("bad \\u escape");
    v = 0;
    for (int k = 0; k < 4; ++k) {
      char c = s[i++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= c - '0';
      else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
      else return fail("bad \\u escape");
    }
    return true;
  }
  // Precondition: s[i] is the opening quote. Decoded bytes are appended to out; raw bytes of 0x80
  // and above are copied without UTF-8 checking.
  bool string(std::string& out) {
    ++i;  // opening quote
    while (i < s.size()) {
      char c = s[i++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return fail("control character in string");
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the last byte leaves the loop and is reported as an unterminated string.
      if (i >= s.size()) break;
      char e = s[i++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned cp = 0;
          if (!hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i] == '\\' && s[i + 1] == 'u') {
            i += 2;
            unsigned lo = 0;
            if (!hex4(lo)) return false;
            if (lo >= 0xDC00 && lo < 0xE000) cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            else cp = 0xFFFD;
          } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
          }
          out += encodeUtf8(cp);
          break;
        }
        default:
          return fail("bad escape");
      }
    }
    return fail("unterminated string");
  }
  bool digits() {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return fail("bad number");
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return true;
  }
  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  bool strictNumber(Json& out) {
    // Called only when s[i] is '-' or a digit. A leading 0 ends the integer part, so "01" reads 0
    // and the '1' is left over, and the caller then reports trailing text or a missing ','.
    size_t start = i;
    if (s[i] == '-') ++i;
    if (i < s.size() && s[i] == '0') ++i;
    else if (!digits()) return false;
    if (i < s.size() && s[i] == '.') {
      ++i;
      if (!digits()) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
      ++i;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
      if (!digits()) return false;
    }
    std::string num(s.substr(start, i - start));
    // strtod turns an out-of-range exponent such as 1e999 into ±infinity; dump later writes that
    // as null.
    out = Json(std::strtod(num.c_str(), nullptr));
    return true;
  }
  // The top value is at depth 0 and each container adds 1 for its elements. With maxDepth 0 only
  // scalars and empty containers are accepted.
  bool value(Json& out, int depth) {
    if (depth > maxDepth) return fail("nesting too deep");
    ws();
    if (i >= s.size()) return fail("unexpected end");
    char c = s[i];
    if (c == '{') {
      ++i;
      Json::Object members;
      // Where each key sits, so huge objects read in linear time; a repeated
      // key keeps its first place and its last value.
      std::unordered_map<std::string, size_t> seen;
      ws();
      if (i < s.size() && s[i] == '}') {
        ++i;
        out = Json::object();
        return true;
      }
      while (true) {
        ws();
        if (i >= s.size() || s[i] != '"') return fail("expected a key");
        std::string key;
        if (!string(key)) return false;
        ws();
        if (i >= s.size() || s[i] != ':') return fail("expected ':'");
        ++i;
        Json v;
        if (!value(v, depth + 1)) return false;
        // A repeated key overwrites the value at its first index, e.g. {"a":1,"b":2,"a":3} gives
        // a:3 then b:2.
        auto [it, fresh] = seen.emplace(key, members.size());
        if (fresh) members.emplace_back(std::move(key), std::move(v));
        else members[it->second].second = std::move(v);
        ws();
        if (i < s.size() && s[i] == ',') {
          ++i;
          continue;
        }
        if (i < s.size() && s[i] == '}') {
          ++i;
          // The seen map has already made the keys distinct, as this constructor assumes.
          out = Json::object(std::move(members));
          return true;
        }
        return fail("expected ',' or '}'");
      }
    }
    if (c == '[') {
      ++i;
      out = Json::array();
      ws();
      if (i < s.size() && s[i] == ']') {
        ++i;
        return true;
      }
      while (true) {
        Json v;
        if (!value(v, depth + 1)) return false;
        out.push(std::move(v));
        ws();
        if (i < s.size() && s[i] == ',') {
          ++i;
          continue;
        }
        if (i < s.size() && s[i] == ']') {
          ++i;
          return true;
        }
        return fail("expected ',' or ']'");
      }
    }
    if (c == '"') {
      std::string str;
      if (!string(str)) return false;
      out = Json(std::move(str));
      return true;
    }
    // A literal is matched without looking at the next character, so "truex" reads true and leaves
    // "x" for the caller to reject.
    if (s.substr(i, 4) == "true") {
      i += 4;
      out = Json(true);
      return true;
    }
    if (s.substr(i, 5) == "false") {
      i += 5;
      out = Json(false);
      return true;
    }
    if (s.substr(i, 4) == "null") {
      i += 4;
      out = Json();
      return true;
    }
    // Lenient mode scans the longest run of number characters and requires strtod to use all of
    // it. "1." and "01" therefore pass, while "1e5-3" fails as a bad number.
    if (c == '-' || (c >= '0' && c <= '9')) {
      if (strictNumbers) return strictNumber(out);
      size_t start = i;
      if (s[i] == '-') ++i;
      while (i < s.size() &&
             ((s[i] >= '0' && s[i] <= '9') || s[i] == '.' || s[i] == 'e' || s[i] == 'E' || s[i] == '+' || s[i] == '-'))
        ++i;
      std::string num(s.substr(start, i - start));
      char* end = nullptr;
      double v = std::strtod(num.c_str(), &end);
      if (!end || *end != '\0' || num == "-") return fail("bad number");
      out = Json(v);
      return true;
    }
    return fail("unexpected character");
  }
};

}  // namespace

std::string Json::dump() const { return dump(0); }

std::string Json::dump(int indent, std::string (*numberText)(double)) const {
  std::string out;
  // A null numberText falls back to shortestDecimal.
  dumpTo(*this, out, indent, 0, numberText ? numberText : shortestDecimal);
  return out;
}

namespace {

// After the value only whitespace may follow; anything else is reported with its offset.
std::optional<Json> read(Reader& r, std::string* error) {
  Json out;
  if (!r.value(out, 0)) {
    if (error) *error = r.error;
    return std::nullopt;
  }
  r.ws();
  if (r.i != r.s.size()) {
    if (error) *error = "trailing text at offset " + std::to_string(r.i);
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<Json> parseJson(std::string_view text, std::string* error, int maxDepth) {
  Reader r{text, 0, maxDepth, {}};
  return read(r, error);
}

std::optional<Json> parseJsonStrict(std::string_view text, std::string* error, JsonStrictLimits limits) {
  // Length is checked before any parsing, so an oversized text costs no allocation.
  if (text.size() > limits.maxLength) {
    if (error) *error = "document too long at offset 0";
    return std::nullopt;
  }
  // Any std::exception raised while reading, such as std::bad_alloc from building huge arrays,
  // becomes a plain failure instead of propagating.
  try {
    Reader r{text, 0, limits.maxDepth, {}, true};
    return read(r, error);
  } catch (const std::exception&) {
    if (error) *error = "document too large";
    return std::nullopt;
  }
}

}  // namespace vellumo
