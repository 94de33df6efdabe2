// The geometry core's surface for the interface (WebAssembly only). Every
// call takes and gives JSON text so records cross as they are stored, and
// answers a result or {"error": message} (engine/error_json.h).
#include <emscripten/bind.h>

#include <exception>
#include <string>

#include "engine/error_json.h"
#include "geometry/board.h"
#include "geometry/board_session.h"
#include "geometry/operations.h"

namespace {

// Whole-board answers (geometry/board_session.h), through the one contract.
std::string geometryEvaluate(const std::string& boardText) {
  return vellumo::guardJson([&] { return vellumo::geometryEvaluateJson(boardText); });
}

std::string geometryExportSvg(const std::string& boardText, const std::string& optionsText) {
  return vellumo::guardJson([&] { return vellumo::geometryExportSvgJson(boardText, optionsText); });
}

std::string geometryRecogniseStroke(const std::string& pointsText) {
  return vellumo::guardJson([&] { return vellumo::geometryRecogniseStrokeJson(pointsText); });
}

// The stored form of a board after validation (what loading would keep). A
// stored board that cannot be read at all loads as the default board, as
// every unreadable stored record yields its defaults: a deliberate answer, not
// an error to show.
std::string geometryNormaliseBoard(const std::string& boardText) {
  try {
    return vellumo::writeGeometryBoard(vellumo::readGeometryBoard(boardText));
  } catch (const std::exception&) {
    return vellumo::writeGeometryBoard(vellumo::GeometryBoard{});
  }
}

// Requests of the construction (geometry/operations.h), answered through the one contract.
std::string geometrySetTypedValue(const std::string& requestText) {
  return vellumo::guardJson([&] { return vellumo::geometryTypedValueJson(requestText); });
}

std::string geometryOperation(const std::string& requestText) {
  return vellumo::guardJson([&] { return vellumo::geometryOperationJson(requestText); });
}

std::string geometryReadNumber(const std::string& text) {
  return vellumo::guardJson([&] { return vellumo::geometryReadNumberJson(text); });
}

// The board under the pointer (vellumo::BoardSession), each query through the one contract.
class GeometrySession {
 public:
  std::string load(const std::string& text) {
    return vellumo::guardJson([&] { return s_.load(text); });
  }
  std::string moveFree(const std::string& q) {
    return vellumo::guardJson([&] { return s_.moveFree(q); });
  }
  std::string shapes() {
    return vellumo::guardJson([&] { return s_.shapes(); });
  }
  std::string markup(const std::string& q) {
    return vellumo::guardJson([&] { return s_.markup(q); });
  }
  std::string snap(const std::string& q) {
    return vellumo::guardJson([&] { return s_.snap(q); });
  }
  std::string pick(const std::string& q) {
    return vellumo::guardJson([&] { return s_.pick(q); });
  }
  std::string boxSelect(const std::string& q) {
    return vellumo::guardJson([&] { return s_.boxSelect(q); });
  }
  std::string bounds(const std::string& q) {
    return vellumo::guardJson([&] { return s_.bounds(q); });
  }
  std::string rows(const std::string& q) {
    return vellumo::guardJson([&] { return s_.rows(q); });
  }
  std::string graphLines() {
    return vellumo::guardJson([&] { return s_.graphLines(); });
  }

 private:
  vellumo::BoardSession s_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(vellumo_geometry) {
  emscripten::class_<GeometrySession>("GeometrySession")
      .constructor<>()
      .function("load", &GeometrySession::load)
      .function("moveFree", &GeometrySession::moveFree)
      .function("shapes", &GeometrySession::shapes)
      .function("markup", &GeometrySession::markup)
      .function("snap", &GeometrySession::snap)
      .function("pick", &GeometrySession::pick)
      .function("boxSelect", &GeometrySession::boxSelect)
      .function("bounds", &GeometrySession::bounds)
      .function("rows", &GeometrySession::rows)
      .function("graphLines", &GeometrySession::graphLines);
  emscripten::function("geometryEvaluate", &geometryEvaluate);
  emscripten::function("geometryNormaliseBoard", &geometryNormaliseBoard);
  emscripten::function("geometryExportSvg", &geometryExportSvg);
  emscripten::function("geometryRecogniseStroke", &geometryRecogniseStroke);
  emscripten::function("geometrySetTypedValue", &geometrySetTypedValue);
  emscripten::function("geometryOperation", &geometryOperation);
  emscripten::function("geometryReadNumber", &geometryReadNumber);
}
