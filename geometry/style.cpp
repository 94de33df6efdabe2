/*
 * Maps each style enum to and from its stored name through small name tables, and builds the
 * reading, writing, overlaying and emptiness test of measure styles by expanding
 * VELLUMO_MEASURE_STYLE_FIELDS with a local VELLUMO_X, one line per field. The readValue overloads
 * decide which Json values each field type accepts, and the toJson overloads turn a field back
 * into Json. readMeasureProps keeps the accepted keys and then clamps numbers with clampProps.
 */
#include "geometry/style.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vellumo {

namespace {

// Pairs an enum value with the name it is stored under.
template <typename E>
struct EnumName {
  E value;
  const char* name;
};

// The first entry of each table is the name enumName falls back to for a value not listed.
constexpr EnumName<LabelMode> kLabelModes[] = {
    {LabelMode::Hidden, "hidden"}, {LabelMode::Value, "value"}, {LabelMode::Custom, "custom"}};
constexpr EnumName<SideStyle> kSideStyles[] = {{SideStyle::Beside, "beside"}, {SideStyle::Dimension, "dimension"}};
constexpr EnumName<RightMark> kRightMarks[] = {
    {RightMark::Auto, "auto"}, {RightMark::Always, "always"}, {RightMark::Off, "off"}};
constexpr EnumName<CircleLine> kCircleLines[] = {
    {CircleLine::None, "none"}, {CircleLine::Radius, "radius"}, {CircleLine::Diameter, "diameter"}};
constexpr EnumName<CircleValue> kCircleValues[] = {{CircleValue::Hidden, "hidden"},
                                                   {CircleValue::Radius, "radius"},
                                                   {CircleValue::Diameter, "diameter"},
                                                   {CircleValue::Area, "area"},
                                                   {CircleValue::Circumference, "circumference"}};
constexpr EnumName<AngleForm> kAngleForms[] = {{AngleForm::Degree, "degree"}, {AngleForm::Trig, "trig"}};
constexpr EnumName<MeasureFormat> kFormats[] = {{MeasureFormat::Auto, "auto"},
                                                {MeasureFormat::Radical, "radical"},
                                                {MeasureFormat::Pi, "pi"},
                                                {MeasureFormat::Fraction, "fraction"},
                                                {MeasureFormat::Decimal, "decimal"}};

template <typename E, std::size_t N>
bool readEnum(const Json& v, const EnumName<E> (&table)[N], E& out) {
  if (!v.isString()) return false;
  for (const auto& e : table)
    if (v.asString() == e.name) {
      out = e.value;
      return true;
    }
  return false;
}

template <typename E, std::size_t N>
const char* enumName(E value, const EnumName<E> (&table)[N]) {
  for (const auto& e : table)
    if (e.value == value) return e.name;
  return table[0].name;
}

bool readValue(const Json& v, LabelMode& out) { return readEnum(v, kLabelModes, out); }
bool readValue(const Json& v, SideStyle& out) { return readEnum(v, kSideStyles, out); }
bool readValue(const Json& v, RightMark& out) { return readEnum(v, kRightMarks, out); }
bool readValue(const Json& v, CircleLine& out) { return readEnum(v, kCircleLines, out); }
bool readValue(const Json& v, CircleValue& out) { return readEnum(v, kCircleValues, out); }
bool readValue(const Json& v, AngleForm& out) { return readEnum(v, kAngleForms, out); }
bool readValue(const Json& v, MeasureFormat& out) { return readEnum(v, kFormats, out); }
bool readValue(const Json& v, bool& out) {
  if (!v.isBool()) return false;
  out = v.asBool();
  return true;
}
// Non-finite numbers are rejected so no field stores NaN or infinity.
bool readValue(const Json& v, double& out) {
  if (!v.isNumber() || !std::isfinite(v.asNumber())) return false;
  out = v.asNumber();
  return true;
}
// Clamping to ±1e6 before rounding keeps the cast in int range; lround sends halves away from
// zero, so 2.5 becomes 3 and -2.5 becomes -3.
bool readValue(const Json& v, int& out) {
  if (!v.isNumber() || !std::isfinite(v.asNumber())) return false;
  out = static_cast<int>(std::lround(std::clamp(v.asNumber(), -1e6, 1e6)));
  return true;
}
// Strings over 40 bytes are rejected whole, not truncated.
bool readValue(const Json& v, std::string& out) {
  if (!v.isString() || v.asString().size() > 40) return false;
  out = v.asString();
  return true;
}

Json toJson(LabelMode v) { return enumName(v, kLabelModes); }
Json toJson(SideStyle v) { return enumName(v, kSideStyles); }
Json toJson(RightMark v) { return enumName(v, kRightMarks); }
Json toJson(CircleLine v) { return enumName(v, kCircleLines); }
Json toJson(CircleValue v) { return enumName(v, kCircleValues); }
Json toJson(AngleForm v) { return enumName(v, kAngleForms); }
Json toJson(MeasureFormat v) { return enumName(v, kFormats); }
// Each overload builds a Json from the plain value.
Json toJson(bool v) { return v; }
Json toJson(double v) { return v; }
Json toJson(int v) { return v; }
Json toJson(const std::string& v) { return v; }

// Keeps stored numbers within the ranges the label layer can draw.
void clampProps(MeasureProps& p) {
  // Runs after reading, so ticks read as 7 are stored as 3; decimals are clamped to 0–4 but not
  // rounded.
  if (p.decimals) p.decimals = std::clamp(*p.decimals, 0.0, 4.0);
  if (p.angleArcs) p.angleArcs = std::clamp(*p.angleArcs, 1, 2);
  if (p.ticks) p.ticks = std::clamp(*p.ticks, 0, 3);
  if (p.arrows) p.arrows = std::clamp(*p.arrows, 0, 2);
  if (p.dimOffset) p.dimOffset = std::clamp(*p.dimOffset, -100.0, 100.0);
  if (p.arcSize) p.arcSize = std::clamp(*p.arcSize, 0.01, 100.0);
  if (p.fontSize) p.fontSize = std::clamp(*p.fontSize, 0.01, 100.0);
}

}  // namespace

