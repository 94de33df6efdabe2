/*
 * Wraps one Worksheet for the JavaScript interface so that every call takes and returns plain
 * strings. Calls that change the worksheet run their work in a lambda passed to guardJson. Most
 * return the changed line ids as a JSON array built by idArray and ids; setValue and movePoint
 * return an object with a "changed" array instead. Read-only calls build their JSON directly and
 * return the literal null when the worksheet has nothing for an id. All state is the owned
 * Worksheet, which worksheet() also exposes.
 */
#pragma once
// The worksheet as the interface drives it: plain strings and JSON across the
// boundary, so no C++ object or exception ever reaches JavaScript.
#include <memory>
#include <string>
#include <vector>

#include "engine/error_json.h"
#include "engine/format.h"
#include "engine/json.h"
#include "engine/worksheet.h"
#include "engine/worksheet_json.h"

namespace vellumo {

class WorksheetHandle {
 public:
  WorksheetHandle(const std::string& angle, bool complex) : ws_(settingsOf(angle, complex)) {}

  // Any angle string other than exactly "deg" selects radians, so "DEG" or an empty string give
  // Rad.
  static Settings settingsOf(const std::string& angle, bool complex) {
    Settings s;
    s.angle = angle == "deg" ? AngleUnit::Deg : AngleUnit::Rad;
    s.complex = complex;
    return s;
  }

  std::string set(const std::string& id, const std::string& source) {
    return guardJson([&] { return ids(ws_.set(id, source)); });
  }
  std::string remove(const std::string& id) {
    return guardJson([&] { return ids(ws_.remove(id)); });
  }
  // idsJson: a JSON array of line ids.
  std::string setOrder(const std::string& idsJson) {
    return guardJson([&] {
      std::vector<std::string> order;
      // If idsJson does not parse, the worksheet is handed an empty order. Items that are not
      // strings are skipped silently.
      if (auto j = parseJson(idsJson))
        for (const auto& v : j->items())
          if (v.isString()) order.push_back(v.asString());
      return ids(ws_.setOrder(order));
    });
  }
  std::string refresh() {
    return guardJson([&] { return ids(ws_.refresh()); });
  }
  std::string updateSettings(const std::string& angle, bool complex) {
    return guardJson([&] { return ids(ws_.updateSettings(settingsOf(angle, complex))); });
  }
  // {"changed": [...]} or {"error": message}
  std::string setValue(const std::string& name, double x) {
    return guardJson([&] { return Json::object().set("changed", idArray(ws_.setValue(name, x))).dump(); });
  }
  // format: "exact" or "decimal" (how the new coordinates are written).
  std::string movePoint(const std::string& name, double x, double y, const std::string& format) {
    // Any format other than "decimal" means Exact. The choice is made before the guarded call and
    // captured by value in the formatter that movePoint uses for the new coordinates.
    NumberFormat fmt = format == "decimal" ? NumberFormat::Decimal : NumberFormat::Exact;
    return guardJson([&] {
      auto changed = ws_.movePoint(name, x, y, [fmt](double v) { return formatCoordinate(v, fmt); });
      return Json::object().set("changed", idArray(changed)).dump();
    });
  }
  std::string result(const std::string& id) const {
    const LineResult* r = ws_.result(id);
    // This call is not guarded: an unknown id, or a line with no result, yields the JSON literal
    // null rather than an error.
    return r ? resultJson(id, *r).dump() : "null";
  }
  std::string results() const {
    Json a = Json::array();
    // Results follow the worksheet's line order from ids(). Lines without a result are left out
    // rather than written as null.
    for (const auto& id : ws_.ids())
      if (const LineResult* r = ws_.result(id)) a.push(resultJson(id, *r));
    return a.dump();
  }
  std::string definitions() const {
    Json a = Json::array();
    for (const auto& d : ws_.definitions()) {
      Json o = Json::object();
      o.set("id", d.id).set("name", d.name).set("mutable", d.isMutable).set("source", d.source);
      // The params key appears only for definitions that carry a parameter list.
      if (d.params) o.set("params", idArray(*d.params));
      a.push(o);
    }
    return a.dump();
  }
  std::string graphables() {
    return guardJson([&] {
      Json a = Json::array();
      // graphableJson writes no id, so it is added here from g.id.
      for (const auto& g : ws_.graphables()) a.push(graphableJson(g).set("id", g.id));
      return a.dump();
    });
  }
  std::string graphIssue(const std::string& id) {
    auto issue = ws_.graphIssue(id);
    return issue ? Json(*issue).dump() : "null";
  }

  Worksheet& worksheet() { return ws_; }

 private:
  // Keeps the input order and any duplicates.
  static Json idArray(const std::vector<std::string>& v) {
    Json a = Json::array();
    for (const auto& s : v) a.push(s);
    return a;
  }
  static std::string ids(const std::vector<std::string>& v) { return idArray(v).dump(); }
  Worksheet ws_;
};

}  // namespace vellumo
