// Drives the real adapter (python3 with SymPy) through the desktop runner.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/parser.h"
#include "engine/worksheet.h"
#include "symbolic/cache.h"

// The runner belongs to the command-line program, which has no library of
// its own to link against.
#include "cli/symbolic_runner.cpp"  // NOLINT(bugprone-suspicious-include)

namespace vellumo::cli {
namespace {

// Each text is parsed into a node, as the cache's resolve expects its arguments.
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
  // The first resolve of a request returns nothing: the request goes to the runner, and the engine
  // starts in the Loading state.
  EXPECT_FALSE(cache.resolve("diff", args({"x^3", "x"}), s));
  EXPECT_FALSE(cache.resolve("factor", args({"x", "x"}), s));
  EXPECT_EQ(runner.state(), EngineState::Loading);
  // drain waits until every request is answered. onAnswer fires once per answer, and the state
  // passes from loading to ready.
  runner.drain();
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(states, (std::vector<std::string>{"loading", "ready"}));

  // The same request is now answered from the cache, with no new run.
  auto diff = cache.resolve("diff", args({"x^3", "x"}), s);
  ASSERT_TRUE(diff);
  EXPECT_TRUE(diff->ok) << diff->error;
  EXPECT_EQ(diff->expr, "3x^2");
  auto factor = cache.resolve("factor", args({"x", "x"}), s);
  ASSERT_TRUE(factor);
  EXPECT_FALSE(factor->ok);
  // A failed answer is kept in the cache too, with the adapter's message.
  EXPECT_EQ(factor->error, "factor takes one expression");
}

TEST(ProcessSymbolicRunner, WorksheetLinesResolve) {
  ProcessSymbolicRunner runner;
  SymbolicCache cache(runner);
  Worksheet sheet(Settings{}, &cache);
  sheet.set("a", "integrate(2x, x)");
  sheet.set("b", "x^2 + 1");
  EXPECT_EQ(sheet.result("a")->status, LineStatus::Pending);
  // resolvePending runs the engine until no line is pending. Line b needs no engine.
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
  // The first request times out. The one queued behind it fails with the restart message, and the
  // state goes back to idle, never reaching ready.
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
  // After a timeout, the next run starts a fresh engine, so the state is Loading again.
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
    // Even an engine that cannot start answers only during drain, never inside run().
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

// True once the process has ended (a zombie waiting for its reaper counts).
bool processGone(int pid) {
  // The state is the field after the ")" that closes the command name. rfind is used because the
  // name itself may hold ")". An unreadable or empty file counts as gone.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return true;
  char state = text[close + 2];
  return state == 'Z' || state == 'X';
}

bool waitGone(int pid, int ms) {
  // The check is repeated every 50 ms until ms have passed, with one last check after the loop.
  for (int waited = 0; waited < ms; waited += 50) {
    if (processGone(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return processGone(pid);
}

// The children of a process whose command line mentions `word`.
std::vector<int> childrenRunning(int parent, const std::string& word) {
  std::vector<int> out;
  DIR* proc = opendir("/proc");
  if (!proc) return out;
  while (dirent* entry = readdir(proc)) {
    // atoi gives 0 for entries that are not numbers, such as "self", so they are skipped.
    int pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    // After ") " come the state and then the parent's pid.
    std::istringstream rest(text.substr(close + 2));
    std::string state;
    int ppid = 0;
    rest >> state >> ppid;
    if (ppid != parent) continue;
    // cmdline holds the arguments separated by NUL bytes. find searches across all of them.
    std::ifstream cmd("/proc/" + std::to_string(pid) + "/cmdline");
    std::string line((std::istreambuf_iterator<char>(cmd)), std::istreambuf_iterator<char>());
    if (line.find(word) != std::string::npos) out.push_back(pid);
  }
  closedir(proc);
  return out;
}

TEST(ProcessSymbolicRunner, EngineDiesWithItsParentEvenWhenItIgnoresItsPipes) {
  // An engine that reads nothing and never ends: only the kernel's
  // parent-death signal can stop it once its parent is killed.
  std::string script = testing::TempDir() + "/vellumo_stubborn_engine_" + std::to_string(getpid()) + ".sh";
  { std::ofstream(script) << "#!/bin/sh\nexec sleep 600\n"; }
  chmod(script.c_str(), 0755);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  // The forked client starts a runner whose interpreter is the stubborn script, sends the engine's
  // pid through the pipe and then waits forever.
  pid_t client = fork();
  ASSERT_GE(client, 0);
  if (client == 0) {
    close(report[0]);
    SymbolicRunnerOptions options;
    options.python = script;
    options.adapterDir = VELLUMO_SOURCE_DIR "/symbolic/adapter";
    auto* runner = new ProcessSymbolicRunner(options);  // never destroyed: the client is killed
    runner->run("expand", {"Sym(\"x\")"}, false, [](const SymbolicAnswer&) {});
    int pid = runner->childPid();
    ssize_t n = write(report[1], &pid, sizeof pid);
    (void)n;
    for (;;) pause();
  }
  close(report[1]);
  int engine = -1;
  ASSERT_EQ(read(report[0], &engine, sizeof engine), static_cast<ssize_t>(sizeof engine));
  close(report[0]);
  ASSERT_GT(engine, 0);
  // The test waits so that the engine is running before the client is killed, and checks that it
  // is still alive.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(processGone(engine));
  kill(client, SIGKILL);
  waitpid(client, nullptr, 0);
  EXPECT_TRUE(waitGone(engine, 2000)) << "the engine outlived the killed program";
  // An engine that survived is killed, so the test leaves no sleep process behind.
  if (!processGone(engine)) kill(engine, SIGKILL);
  unlink(script.c_str());
}

TEST(ProcessSymbolicRunner, KilledEvalLeavesNoEngineComputing) {
  // vellumo eval on a line that computes for about a minute, killed while
  // the engine works on it.
  std::string input = testing::TempDir() + "/vellumo_long_line_" + std::to_string(getpid()) + ".txt";
  { std::ofstream(input) << "expand((x + 1)^11000)\n"; }
  pid_t cli = fork();
  ASSERT_GE(cli, 0);
  if (cli == 0) {
    int in = open(input.c_str(), O_RDONLY);
    int null = open("/dev/null", O_WRONLY);
    // The child reads the long line from the file and drops all output. If the redirection or exec
    // fails, it exits with 127.
    if (in < 0 || null < 0 || dup2(in, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(127);
    execl(VELLUMO_CLI, VELLUMO_CLI, "eval", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::vector<int> engines;
  // The test polls for up to 10 seconds for a child whose command line names serve.py. Exactly one
  // is expected.
  for (int waited = 0; waited < 10000 && engines.empty(); waited += 50) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    engines = childrenRunning(cli, "serve.py");
  }
  ASSERT_EQ(engines.size(), 1u) << "vellumo eval started no engine";
  std::this_thread::sleep_for(std::chrono::milliseconds(3000));  // loaded and computing
  EXPECT_FALSE(processGone(engines[0]));
  kill(cli, SIGKILL);
  waitpid(cli, nullptr, 0);
  EXPECT_TRUE(waitGone(engines[0], 2000)) << "the engine outlived the killed vellumo eval";
  if (!processGone(engines[0])) kill(engines[0], SIGKILL);
  unlink(input.c_str());
}

TEST(ProcessSymbolicRunner, EvalSendsWhatWasTyped) {
  // Through vellumo eval and the real adapter: a name before brackets
  // multiplies, typed whole numbers stay exact, long sums are answered, and
  // a power too large to write out is refused in a sentence.
  const struct {
    std::string line;
    std::string expect;  // a part of the line's output
  } cases[] = {
      {"expand(x(x + 1))", "\"text\":\"x^2 + x\""},
      {"solve(x(x - 2) = 3)", "\"text\":\"x = -1, x = 3\""},
      {"diff(x(x + 1), x)", "\"text\":\"2x + 1\""},
      {"expand(x(x + 1)^2)", "\"text\":\"x^3 + 2x^2 + x\""},
      {"factor(1234567890123456789)", "\"exact\":\"3^2*101*3541*3607*3803*27961\""},
      {"simplify(x" +
           [] {
             std::string s;
             // The sum is "x" followed by 1999 " + x" terms, 2000 in all, which simplify must
             // answer as 2000x.
             for (int k = 1; k < 2000; ++k) s += " + x";
             return s;
           }() +
           ")",
       "\"text\":\"2000x\""},
      {"expand((x + 1)^(10^10))", "\"message\":\"The power is too large to expand\""},
  };
  std::string input = testing::TempDir() + "/vellumo_typed_" + std::to_string(getpid()) + ".txt";
  {
    std::ofstream file(input);
    for (const auto& c : cases) file << c.line << "\n";
  }
  // eval prints one line per input line, in order. The characters are gathered into lines, and the
  // k-th line must contain the k-th case's expected part.
  std::string cmd = std::string(VELLUMO_CLI) + " eval < " + input;
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> lines;
  std::string line;
  for (int c; (c = fgetc(pipe)) != EOF;) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  pclose(pipe);
  unlink(input.c_str());
  ASSERT_EQ(lines.size(), std::size(cases));
  for (size_t k = 0; k < lines.size(); ++k)
    EXPECT_NE(lines[k].find(cases[k].expect), std::string::npos) << cases[k].line.substr(0, 40) << "\n" << lines[k];
}

TEST(ProcessSymbolicRunner, AdapterFolderFromEnvironmentOrBuild) {
  // The variable is saved so that it can be put back afterward. While it is set, findAdapterDir
  // returns its value as is. Once it is unset, the folder is found from the build and must hold a
  // readable serve.py.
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
