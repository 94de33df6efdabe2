/*
 * Drives saveFile through a chooser and writer that record what they were given, so each outcome
 * can be checked without a dialog or a disk. It then tests writeWholeFile against a real temporary
 * folder and proposedFileName against awkward names. The recording chooser answers at once; one
 * test instead keeps the callback and answers afterwards, showing that the outcome waits for the
 * chooser.
 */
#include "host/save_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vellumo::host {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Everything one saveFile call did: the names proposed, the paths written, the last bytes written
// and each outcome reported, which should be exactly one.
struct Run {
  std::vector<std::string> proposals;  // every name the chooser was asked to show
  std::vector<std::string> writtenPaths;
  Bytes writtenBytes;
  std::vector<SaveOutcome> outcomes;
};

// answer: the chosen path, or nullopt for a cancel; writeError: what the writer reports.
Run runSave(std::string_view name, std::string_view data, std::optional<std::string> answer,
            std::optional<std::string> writeError = std::nullopt) {
  Run run;
  // This chooser calls done before it returns; the checks rely on that, since they read run as
  // soon as saveFile returns.
  Chooser chooser = [&](const std::string& proposed, ChooserDone done) {
    run.proposals.push_back(proposed);
    done(answer);
  };
  // The writer keeps the last bytes it was given and returns writeError, where nullopt means
  // success.
  Writer writer = [&](const std::string& path, const Bytes& bytes) {
    run.writtenPaths.push_back(path);
    run.writtenBytes = bytes;
    return writeError;
  };
  saveFile(name, data, chooser, writer, [&](SaveOutcome o) { run.outcomes.push_back(o); });
  return run;
}

TEST(SaveFile, WritesDecodedBytesToTheChosenPath) {
  // The data decodes to the eight bytes checked below, and the dialog is offered the name
  // unchanged.
  const auto run = runSave("graph.png", "iVBORw0KGgo=", std::string("/tmp/out.png"));
  ASSERT_EQ(run.outcomes.size(), 1u);
  EXPECT_EQ(run.outcomes[0].kind, SaveOutcome::Kind::Written);
  EXPECT_EQ(run.proposals, std::vector<std::string>{"graph.png"});
  EXPECT_EQ(run.writtenPaths, std::vector<std::string>{"/tmp/out.png"});
  EXPECT_EQ(run.writtenBytes, (Bytes{0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a}));
}

// Empty data is valid Base64 for zero bytes, so the dialog still opens and an empty file is
// written.
TEST(SaveFile, EmptyDataStillAsksAndWritesAnEmptyFile) {
  const auto run = runSave("empty.txt", "", std::string("/tmp/empty.txt"));
  ASSERT_EQ(run.outcomes.size(), 1u);
  EXPECT_EQ(run.outcomes[0].kind, SaveOutcome::Kind::Written);
  EXPECT_EQ(run.proposals.size(), 1u);
  EXPECT_EQ(run.writtenPaths.size(), 1u);
  EXPECT_TRUE(run.writtenBytes.empty());
}

TEST(SaveFile, CancelIsNotAnErrorAndWritesNothing) {
  const auto run = runSave("a.svg", "PHN2Zy8+", std::nullopt);
  ASSERT_EQ(run.outcomes.size(), 1u);
  EXPECT_EQ(run.outcomes[0].kind, SaveOutcome::Kind::Cancelled);
  EXPECT_TRUE(run.writtenPaths.empty());
}

// Each kind of decode fault ends the command as Failed with the decoder's message, and neither the
// chooser nor the writer is called.
TEST(SaveFile, MalformedDataFailsBeforeAnyDialog) {
  const std::pair<const char*, const char*> cases[] = {
      {"Zg=", "Invalid padding"},
      {"Zm$v", "Invalid byte 36 ('$'), offset 2."},
      {"Zh==", "Invalid last symbol"},
      {"Zm9vY", "trailing 6-bit remainder"},
  };
  for (const auto& [data, fault] : cases) {
    const auto run = runSave("x.bin", data, std::string("/tmp/x.bin"));
    ASSERT_EQ(run.outcomes.size(), 1u) << data;
    EXPECT_EQ(run.outcomes[0].kind, SaveOutcome::Kind::Failed) << data;
    EXPECT_NE(run.outcomes[0].error.find(fault), std::string::npos) << run.outcomes[0].error;
    EXPECT_TRUE(run.proposals.empty()) << "a dialog was shown for " << data;
    EXPECT_TRUE(run.writtenPaths.empty());
  }
}

TEST(SaveFile, WriteFailureCarriesTheWritersText) {
  // The writer's text is passed through unchanged as the outcome's error.
  const auto run = runSave("a.txt", "YQ==", std::string("/x/a.txt"), std::string("Permission denied"));
  ASSERT_EQ(run.outcomes.size(), 1u);
  EXPECT_EQ(run.outcomes[0].kind, SaveOutcome::Kind::Failed);
  EXPECT_EQ(run.outcomes[0].error, "Permission denied");
}

