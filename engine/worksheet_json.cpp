/*
 * Turns worksheet state into Json for callers and splits raw text into lines. resultJson writes a
 * LineResult's id and status, plus only the fields that status uses. graphableJson does the same
 * for a Graphable, keyed on its kind. mayTouchGraph reads a line's entry and result to decide
 * whether changing that line could change the graph. touchingGraphJson filters a JSON array of ids
 * through it. None of these functions modify the worksheet.
 */
#include "engine/worksheet_json.h"

namespace vellumo {

// For example, "a\r\nb\n" gives {"a","b"}, "a\n\nb" gives {"a","","b"}, and an empty text gives no
// lines. At most one \r is removed from the end of each line, and a final piece without a newline
// is kept only if it is non-empty.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) {
    if (cur.back() == '\r') cur.pop_back();
    lines.push_back(cur);
  }
  return lines;
}

namespace {

// Builds a JSON array of strings in the given order, keeping duplicates.
Json names(const std::vector<std::string>& v) {
  Json a = Json::array();
  for (const auto& s : v) a.push(s);
  return a;
}

}  // namespace

// Optional fields (pos, exact, formula, op, special) are written only when present. The flags
// numeric, periodic and constant are written only when true, so a reader must treat a missing flag
// as false.
Json resultJson(const std::string& id, const LineResult& r) {
  Json j = Json::object();
  j.set("id", id);
  j.set("status", lineStatusName(r.status));
  switch (r.status) {
    case LineStatus::Error:
      j.set("message", r.message);
      if (r.pos) j.set("pos", *r.pos);
      if (!r.undefinedNames.empty()) j.set("undefinedNames", names(r.undefinedNames));
      break;
    case LineStatus::Value:
      j.set("text", r.text);
      if (r.exact) j.set("exact", *r.exact);
      if (r.numeric) j.set("numeric", true);
      break;
    case LineStatus::Function:
      j.set("name", r.name);
      j.set("params", names(r.params));
      if (r.formula) j.set("formula", *r.formula);
      break;
    case LineStatus::Symbolic:
      j.set("text", r.text);
      if (r.op) j.set("op", *r.op);
      if (r.constant) j.set("constant", true);
      break;
    case LineStatus::Relation:
      j.set("holds", r.holds);
      break;
    case LineStatus::Equation:
      j.set("unknowns", names(r.unknowns));
      j.set("graphable", r.graphable);
      if (!r.undefinedNames.empty()) j.set("undefinedNames", names(r.undefinedNames));
      break;
    case LineStatus::Curve:
      j.set("curve", r.curve);
      break;
    case LineStatus::Solved:
      j.set("text", r.text);
      if (r.special) j.set("special", *r.special);
      if (r.periodic) j.set("periodic", true);
      if (r.numeric) j.set("numeric", true);
      break;
    case LineStatus::Empty:
    case LineStatus::Pending:
      break;
  }
  return j;
}

Json graphableJson(const Graphable& g) {
  Json j = Json::object();
  j.set("kind", graphableKindName(g.kind));
  if (!g.label.empty()) j.set("label", g.label);
  switch (g.kind) {
    case GraphableKind::Curve:
      // dir is a single character, written as a one-letter string.
      j.set("dir", std::string(1, g.dir));
      j.set("op", g.op);
      // Only whether mask and edges are set goes into the JSON, not their contents.
      j.set("masked", static_cast<bool>(g.mask));
      j.set("edges", static_cast<bool>(g.edges));
      break;
    case GraphableKind::Implicit:
      j.set("op", g.op);
      j.set("masked", static_cast<bool>(g.mask));
      break;
    case GraphableKind::Parametric:
    case GraphableKind::Polar:
      j.set("tmin", g.tmin);
      j.set("tmax", g.tmax);
      if (g.kind == GraphableKind::Polar) j.set("unit", g.unit);
      j.set("masked", static_cast<bool>(g.mask));
      break;
    case GraphableKind::Point:
      j.set("x", g.x);
      j.set("y", g.y);
      j.set("drag", g.drag);
      break;
    case GraphableKind::Shape:
      j.set("shape", shapeTypeName(g.shape.type));
      break;
    case GraphableKind::Scatter:
      // Only counts are written for scatter points and field seeds, not the points themselves.
      j.set("points", g.pts.size());
      break;
    case GraphableKind::Cobweb:
      j.set("x0", g.x0);
      j.set("steps", g.steps);
      break;
    case GraphableKind::Field:
      j.set("field", g.isSlopeField() ? "slope" : "vector");
      j.set("seeds", g.seeds.size());
      break;
    case GraphableKind::Angle:
      j.set("right", g.right);
      break;
    case GraphableKind::Complex:
    case GraphableKind::Surface:
      break;
  }
  return j;
}

bool mayTouchGraph(const Worksheet& ws, const std::string& id) {
  const Worksheet::Entry* e = ws.entry(id);
  const LineResult* r = ws.result(id);
  // A known id that has no result yet is also counted as touching.
  if (!e || !r) return true;
  // A line without a statement, or one that failed or waits, draws nothing.
  if (!e->stmt || r->status == LineStatus::Error || r->status == LineStatus::Pending || r->status == LineStatus::Empty)
    return false;
  const Statement& s = *e->stmt;
  // Every definition counts, whatever its result.
  if (s.kind == StatementKind::Define) return true;
  // Any other non-Value status (Function, Symbolic, Relation, Equation, Curve, Solved) counts as
  // touching. So does a Value result that has no stored value.
  if (r->status != LineStatus::Value || !r->value) return true;
  // Plain values draw nothing, except the calls that draw beside their value.
  switch (r->value->kind) {
    case ValueKind::Num:
    case ValueKind::Bool:
    case ValueKind::List:
    case ValueKind::Matrix:
      break;
    default:
      return true;
  }
  // A Value line whose statement is not an Expr has no expr here and counts as touching. For
  // example, cobweb(f, 0.5, 10) touches even though it evaluates to a plain value, while 2+3 does
  // not.
  const NodePtr& expr = s.kind == StatementKind::Expr ? s.expr : nullptr;
  return !expr || (expr->type == NodeType::Call && (expr->name == "cobweb" || expr->name == "angle"));
}

std::string touchingGraphJson(const Worksheet& ws, const std::string& idsJson) {
  Json out = Json::array();
  // The output keeps the input order and any duplicate ids.
  if (auto j = parseJson(idsJson); j && j->isArray())
    for (const auto& v : j->items())
      if (v.isString() && mayTouchGraph(ws, v.asString())) out.push(v.asString());
  return out.dump();
}

}  // namespace vellumo
