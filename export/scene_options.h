#pragma once
// Scene options and figure themes read from JSON, as the interface sends them.
#include <string>

#include "engine/json.h"
#include "export/theme.h"
#include "graph/scene.h"

namespace vellumo {

// {"style","examTicks","curveLabels","axes","grid","piTicks","pointLabels","sampleStep",
//  "series": {id: slot}, "looks": {id: {color, slot, dash, width, fill}}, "guideText": {key: text|null}}
// Unknown or malformed fields keep their defaults.
SceneOptions sceneOptionsFromJson(const Json& j);
// {"background","ink","muted","gridMinor","gridMajor","curves":[…],"fillOpacity","font","mathFont",
//  "fontSize","curveWidth","axisWidth","halo"} laid over `base`.
FigureTheme themeFromJson(const Json& j, FigureTheme base);

}  // namespace vellumo
