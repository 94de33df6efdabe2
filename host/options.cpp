/*
 * Turns the host's command-line arguments into either an Options value or an OptionsError that
 * holds the message to show. parseOptions walks the arguments once, from left to right, and stops
 * at the first problem it finds. An option that takes a value consumes the following argument by
 * advancing the loop index. Self-test pages and fetch paths are accepted only if appAddressFor can
 * build an application address from them. kUsage is the usage text for these options.
 */
#include "host/options.h"

#include <cstdlib>

#include "host/routing.h"

namespace vellumo::host {

const char* const kUsage =
    "usage: vellumo-desktop                  open the Vellumo window\n"
    "       vellumo-desktop --version        print the version\n"
    "       vellumo-desktop --self-test PAGE [--self-test-timeout SECONDS]\n"
    "           load PAGE (e.g. /index.html?selftest=1), print the result the page reports,\n"
    "           exit 0 when it is ok, 1 when not, 2 on timeout or start failure\n"
    "       vellumo-desktop --self-test-fetch PATH... [--self-test-timeout SECONDS]\n"
    "           request each PATH from the application's origin and print what was served\n";

std::variant<Options, OptionsError> parseOptions(const std::vector<std::string>& args) {
  Options o;
  bool timeoutGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advances i past the value it returns, so the loop's ++i then lands on the next option.
    // Returns nullptr when the option is the last argument, e.g. args {"--self-test"}.
    auto needValue = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    if (a == "--version" || a == "-V") {
      // --version and --help must be the only argument: {"--version", "-h"} fails here because the
      // size is 2.
      if (args.size() != 1) return OptionsError{"--version takes no other options"};
      o.mode = Options::Mode::Version;
    } else if (a == "--help" || a == "-h") {
      if (args.size() != 1) return OptionsError{"--help takes no other options"};
      o.mode = Options::Mode::Help;
    } else if (a == "--self-test") {
      // Mode is still Run only if no earlier self-test option has set it, so a second --self-test
      // or --self-test-fetch is refused.
      if (o.mode != Options::Mode::Run) return OptionsError{"only one self-test mode at a time"};
      const std::string* v = needValue();
      if (!v) return OptionsError{"--self-test needs a page path"};
      if (!appAddressFor(*v)) return OptionsError{"--self-test needs a path beginning with '/': " + *v};
      o.mode = Options::Mode::SelfTest;
      o.page = *v;
    } else if (a == "--self-test-fetch") {
      if (o.mode != Options::Mode::Run) return OptionsError{"only one self-test mode at a time"};
      o.mode = Options::Mode::SelfTestFetch;
      // Takes each following argument until the next one that starts with "--". So
      // "--self-test-fetch /a /b --self-test-timeout 5" collects two paths.
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
        const std::string& p = args[++i];
        if (!appAddressFor(p)) return OptionsError{"--self-test-fetch needs paths beginning with '/': " + p};
        o.fetchPaths.push_back(p);
      }
      if (o.fetchPaths.empty()) return OptionsError{"--self-test-fetch needs at least one path"};
    } else if (a == "--self-test-timeout") {
      const std::string* v = needValue();
      if (!v) return OptionsError{"--self-test-timeout needs a number of seconds"};
      char* end = nullptr;
      const long n = std::strtol(v->c_str(), &end, 10);
      // strtol leaves end at the first character it did not parse, so "5s" fails here, and so does
      // an empty value. "0" and "4000" fail the range check.
      if (v->empty() || *end != '\0' || n < 1 || n > 3600) {
        return OptionsError{"--self-test-timeout needs a whole number of seconds from 1 to 3600: " + *v};
      }
      o.timeoutSeconds = static_cast<int>(n);
      timeoutGiven = true;
    } else {
      return OptionsError{"unknown option '" + a + "'"};
    }
  }
  // Checked after the loop, so the timeout may come before or after its self-test option.
  if (timeoutGiven && o.mode != Options::Mode::SelfTest && o.mode != Options::Mode::SelfTestFetch) {
    return OptionsError{"--self-test-timeout only applies to a self-test"};
  }
  return o;
}

}  // namespace vellumo::host
