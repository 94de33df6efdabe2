#pragma once
// Geometry figures as an ordered list of vector elements (on screen and in
// exports), their bounding box, and the standalone SVG export in centimetres.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "geometry/construction.h"
#include "geometry/labels.h"

namespace vellumo {

struct GeoPaintTheme {
  std::string ink;
  std::string line;
  std::string fill;
  std::string paper;
  double width = 1.8;
  std::string font;
};
const GeoPaintTheme& geoNormalTheme();
const GeoPaintTheme& geoExamTheme();

// Drawing order of the elements.
enum class GeoLayer { Images, Fills, Strokes, Marks, Dots, Points, Labels, Texts };

enum class GeoElementType { Polyline, Circle, Ellipse, Image, Text };

struct GeoElement {
  GeoElementType type = GeoElementType::Polyline;
  GeoLayer layer = GeoLayer::Strokes;
  // What the element draws, for on-screen styling when no theme is given:
  // "segment", "line", "built-line", "circle", "ellipse", "polygon", "path",
  // "closed-path", "point-free", "point-built", "mark", "mark-fill", "dot",
  // "label", "text", "image".
  std::string role;
  std::string objectId;  // the object drawn (label owner for labels)
  bool highlighted = false;

  std::vector<GeoVec> pts;  // screen pixels, rounded to 2 decimals
  bool closed = false;
  GeoVec c;                                  // circle and ellipse centre
  double r = 0, rx = 0, ry = 0, rotate = 0;  // rotate: degrees, screen orientation
  double x = 0, y = 0, w = 0, h = 0;         // image box; text position (x, y)
  std::string href;
  double opacity = 1;

  // Paint; empty means "not set" (styled by the screen when there is no theme).
  std::string stroke;
  std::string fill;
  double strokeWidth = 0;
  double fillOpacity = 1;
  bool roundCaps = false;
  bool roundJoins = false;

  std::vector<TextRun> runs;
  double fontSize = 0;
  std::string fontFamily;
  std::string labelKey;  // interactive labels: the key a drag changes
};

struct GeoRenderInputs {
  const GeoObjects* objects = nullptr;
  const GeoShapes* shapes = nullptr;
  const LabelLayer* layer = nullptr;
  std::function<GeoVec(GeoVec)> toScreen;
  double scale = 50;  // pixels per board unit
  double far = 100;   // how far lines and rays run past their points, board units
  std::set<std::string> highlighted;
  const GeoPaintTheme* theme = nullptr;
  bool interactiveLabels = false;
  std::set<std::string> shownAnchors;
  // An object's own colour, or nothing for the default.
  std::function<std::optional<std::string>(const GeoObject&)> colourOf;
};

std::vector<GeoElement> renderGeometry(const GeoRenderInputs& in);

struct GeoBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
std::optional<GeoBox> geometryBoundingBox(const GeoObjects& objects, const GeoShapes& shapes, const LabelLayer& layer);

struct GeoExportOptions {
  std::vector<std::string> only;  // empty: everything
  double margin = 0.5;
  bool exam = false;
  // Palette colours c1…c8 (c9 wraps to c1); empty uses the light screen palette.
  std::vector<std::string> palette;
};

struct GeoSvg {
  std::string svg;
  int width = 0;
  int height = 0;
  // Set when the figure cannot be exported (coordinates that are not finite,
  // or a page of absurd size); svg is empty then.
  std::string error;
};

// Nothing when there is nothing to export; a result with error set when the
// figure cannot be exported.
std::optional<GeoSvg> exportGeometrySvg(const GeoObjects& objects, const GeoShapes& shapes, const LabelLayer& layer,
                                        const GeoExportOptions& options);

// SVG markup of rendered elements (no document wrapper).
std::string geoElementsSvg(const std::vector<GeoElement>& elements);

// Text for an XML attribute or element: markup characters escaped, the control characters
// XML 1.0 forbids dropped.
std::string escapeXml(const std::string& s);

}  // namespace vellumo
