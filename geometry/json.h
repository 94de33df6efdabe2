#pragma once
// A small JSON document model with a depth-limited reader and a compact
// writer. Stored boards and command-line input come from outside, so the
// reader never throws: malformed text gives nothing and an error message.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumo::json {

class Json {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };
  using Array = std::vector<Json>;
  // Members keep their order of insertion so written documents are stable.
  using Object = std::vector<std::pair<std::string, Json>>;

  Json() = default;
  Json(std::nullptr_t) {}
  Json(bool b) : type_(Type::Bool), bool_(b) {}
  Json(double d) : type_(Type::Number), num_(d) {}
  Json(int i) : type_(Type::Number), num_(i) {}
  Json(long long i) : type_(Type::Number), num_(static_cast<double>(i)) {}
  Json(std::size_t i) : type_(Type::Number), num_(static_cast<double>(i)) {}
  Json(const char* s) : type_(Type::String), str_(s) {}
  Json(std::string s) : type_(Type::String), str_(std::move(s)) {}
  Json(Array a) : type_(Type::Array), arr_(std::move(a)) {}
  Json(Object o) : type_(Type::Object), obj_(std::move(o)) {}

  static Json array() { return Json(Array{}); }
  static Json object() { return Json(Object{}); }

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isBool() const { return type_ == Type::Bool; }
  bool isNumber() const { return type_ == Type::Number; }
  bool isString() const { return type_ == Type::String; }
  bool isArray() const { return type_ == Type::Array; }
  bool isObject() const { return type_ == Type::Object; }

  bool boolean() const { return bool_; }
  double number() const { return num_; }
  const std::string& string() const { return str_; }
  const Array& items() const { return arr_; }
  Array& items() { return arr_; }
  const Object& members() const { return obj_; }
  Object& members() { return obj_; }

  // The member with that key, or nullptr (also when this is not an object).
  const Json* find(std::string_view key) const;
  // Sets or replaces a member; turns a null into an object first.
  Json& set(const std::string& key, Json value);
  // Appends to an array; turns a null into an array first.
  Json& push(Json value);

  // Typed lookups that give nothing for a missing member or a wrong type;
  // numbers must be finite.
  std::optional<double> numberAt(std::string_view key) const;
  std::optional<bool> boolAt(std::string_view key) const;
  std::optional<std::string> stringAt(std::string_view key) const;

 private:
  Type type_ = Type::Null;
  bool bool_ = false;
  double num_ = 0;
  std::string str_;
  Array arr_;
  Object obj_;
};

struct ParseLimits {
  int maxDepth = 64;
  std::size_t maxLength = 64u * 1024u * 1024u;
};

// Parses a whole document (surrounding white space allowed). On failure gives
// nothing and, when `error` is given, a message with the byte offset.
std::optional<Json> parse(std::string_view text, std::string* error = nullptr, ParseLimits limits = {});

// Compact text; non-finite numbers are written as null.
std::string write(const Json& value);
// Indented text (two spaces), for people reading command-line output.
std::string writePretty(const Json& value);

// The shortest decimal text that reads back as the same double ("0.1", "1e+21").
std::string shortestNumber(double x);

}  // namespace vellumo::json
