/*
 * Reads project files and share links into checked JSON, and writes share links back. Every line
 * record goes through checkLine, which combines checkLook, checkSlider, checkTable and checkFolder
 * and then picks the line's source text. projectFromFile and checkPayload apply checkLine to each
 * entry up to a cap. decodeShare base64url-decodes a code, inflates it through the caller's
 * callback when it starts with `z`, checks the UTF-8 and parses it before calling checkPayload.
 * sharePayload and encodeShare go the other way. The text helpers walk code points with
 * decodeUtf8At and count each malformed byte as one UTF-16 unit.
 */
#include "engine/project.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <vector>

#include "engine/shortest.h"
#include "engine/utf8.h"

namespace vellumo::project {
namespace {

// One code point from UTF-8 at `i` (advancing it); nothing for a malformed sequence.
std::optional<char32_t> nextCodePoint(std::string_view s, size_t& i) {
  // The index only moves on a valid sequence, so callers that want to step over a malformed byte
  // must advance it themselves, as utf16Length, cutUtf16 and projectFileName do.
  Utf8Char c = decodeUtf8At(s, i);
  if (!c.valid) return std::nullopt;
  i += c.len;
  return c.cp;
}

// The white space JavaScript's trim removes.
bool isSpace(char32_t c) { return isUnicodeSpace(c); }

bool isRecord(const Json* v) { return v && v->isObject(); }

std::optional<double> finiteAt(const Json& o, const char* key) { return o.numberAt(key); }

// A cell as JavaScript's Number would read it, after trimming and a leading U+2212.
std::optional<double> cellNumber(const std::string& text) {
  std::string t = trimText(text);
  static const std::string minus = "\xe2\x88\x92";
  // Only a leading sign is swapped, after trimming: "−2.5" becomes "-2.5", while "3−1" keeps its
  // U+2212 and then fails the pattern.
  if (t.compare(0, minus.size(), minus) == 0) t = "-" + t.substr(minus.size());
  // The pattern accepts forms such as "5.", ".5" and "+3e-2". It rejects hex, words and the empty
  // text, which strtod alone would otherwise read.
  static const std::regex number(R"(^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$)");
  if (t.empty() || !std::regex_match(t, number)) return std::nullopt;
  double v = std::strtod(t.c_str(), nullptr);
  // An overflowing cell such as "1e400" parses to infinity and is dropped here.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// A number as JavaScript's String writes it ("1e+21", "0" for −0).
std::string jsNumber(double v) {
  // Both +0 and −0 compare equal to 0, so each prints as "0".
  if (v == 0) return "0";
  std::string s = shortestDecimal(v);
  size_t e = s.find('e');
  // A '+' is inserted when the exponent has no sign: "1e21" becomes "1e+21", while "1e-7" is left
  // as it is.
  if (e != std::string::npos && e + 1 < s.size() && s[e + 1] != '-' && s[e + 1] != '+') s.insert(e + 1, "+");
  return s;
}

// Each field is kept only when numberAt gives a number. step must be positive and speed must lie
// in (0, 20]. min and max are not compared with each other. An object with no kept field gives
// nothing, so the line carries no slider.
std::optional<Json> checkSlider(const Json& value) {
  if (!value.isObject()) return std::nullopt;
  Json s = Json::object();
  if (auto v = finiteAt(value, "min")) s.set("min", *v);
  if (auto v = finiteAt(value, "max")) s.set("max", *v);
  if (auto v = finiteAt(value, "step"); v && *v > 0) s.set("step", *v);
  if (auto v = finiteAt(value, "speed"); v && *v > 0 && *v <= 20) s.set("speed", *v);
  if (s.members().empty()) return std::nullopt;
  return s;
}

// Non-string cells are skipped rather than kept as blanks, so the later cells move up. Each column
// keeps at most kMaxTableRows strings, each cut to kMaxText units. The shorter column is padded
// with "" to a common length of at least 1. Example: x ["1","2",3] and y ["5"] give xs ["1","2"]
// and ys ["5",""]. Two empty columns give one row of "" each.
std::optional<Json> checkTable(const Json& value) {
  if (!value.isObject()) return std::nullopt;
  const Json* x = value.get("x");
  const Json* y = value.get("y");
  if (!x || !y || !x->isArray() || !y->isArray()) return std::nullopt;
  auto column = [](const Json& cells) {
    std::vector<std::string> out;
    for (const Json& c : cells.items()) {
      if (!c.isString()) continue;
      if (out.size() >= kMaxTableRows) break;
      out.push_back(cutUtf16(c.asString(), kMaxText));
    }
    return out;
  };
  auto xs = column(*x), ys = column(*y);
  size_t rows = std::max<size_t>({1, xs.size(), ys.size()});
  xs.resize(rows);
  ys.resize(rows);
  Json::Array jx, jy;
  for (auto& s : xs) jx.emplace_back(s);
  for (auto& s : ys) jy.emplace_back(s);
  return Json::object({{"x", Json(std::move(jx))}, {"y", Json(std::move(jy))}});
}

// A string title is required, even an empty one, and it is cut to kMaxFolderTitle units. collapsed
// and hidden are stored only when they are true.
std::optional<Json> checkFolder(const Json& value) {
  if (!value.isObject()) return std::nullopt;
  auto title = value.stringAt("title");
  if (!title) return std::nullopt;
  Json f = Json::object();
  f.set("title", cutUtf16(*title, kMaxFolderTitle));
  if (auto c = value.boolAt("collapsed"); c && *c) f.set("collapsed", true);
  if (auto h = value.boolAt("hidden"); h && *h) f.set("hidden", true);
  return f;
}

// Any other tool name makes projectFromFile fall back to "graph".
bool isProjectTool(const std::string& t) { return t == "graph" || t == "calc" || t == "geo" || t == "sheet"; }

// A name cut to the limit without splitting a character.
std::string cutName(const std::string& name) { return cutUtf16(name, kMaxName); }

}  // namespace

bool validUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size())
    if (!nextCodePoint(text, i)) return false;
  return true;
}

