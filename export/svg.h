#pragma once
// Writes a Scene as an SVG document.
#include <string>

#include "export/theme.h"
#include "graph/scene.h"

namespace vellumo {

std::string writeSvg(const Scene& scene, const FigureTheme& theme, const std::string& extra = "");

// Shared with the other writers.
std::string svgEscape(const std::string& text);
std::string svgCoord(double v);   // rounded to 2 decimals (halves upwards), shortest form
std::string svgNumber(double v);  // shortest round-trip form

}  // namespace vellumo
