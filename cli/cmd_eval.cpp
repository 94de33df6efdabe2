// vellumo eval: evaluates worksheet lines and prints one JSON object per line.
#include <cmath>
#include <iostream>

#include "cli/command.h"
#include "cli/eval_resolver.h"
#include "cli/project_io.h"
#include "engine/format.h"
#include "engine/latex.h"
#include "engine/worksheet_json.h"

namespace vellumo::cli {
namespace {

enum class OutputForm { Decimal, Exact, Latex };

// A value text's exact form, as a row shows it in the exact number format:
// a real number or each coordinate of a point by its closed form, other
// number texts with their decimals as fractions.
std::string exactOfValue(const Value& v, const std::string& text) {
  if (v.isRealNumber()) {
    if (auto f = exactForm(v.z.re)) return *f;
    return fractionsInText(text);
  }
  if (v.kind == ValueKind::Point && text.size() > 2 && text.front() == '(' && text.back() == ')') {
    size_t comma = text.find(", ");
    if (comma == std::string::npos) return text;
    std::string cx = text.substr(1, comma - 1), cy = text.substr(comma + 2, text.size() - comma - 3);
    auto fx = std::isfinite(v.x) ? exactForm(v.x) : std::nullopt;
    auto fy = std::isfinite(v.y) ? exactForm(v.y) : std::nullopt;
    if (fx || fy) return "(" + fx.value_or(cx) + ", " + fy.value_or(cy) + ")";
    return fractionsInText(text);
  }
  if (v.isNum()) return fractionsInText(text);
  return text;
}

// `a = 0.1`: a number typed as a decimal keeps its decimal in the exact form.
bool decimalLiteralDefinition(const Worksheet::Entry* e) {
  if (!e || !e->stmt || e->stmt->kind != StatementKind::Define || e->stmt->params || !e->stmt->body) return false;
  const Node* body = e->stmt->body.get();
  if (body->type == NodeType::Unary && body->arg) body = body->arg.get();
  return body->type == NodeType::Num;
}

// The text a row shows for a result: the exact display form when there is one.
std::string exactText(const LineResult& r, const Worksheet::Entry* e) {
  if (r.status != LineStatus::Value || r.numeric || decimalLiteralDefinition(e)) return r.text;
  if (r.exact) return *r.exact;
  if (r.value) return exactOfValue(*r.value, r.text);
  return r.text;
}

// Rewrites the shown fields of one line's JSON in the chosen form; the
// decimal form is the record as it is.
void applyForm(Json& j, const LineResult& r, const Worksheet::Entry* e, OutputForm form) {
  if (form == OutputForm::Decimal) return;
  bool hasText = r.status == LineStatus::Value || r.status == LineStatus::Symbolic || r.status == LineStatus::Solved;
  if (hasText) {
    std::string t = exactText(r, e);
    if (r.status == LineStatus::Symbolic && r.constant) t += " + C";
    j.set("text", form == OutputForm::Latex ? textToLatex(t, true) : t);
  }
  if (r.status == LineStatus::Function && r.formula && form == OutputForm::Latex)
    j.set("formula", textToLatex(*r.formula, true));
}

int runEval(const std::vector<std::string>& args, Io& io) {
  Settings settings;
  bool symbolic = true, graph = false;
  OutputForm form = OutputForm::Decimal;
  std::string file, projectFile;
  bool angleGiven = false, complexGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--angle" && i + 1 < args.size()) {
      const std::string& v = args[++i];
      angleGiven = true;
      if (v == "rad") settings.angle = AngleUnit::Rad;
      else if (v == "deg") settings.angle = AngleUnit::Deg;
      else {
        io.err << "vellumo eval: --angle takes rad or deg\n";
        return 2;
      }
    } else if (a == "--format" && i + 1 < args.size()) {
      const std::string& v = args[++i];
      if (v == "decimal") form = OutputForm::Decimal;
      else if (v == "exact") form = OutputForm::Exact;
      else if (v == "latex") form = OutputForm::Latex;
      else {
        io.err << "vellumo eval: --format takes exact, decimal or latex\n";
        return 2;
      }
    } else if (a == "--complex") {
      settings.complex = true;
      complexGiven = true;
    } else if (a == "--project" && i + 1 < args.size()) {
      projectFile = args[++i];
    } else if (a == "--no-symbolic") {
      symbolic = false;
    } else if (a == "--graph") {
      graph = true;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      io.err << "vellumo eval: unknown option " << a << "\n";
      return 2;
    } else if (file.empty()) {
      file = a;
    } else {
      io.err << "vellumo eval: give at most one file\n";
      return 2;
    }
  }
  std::string text, error;
  std::vector<std::string> lines;
  if (!projectFile.empty()) {
    if (!file.empty()) {
      io.err << "vellumo eval: give either --project FILE or a file of lines\n";
      return 2;
    }
    // A project's lines in order (notes and folders as empty lines, tables as their points),
    // under the project's settings unless the options say otherwise.
    auto project = readProjectFile(projectFile, error);
    if (!project) {
      io.err << "vellumo eval: " << error << "\n";
      return 1;
    }
    for (const Json& line : project->get("lines")->items()) lines.push_back(line.stringAt("source").value_or(""));
    if (const Json* s = project->get("settings"); s && s->isObject()) {
      if (auto angle = s->stringAt("angle"); angle && !angleGiven)
        if (*angle == "rad" || *angle == "deg") settings.angle = *angle == "deg" ? AngleUnit::Deg : AngleUnit::Rad;
      if (auto complex = s->boolAt("complex"); complex && !complexGiven) settings.complex = *complex;
    }
  } else {
    if (!readInput(file, io.in, text, error)) {
      io.err << "vellumo eval: " << error << "\n";
      return 2;
    }
    lines = splitLines(text);
  }
  std::unique_ptr<EvalResolver> resolver = symbolic ? makeEvalResolver(io.err) : nullptr;
  Worksheet ws(settings, resolver ? resolver->resolver() : nullptr);
  // All lines first and one recomputation: setting them one by one would
  // recompute the whole sheet once per line.
  std::vector<std::pair<std::string, std::string>> all;
  all.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) all.emplace_back(std::to_string(i + 1), lines[i]);
  ws.setMany(all);
  if (resolver) resolver->settle(ws);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string id = std::to_string(i + 1);
    const LineResult& r = *ws.result(id);
    Json j = resultJson(id, r);
    applyForm(j, r, ws.entry(id), form);
    if (graph) {
      bool found = false;
      for (const auto& g : ws.graphables())
        if (g.id == id) {
          j.set("graph", graphableJson(g));
          found = true;
        }
      if (!found)
        if (auto issue = ws.graphIssue(id)) j.set("graphIssue", *issue);
    }
    io.out << j.dump() << "\n";
  }
  return 0;
}

VELLUMO_COMMAND("eval",
                "eval [--angle rad|deg] [--complex] [--no-symbolic] [--graph] [--format decimal|exact|latex] "
                "[--project PROJECT | FILE]",
                "evaluate worksheet lines (one per line) and print JSON Lines; --format sets the shown text: "
                "decimal (default), exact (the exact form a row shows, else the decimal) or latex (that form "
                "typeset as LaTeX); --project evaluates the lines of a project file under its settings",
                runEval);

}  // namespace
}  // namespace vellumo::cli
