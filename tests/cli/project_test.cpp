// Project files and share links on the command line, held to the same fixtures as the
// interface (tests/fixtures/projects), so the two readers cannot drift apart.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/json.h"
#include "engine/project.h"
#include "tests/support/run_cli.h"

namespace {

using vellumo::Json;

// The fixture is read as raw bytes, so the parser gets the text unchanged, line endings included.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VELLUMO_SOURCE_DIR) + "/tests/fixtures/projects/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string run(const std::string& args, int* status = nullptr) {
  auto r = vellumo::testing_support::runVellumo(args);
  if (status) *status = r.status;
  return r.out;
}

// The folder is named after the process id. If mkdir fails because the folder is already there,
// the file is still written into it, and a file of the same name is overwritten.
std::string tempFile(const std::string& name, const std::string& text) {
  // One folder per run, so the file keeps its own name (the fallback project name comes from it).
  std::string dir = testing::TempDir() + "/vellumo_project_" + std::to_string(getpid());
  mkdir(dir.c_str(), 0700);
  std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Equal as JSON values: objects regardless of key order (JavaScript puts integer-like keys first).
bool same(const Json& a, const Json& b, std::string& where) {
  // A type mismatch is reported first. After that, each case compares like with like.
  if (a.type() != b.type()) {
    where += " (type)";
    return false;
  }
  switch (a.type()) {
    case Json::Type::Null:
      return true;
    case Json::Type::Bool:
      return a.asBool() == b.asBool();
    case Json::Type::Number:
      // Numbers are compared exactly with ==, with no tolerance.
      return a.asNumber() == b.asNumber();
    case Json::Type::String:
      if (a.asString() != b.asString())
        where += " \"" + a.asString().substr(0, 60) + "\" vs \"" + b.asString().substr(0, 60) + "\"";
      return a.asString() == b.asString();
    case Json::Type::Array:
      if (a.items().size() != b.items().size()) {
        where += " (length " + std::to_string(a.items().size()) + " vs " + std::to_string(b.items().size()) + ")";
        return false;
      }
      for (size_t i = 0; i < a.items().size(); ++i) {
        // Each element gets its own path. On a mismatch, where takes the deepest path, such as
        // ".lines[2].source", so the message names the exact spot.
        std::string inner = where + "[" + std::to_string(i) + "]";
        if (!same(a.items()[i], b.items()[i], inner)) {
          where = inner;
          return false;
        }
      }
      return true;
    case Json::Type::Object:
      // Equal key counts, plus every key of a found in b with an equal value, make the order of
      // keys irrelevant.
      if (a.members().size() != b.members().size()) {
        where += " (keys " + std::to_string(a.members().size()) + " vs " + std::to_string(b.members().size()) + ")";
        return false;
      }
      for (const auto& [k, v] : a.members()) {
        const Json* other = b.get(k);
        std::string inner = where + "." + k;
        if (!other || !same(v, *other, inner)) {
          where = inner;
          return false;
        }
      }
      return true;
  }
  return false;
}

Json parsed(const std::string& text) {
  auto j = vellumo::parseJson(text, nullptr, 256);
  EXPECT_TRUE(j.has_value()) << text.substr(0, 200);
  // On a parse failure the test is marked failed, and a default Json is returned.
  return j.value_or(Json());
}

TEST(ProjectFixtures, FilesReadAsTheInterfaceReadsThem) {
  Json cases = parsed(fixture("files.json"));
  ASSERT_FALSE(cases.items().empty());
  for (const Json& c : cases.items()) {
    // Each case gives the file text and the fallback name. An absent result is compared as a
    // default Json against the expected value.
    auto got = vellumo::project::projectFromFile(*c.stringAt("text"), *c.stringAt("fallback"));
    std::string where = *c.stringAt("case");
    EXPECT_TRUE(same(got.value_or(Json()), *c.get("expected"), where)) << where;
  }
}

TEST(ProjectFixtures, LinksOpenAsTheInterfaceOpensThem) {
  Json cases = parsed(fixture("links.json"));
  ASSERT_FALSE(cases.items().empty());
  for (const Json& c : cases.items()) {
    int status = 0;
    // The code is wrapped in single quotes, so open-link gets it as one argument.
    std::string out = run("project open-link '" + *c.stringAt("code") + "'", &status);
    std::string where = *c.stringAt("case");
    const Json& expected = *c.get("expected");
    // A null expectation means the link must be refused, with status 1 and a message.
    if (expected.isNull()) {
      EXPECT_EQ(status, 1) << where << ": " << out.substr(0, 200);
      EXPECT_NE(out.find("cannot be opened"), std::string::npos) << where;
    } else {
      EXPECT_EQ(status, 0) << where << ": " << out.substr(0, 200);
      EXPECT_TRUE(same(parsed(out), expected, where)) << where;
    }
  }
}

TEST(ProjectCommand, ChecksAFileAndRefusesWhatIsNotOne) {
  struct Case {
    const char* name;
    const char* text;
    int status;
    const char* needle;
  } cases[] = {
      {"notes.calc.json", R"({"format":"calculator-worksheet","lines":[{"source":"x"}]})", 0, "\"name\": \"notes\""},
      {"Plan.VELLUMO", R"({"format":"vellumo-project","name":" ","lines":[]})", 0, "\"name\": \"Plan\""},
      {"bad.vellumo", "not json", 1, "is not a project file"},
      {"other.json", R"({"format":"other","lines":[]})", 1, "is not a project file"},
  };
  for (const Case& c : cases) {
    int status = -1;
    // Each file keeps its own name. Both "notes.calc.json" and "Plan.VELLUMO" with a blank name
    // must come out named after the file without its ending, whatever the case of that ending.
    std::string out = run("project check " + tempFile(c.name, c.text), &status);
    EXPECT_EQ(status, c.status) << c.name << ": " << out;
    EXPECT_NE(out.find(c.needle), std::string::npos) << c.name << ": " << out;
  }
  int status = 0;
  // A file past the size limit is refused without being read whole (a sparse file of 64 MiB and a bit).
  std::string huge = tempFile("huge.vellumo", "{\"format\":\"vellumo-project\",\"lines\":[");
  // truncate grows the file to 10 bytes past kMaxFileText without writing the bytes. The command
  // must refuse it by its size alone.
  ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(vellumo::project::kMaxFileText) + 10), 0);
  EXPECT_NE(run("project check " + huge, &status).find("is larger than a project file can be"), std::string::npos);
  EXPECT_EQ(status, 1);
  // The large file is removed at once, so it does not stay in the temporary folder.
  unlink(huge.c_str());
  EXPECT_NE(run("project check /nonexistent/x.vellumo", &status).find("cannot read"), std::string::npos);
  EXPECT_EQ(status, 1);
  // An unknown subcommand prints the usage and exits with 2, unlike the exit of 1 for a file that
  // is refused.
  EXPECT_NE(run("project frobnicate x", &status).find("usage"), std::string::npos);
  EXPECT_EQ(status, 2);
}