// A malformed sequence ends the leading scan. In the trailing scan it keeps the whole rest of the
// text, including any blanks after it. Example: "  a " gives start 2 and lastEnd 3, so the result
// is "a". Text made only of blanks gives "".
std::string trimText(std::string_view text) {
  size_t start = 0, end = text.size();
  // Leading blanks.
  while (start < end) {
    size_t i = start;
    auto c = nextCodePoint(text, i);
    if (!c || !isSpace(*c)) break;
    start = i;
  }
  // Trailing blanks: walk forward remembering where the last non-blank ended.
  size_t i = start, lastEnd = start;
  while (i < end) {
    auto c = nextCodePoint(text, i);
    if (!c) {
      lastEnd = end;
      break;
    }
    // i has already moved past the character, so lastEnd marks the end of the last non-blank.
    if (!isSpace(*c)) lastEnd = i;
  }
  return std::string(text.substr(start, lastEnd - start));
}

// Code points from U+10000 up count as a surrogate pair (2), other code points count 1, and each
// malformed byte counts 1. Example: "a😀" gives 3.
size_t utf16Length(std::string_view text) {
  size_t n = 0, i = 0;
  while (i < text.size()) {
    auto c = nextCodePoint(text, i);
    if (!c) {
      ++i;
      ++n;
      continue;
    }
    n += *c >= 0x10000 ? 2 : 1;
  }
  return n;
}

// The loop stops at the first character whose width would pass the limit and returns the bytes
// before it. Example: units 2 on "a😀" gives "a", because 1 + 2 > 2. A limit of 0 gives "", and
// text that fits is returned whole.
std::string cutUtf16(std::string_view text, size_t units) {
  size_t n = 0, i = 0;
  while (i < text.size()) {
    size_t at = i;
    auto c = nextCodePoint(text, i);
    size_t w = !c ? 1 : *c >= 0x10000 ? 2 : 1;
    if (!c) i = at + 1;
    if (n + w > units) return std::string(text.substr(0, at));
    n += w;
  }
  return std::string(text);
}

