/*
 * Holds a small JSON value model: objects are ordered vectors of key/value pairs, so member order
 * survives from parsing to writing, and lookups are linear. A recursive-descent parser enforces a
 * length and depth limit and reports the first failure with its byte offset. The writer emits
 * compact or two-space-indented text. Numbers are written in their shortest round-tripping form,
 * and non-finite ones are written as null.
 */
#include "geometry/json.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace vellumo::json {

// Returns the first matching member. The parser never stores a key twice, so the first match is
// the only one.
const Json* Json::find(std::string_view key) const {
  if (type_ != Type::Object) return nullptr;
  for (const auto& [k, v] : obj_)
    if (k == key) return &v;
  return nullptr;
}

// A Null value becomes an object. An existing key is replaced in place, keeping its position; a
// new key is appended.
Json& Json::set(const std::string& key, Json value) {
  if (type_ == Type::Null) type_ = Type::Object;
  for (auto& [k, v] : obj_)
    if (k == key) {
      v = std::move(value);
      return v;
    }
  obj_.emplace_back(key, std::move(value));
  return obj_.back().second;
}

// A Null value becomes an array before the item is appended.
Json& Json::push(Json value) {
  if (type_ == Type::Null) type_ = Type::Array;
  arr_.push_back(std::move(value));
  return arr_.back();
}

// A non-finite number counts as absent. For example, "1e999" parses to infinity, and numberAt
// returns nothing for it.
std::optional<double> Json::numberAt(std::string_view key) const {
  const Json* v = find(key);
  if (!v || !v->isNumber() || !std::isfinite(v->number())) return std::nullopt;
  return v->number();
}

std::optional<bool> Json::boolAt(std::string_view key) const {
  const Json* v = find(key);
  if (!v || !v->isBool()) return std::nullopt;
  return v->boolean();
}

std::optional<std::string> Json::stringAt(std::string_view key) const {
  const Json* v = find(key);
  if (!v || !v->isString()) return std::nullopt;
  return v->string();
}

namespace {

class Parser {
 public:
  Parser(std::string_view text, ParseLimits limits) : s_(text), limits_(limits) {}

  // The length limit is checked before any scanning. The text must hold exactly one value, with
  // only whitespace around it.
  std::optional<Json> run(std::string* error) {
    if (s_.size() > limits_.maxLength) return fail(error, "document too long");
    skipSpace();
    Json v;
    if (!value(v, 0)) return fail(error, err_);
    skipSpace();
    if (pos_ != s_.size()) return fail(error, "unexpected text after the document");
    return v;
  }

 private:
  // The offset is where scanning stopped, which for a failed value is just past the offending
  // text.
  std::optional<Json> fail(std::string* error, const std::string& what) {
    if (error) *error = what + " at offset " + std::to_string(pos_);
    return std::nullopt;
  }

  // Keeps only the first message, so the innermost failure is the one reported.
  bool bad(const char* what) {
    if (err_.empty()) err_ = what;
    return false;
  }

  // Only the four whitespace characters JSON allows are skipped.
  void skipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }

  bool literal(const char* word) {
    std::size_t n = std::strlen(word);
    if (s_.substr(pos_, n) != word) return bad("invalid literal");
    pos_ += n;
    return true;
  }

  // Depth rises by one per enclosing array or object. Exceeding maxDepth fails before recursing
  // further, which bounds stack use.
  bool value(Json& out, int depth) {
    if (depth > limits_.maxDepth) return bad("nesting too deep");
    if (pos_ >= s_.size()) return bad("unexpected end of text");
    char c = s_[pos_];
    switch (c) {
      case 'n':
        if (!literal("null")) return false;
        out = Json();
        return true;
      case 't':
        if (!literal("true")) return false;
        out = Json(true);
        return true;
      case 'f':
        if (!literal("false")) return false;
        out = Json(false);
        return true;
      case '"': {
        std::string str;
        if (!string(str)) return false;
        out = Json(std::move(str));
        return true;
      }
      case '[': return array(out, depth);
      case '{': return object(out, depth);
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return number(out);
        return bad("unexpected character");
    }
  }

