#pragma once
// Colours, widths and fonts for painting a figure, and the dash patterns of curves.
#include <optional>
#include <string>
#include <vector>

#include "graph/scene.h"

namespace vellumo {

struct FigureTheme {
  std::optional<std::string> background;  // none: transparent, no background rectangle
  std::string ink;
  std::string muted;
  std::string gridMinor;
  std::string gridMajor;
  std::vector<std::string> curves;
  double fillOpacity = 0.16;
  std::string font;
  std::string mathFont;
  double fontSize = 13;
  double curveWidth = 2.5;
  double axisWidth = 1.25;
  std::optional<std::string> halo;

  const std::string& seriesColour(int s) const;
};

FigureTheme examTheme();
// The screen theme with the interface's light or dark colours resolved to sRGB;
// `paper` also sets the background (exports), otherwise it stays transparent.
FigureTheme screenTheme(bool dark, bool paper = false);

// One of the interface's colour variables ("--color-ink", "--color-curve-3", ...) resolved.
std::string styleColour(const std::string& variable, bool dark);

// "oklch(55% .19 27)" or "oklch(23% .012 265/.06)" as "#rrggbb" or "rgba(r, g, b, a)".
std::optional<std::string> oklchToCss(const std::string& text);

inline const char* kBodyFont =
    "\"IBM Plex Sans\", \"Apple SD Gothic Neo\", \"Noto Sans KR\", ui-sans-serif, system-ui, sans-serif";

std::vector<double> dashPattern(const SceneCurve& curve, bool exam, double width);

}  // namespace vellumo