// A colour must be #rrggbb or c1–c9 and is stored lowercased: "#FFaa00" becomes "#ffaa00". The
// slot pattern is case-sensitive, so "C1" is rejected. width must be in [0.5, 12] and fill in [0,
// 1], and the flags are stored only when true. An empty result gives nothing.
std::optional<Json> checkLook(const Json& value) {
  if (!value.isObject()) return std::nullopt;
  Json look = Json::object();
  if (auto color = value.stringAt("color")) {
    static const std::regex hex("^#[0-9a-fA-F]{6}$"), slot("^c[1-9]$");
    if (std::regex_match(*color, hex) || std::regex_match(*color, slot)) {
      std::string lower = *color;
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      look.set("color", lower);
    }
  }
  if (auto dash = value.stringAt("dash"); dash && (*dash == "solid" || *dash == "dashed" || *dash == "dotted"))
    look.set("dash", *dash);
  if (auto w = finiteAt(value, "width"); w && *w >= 0.5 && *w <= 12) look.set("width", *w);
  if (auto f = finiteAt(value, "fill"); f && *f >= 0 && *f <= 1) look.set("fill", *f);
  if (auto h = value.boolAt("hidden"); h && *h) look.set("hidden", true);
  if (auto e = value.boolAt("exact"); e && *e) look.set("exact", true);
  if (look.members().empty()) return std::nullopt;
  return look;
}

// Rows run to the shorter column, and a row is skipped unless both cells read as numbers. Example:
// x ["1","a","3"] and y ["2","4","−5"] give "points([1, 3], [2, -5])". With no such row the result
// is "".
std::string tableSource(const Json& table) {
  const Json* x = table.get("x");
  const Json* y = table.get("y");
  if (!x || !y) return "";
  std::string xs, ys;
  size_t rows = std::min(x->items().size(), y->items().size()), n = 0;
  for (size_t i = 0; i < rows; ++i) {
    const Json& cx = x->items()[i];
    const Json& cy = y->items()[i];
    auto vx = cx.isString() ? cellNumber(cx.asString()) : std::nullopt;
    auto vy = cy.isString() ? cellNumber(cy.asString()) : std::nullopt;
    if (!vx || !vy) continue;
    if (n++ > 0) {
      xs += ", ";
      ys += ", ";
    }
    xs += jsNumber(*vx);
    ys += jsNumber(*vy);
  }
  if (n == 0) return "";
  return "points([" + xs + "], [" + ys + "])";
}

// A missing field reads as the default Json `none`, which each check rejects for not being an
// object. A record is dropped only when it has no string source, note, folder or table, so a look
// or slider alone does not keep it.
std::optional<Json> checkLine(const Json& record) {
  if (!record.isObject()) return std::nullopt;
  const Json none;
  auto field = [&](const char* key) -> const Json& {
    const Json* v = record.get(key);
    return v ? *v : none;
  };
  auto look = checkLook(field("look"));
  auto slider = checkSlider(field("slider"));
  auto table = checkTable(field("table"));
  std::optional<std::string> note;
  if (auto n = record.stringAt("note")) note = cutUtf16(*n, kMaxText);
  std::optional<Json> folder;
  // The folder is read only when there is neither a note nor a table.
  if (!note && !table) folder = checkFolder(field("folder"));
  auto source = record.stringAt("source");
  if (!source && !note && !folder && !table) return std::nullopt;
  std::string text;
  // A table's numbers replace any given source, and a note or folder empties it. Example:
  // {source:"y=x", note:"hi"} gives source "" and note "hi".
  if (table) text = tableSource(*table);
  else if (note || folder) text = "";
  else text = source ? cutUtf16(*source, kMaxText) : "";
  Json line = Json::object();
  line.set("source", text);
  if (look) line.set("look", *look);
  if (slider) line.set("slider", *slider);
  if (table) line.set("table", *table);
  if (note) line.set("note", *note);
  if (folder) line.set("folder", *folder);
  return line;
}

