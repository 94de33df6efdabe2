// vellumo project: reads project files and share links as the app does.
//   project check FILE       the project as the app would open it, as JSON
//   project share FILE       the `#w=` code of its lines and settings (compressed)
//   project open-link CODE   the payload a link opens, checked line by line
#include <algorithm>
#include <fstream>
#include <iostream>

#include "cli/command.h"
#include "cli/project_io.h"
#include "cli/zlib_raw.h"
#include "engine/project.h"

namespace vellumo::cli {

std::optional<Json> readProjectFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  // Read at most one byte past the limit: a larger file is refused without reading it all.
  std::string text(project::kMaxFileText + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > project::kMaxFileText) {
    error = path + " is larger than a project file can be";
    return std::nullopt;
  }
  // The fallback name: the file name without a final .vellumo, .calc.json or .json.
  std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* ext : {".vellumo", ".calc.json", ".json"}) {
    std::string e = ext;
    if (lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0) {
      name.resize(name.size() - e.size());
      break;
    }
  }
  auto project = project::projectFromFile(text, name);
  if (!project)
    error = path + " is not a project file: it must be JSON with format \"vellumo-project\" and a list of lines";
  return project;
}

namespace {

int usage(Io& io) {
  io.err << "usage: vellumo project check FILE | share FILE | open-link CODE\n";
  return 2;
}

int runProject(const std::vector<std::string>& args, Io& io) {
  if (args.size() != 2) return usage(io);
  const std::string& what = args[0];
  if (what == "check" || what == "share") {
    std::string error;
    auto p = readProjectFile(args[1], error);
    if (!p) {
      io.err << "vellumo project: " << error << "\n";
      return 1;
    }
    if (what == "check") io.out << p->dump(1) << "\n";
    else io.out << project::encodeShare(project::sharePayload(*p), rawDeflate) << "\n";
    return 0;
  }
  if (what == "open-link") {
    // A whole link or its fragment is read as well as the bare code.
    std::string code = args[1];
    if (size_t hash = code.find("#w="); hash != std::string::npos) {
      auto c = project::shareCodeOf(std::string_view(code).substr(hash));
      if (!c) {
        io.err << "vellumo project: the link's #w= part has a character outside A-Z, a-z, 0-9, - and _\n";
        return 1;
      }
      code = *c;
    }
    auto payload = project::decodeShare(code, rawInflate);
    if (!payload) {
      io.err
          << "vellumo project: the link cannot be opened: it is not base64url of a worksheet, its compressed data is "
             "damaged, or it inflates past "
          << project::kMaxInflated / (1024 * 1024) << " MB\n";
      return 1;
    }
    io.out << payload->dump(1) << "\n";
    return 0;
  }
  return usage(io);
}

}  // namespace

VELLUMO_COMMAND("project", "project check FILE | share FILE | open-link CODE",
                "read a project file or a share link as the app does: check prints the project, share prints the "
                "#w= code of its lines and settings, open-link prints what a link opens",
                runProject);

}  // namespace vellumo::cli
