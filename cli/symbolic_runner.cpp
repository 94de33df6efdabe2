#include "cli/symbolic_runner.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "symbolic/wire.h"

extern char** environ;

namespace vellumo::cli {

namespace {

constexpr const char* kRestarted = "The symbolic engine restarted; edit the line to try again";
constexpr const char* kCouldNotStart = "The symbolic engine couldn't start: ";
// An answer line longer than this means the engine has gone wrong.
constexpr std::size_t kMaxLine = 64u * 1024u * 1024u;
constexpr std::size_t kErrTail = 4096;

bool isFile(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

std::string executableDir() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, static_cast<size_t>(n));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The last non-empty line of the child's error output: Python's own summary
// of why it stopped ("ModuleNotFoundError: No module named 'sympy'").
std::string lastLine(const std::string& text) {
  size_t end = text.find_last_not_of(" \r\n\t");
  if (end == std::string::npos) return {};
  size_t start = text.rfind('\n', end);
  start = start == std::string::npos ? 0 : start + 1;
  return text.substr(start, end - start + 1);
}

void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// The program's path as execvp would find it; resolved before fork() since
// the child may only make async-signal-safe calls.
std::string resolveProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return {};
}

void ignoreSigpipe() {
  // A child that died leaves a pipe whose write would kill this process.
  struct sigaction old {};
  if (sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
}

}  // namespace

std::string findAdapterDir() {
  if (const char* env = std::getenv("VELLUMO_ADAPTER_DIR"); env && *env) return env;
  std::vector<std::string> candidates;
  std::string exe = executableDir();
  if (!exe.empty()) {
    for (const char* rel :
         {"/symbolic/adapter", "/../symbolic/adapter", "/../../symbolic/adapter", "/../share/vellumo/adapter"})
      candidates.push_back(exe + rel);
  }
#ifdef VELLUMO_SOURCE_DIR
  candidates.push_back(std::string(VELLUMO_SOURCE_DIR) + "/symbolic/adapter");
#endif
  for (const auto& dir : candidates)
    if (isFile(dir + "/serve.py")) return dir;
  return {};
}

ProcessSymbolicRunner::ProcessSymbolicRunner(SymbolicRunnerOptions options) : options_(std::move(options)) {
  if (options_.python.empty()) {
    const char* env = std::getenv("VELLUMO_PYTHON");
    options_.python = env && *env ? env : "python3";
  }
  if (options_.timeoutMs < 1) options_.timeoutMs = 1;
}

ProcessSymbolicRunner::~ProcessSymbolicRunner() { stop(); }

void ProcessSymbolicRunner::setState(EngineState s) {
  if (state_ == s) return;
  state_ = s;
  if (options_.onState) options_.onState(s);
}

bool ProcessSymbolicRunner::start(std::string& error) {
  std::string dir = options_.adapterDir.empty() ? findAdapterDir() : options_.adapterDir;
  if (dir.empty()) {
    error = "the adapter (serve.py) was not found; set VELLUMO_ADAPTER_DIR";
    return false;
  }
  std::string script = dir + "/serve.py";
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    error = std::string("no pipe: ") + std::strerror(errno);
    for (int* p : {in, out, err}) {
      closeFd(p[0]);
      closeFd(p[1]);
    }
    return false;
  }
  // -B: never write __pycache__ into the adapter's folder.
  std::vector<std::string> argv = {options_.python, "-B", script};
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::string program = resolveProgram(options_.python);
  int rc = program.empty() ? ENOENT : 0;
  pid_t pid = -1;
  // A pipe that closes on exec tells the parent whether exec worked.
  int status[2] = {-1, -1};
  if (rc == 0 && pipe2(status, O_CLOEXEC) != 0) rc = errno;
  if (rc == 0) {
    pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
      // The engine must not outlive this process, whatever ends it (even
      // SIGKILL): the kernel kills the child when its parent dies. If the
      // parent died before this call, nobody would ever ask it to stop.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) _exit(127);
      execve(program.c_str(), args.data(), environ);
      int e = errno;
      ssize_t ignored = write(status[1], &e, sizeof e);
      (void)ignored;
      _exit(127);
    }
    if (pid < 0) rc = errno;
    close(status[1]);
    if (pid > 0) {
      int e = 0;
      ssize_t n;
      while ((n = read(status[0], &e, sizeof e)) < 0 && errno == EINTR) {
      }
      if (n == static_cast<ssize_t>(sizeof e)) {
        rc = e;
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid = -1;
      }
    }
    close(status[0]);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    error = options_.python + " could not be run: " + std::strerror(rc);
    close(in[1]);
    close(out[0]);
    close(err[0]);
    return false;
  }
  ignoreSigpipe();
  for (int fd : {in[1], out[0], err[0]}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  pid_ = pid;
  toChild_ = in[1];
  fromChild_ = out[0];
  errFromChild_ = err[0];
  ready_ = false;
  outgoing_.clear();
  incoming_.clear();
  errTail_.clear();
  setState(EngineState::Loading);
  return true;
}

