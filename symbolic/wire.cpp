/*
 * Turns requests for the symbolic worker into JSON text and turns its replies back into
 * SymbolicAnswer and WorkerMessage values. requestMessage and requestKey both build the sources
 * array through sourceList, so sources are quoted the same way in the wire message and in the
 * cache key. Replies are parsed with nesting capped at kMaxDepth. readAnswerRecord keeps only
 * fields of the expected type, and any reply it cannot read becomes a failed answer rather than an
 * exception.
 */
#include "symbolic/wire.h"

#include <cmath>

namespace vellumo {

namespace {

constexpr const char* kUnreadable = "Symbolic engine error: the answer couldn't be read";
constexpr int kMaxDepth = 64;

std::optional<std::string> textAt(const Json& o, const std::string& key) {
  const Json* v = o.get(key);
  if (v && v->isString()) return v->asString();
  return std::nullopt;
}

// A missing or non-boolean field reads as false, so "constant":"yes" gives false.
bool flagAt(const Json& o, const std::string& key) {
  const Json* v = o.get(key);
  return v && v->isBool() && v->asBool();
}

// ["a","b"] becomes [jsonQuote(a),jsonQuote(b)] joined by commas; no sources gives "[]".
std::string sourceList(const std::vector<std::string>& sources) {
  std::string out = "[";
  for (size_t k = 0; k < sources.size(); ++k) {
    if (k) out += ',';
    out += jsonQuote(sources[k]);
  }
  return out + "]";
}

}  // namespace

std::string requestMessage(const SymbolicRequest& r) {
  return "{\"id\":" + std::to_string(r.id) + ",\"op\":" + jsonQuote(r.op) + ",\"sources\":" + sourceList(r.sources) +
         ",\"complex\":" + (r.complex ? "true" : "false") + "}";
}

// The id is left out, so two requests that differ only in id share one key.
std::string requestKey(const std::string& op, const std::vector<std::string>& sources, bool complex) {
  return "[" + jsonQuote(op) + "," + sourceList(sources) + "," + (complex ? "true" : "false") + "]";
}

SymbolicAnswer failedAnswer(std::string error) {
  SymbolicAnswer a;
  a.ok = false;
  a.error = std::move(error);
  return a;
}

SymbolicAnswer readAnswerRecord(const Json& record) {
  const Json* ok = record.get("ok");
  if (!ok || !ok->isBool()) return failedAnswer(kUnreadable);
  SymbolicAnswer a;
  a.ok = ok->asBool();
  if (!a.ok) {
    // A failed answer reads only its reason; any other fields in the record are ignored.
    a.error = textAt(record, "error").value_or("Symbolic engine error: the answer gave no reason");
    return a;
  }
  a.expr = textAt(record, "expr");
  a.approx = textAt(record, "approx");
  a.display = textAt(record, "display");
  a.constant = flagAt(record, "constant");
  a.numeric = flagAt(record, "numeric");
  a.periodic = flagAt(record, "periodic");
  auto special = textAt(record, "special");
  // Any other value of special is dropped, not kept as text.
  if (special && (*special == "all" || *special == "none")) a.special = special;
  // Steps are kept as re-serialised JSON text, not as a parsed tree.
  if (const Json* steps = record.get("steps"); steps && steps->isObject()) a.steps = steps->dump();
  a.var = textAt(record, "var");
  // Bounds are set only for an array of exactly two strings.
  if (const Json* b = record.get("bounds");
      b && b->isArray() && b->items().size() == 2 && b->items()[0].isString() && b->items()[1].isString())
    a.bounds = {b->items()[0].asString(), b->items()[1].asString()};
  return a;
}

SymbolicAnswer readAnswerText(std::string_view text) {
  auto doc = parseJson(text, nullptr, kMaxDepth);
  return doc && doc->isObject() ? readAnswerRecord(*doc) : failedAnswer(kUnreadable);
}

std::optional<WorkerMessage> readWorkerMessage(std::string_view text) {
  auto doc = parseJson(text, nullptr, kMaxDepth);
  if (!doc || !doc->isObject()) return std::nullopt;
  auto type = textAt(*doc, "type");
  if (!type) return std::nullopt;
  WorkerMessage m;
  if (*type == "ready") {
    m.kind = WorkerMessage::Kind::Ready;
    return m;
  }
  if (*type != "answer") return std::nullopt;
  m.kind = WorkerMessage::Kind::Answer;
  if (const Json* id = doc->get("id"); id && id->isNumber()) {
    // Only whole ids in the exact range of a double can name a request.
    double v = id->asNumber();
    // For example, 12.0 gives 12, while 12.5 or 1e17 leaves id absent.
    if (std::trunc(v) == v && std::fabs(v) <= 9007199254740991.0) m.id = static_cast<std::int64_t>(v);
  }
  const Json* answer = doc->get("answer");
  // A missing answer object still yields an Answer message, carrying a failed answer.
  m.answer = answer && answer->isObject() ? readAnswerRecord(*answer) : failedAnswer(kUnreadable);
  return m;
}

}  // namespace vellumo
