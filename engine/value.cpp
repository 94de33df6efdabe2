/*
 * Supplies the names used in messages for shape types, fit models and value kinds, and factories
 * that build each Value and Shape by setting the kind tag and only that kind's fields. It also
 * defines structural equality of shapes and angle-unit-aware trigonometry. The trig functions
 * first ask angleIndex whether a real argument lies on a quarter turn and, if so, read exact
 * values from the quarter tables; otherwise they convert to radians and call Complex's own
 * functions. Secant, cosecant and cotangent are built from angleSin and angleCos, so they inherit
 * those exact values.
 */
#include "engine/value.h"

#include <cmath>

namespace vellumo {

const char* shapeTypeName(ShapeType type) {
  switch (type) {
    case ShapeType::Segment:
      return "segment";
    case ShapeType::Line:
      return "line";
    case ShapeType::Ray:
      return "ray";
    case ShapeType::Circle:
      return "circle";
    case ShapeType::Polygon:
      return "polygon";
    case ShapeType::Path:
      return "path";
  }
  return "shape";
}

const char* fitModelName(FitModel model) {
  switch (model) {
    case FitModel::Linear:
      return "linear";
    case FitModel::Poly:
      return "poly";
    case FitModel::Exp:
      return "exp";
    case FitModel::Log:
      return "log";
    case FitModel::Power:
      return "power";
  }
  return "linear";
}

const char* kindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Num:
      return "num";
    case ValueKind::Bool:
      return "bool";
    case ValueKind::List:
      return "list";
    case ValueKind::Matrix:
      return "matrix";
    case ValueKind::Point:
      return "point";
    case ValueKind::Shape:
      return "shape";
    case ValueKind::Fit:
      return "fit";
    case ValueKind::Points:
      return "points";
  }
  return "num";
}

Shape Shape::segment(Pt a, Pt b) {
  Shape s;
  s.type = ShapeType::Segment;
  s.a = a;
  s.b = b;
  return s;
}

Shape Shape::line(Pt a, Pt b) {
  // Line and ray reuse segment's fields a and b and only change the tag.
  Shape s = segment(a, b);
  s.type = ShapeType::Line;
  return s;
}

Shape Shape::ray(Pt a, Pt b) {
  Shape s = segment(a, b);
  s.type = ShapeType::Ray;
  return s;
}

Shape Shape::circle(Pt c, double r) {
  Shape s;
  s.type = ShapeType::Circle;
  s.c = c;
  s.r = r;
  return s;
}

Shape Shape::polygon(std::vector<Pt> pts) {
  Shape s;
  s.type = ShapeType::Polygon;
  s.pts = std::move(pts);
  return s;
}

Shape Shape::path(std::vector<Pt> pts, std::vector<Pt> controls, bool closed) {
  Shape s;
  s.type = ShapeType::Path;
  s.pts = std::move(pts);
  s.controls = std::move(controls);
  s.closed = closed;
  return s;
}

// Compares only the fields the type uses, so values left in other fields never make two shapes
// differ.
bool operator==(const Shape& x, const Shape& y) {
  if (x.type != y.type) return false;
  switch (x.type) {
    case ShapeType::Segment:
    case ShapeType::Line:
    case ShapeType::Ray:
      return x.a == y.a && x.b == y.b;
    case ShapeType::Circle:
      // Exact comparison, with no tolerance on centre or radius.
      return x.c == y.c && x.r == y.r;
    case ShapeType::Polygon:
      return x.pts == y.pts;
    case ShapeType::Path:
      return x.pts == y.pts && x.controls == y.controls && x.closed == y.closed;
  }
  return false;
}

Value Value::number(Complex z, std::optional<int> base) {
  Value v;
  v.kind = ValueKind::Num;
  v.z = z;
  v.base = base;
  return v;
}

Value Value::boolean(bool b) {
  Value v;
  v.kind = ValueKind::Bool;
  v.b = b;
  return v;
}

Value Value::list(std::vector<Complex> items) {
  Value v;
  v.kind = ValueKind::List;
  v.items = std::move(items);
  return v;
}