  // Follows JSON's grammar: an optional minus, either a lone 0 or digits without a leading zero,
  // an optional fraction with at least one digit, and an optional exponent. "01" reads as 0, and
  // run then fails on the trailing "1". strtod converts only the validated text, and overflow
  // becomes infinity.
  bool number(Json& out) {
    std::size_t start = pos_;
    if (s_[pos_] == '-') ++pos_;
    if (pos_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[pos_]))) return bad("invalid number");
    if (s_[pos_] == '0') {
      ++pos_;
    } else {
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      if (pos_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[pos_]))) return bad("invalid number");
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (pos_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[pos_]))) return bad("invalid number");
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    std::string text(s_.substr(start, pos_ - start));
    out = Json(std::strtod(text.c_str(), nullptr));
    return true;
  }

  // Encodes by range in 1 to 4 bytes. For example, U+00E9 becomes 0xC0|3 = 0xC3, then 0x80|0x29 =
  // 0xA9.
  static void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Exactly four hex digits are required, in either case.
  bool hex4(unsigned& out) {
    if (pos_ + 4 > s_.size()) return bad("invalid escape");
    out = 0;
    for (int i = 0; i < 4; ++i) {
      char c = s_[pos_++];
      out <<= 4;
      if (c >= '0' && c <= '9') out |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') out |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') out |= static_cast<unsigned>(c - 'A' + 10);
      else return bad("invalid escape");
    }
    return true;
  }

  // Other bytes are copied unchanged, so UTF-8 in the source passes through. Raw control bytes
  // below 0x20 are rejected.
  bool string(std::string& out) {
    ++pos_;  // opening quote
    while (true) {
      if (pos_ >= s_.size()) return bad("unterminated string");
      char c = s_[pos_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return bad("control character in string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) return bad("unterminated string");
      char e = s_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp;
          if (!hex4(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned lo = 0;
            if (pos_ + 1 < s_.size() && s_[pos_] == '\\' && s_[pos_ + 1] == 'u') {
              pos_ += 2;
              if (!hex4(lo)) return false;
            }
            if (lo >= 0xDC00 && lo <= 0xDFFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            else cp = 0xFFFD;  // lone surrogate
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
          }
          appendUtf8(out, cp);
          break;
        }
        default: return bad("invalid escape");
      }
    }
  }

  // Handles "[]" first. After that, every comma must be followed by a value, so "[1,]" fails on
  // the "]".
  bool array(Json& out, int depth) {
    ++pos_;
    Json::Array items;
    skipSpace();
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      out = Json(std::move(items));
      return true;
    }
    while (true) {
      skipSpace();
      Json v;
      if (!value(v, depth + 1)) return false;
      items.push_back(std::move(v));
      skipSpace();
      if (pos_ >= s_.size()) return bad("unterminated array");
      char c = s_[pos_++];
      if (c == ']') break;
      if (c != ',') return bad("expected ',' or ']'");
    }
    out = Json(std::move(items));
    return true;
  }

  bool object(Json& out, int depth) {
    ++pos_;
    // Starts from Json::object() so that "{}" yields an empty object rather than null.
    Json result = Json::object();
    // Index of each key, so huge objects with repeated keys stay linear.
    std::unordered_map<std::string, std::size_t> seen;
    skipSpace();
    if (pos_ < s_.size() && s_[pos_] == '}') {
      ++pos_;
      out = std::move(result);
      return true;
    }
    while (true) {
      skipSpace();
      if (pos_ >= s_.size() || s_[pos_] != '"') return bad("expected a member name");
      std::string key;
      if (!string(key)) return false;
      skipSpace();
      if (pos_ >= s_.size() || s_[pos_] != ':') return bad("expected ':'");
      ++pos_;
      skipSpace();
      Json v;
      if (!value(v, depth + 1)) return false;
      // seen maps each key to its index in members. A repeated key keeps its first position but
      // takes the last value: {"a":1,"b":2,"a":3} becomes a:3, b:2 in that order.
      auto [it, fresh] = seen.emplace(key, result.members().size());
      if (fresh) result.members().emplace_back(std::move(key), std::move(v));
      else result.members()[it->second].second = std::move(v);  // a repeated key keeps the last value
      skipSpace();
      if (pos_ >= s_.size()) return bad("unterminated object");
      char c = s_[pos_++];
      if (c == '}') break;
      if (c != ',') return bad("expected ',' or '}'");
    }
    out = std::move(result);
    return true;
  }

  std::string_view s_;
  ParseLimits limits_;
  std::size_t pos_ = 0;
  std::string err_;
};