TEST(ProjectCommand, SharesAProjectAndOpensItsLinkBack) {
  // The first fixture case holds every kind of line: its file is shared and opened again.
  Json first = parsed(fixture("files.json")).items()[0];
  std::string projectPath = tempFile("every.vellumo", *first.stringAt("text"));
  int status = 0;
  // share prints the code followed by newlines. The loop strips them, so the code can be passed on
  // and checked by its first character.
  std::string code = run("project share " + projectPath, &status);
  ASSERT_EQ(status, 0) << code;
  while (!code.empty() && code.back() == '\n') code.pop_back();
  ASSERT_EQ(code[0], 'z');
  // shareCodeOf must accept the bare code once it is given the "#w=" lead.
  ASSERT_TRUE(vellumo::project::shareCodeOf("#w=" + code).has_value());
  Json opened = parsed(run("project open-link " + code, &status));
  ASSERT_EQ(status, 0);
  const Json& expected = *first.get("expected");
  // Every line with content comes back field for field, with the settings and the name.
  Json lines = Json::array();
  // The expected lines are copied into a fresh array, because open-link returns them under
  // "items".
  for (const Json& line : expected.get("lines")->items()) lines.push(line);
  std::string where = "items";
  EXPECT_TRUE(same(*opened.get("items"), lines, where)) << where;
  EXPECT_EQ(opened.get("settings")->stringAt("angle"), "deg");
  EXPECT_EQ(opened.get("settings")->boolAt("complex"), true);
  EXPECT_EQ(opened.stringAt("name"), "Week 3: parabolas");
  // The whole link is read as well as the bare code.
  Json again = parsed(run("project open-link 'http://localhost/app/#w=" + code + "'", &status));
  where = "link";
  EXPECT_TRUE(same(again, opened, where)) << where;
}