// The size is checked before parsing. Only the two format tags are accepted, and `lines` must be
// an array. The other fields are kept by shape alone. pictures keeps only objects with a string
// src, without checking them further.
std::optional<Json> projectFromFile(std::string_view text, const std::string& fallbackName) {
  if (text.size() > kMaxFileText) return std::nullopt;
  auto raw = parseJsonStrict(text, nullptr, JsonStrictLimits{256, kMaxFileText});
  if (!raw || !raw->isObject()) return std::nullopt;
  auto format = raw->stringAt("format");
  if (!format || (*format != "vellumo-project" && *format != "calculator-worksheet")) return std::nullopt;
  const Json* lines = raw->get("lines");
  if (!lines || !lines->isArray()) return std::nullopt;

  Json out = Json::object();
  auto name = raw->stringAt("name");
  std::string trimmed = name ? trimText(*name) : "";
  // A missing or blank name falls back to fallbackName, and the result is cut to kMaxName units.
  out.set("name", cutName(trimmed.empty() ? fallbackName : trimmed));
  auto tool = raw->stringAt("tool");
  out.set("tool", tool && isProjectTool(*tool) ? *tool : "graph");
  Json checked = Json::array();
  size_t n = 0;
  for (const Json& entry : lines->items()) {
    // n counts every entry examined, including those checkLine rejects, so the cap limits input
    // entries, not kept lines.
    if (n++ >= kMaxFileLines) break;
    if (auto line = checkLine(entry)) checked.push(*line);
  }
  out.set("lines", checked);
  const Json* geo = raw->get("geo");
  out.set("geo", isRecord(geo) ? *geo : Json());
  Json pictures = Json::array();
  if (const Json* list = raw->get("pictures"); list && list->isArray())
    for (const Json& p : list->items())
      if (p.isObject() && p.stringAt("src")) pictures.push(p);
  out.set("pictures", pictures);
  const Json* figure = raw->get("figure");
  out.set("figure", isRecord(figure) ? *figure : Json::object());
  if (const Json* settings = raw->get("settings"); isRecord(settings)) out.set("settings", *settings);
  if (const Json* sheet = raw->get("sheet"); isRecord(sheet)) out.set("sheet", *sheet);
  // A thumb is kept only when it starts with "data:image/".
  if (auto thumb = raw->stringAt("thumb"); thumb && thumb->rfind("data:image/", 0) == 0) out.set("thumb", *thumb);
  return out;
}

// Each run of reserved characters becomes one '-': "a//b" gives "a-b" and ":x" gives "-x". The
// bytes of multibyte characters are never reserved, so they are kept. An empty result becomes
// "project", and ".vellumo" is appended.
std::string projectFileName(const std::string& name) {
  std::string t = trimText(name), base;
  bool inRun = false;
  for (char c : t) {
    bool bad =
        c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
    if (bad) {
      if (!inRun) base += '-';
    } else {
      base += c;
    }
    inRun = bad;
  }
  // At most 60 characters (code points, as the interface counts them).
  size_t i = 0, count = 0;
  while (i < base.size() && count < 60) {
    size_t at = i;
    if (!nextCodePoint(base, i)) i = at + 1;
    ++count;
  }
  base = base.substr(0, i);
  return (base.empty() ? "project" : base) + ".vellumo";
}

// The URL-safe base64 alphabet, where the index is the 6-bit value.
static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The output has no padding. Each 3 bytes give 4 characters, a last single byte gives 2 and a last
// pair gives 3. Example: "M" (0x4D) gives 0x4D0000, whose top 6-bit groups are 19 and 16, so the
// result is "TQ".
std::string base64UrlEncode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  auto b = [&](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[k])); };
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (b(i) << 16) | (b(i + 1) << 8) | b(i + 2);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (bytes.size() - i == 1) {
    unsigned v = b(i) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
  } else if (bytes.size() - i == 2) {
    unsigned v = (b(i) << 16) | (b(i + 1) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
  }
  return out;
}

std::optional<std::string> base64UrlDecode(std::string_view text) {
  // No unpadded encoding ends with one character left after the groups of four, and '=' is not
  // accepted at all.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  unsigned acc = 0;
  int bits = 0;
  for (char c : text) {
    int v = c >= 'A' && c <= 'Z'   ? c - 'A'
            : c >= 'a' && c <= 'z' ? c - 'a' + 26
            : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '-'             ? 62
            : c == '_'             ? 63
                                   : -1;
    if (v < 0) return std::nullopt;
    // A byte comes out each time 8 or more bits have built up. The 2 or 4 bits left at the end are
    // dropped without a check. Example: "TQ" gives 19 then (19<<6)|16 = 1232 over 12 bits, and
    // (1232>>4)&0xff = 0x4D, with 4 bits left over.
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xff);
    }
  }
  return out;
}

std::optional<std::string> shareCodeOf(std::string_view hash) {
  // The fragment must be "#w=" followed by at least one character from [A-Za-z0-9_-]. "#w=ab&c"
  // gives nothing.
  if (hash.substr(0, 3) != "#w=" || hash.size() == 3) return std::nullopt;
  std::string_view code = hash.substr(3);
  for (char c : code)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return std::nullopt;
  return std::string(code);
}