void writeString(std::string& out, const std::string& s) {
  out += '"';
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// With indent 0 the output is compact. Otherwise each item goes on its own line, indented by
// indent×level spaces, and empty containers stay "[]" and "{}".
void writeValue(std::string& out, const Json& v, int indent, int level) {
  auto newline = [&](int lv) {
    if (indent <= 0) return;
    out += '\n';
    out.append(static_cast<std::size_t>(indent * lv), ' ');
  };
  switch (v.type()) {
    case Json::Type::Null: out += "null"; break;
    case Json::Type::Bool: out += v.boolean() ? "true" : "false"; break;
    // A non-finite number is written as null so the output remains valid JSON.
    case Json::Type::Number: out += std::isfinite(v.number()) ? shortestNumber(v.number()) : "null"; break;
    case Json::Type::String: writeString(out, v.string()); break;
    case Json::Type::Array: {
      out += '[';
      bool first = true;
      for (const auto& item : v.items()) {
        if (!first) out += ',';
        first = false;
        newline(level + 1);
        writeValue(out, item, indent, level + 1);
      }
      if (!v.items().empty()) newline(level);
      out += ']';
      break;
    }
    case Json::Type::Object: {
      out += '{';
      bool first = true;
      for (const auto& [k, item] : v.members()) {
        if (!first) out += ',';
        first = false;
        newline(level + 1);
        writeString(out, k);
        out += indent > 0 ? ": " : ":";
        writeValue(out, item, indent, level + 1);
      }
      if (!v.members().empty()) newline(level);
      out += '}';
      break;
    }
  }
}

}  // namespace

// Runs the parser inside a try so that any exception escaping it becomes an ordinary parse
// failure.
std::optional<Json> parse(std::string_view text, std::string* error, ParseLimits limits) {
  try {
    return Parser(text, limits).run(error);
  } catch (const std::exception&) {
    // Allocation failures on absurd input end as a parse failure, not a crash.
    if (error) *error = "document too large";
    return std::nullopt;
  }
}

std::string write(const Json& value) {
  std::string out;
  writeValue(out, value, 0, 0);
  return out;
}

std::string writePretty(const Json& value) {
  std::string out;
  writeValue(out, value, 2, 0);
  return out;
}

// Tries 1 to 17 significant digits in scientific form until strtod gives back exactly x; 17 always
// suffices for a double. For exponents between -7 and 21 it reprints as a fixed decimal with
// p−1−exponent places. For example, 2500 gives "2.5e+03", exponent 3 and 0 places, so "2500".
// 0.001 gives "1e-03", exponent -3 and 3 places, so "0.001". 1e21 stays in exponent form.
std::string shortestNumber(double x) {
  if (!std::isfinite(x)) return "null";
  if (x == 0) return "0";
  char buf[64];
  int p = 1;
  for (; p <= 17; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, x);
    if (std::strtod(buf, nullptr) == x) break;
  }
  int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  // Plain decimals in the range where they stay short ("2500", "0.001").
  if (exponent > -7 && exponent < 21) std::snprintf(buf, sizeof buf, "%.*f", std::max(0, p - 1 - exponent), x);
  return buf;
}

}  // namespace vellumo::json
