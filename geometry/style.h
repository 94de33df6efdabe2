#pragma once
// The measurement and label style of geometry figures: document defaults,
// per-object overrides, and their stored (JSON) form.
#include <optional>
#include <string>

#include "engine/format.h"
#include "engine/json.h"

namespace vellumo {

enum class LabelMode { Hidden, Value, Custom };
enum class SideStyle { Beside, Dimension };
enum class RightMark { Auto, Always, Off };
enum class CircleLine { None, Radius, Diameter };
enum class CircleValue { Hidden, Radius, Diameter, Area, Circumference };

// Every field of the style: type, name, default. One list keeps the record,
// its overrides, reading and writing in step.
#define VELLUMO_MEASURE_STYLE_FIELDS(X)            \
  X(MeasureFormat, format, MeasureFormat::Auto)    \
  X(double, decimals, 2)                           \
  X(std::string, unit, "")                         \
  X(LabelMode, segLabel, LabelMode::Value)         \
  X(LabelMode, sideLabel, LabelMode::Hidden)       \
  X(SideStyle, sideStyle, SideStyle::Beside)       \
  X(double, dimOffset, 0.6)                        \
  X(LabelMode, angleLabel, LabelMode::Value)       \
  X(LabelMode, cornerLabel, LabelMode::Hidden)     \
  X(int, angleArcs, 1)                             \
  X(double, arcSize, 0.5)                          \
  X(RightMark, rightMark, RightMark::Auto)         \
  X(CircleLine, circleLine, CircleLine::None)      \
  X(CircleValue, circleValue, CircleValue::Hidden) \
  X(bool, centerMark, true)                        \
  X(LabelMode, areaLabel, LabelMode::Hidden)       \
  X(int, ticks, 0)                                 \
  X(int, arrows, 0)                                \
  X(bool, pointLabel, true)                        \
  X(bool, imageRatio, true)                        \
  X(AngleForm, angleForm, AngleForm::Degree)       \
  X(double, fontSize, 0.36)                        \
  X(bool, italic, true)                            \
  X(bool, autoTicks, false)

struct MeasureStyle {
#define VELLUMO_X(type, name, def) type name = def;
  VELLUMO_MEASURE_STYLE_FIELDS(VELLUMO_X)
#undef VELLUMO_X
};

// Per-object overrides: only the keys that are set.
struct MeasureProps {
#define VELLUMO_X(type, name, def) std::optional<type> name;
  VELLUMO_MEASURE_STYLE_FIELDS(VELLUMO_X)
#undef VELLUMO_X
  bool empty() const;
};

// The defaults overlaid with the set keys of `props`.
MeasureStyle overlay(const MeasureStyle& base, const MeasureProps& props);
// What `measureText` reads of a style.
MeasureTextStyle textStyleOf(const MeasureStyle& style);

// Reading keeps each valid key and drops the rest (wrong type, unknown
// name, out of range); numbers are clamped to their documented ranges.
MeasureProps readMeasureProps(const Json& value);
Json writeMeasureProps(const MeasureProps& props);
Json writeMeasureStyle(const MeasureStyle& style);

const char* labelModeName(LabelMode m);
std::optional<LabelMode> labelModeFromName(const std::string& s);

}  // namespace vellumo
