// Drives the real adapter (python3 with SymPy) through the desktop runner.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/parser.h"
#include "engine/worksheet.h"
#include "symbolic/cache.h"

// The runner belongs to the command-line program, which has no library of
// its own to link against.
#include "cli/symbolic_runner.cpp"  // NOLINT(bugprone-suspicious-include)

namespace vellumo::cli {
namespace {

std::vector<NodePtr> args(const std::vector<std::string>& texts) {
  std::vector<NodePtr> out;
  for (const auto& t : texts) out.push_back(parseExpression(t));
  return out;
}

TEST(ProcessSymbolicRunner, AnswersRequestsFromTheAdapter) {
  std::vector<std::string> states;
  SymbolicRunnerOptions options;
  options.onState = [&](EngineState s) { states.push_back(engineStateName(s)); };
  ProcessSymbolicRunner runner(options);
  SymbolicCache cache(runner);
  int answers = 0;
  cache.onAnswer([&] { ++answers; });
  Settings s;
  EXPECT_FALSE(cache.resolve("diff", args({"x^3", "x"}), s));
  EXPECT_FALSE(cache.resolve("factor", args({"x", "x"}), s));
  EXPECT_EQ(runner.state(), EngineState::Loading);
  runner.drain();
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(states, (std::vector<std::string>{"loading", "ready"}));

  auto diff = cache.resolve("diff", args({"x^3", "x"}), s);
  ASSERT_TRUE(diff);
  EXPECT_TRUE(diff->ok) << diff->error;
  EXPECT_EQ(diff->expr, "3x^2");
  auto factor = cache.resolve("factor", args({"x", "x"}), s);
  ASSERT_TRUE(factor);
  EXPECT_FALSE(factor->ok);
  EXPECT_EQ(factor->error, "factor takes one expression");
}

TEST(ProcessSymbolicRunner, WorksheetLinesResolve) {
  ProcessSymbolicRunner runner;
  SymbolicCache cache(runner);
  Worksheet sheet(Settings{}, &cache);
  sheet.set("a", "integrate(2x, x)");
  sheet.set("b", "x^2 + 1");
  EXPECT_EQ(sheet.result("a")->status, LineStatus::Pending);
  resolvePending(sheet, runner);
  EXPECT_FALSE(runner.busy());
  const LineResult* a = sheet.result("a");
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a->status, LineStatus::Pending);
  EXPECT_NE(a->status, LineStatus::Error) << a->message;
  EXPECT_EQ(a->text, "x^2");
}

TEST(ProcessSymbolicRunner, TimeOutStopsTheEngineAndFailsTheOthers) {
  std::vector<std::string> states;
  SymbolicRunnerOptions options;
  options.timeoutMs = 200;  // SymPy alone takes longer than this to load
  options.onState = [&](EngineState s) { states.push_back(engineStateName(s)); };
  ProcessSymbolicRunner runner(options);
  std::vector<std::string> errors;
  auto keep = [&](const SymbolicAnswer& a) { errors.push_back(a.ok ? "ok" : a.error); };
  runner.run("expand", {"Sym(\"x\")"}, false, keep);
  runner.run("expand", {"Sym(\"y\")"}, false, keep);
  runner.drain();
  EXPECT_EQ(errors, (std::vector<std::string>{"This took longer than 0.2 seconds, so it was stopped",
                                              "The symbolic engine restarted; edit the line to try again"}));
  EXPECT_EQ(states, (std::vector<std::string>{"loading", "idle"}));
  // The next request starts a fresh engine.
  runner.run("expand", {"Sym(\"x\")"}, false, keep);
  EXPECT_EQ(runner.state(), EngineState::Loading);
}

TEST(ProcessSymbolicRunner, EngineThatCannotStartAnswersWithTheReason) {
  const struct {
    const char* python;
    const char* adapterDir;
    const char* reason;  // part of the text after the prefix
  } cases[] = {
      {"", "/nonexistent-vellumo-adapter", "can't open file '/nonexistent-vellumo-adapter/serve.py'"},
      {"/nonexistent-vellumo/python3", "", "/nonexistent-vellumo/python3 could not be run"},
  };
  for (const auto& c : cases) {
    SymbolicRunnerOptions options;
    options.python = c.python;
    options.adapterDir = c.adapterDir;
    ProcessSymbolicRunner runner(options);
    std::optional<SymbolicAnswer> answer;
    runner.run("expand", {"Sym(\"x\")"}, false, [&](const SymbolicAnswer& a) { answer = a; });
    EXPECT_FALSE(answer) << "answered inside run()";
    runner.drain();
    ASSERT_TRUE(answer) << c.python;
    EXPECT_FALSE(answer->ok);
    const std::string prefix = "The symbolic engine couldn't start: ";
    EXPECT_EQ(answer->error.compare(0, prefix.size(), prefix), 0) << answer->error;
    EXPECT_NE(answer->error.find(c.reason), std::string::npos) << answer->error;
    EXPECT_EQ(runner.state(), EngineState::Idle);
  }
}

TEST(ProcessSymbolicRunner, AdapterFolderFromEnvironmentOrBuild) {
  const char* saved = std::getenv("VELLUMO_ADAPTER_DIR");
  std::string keep = saved ? saved : "";
  setenv("VELLUMO_ADAPTER_DIR", "/somewhere/else", 1);
  EXPECT_EQ(findAdapterDir(), "/somewhere/else");
  unsetenv("VELLUMO_ADAPTER_DIR");
  std::string found = findAdapterDir();
  EXPECT_FALSE(found.empty());
  EXPECT_EQ(access((found + "/serve.py").c_str(), R_OK), 0) << found;
  if (saved) setenv("VELLUMO_ADAPTER_DIR", keep.c_str(), 1);
}

}  // namespace
}  // namespace vellumo::cli