// Expands to one test per field and returns true only when no override is set.
bool MeasureProps::empty() const {
#define VELLUMO_X(type, name, def) \
  if (name) return false;
  VELLUMO_MEASURE_STYLE_FIELDS(VELLUMO_X)
#undef VELLUMO_X
  return true;
}

// Starts from a copy of base and replaces only the set fields: base decimals 2 with props decimals
// 0 gives 0, and every unset field keeps its base value.
MeasureStyle overlay(const MeasureStyle& base, const MeasureProps& props) {
  MeasureStyle s = base;
#define VELLUMO_X(type, name, def) \
  if (props.name) s.name = *props.name;
  VELLUMO_MEASURE_STYLE_FIELDS(VELLUMO_X)
#undef VELLUMO_X
  return s;
}

// Copies only the four fields that measured text depends on.
MeasureTextStyle textStyleOf(const MeasureStyle& style) {
  MeasureTextStyle t;
  t.decimals = style.decimals;
  t.format = style.format;
  t.angleForm = style.angleForm;
  t.unit = style.unit;
  return t;
}

// A non-object gives props with nothing set. Each field is looked up under its own name (#name),
// parsed into a temporary and kept only when readValue accepts it, so unknown keys never matter:
// {"ticks": 5.4, "unit": 3} keeps ticks 5 and drops unit.
MeasureProps readMeasureProps(const Json& value) {
  MeasureProps p;
  if (!value.isObject()) return p;
#define VELLUMO_X(type, name, def)                   \
  if (const Json* v = value.get(#name)) {            \
    type tmp{};                                      \
    if (readValue(*v, tmp)) p.name = std::move(tmp); \
  }
  VELLUMO_MEASURE_STYLE_FIELDS(VELLUMO_X)
#undef VELLUMO_X
  clampProps(p);
  return p;
}

// Only the set fields are written, so unset keys stay absent in the stored form.
Json writeMeasureProps(const MeasureProps& props) {
  Json out = Json::object();
#define VELLUMO_X(type, name, def) \
  if (props.name) out.set(#name, toJson(*props.name));
  VELLUMO_MEASURE_STYLE_FIELDS(VELLUMO_X)
#undef VELLUMO_X
  return out;
}

// Every field is written, defaults included.
Json writeMeasureStyle(const MeasureStyle& style) {
  Json out = Json::object();
#define VELLUMO_X(type, name, def) out.set(#name, toJson(style.name));
  VELLUMO_MEASURE_STYLE_FIELDS(VELLUMO_X)
#undef VELLUMO_X
  return out;
}

const char* labelModeName(LabelMode m) { return enumName(m, kLabelModes); }

// Wrapping the name in Json reuses readEnum; an unknown name gives nothing.
std::optional<LabelMode> labelModeFromName(const std::string& s) {
  LabelMode m;
  if (readEnum(Json(s), kLabelModes, m)) return m;
  return std::nullopt;
}

}  // namespace vellumo
