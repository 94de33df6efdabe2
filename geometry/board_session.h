#pragma once
// The geometry board as the interface asks it: whole-board answers (evaluate,
// export, read a stroke) and the session under the pointer, JSON in and JSON
// out. A request that cannot be read throws std::invalid_argument.
#include <set>
#include <string>

#include "engine/json.h"
#include "geometry/board.h"
#include "geometry/interaction.h"
#include "geometry/labels.h"

namespace vellumo {

// A board document or a bare list of objects; anything unreadable is the empty board.
GeometryBoard geometryBoardFromText(const std::string& text);

// {shapes, labels, graph} of a board: what the board draws and what it sends to the graph.
Json geometryEvaluation(const GeometryBoard& board);
std::string geometryEvaluateJson(const std::string& boardText);

// options: {only: [ids], margin, exam, palette: [8 colours]}; gives {svg, width,
// height}, {error} when the figure cannot be written, or null when there is
// nothing to export.
std::string geometryExportSvgJson(const std::string& boardText, const std::string& optionsText);

// A stroke (list of points in pixels) to {kind, …}, or null when no shape is
// recognised in it; throws when the stroke is not a list of points.
std::string geometryRecogniseStrokeJson(const std::string& pointsText);

// The board under the pointer: one evaluation per change of the board, then
// snapping, picking and drawing against it for every pointer move. Queries
// are JSON; a query that cannot be read throws std::invalid_argument.
class BoardSession {
 public:
  // The board's stored form, read by the strict reader.
  std::string load(const std::string& boardText);

  // {moves: [{id, x, y}]}: new positions of free points, texts and images
  // (a drag), without reading the whole board again.
  std::string moveFree(const std::string& queryText);

  // → {shapes}: the evaluated shapes in object order.
  std::string shapes();

  // {view, highlighted, anchors, exam, palette} → {svg}
  std::string markup(const std::string& queryText);

  // {view, x, y, grid, points, guides, coarse, ignore, anchors} → {kind, x, y, id, gx, gy}
  std::string snap(const std::string& queryText);

  // {view, x, y, coarse, what: "point"|"any"|"line"|"curve", ignore, anchors} → {id} (empty: nothing)
  std::string pick(const std::string& queryText);

  // {x0, y0, x1, y1, anchors} in board units → {ids}
  std::string boxSelect(const std::string& queryText);

  // {ids (empty: all), labels} → {box: {x0, y0, x1, y1} or null}
  std::string bounds(const std::string& queryText);

  // {id} → {sides, corners, radius}: the values the properties panel shows.
  std::string rows(const std::string& queryText);

  // → {lines}: the construction as worksheet lines.
  std::string graphLines();

 private:
  void evaluate();

  static Json query(const std::string& text);

  static std::set<std::string> idSet(const Json& q, const char* key);

  static GeoScreen screenOf(const Json& q);

  static GeoVec pointerOf(const Json& q) { return {q.numberAt("x").value_or(0), q.numberAt("y").value_or(0)}; }

  GeometryBoard board_;
  GeoShapes shapes_;
  LabelLayer layer_;
  GeoSnapCandidates candidates_;
};

}  // namespace vellumo
