#include "symbolic/cache.h"

#include <utility>

#include "symbolic/translate.h"
#include "symbolic/wire.h"

namespace vellumo {

const char* engineStateName(EngineState state) {
  switch (state) {
    case EngineState::Idle:
      return "idle";
    case EngineState::Loading:
      return "loading";
    case EngineState::Ready:
      return "ready";
  }
  return "idle";
}

SymbolicCache::SymbolicCache(SymbolicRunner& runner) : state_(std::make_shared<State>()) { state_->runner = &runner; }

SymbolicCache::~SymbolicCache() { state_->runner = nullptr; }

std::optional<SymbolicAnswer> SymbolicCache::resolve(const std::string& op, const std::vector<NodePtr>& args,
                                                     const Settings& settings) {
  std::vector<std::string> sources;
  sources.reserve(args.size());
  try {
    for (const auto& node : args) sources.push_back(translateToSymbolic(node, settings, op));
  } catch (const MathError& e) {
    return failedAnswer(e.message);
  }
  std::string key = requestKey(op, sources, settings.complex);
  auto it = state_->cache.find(key);
  if (it != state_->cache.end()) return it->second;  // nothing while pending
  state_->cache.emplace(key, std::nullopt);
  ++state_->pending;
  std::weak_ptr<State> weak = state_;
  state_->runner->run(op, sources, settings.complex, [weak, key](const SymbolicAnswer& answer) {
    if (auto state = weak.lock()) deliver(state, key, answer);
  });
  return std::nullopt;
}

void SymbolicCache::deliver(const std::shared_ptr<State>& state, const std::string& key, const SymbolicAnswer& answer) {
  auto it = state->cache.find(key);
  // A runner that answers twice must not overwrite the first answer.
  if (it == state->cache.end() || it->second) return;
  it->second = answer;
  --state->pending;
  // Listeners may subscribe, unsubscribe or resolve while being called: walk a
  // snapshot of the ids and skip any that are gone by their turn.
  std::vector<std::uint64_t> ids;
  for (const auto& [id, fn] : state->listeners) ids.push_back(id);
  for (auto id : ids) {
    auto l = state->listeners.find(id);
    if (l == state->listeners.end()) continue;
    Listener fn = l->second;  // a copy: the listener may unsubscribe itself
    fn();
  }
}

std::function<void()> SymbolicCache::onAnswer(Listener listener) {
  std::uint64_t id = state_->nextListener++;
  state_->listeners.emplace(id, std::move(listener));
  std::weak_ptr<State> weak = state_;
  return [weak, id] {
    if (auto state = weak.lock()) state->listeners.erase(id);
  };
}

std::size_t SymbolicCache::pendingCount() const { return state_->pending; }

}  // namespace vellumo