TEST(ProjectCommand, EvaluatesAProjectsLinesUnderItsSettings) {
  std::string path =
      tempFile("eval.vellumo",
               R"j({"format":"vellumo-project","lines":[{"source":"a = 90"},{"note":"why"},{"source":"sin(a)"}],)j"
               R"j("settings":{"angle":"deg"}})j");
  int status = 0;
  // The note line comes back with status "empty". The project's "deg" setting makes sin(90) equal
  // 1.
  std::string out = run("eval --no-symbolic --project " + path, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out,
            "{\"id\":\"1\",\"status\":\"value\",\"text\":\"90\"}\n"
            "{\"id\":\"2\",\"status\":\"empty\"}\n"
            "{\"id\":\"3\",\"status\":\"value\",\"text\":\"1\"}\n");
  // An option given on the command line wins over the project's setting.
  EXPECT_NE(run("eval --no-symbolic --angle rad --project " + path).find("0.893996663601"), std::string::npos);
  // A file that holds a JSON array is not a project: it is refused with status 1.
  EXPECT_NE(run("eval --project " + tempFile("no.vellumo", "[]"), &status).find("is not a project file"),
            std::string::npos);
  EXPECT_EQ(status, 1);
}

TEST(ProjectRules, TextsAreCutAndTrimmedAsTheInterfaceCountsThem) {
  using namespace vellumo::project;
  // U+1F600 takes two UTF-16 units: it is left out whole rather than split.
  EXPECT_EQ(cutUtf16("ab\xF0\x9F\x98\x80", 3), "ab");
  // "ab" plus U+1F600 takes 4 UTF-16 units. A limit of 3 drops the whole emoji, and a limit of 4
  // keeps everything.
  EXPECT_EQ(cutUtf16("ab\xF0\x9F\x98\x80", 4), "ab\xF0\x9F\x98\x80");
  // A three-byte UTF-8 character counts as one unit and the four-byte U+1F600 as two, which gives
  // 3.
  EXPECT_EQ(utf16Length("\xED\x95\x9C\xF0\x9F\x98\x80"), 3u);
  // Multi-byte space characters at either end are trimmed along with the ASCII space and tab,
  // while the space between x and y stays.
  EXPECT_EQ(trimText("\xC2\xA0 x y\t\xE3\x80\x80"), "x y");
  EXPECT_FALSE(validUtf8("\xED\xA0\x80"));  // an encoded surrogate
  EXPECT_FALSE(validUtf8("\xC0\xAF"));      // an overlong slash
  struct {
    const char* name;
    const char* file;
  } names[] = {{"a/b:c?", "a-b-c-.vellumo"}, {"   ", "project.vellumo"}, {"x<>|\"*y", "x-y.vellumo"}};
  // Each run of characters that file names cannot hold becomes one hyphen. "x<>|\"*y" gives "x-y",
  // and "a/b:c?" gives "a-b-c-". A blank name falls back to "project", and ".vellumo" is added.
  for (auto& n : names) EXPECT_EQ(projectFileName(n.name), n.file) << n.name;
}

}  // namespace
