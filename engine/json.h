#pragma once
// A small JSON value with a depth-limited reader and a writer, for files,
// messages and command-line output. Objects keep their key order.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumo {

class Json {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };
  using Array = std::vector<Json>;
  using Object = std::vector<std::pair<std::string, Json>>;

  Json() = default;
  Json(std::nullptr_t) {}
  Json(bool b) : type_(Type::Bool), bool_(b) {}
  Json(double n) : type_(Type::Number), number_(n) {}
  Json(int n) : type_(Type::Number), number_(n) {}
  Json(long n) : type_(Type::Number), number_(static_cast<double>(n)) {}
  Json(long long n) : type_(Type::Number), number_(static_cast<double>(n)) {}
  Json(size_t n) : type_(Type::Number), number_(static_cast<double>(n)) {}
  Json(const char* s) : type_(Type::String), string_(s) {}
  Json(std::string s) : type_(Type::String), string_(std::move(s)) {}
  Json(Array a) : type_(Type::Array), array_(std::make_shared<Array>(std::move(a))) {}
  static Json object() {
    Json j;
    j.type_ = Type::Object;
    j.object_ = std::make_shared<Object>();
    return j;
  }
  // An object with these members as they are (keys assumed distinct).
  static Json object(Object members) {
    Json j;
    j.type_ = Type::Object;
    j.object_ = std::make_shared<Object>(std::move(members));
    return j;
  }
  static Json array() { return Json(Array{}); }

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isBool() const { return type_ == Type::Bool; }
  bool isNumber() const { return type_ == Type::Number; }
  bool isString() const { return type_ == Type::String; }
  bool isArray() const { return type_ == Type::Array; }
  bool isObject() const { return type_ == Type::Object; }

  bool asBool() const { return bool_; }
  double asNumber() const { return number_; }
  const std::string& asString() const { return string_; }
  const Array& items() const;
  const Object& members() const;

  // Object access: nullptr when absent or not an object.
  const Json* get(const std::string& key) const;
  // Typed member lookups: nothing when the member is missing or of another
  // type; numbers must also be finite.
  std::optional<double> numberAt(const std::string& key) const;
  std::optional<bool> boolAt(const std::string& key) const;
  std::optional<std::string> stringAt(const std::string& key) const;
  // Object building: replaces an existing key, else appends.
  Json& set(const std::string& key, Json value);
  // Array building.
  Json& push(Json value);

  std::string dump() const;
  // Like dump(), with `indent` spaces per level (0 writes compactly) and
  // numbers spelled by `numberText` (shortestDecimal when null). Non-finite
  // numbers are always written as null.
  std::string dump(int indent, std::string (*numberText)(double) = nullptr) const;

 private:
  Type type_ = Type::Null;
  bool bool_ = false;
  double number_ = 0;
  std::string string_;
  std::shared_ptr<Array> array_;
  std::shared_ptr<Object> object_;
};

// Parses one JSON text; nullopt with a message in `error` on malformed input or
// nesting deeper than maxDepth.
std::optional<Json> parseJson(std::string_view text, std::string* error = nullptr, int maxDepth = 64);
std::string jsonQuote(std::string_view text);

// Limits for text that comes from outside (stored files, command-line input).
struct JsonStrictLimits {
  int maxDepth = 64;
  size_t maxLength = 64u * 1024u * 1024u;
};

// Like parseJson, but numbers must follow the JSON grammar exactly ("01",
// "1." and "-.5" are refused), text longer than maxLength is refused, and
// running out of memory on absurd input gives nothing instead of throwing.
std::optional<Json> parseJsonStrict(std::string_view text, std::string* error = nullptr, JsonStrictLimits limits = {});

}  // namespace vellumo