void ProcessSymbolicRunner::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
  closeFd(toChild_);
  closeFd(fromChild_);
  closeFd(errFromChild_);
  ready_ = false;
  outgoing_.clear();
  incoming_.clear();
}

void ProcessSymbolicRunner::run(const std::string& op, const std::vector<std::string>& sources, bool complex,
                                Completion done) {
  if (pid_ < 0) {
    std::string error;
    if (!start(error)) {
      // The answer must not arrive inside run(): hold it for the next pump.
      deferred_.push_back({std::move(done), failedAnswer(kCouldNotStart + error)});
      return;
    }
  }
  SymbolicRequest request{nextId_++, op, sources, complex};
  pending_[request.id] = {std::move(done), Clock::now() + std::chrono::milliseconds(options_.timeoutMs)};
  outgoing_ += requestMessage(request);
  outgoing_ += '\n';
  flush();
}

void ProcessSymbolicRunner::flush() {
  while (!outgoing_.empty() && toChild_ >= 0) {
    ssize_t n = write(toChild_, outgoing_.data(), outgoing_.size());
    if (n > 0) {
      outgoing_.erase(0, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // full pipe (written later) or a dead child (noticed by the reader)
    }
  }
}

void ProcessSymbolicRunner::readErrors() {
  char buf[4096];
  for (;;) {
    ssize_t n = read(errFromChild_, buf, sizeof buf);
    if (n > 0) {
      errTail_.append(buf, static_cast<size_t>(n));
      if (errTail_.size() > kErrTail) errTail_.erase(0, errTail_.size() - kErrTail);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n == 0) closeFd(errFromChild_);
      return;
    }
  }
}

void ProcessSymbolicRunner::failAll(const std::string& message, std::vector<Done>& finished) {
  for (auto& [id, p] : pending_) finished.push_back({std::move(p.done), failedAnswer(message)});
  pending_.clear();
}

void ProcessSymbolicRunner::lost(std::vector<Done>& finished) {
  // Read what is left of the error output before it goes with the child.
  if (errFromChild_ >= 0) readErrors();
  std::string message;
  if (ready_) {
    message = kRestarted;
  } else {
    std::string why = lastLine(errTail_);
    message = kCouldNotStart + (why.empty() ? "the engine ended before it was ready" : why);
  }
  stop();
  failAll(message, finished);
  setState(EngineState::Idle);
}