// `items` wins over `lines`. Without an array in either, the raw value is not a payload. The
// copied settings are only angle "rad"/"deg" and a boolean complex, and the object is set even
// when both are absent.
std::optional<Json> checkPayload(const Json& raw) {
  if (!raw.isObject()) return std::nullopt;
  Json items = Json::array();
  const Json* list = raw.get("items");
  const Json* lines = raw.get("lines");
  if (list && list->isArray()) {
    size_t n = 0;
    for (const Json& entry : list->items()) {
      if (n++ >= kMaxShareItems) break;
      if (auto line = checkLine(entry)) items.push(*line);
    }
  } else if (lines && lines->isArray()) {
    // Older links: texts, with the look at the same position.
    const Json* looks = raw.get("looks");
    // i also counts skipped non-string texts, so the cap applies to positions, which keeps them
    // aligned with `looks`.
    for (size_t i = 0; i < lines->items().size() && i < kMaxShareItems; ++i) {
      const Json& text = lines->items()[i];
      if (!text.isString()) continue;
      // A record with a string source always passes checkLine, so this dereference has a value.
      Json line = *checkLine(Json::object({{"source", text}}));
      if (looks && looks->isArray() && i < looks->items().size())
        if (auto look = checkLook(looks->items()[i])) line.set("look", *look);
      items.push(line);
    }
  } else {
    return std::nullopt;
  }
  Json payload = Json::object({{"items", items}});
  if (const Json* s = raw.get("settings"); isRecord(s)) {
    Json settings = Json::object();
    if (auto angle = s->stringAt("angle"); angle && (*angle == "rad" || *angle == "deg")) settings.set("angle", *angle);
    if (auto complex = s->boolAt("complex")) settings.set("complex", *complex);
    payload.set("settings", settings);
  }
  if (auto name = raw.stringAt("name")) {
    std::string t = trimText(*name);
    if (!t.empty()) payload.set("name", cutName(t));
  }
  return payload;
}

std::optional<Json> decodeShare(std::string_view code, const Inflate& inflate) {
  // The first character is the format letter and the rest is base64url, so a code needs at least
  // two characters.
  if (code.size() < 2 || code.size() > kMaxCodeLength) return std::nullopt;
  auto bytes = base64UrlDecode(code.substr(1));
  if (!bytes) return std::nullopt;
  std::optional<std::string> json;
  // Only `z` is compressed; any other letter is read as plain JSON.
  if (code[0] == 'z') json = inflate(*bytes, kMaxInflated);
  else if (bytes->size() <= kMaxInflated) json = std::move(bytes);
  // The UTF-8 check runs before parsing for both compressed and plain codes.
  if (!json || !validUtf8(*json)) return std::nullopt;
  auto raw = parseJsonStrict(*json, nullptr, JsonStrictLimits{256, kMaxInflated});
  if (!raw) return std::nullopt;
  return checkPayload(*raw);
}

// A line is kept when its source is non-blank after trimming or when it has a note, folder or
// table key. Kept lines are copied whole, not re-checked. settings start as rad/false and take
// only valid overrides. The name is trimmed here and cut by checkPayload when read back.
Json sharePayload(const Json& project) {
  Json items = Json::array();
  if (const Json* lines = project.get("lines"); lines && lines->isArray())
    for (const Json& line : lines->items()) {
      // The lines with content: text, or a note, folder or table.
      auto source = line.stringAt("source");
      bool content =
          (source && !trimText(*source).empty()) || line.get("note") || line.get("folder") || line.get("table");
      if (content) items.push(line);
    }
  Json payload = Json::object({{"items", items}});
  Json settings = Json::object({{"angle", "rad"}, {"complex", false}});
  if (const Json* s = project.get("settings"); isRecord(s)) {
    if (auto angle = s->stringAt("angle"); angle && (*angle == "rad" || *angle == "deg")) settings.set("angle", *angle);
    if (auto complex = s->boolAt("complex")) settings.set("complex", *complex);
  }
  payload.set("settings", settings);
  if (auto name = project.stringAt("name")) {
    std::string t = trimText(*name);
    if (!t.empty()) payload.set("name", t);
  }
  return payload;
}

// The result always starts with `z`, so decodeShare inflates it.
std::string encodeShare(const Json& payload, const Deflate& deflate) {
  return "z" + base64UrlEncode(deflate(payload.dump()));
}

}  // namespace vellumo::project
