#pragma once
// What a worksheet line draws: plain data plus compiled numeric functions that
// the graph samples. Functions return NaN or ±∞ for "undefined" and never throw.
#include <functional>
#include <string>
#include <vector>

#include "engine/complex.h"
#include "engine/interval.h"
#include "engine/value.h"

namespace vellumo {

enum class GraphableKind {
  Curve,
  Implicit,
  Parametric,
  Polar,
  Point,
  Shape,
  Scatter,
  Cobweb,
  Field,
  Complex,
  Surface,
  Angle
};

// "curve", "implicit", "parametric", "polar", "point", "shape", "scatter",
// "cobweb", "field", "complex", "surface", "angle".
const char* graphableKindName(GraphableKind kind);

// A marked end point of a piecewise curve at parameter t with value v.
struct EdgeDot {
  double t = 0;
  double v = 0;
  bool open = false;
};

struct Breakpoints {
  std::vector<double> cuts;
  std::vector<EdgeDot> dots;
};

using RealFn = std::function<double(double)>;
using RealFn2 = std::function<double(double, double)>;
using RestrictionMask = std::function<bool(double, double, double)>;  // (x, y, t)

struct Graphable {
  GraphableKind kind = GraphableKind::Curve;
  std::string id;
  std::string label;

  // curve: dir 'y' (y = fn(x)) or 'x' (x = fn(y)); op "=", "<", ">", "<=", ">="
  char dir = 'y';
  RealFn fn;        // curve, cobweb
  IntervalFn1 ifn;  // curve: fn over an interval, when fn has an interval form
  RowFn1 row;       // curve: fn at many points at once, when fn compiles to a flat program
  std::string op = "=";
  RestrictionMask mask;                              // empty without a restriction
  std::function<Breakpoints(double, double)> edges;  // optional, curve only

  RealFn2 fn2;       // implicit (left − right), surface
  IntervalFn2 ifn2;  // implicit: fn2 over a box, when fn2 has an interval form
  RowFn2 row2;       // implicit, surface: fn2 a row at a time, when fn2 compiles to a flat program

  RealFn fx, fy;        // parametric
  RowFn1 fxRow, fyRow;  // parametric: fx and fy at many points at once, when they compile to flat programs
  RealFn fr;            // polar
  RowFn1 frRow;         // polar: fr at many angles at once
  double tmin = 0, tmax = 0;
  double unit = 1;  // polar: π/180 in degree mode

  double x = 0, y = 0;  // point
  bool drag = false;

  vellumo::Shape shape;  // shape
  std::vector<Pt> pts;   // scatter

  double x0 = 0;  // cobweb
  int steps = 0;

  RealFn2 slope;             // field: dy/dx, or
  RealFn2 vectorP, vectorQ;  // field: (P, Q)
  std::vector<Pt> seeds;

  std::function<Complex(const Complex&)> complexFn;  // complex

  Pt a, b, c;  // angle at b
  bool right = false;

  bool isSlopeField() const { return static_cast<bool>(slope); }
};

}  // namespace vellumo
