#pragma once
// Evaluated values of the calculator's language, the calculation settings and
// the engine's error types.
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/complex.h"

namespace vellumo {

// ---------------------------------------------------------------- errors

// The math engine's error: a message for the user and, for parse errors, the
// position (UTF-16 code units into the line; the text length means its end).
class MathError : public std::runtime_error {
 public:
  explicit MathError(std::string message, std::optional<int> pos = std::nullopt)
      : std::runtime_error(message), message(std::move(message)), pos(pos) {}

  const char* name() const { return "MathError"; }

  std::string message;
  std::optional<int> pos;
  // Filled in by the worksheet: the names a line uses that no line defines (sorted).
  std::vector<std::string> undefinedNames;
};

// A calculation waits for a symbolic answer: shown as pending, never as an error.
class PendingError : public std::runtime_error {
 public:
  PendingError() : std::runtime_error("pending") {}
  const char* name() const { return "PendingError"; }
};

// ---------------------------------------------------------------- settings

enum class AngleUnit { Rad, Deg };

struct Settings {
  AngleUnit angle = AngleUnit::Rad;
  bool complex = false;  // false: real mode

  bool deg() const { return angle == AngleUnit::Deg; }
};

// ---------------------------------------------------------------- shapes and fits

struct Pt {
  double x = 0;
  double y = 0;
  friend bool operator==(const Pt& a, const Pt& b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(const Pt& a, const Pt& b) { return !(a == b); }
};

enum class ShapeType { Segment, Line, Ray, Circle, Polygon, Path };

// "segment", "line", "ray", "circle", "polygon", "path".
const char* shapeTypeName(ShapeType type);

struct Shape {
  ShapeType type = ShapeType::Segment;
  Pt a, b;                   // segment, line (two points on it), ray (start, a point it passes)
  Pt c;                      // circle centre
  double r = 0;              // circle radius (> 0)
  std::vector<Pt> pts;       // polygon vertices (closed implicitly); path samples
  std::vector<Pt> controls;  // path: the given Bézier points
  bool closed = false;       // path

  static Shape segment(Pt a, Pt b);
  static Shape line(Pt a, Pt b);
  static Shape ray(Pt a, Pt b);
  static Shape circle(Pt c, double r);
  static Shape polygon(std::vector<Pt> pts);
  static Shape path(std::vector<Pt> pts, std::vector<Pt> controls, bool closed);

  bool isLineLike() const { return type == ShapeType::Segment || type == ShapeType::Line || type == ShapeType::Ray; }
  // Identical structure: same type and every field and coordinate equal.
  friend bool operator==(const Shape& x, const Shape& y);
  friend bool operator!=(const Shape& x, const Shape& y) { return !(x == y); }
};

enum class FitModel { Linear, Poly, Exp, Log, Power };

// "linear", "poly", "exp", "log", "power".
const char* fitModelName(FitModel model);

struct Fit {
  FitModel model = FitModel::Linear;
  std::vector<double> coefs;  // linear [m, b]; poly ascending [c0, c1, …]; exp/log/power [a, b]
  double r2 = 0;
  friend bool operator==(const Fit& x, const Fit& y) {
    return x.model == y.model && x.coefs == y.coefs && x.r2 == y.r2;
  }
  friend bool operator!=(const Fit& x, const Fit& y) { return !(x == y); }
};

// ---------------------------------------------------------------- values

enum class ValueKind { Num, Bool, List, Matrix, Point, Shape, Fit, Points };

// "num", "bool", "list", "matrix", "point", "shape", "fit", "points".
const char* kindName(ValueKind kind);

// An evaluated value. Only the fields of its kind are meaningful. Immutable by
// convention: build new values with the factories instead of changing one.
struct Value {
  ValueKind kind = ValueKind::Num;

  Complex z;                   // num
  std::optional<int> base;     // num: display base (2, 8, 16, or 2–36 from base())
  bool b = false;              // bool
  std::vector<Complex> items;  // list (flat)
  int rows = 0, cols = 0;      // matrix
  std::vector<Complex> data;   // matrix, row-major, rows × cols entries
  double x = 0, y = 0;         // point (real coordinates)
  vellumo::Shape shape;        // shape
  vellumo::Fit fit;            // fit
  std::vector<Pt> pts;         // points

  static Value number(Complex z, std::optional<int> base = std::nullopt);
  static Value real(double x) { return number(Complex(x, 0)); }
  static Value boolean(bool b);
  static Value list(std::vector<Complex> items);
  static Value matrix(int rows, int cols, std::vector<Complex> data);
  static Value point(double x, double y);
  static Value shapeOf(vellumo::Shape s);
  static Value fitOf(vellumo::Fit f);
  static Value points(std::vector<Pt> pts);

  bool isNum() const { return kind == ValueKind::Num; }
  bool isList() const { return kind == ValueKind::List; }
  bool isMatrix() const { return kind == ValueKind::Matrix; }
  // A number whose imaginary part is exactly 0.
  bool isRealNumber() const { return kind == ValueKind::Num && z.im == 0; }
  const Complex& at(int r, int c) const { return data[static_cast<size_t>(r) * cols + c]; }
};

// The word for a value in messages: "a number", "true/false", "a list",
// "a matrix", "a point", "a circle" (etc. by shape type), "a fitted model",
// "a set of points".
std::string typeWord(const Value& v);

// ---------------------------------------------------------------- exact-angle trigonometry
// Shared by the scalar table and the plot evaluators. Real arguments that lie on
// a quarter turn (π/2 with tolerance in rad mode, exactly 90 in deg mode) give
// exact table values: sin π = 0, cos 90° = 0, tan 90° = +∞.

Complex toRadians(const Complex& z, const Settings& s);    // ×π/180 in deg mode
Complex fromRadians(const Complex& z, const Settings& s);  // ÷(π/180) in deg mode
Complex angleSin(const Complex& z, const Settings& s);
Complex angleCos(const Complex& z, const Settings& s);
Complex angleTan(const Complex& z, const Settings& s);
Complex angleSec(const Complex& z, const Settings& s);
Complex angleCsc(const Complex& z, const Settings& s);
Complex angleCot(const Complex& z, const Settings& s);
// degrees(x): x in deg mode, x·π/180 in rad mode.
Complex degreesToAngle(const Complex& z, const Settings& s);

}  // namespace vellumo