void ProcessSymbolicRunner::readOutput(std::vector<Done>& finished) {
  char buf[65536];
  bool ended = false;
  for (;;) {
    ssize_t n = read(fromChild_, buf, sizeof buf);
    if (n > 0) {
      incoming_.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    ended = n == 0;
    break;
  }
  size_t start = 0;
  for (size_t nl; (nl = incoming_.find('\n', start)) != std::string::npos; start = nl + 1) {
    auto message = readWorkerMessage(std::string_view(incoming_).substr(start, nl - start));
    if (!message) continue;  // not part of the protocol
    if (message->kind == WorkerMessage::Kind::Ready) {
      ready_ = true;
      setState(EngineState::Ready);
      continue;
    }
    if (!message->id) continue;
    auto it = pending_.find(*message->id);
    if (it == pending_.end()) continue;  // unknown or already timed out
    finished.push_back({std::move(it->second.done), std::move(message->answer)});
    pending_.erase(it);
  }
  incoming_.erase(0, start);
  if (ended || incoming_.size() > kMaxLine) lost(finished);
}

std::string ProcessSymbolicRunner::timeoutMessage() const {
  char seconds[32];
  if (options_.timeoutMs % 1000 == 0) {
    std::snprintf(seconds, sizeof seconds, "%d", options_.timeoutMs / 1000);
  } else {
    std::snprintf(seconds, sizeof seconds, "%.3f", options_.timeoutMs / 1000.0);
    std::string s(seconds);
    while (s.back() == '0') s.pop_back();
    std::snprintf(seconds, sizeof seconds, "%s", s.c_str());
  }
  return std::string("This took longer than ") + seconds + " seconds, so it was stopped";
}

int ProcessSymbolicRunner::pump(int maxWaitMs) {
  std::vector<Done> finished = std::move(deferred_);
  deferred_.clear();

  auto now = Clock::now();
  long long waitMs = finished.empty() ? std::max(0, maxWaitMs) : 0;
  for (const auto& [id, p] : pending_) {
    long long left = std::chrono::duration_cast<std::chrono::milliseconds>(p.deadline - now).count() + 1;
    waitMs = std::min(waitMs, std::max(0LL, left));
  }

  if (pid_ > 0) {
    flush();
    pollfd fds[3];
    nfds_t count = 0;
    fds[count++] = {fromChild_, POLLIN, 0};
    if (errFromChild_ >= 0) fds[count++] = {errFromChild_, POLLIN, 0};
    if (!outgoing_.empty()) fds[count++] = {toChild_, POLLOUT, 0};
    int rc = poll(fds, count, static_cast<int>(waitMs));
    if (rc > 0) {
      for (nfds_t k = 0; k < count; ++k) {
        if (!fds[k].revents) continue;
        if (fds[k].fd == toChild_) flush();
        else if (fds[k].fd == errFromChild_) readErrors();
      }
      for (nfds_t k = 0; k < count; ++k)
        if (fds[k].fd == fromChild_ && fds[k].revents && pid_ > 0) readOutput(finished);
    }
  } else if (!pending_.empty() && waitMs > 0) {
    poll(nullptr, 0, static_cast<int>(waitMs));
  }

  // The earliest request past its deadline fails with the time-out; stopping
  // the engine abandons every other request with it.
  now = Clock::now();
  auto expired = pending_.end();
  for (auto it = pending_.begin(); it != pending_.end(); ++it)
    if (it->second.deadline <= now && (expired == pending_.end() || it->second.deadline < expired->second.deadline))
      expired = it;
  if (expired != pending_.end()) {
    finished.push_back({std::move(expired->second.done), failedAnswer(timeoutMessage())});
    pending_.erase(expired);
    stop();
    failAll(kRestarted, finished);
    setState(EngineState::Idle);
  }

  // Callbacks last: they may start new requests.
  for (auto& d : finished) d.done(d.answer);
  return static_cast<int>(finished.size());
}

void ProcessSymbolicRunner::drain(const std::function<void()>& refresh) {
  while (busy()) {
    if (pump(1000) > 0 && refresh) refresh();
  }
}

void resolvePending(Worksheet& worksheet, ProcessSymbolicRunner& runner) {
  runner.drain([&worksheet] { worksheet.refresh(); });
}

}  // namespace vellumo::cli
