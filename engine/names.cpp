// The process-wide table of interned names.
#include "engine/names.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vellumo {
namespace {

struct NameTable {
  std::mutex lock;
  // Keys view the strings owned by `texts`, which stay put as the table grows.
  std::unordered_map<std::string_view, int> ids;
  std::vector<std::unique_ptr<std::string>> texts;
};

NameTable& table() {
  static NameTable* t = new NameTable();  // never destroyed: nodes may outlive statics
  return *t;
}

}  // namespace

int internName(std::string_view name) {
  NameTable& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.ids.find(name);
  if (it != t.ids.end()) return it->second;
  t.texts.push_back(std::make_unique<std::string>(name));
  const int id = static_cast<int>(t.texts.size()) - 1;
  t.ids.emplace(*t.texts.back(), id);
  return id;
}

int findName(std::string_view name) {
  NameTable& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.ids.find(name);
  return it == t.ids.end() ? -1 : it->second;
}

std::size_t internedNames() {
  NameTable& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  return t.texts.size();
}

}  // namespace vellumo