TEST(SaveFile, ChooserMayAnswerLater) {
  ChooserDone pending;
  std::vector<SaveOutcome> outcomes;
  Bytes written;
  // The chooser only stores done. No outcome exists until it is called, and calling it later runs
  // the write and reports Written.
  saveFile(
      "later.bin", "AAEC", [&](const std::string&, ChooserDone done) { pending = std::move(done); },
      [&](const std::string&, const Bytes& b) -> std::optional<std::string> {
        written = b;
        return std::nullopt;
      },
      [&](SaveOutcome o) { outcomes.push_back(o); });
  EXPECT_TRUE(outcomes.empty());
  ASSERT_TRUE(pending);
  pending(std::string("/tmp/later.bin"));
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].kind, SaveOutcome::Kind::Written);
  EXPECT_EQ(written, (Bytes{0, 1, 2}));
}

class WriteWholeFile : public ::testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX in place with a unique name and creates that folder, so each test
  // gets its own directory.
  void SetUp() override {
    char pattern[] = "/tmp/vellumo-save-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  // Removes the folder and everything in it through the shell.
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string dir_;
};

// Writing 5000 bytes, then 256, then none to the same path shows that each call replaces the whole
// content, leaving no tail of the longer earlier write.
TEST_F(WriteWholeFile, CreatesAndTruncates) {
  const std::string path = dir_ + "/out.bin";
  Bytes big(5000, 'a');
  ASSERT_FALSE(writeWholeFile(path, big));
  EXPECT_EQ(read(path), std::string(5000, 'a'));
  Bytes all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  ASSERT_FALSE(writeWholeFile(path, all));
  EXPECT_EQ(read(path), std::string(all.begin(), all.end()));
  ASSERT_FALSE(writeWholeFile(path, {}));
  EXPECT_EQ(read(path), "");
}

TEST_F(WriteWholeFile, ReportsTheOperatingSystemsText) {
  std::ofstream(dir_ + "/plain") << "x";
  // The expected texts match the C library's usual strerror wording for ENOENT, EISDIR and
  // ENOTDIR; an empty path fails as a missing file.
  const std::pair<std::string, const char*> cases[] = {
      {dir_ + "/missing/out.bin", "No such file or directory"},
      {dir_, "Is a directory"},
      {dir_ + "/plain/out.bin", "Not a directory"},
      {"", "No such file or directory"},
  };
  for (const auto& [path, text] : cases) {
    const auto err = writeWholeFile(path, {1, 2, 3});
    ASSERT_TRUE(err) << path;
    EXPECT_EQ(*err, text) << path;
  }
  if (geteuid() != 0) {
    // Permissions do not stop root, so this case only runs for other users.
    ASSERT_EQ(chmod(dir_.c_str(), 0500), 0);
    const auto err = writeWholeFile(dir_ + "/denied.bin", {1});
    // Write access comes back before any assertion, so a failed check cannot leave TearDown unable
    // to remove the folder.
    chmod(dir_.c_str(), 0700);
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, "Permission denied");
  }
}

TEST(ProposedFileName, KeepsWhatAFileSystemAccepts) {
  // Separators of either kind, control characters and each byte of an invalid UTF-8 sequence
  // become '_'. Valid multi-byte text and spaces stay. An empty or blank name, ".", or ".."
  // becomes "untitled".
  const std::pair<std::string, std::string> cases[] = {
      {"graph.png", "graph.png"},
      {"그래프 1.png", "그래프 1.png"},
      {"figures/plot.svg", "figures_plot.svg"},
      {"..\\..\\evil.txt", ".._.._evil.txt"},
      {"a\nb\tc.txt", "a_b_c.txt"},
      {"bad\xff\xfe.txt", "bad__.txt"},
      {"\xc0\xaf.txt", "__.txt"},  // overlong encoding of '/'
      {"", "untitled"},
      {"   ", "untitled"},
      {".", "untitled"},
      {"..", "untitled"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(proposedFileName(in), out) << in;

  // A 304-byte name is cut to exactly 255 bytes.
  const std::string longName = std::string(300, 'a') + ".png";
  EXPECT_EQ(proposedFileName(longName).size(), 255u);
  // Cutting never splits a multi-byte character.
  std::string korean;
  // Each of these characters takes three bytes, so 100 of them make 300 bytes; the cut keeps 85
  // whole characters, exactly 255 bytes.
  for (int i = 0; i < 100; ++i) korean += "한";
  const auto cut = proposedFileName(korean);
  EXPECT_EQ(cut.size(), 255u);
  EXPECT_EQ(cut, korean.substr(0, 255));
}

}  // namespace
}  // namespace vellumo::host