Value Value::matrix(int rows, int cols, std::vector<Complex> data) {
  Value v;
  v.kind = ValueKind::Matrix;
  v.rows = rows;
  v.cols = cols;
  v.data = std::move(data);
  return v;
}

Value Value::point(double x, double y) {
  Value v;
  v.kind = ValueKind::Point;
  v.x = x;
  v.y = y;
  return v;
}

Value Value::shapeOf(vellumo::Shape s) {
  Value v;
  v.kind = ValueKind::Shape;
  v.shape = std::move(s);
  return v;
}

Value Value::fitOf(vellumo::Fit f) {
  Value v;
  v.kind = ValueKind::Fit;
  v.fit = std::move(f);
  return v;
}

Value Value::points(std::vector<Pt> pts) {
  Value v;
  v.kind = ValueKind::Points;
  v.pts = std::move(pts);
  return v;
}

std::string typeWord(const Value& v) {
  switch (v.kind) {
    case ValueKind::Num:
      return "a number";
    case ValueKind::Bool:
      return "true/false";
    case ValueKind::List:
      return "a list";
    case ValueKind::Matrix:
      return "a matrix";
    case ValueKind::Point:
      return "a point";
    case ValueKind::Shape:
      // Shapes are named by their type, so a circle gives "a circle".
      return std::string("a ") + shapeTypeName(v.shape.type);
    case ValueKind::Fit:
      return "a fitted model";
    case ValueKind::Points:
      return "a set of points";
  }
  return "a value";
}

// ---------------------------------------------------------------- exact angles

namespace {

constexpr double kDegree = kPi / 180;

// The quarter-turn index of a real argument: step π/2 with tolerance in rad
// mode, step 90 and an exact test in deg mode; complex arguments have none.
std::optional<int> angleIndex(const Complex& z, const Settings& s) {
  // A nonzero imaginary part means no table entry; the caller falls back to the general complex
  // function.
  if (z.im != 0) return std::nullopt;
  return s.deg() ? quarterTurn(z.re, 90, true) : quarterTurn(z.re);
}

}  // namespace

Complex toRadians(const Complex& z, const Settings& s) { return s.deg() ? z.mul(Complex(kDegree, 0)) : z; }

Complex fromRadians(const Complex& z, const Settings& s) { return s.deg() ? z.div(Complex(kDegree, 0)) : z; }

Complex angleSin(const Complex& z, const Settings& s) {
  // In deg mode sin(180) takes the table entry for its quarter turn instead of computing sin of π
  // in floating point, which would leave a tiny nonzero residue.
  if (auto k = angleIndex(z, s)) return Complex(kQuarterSin[*k], 0);
  return toRadians(z, s).sin();
}

Complex angleCos(const Complex& z, const Settings& s) {
  if (auto k = angleIndex(z, s)) return Complex(kQuarterCos[*k], 0);
  return toRadians(z, s).cos();
}

Complex angleTan(const Complex& z, const Settings& s) {
  // On a quarter turn the result is a division of two exact table values, not tan of a nearly
  // exact angle.
  if (auto k = angleIndex(z, s)) return Complex(kQuarterSin[*k], 0).div(Complex(kQuarterCos[*k], 0));
  return toRadians(z, s).tan();
}

// Sec, csc and cot divide through angleCos and angleSin, so on a quarter turn they too divide
// exact table values.
Complex angleSec(const Complex& z, const Settings& s) { return Complex::ONE.div(angleCos(z, s)); }

Complex angleCsc(const Complex& z, const Settings& s) { return Complex::ONE.div(angleSin(z, s)); }

Complex angleCot(const Complex& z, const Settings& s) { return angleCos(z, s).div(angleSin(z, s)); }

// Leaves a degree count in whatever unit the trig functions expect: in rad mode degrees(180) gives
// 180·π/180 = π.
Complex degreesToAngle(const Complex& z, const Settings& s) { return s.deg() ? z : z.mul(Complex(kDegree, 0)); }

}  // namespace vellumo
