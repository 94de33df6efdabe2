// Real readers accept our files: qpdf and poppler for PDF, pdflatex for TikZ,
// Pillow and gifsicle for GIF and PNG. Files come from the built command line
// and from the writers directly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/gif.h"
#include "export/pdf.h"
#include "export/tikz.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;

// kCli and kGallery come from the macros VELLUMO_CLI and VELLUMO_SOURCE_DIR, which the build must
// define. Every command-line test below exports this one gallery workspace.
const std::string kCli = VELLUMO_CLI;
const std::string kGallery = std::string(VELLUMO_SOURCE_DIR) + "/tests/cli/gallery/all_kinds.txt";
// Python is looked up at this fixed path, not on PATH. Tests that need Pillow check fs::exists
// first and then skip or drop those checks.
const std::string kPython = "/usr/bin/python3";

// The result of one shell command: its exit code and its stdout and stderr merged into one text.
struct Outcome {
  int code;
  std::string output;
};

// Appending " 2>&1" sends stderr into the pipe, so tests can search error messages. The pipe is
// read in 4096-byte chunks until fread returns 0. The code is -1 when popen fails or the child did
// not exit normally, so it can never be mistaken for a real exit status.
Outcome run(const std::string& cmd) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return {-1, ""};
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// "command -v" exits 0 only when the shell finds the tool. Tests use this to skip, rather than
// fail, on machines without the readers.
bool have(const std::string& tool) { return run("command -v " + tool).code == 0; }

// The files of one run; kept for looking at when VELLUMO_KEEP_FILES is set.
struct Scratch {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // files.
  std::string path = testing::TempDir() + "/vellumo-readers-" + std::to_string(getpid());
  Scratch() { fs::create_directories(path); }
  // The error_code overload of remove_all keeps a failed removal from throwing out of a
  // destructor.
  ~Scratch() {
    std::error_code ignored;
    if (!std::getenv("VELLUMO_KEEP_FILES")) fs::remove_all(path, ignored);
  }
};

// The function-local static creates the directory on first use and destroys it at program exit.
// Files from one test therefore stay in place while later tests run.
std::string dir() {
  static const Scratch scratch;
  return scratch.path;
}

// Binary mode writes the bytes untranslated. A failed write is not reported here; the readers that
// follow would report the missing or short file.
void save(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

// The whole file comes back as one string; a file that cannot be opened gives an empty string.
std::string load(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The path must end in a four-character extension, because the same stem is reused for poppler's
// output. For example, "…/huge.pdf" renders page one to "…/huge-1.png".
void expectPdfReadable(const std::string& pdf) {
  Outcome check = run("qpdf --check " + pdf);
  EXPECT_EQ(check.code, 0) << check.output;
  EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos) << check.output;
  // The render at 96 dpi is a second, independent reader. Both this exit code and silence on
  // stderr are required.
  Outcome render = run("pdftoppm -png -r 96 " + pdf + " " + pdf.substr(0, pdf.size() - 4));
  EXPECT_EQ(render.code, 0) << render.output;
  EXPECT_TRUE(render.output.empty()) << render.output;  // poppler reports every problem it meets
  EXPECT_TRUE(fs::exists(pdf.substr(0, pdf.size() - 4) + "-1.png")) << pdf;
}

// Compiles a TikZ picture in the smallest document that can hold it.
void expectTikzCompiles(const std::string& tex) {
  // For example, ".../labels.tex" becomes ".../labels-doc". The picture file stays untouched and
  // is pulled in by \input.
  std::string stem = tex.substr(0, tex.size() - 4) + "-doc";
  save(stem + ".tex", "\\documentclass{article}\\usepackage{tikz}\\pagestyle{empty}\n\\begin{document}\n\\input{" +
                          tex + "}\n\\end{document}\n");
  // The cd puts pdflatex's .aux, .log and .pdf files in the scratch directory. Nonstopmode with
  // halt-on-error turns any LaTeX error into a nonzero exit instead of a prompt waiting for input.
  Outcome latex = run("cd " + dir() + " && pdflatex -interaction=nonstopmode -halt-on-error " + stem + ".tex");
  // Only the last 3000 characters of the log are shown, which is where pdflatex reports the error
  // that stopped it.
  EXPECT_EQ(latex.code, 0) << tex << "\n"
                           << latex.output.substr(latex.output.size() > 3000 ? latex.output.size() - 3000 : 0);
  EXPECT_TRUE(fs::exists(stem + ".pdf")) << tex;
}

struct Look {
  const char* name;
  const char* options;
};
// Each look gives a file name and extra command-line options. Together they cover the default
// screen style, exam with axis numbers, and dark polar with π ticks.
const std::vector<Look> kLooks = {
    {"screen", ""}, {"exam", "--style exam --axis-numbers"}, {"dark-polar", "--dark --grid polar --pi-ticks"}};

TEST(Readers, PdfFilesPassQpdfAndRender) {
  if (!have("qpdf") || !have("pdftoppm"))
    GTEST_SKIP() << "qpdf and poppler-utils are needed (scripts/setup.sh installs them)";
  // Three looks, each exported as vector and as --raster, make six PDFs.
  for (const auto& look : kLooks)
    for (const char* kind : {"", "--raster"}) {
      // *kind is false for the empty option, which keeps the plain file name without "-raster".
      std::string pdf = dir() + "/gallery-" + look.name + (*kind ? "-raster" : "") + ".pdf";
      Outcome r = run(kCli + " figure --format pdf " + kind + " " + look.options + " -o " + pdf + " " + kGallery);
      // ASSERT stops at the first failed export, because running the readers on a missing file
      // would only add noise.
      ASSERT_EQ(r.code, 0) << r.output;
      expectPdfReadable(pdf);
    }
}

TEST(Readers, TikzFilesCompileWithPdflatex) {
  if (!have("pdflatex")) GTEST_SKIP() << "pdflatex is needed (texlive-latex-base and texlive-pictures)";
  for (const auto& look : kLooks) {
    std::string tex = dir() + "/gallery-" + look.name + ".tex";
    Outcome r = run(kCli + " figure --format tikz " + look.options + " -o " + tex + " " + kGallery);
    ASSERT_EQ(r.code, 0) << r.output;
    expectTikzCompiles(tex);
  }
}

// Exam labels the app makes (curve labels of every kind of line after the exam
// clean-up, guide texts, point names), set as TikZ math, all in one picture.
TEST(Readers, EveryKindOfExamLabelCompiles) {
  if (!have("pdflatex")) GTEST_SKIP() << "pdflatex is needed (texlive-latex-base and texlive-pictures)";
  // Each label is paired with its kind. The texts include TeX special characters, Unicode
  // operators, Greek letters, Hangul and absolute-value bars.
  const std::vector<std::pair<std::string, std::string>> labels = {
      {"y = −√2x + π", "curve"},
      {"y = e^(2x)", "curve"},
      {"y = 2^(x + 1) − 3", "curve"},
      {"y = x^2 − 2x", "curve"},
      {"y = x^(−1/2)", "curve"},
      {"x^2 + y^2 = 9", "curve"},
      {"r = 1 + cos(θ)", "curve"},
      {"r = 2sin(3theta)", "curve"},
      {"y < sin(x)", "curve"},
      {"x ≥ y^2 − 4", "curve"},
      {"y = log_2(x)", "curve"},
      {"y = |x − 1|", "curve"},
      {"f(x) = {x < 0: −1, x^2}", "curve"},
      {"y = sqrt(x)", "curve"},
      {"y = 3/4 x + 1/2", "curve"},
      {"y = a·x ≤ 5 ≠ 2", "curve"},
      {"y = 50% & #1 _ $ ~ \\", "curve"},
      {"(cos(3t), sin(2t))", "curve"},
      {"y = αβγ + ω − φ", "curve"},
      {"그래프 y = x", "curve"},
      {"x", "axis"},
      {"y", "axis"},
      {"O", "origin"},
      {"−3/4", "guide"},
      {"π/2", "guide"},
      {"a + 1", "guide"},
      {"√3", "guide"},
      {"P", "point"},
      {"A_1 & B", "point"},
      {"−2", "tick"},
  };
  Scene s;
  s.width = 640;
  // Each label gets its own 40-pixel row: 30 labels make a 1200-pixel-tall picture.
  s.height = 40.0 * labels.size();
  s.style = "exam";
  for (size_t i = 0; i < labels.size(); ++i)
    s.labels.push_back({20, 20 + 40.0 * i, labels[i].first, labels[i].second, "start", "middle", std::nullopt});
  std::string tex = dir() + "/labels.tex";
  save(tex, writeTikz(s, examTheme()));
  expectTikzCompiles(tex);
  // The PDF writer gets the same labels, but only when qpdf is present.
  if (have("qpdf")) {
    std::string pdf = dir() + "/labels.pdf";
    save(pdf, writePdf(s, examTheme()));
    expectPdfReadable(pdf);
  }
}

// A 100 000-point curve, NaN and 1e300 coordinates: the files still open.
TEST(Readers, HugeAndBrokenScenesStayReadable) {
  if (!have("pdflatex") || !have("qpdf")) GTEST_SKIP() << "pdflatex and qpdf are needed";
  Scene s;
  s.width = 800;
  s.height = 600;
  s.style = "screen";
  SceneCurve c;
  c.lines.emplace_back();
  // The first polyline holds 100000 points. Here x runs from 0 to 799.992 and y stays within 300 ±
  // 250.
  for (int i = 0; i < 100000; ++i) c.lines[0].insert(c.lines[0].end(), {i * 0.008, 300 + 250 * std::sin(i * 0.001)});
  // The second polyline holds flat x, y pairs: (0, 0), (NaN, 1), (1e300, 5), (400, -1e300) and
  // (800, 600).
  c.lines.push_back({0, 0, std::nan(""), 1, 1e300, 5, 400, -1e300, 800, 600});
  s.curves.push_back(c);
  // The point has x = 1e300 and y = NaN.
  s.points.push_back({"p", 1e300, std::nan(""), 0, false, false, std::nullopt});
  // This is the same call that svg_test expects to give a white "#ffffff" background.
  FigureTheme theme = screenTheme(false, true);
  save(dir() + "/huge.pdf", writePdf(s, theme));
  expectPdfReadable(dir() + "/huge.pdf");
  save(dir() + "/huge.tex", writeTikz(s, theme));
  expectTikzCompiles(dir() + "/huge.tex");
}

TEST(Readers, PngIsDrawnAtThreeTimesTheFigure) {
  struct Case {
    std::string options;
    std::string size;
  };
  // Without --scale, a 400 × 300 view is drawn at three times its size, 1200 × 900. With --scale
  // 1.5, that factor replaces 3 and gives 600 × 450.
  for (const auto& c : {Case{"", "(1200, 900)"}, Case{"--scale 1.5", "(600, 450)"}}) {
    std::string png = dir() + "/figure.png";
    Outcome r = run(kCli + " figure --format png --view 0,0,40,400,300 " + c.options + " -o " + png + " " + kGallery);
    ASSERT_EQ(r.code, 0) << r.output;
    // Bytes 1 to 3 of a PNG signature spell "PNG".
    EXPECT_EQ(load(png).substr(1, 3), "PNG");
    if (fs::exists(kPython)) {
      // Pillow prints the size as the tuple "(w, h)", followed by a newline from print.
      Outcome size = run(kPython + " -c \"from PIL import Image; print(Image.open('" + png + "').size)\"");
      EXPECT_EQ(size.output, c.size + "\n");
    }
  }
  // Beyond what a canvas can hold: a message, no file.
  std::string out = dir() + "/too-big.png";
  // Scale 100 exceeds the canvas limit, which the message names as 16384. That failure exits 1,
  // while the bad arguments below (scale 0, --raster with svg) exit 2.
  Outcome big = run(kCli + " figure --format png --scale 100 -o " + out + " " + kGallery);
  EXPECT_EQ(big.code, 1);
  EXPECT_NE(big.output.find("16384"), std::string::npos) << big.output;
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(run(kCli + " figure --format png --scale 0 " + kGallery).code, 2);
  EXPECT_EQ(run(kCli + " figure --format svg --raster " + kGallery).code, 2);
}

// Pillow decodes every frame of our GIF to exactly the pixels we encoded.
TEST(Readers, GifFramesDecodeToThePixelsEncoded) {
  if (!fs::exists(kPython) || run(kPython + " -c 'import PIL'").code != 0)
    GTEST_SKIP() << "python3-pil is needed (scripts/setup.sh installs it)";
  // The test uses six distinct frames of 64 × 40 pixels.
  const int w = 64, h = 40, n = 6;
  // Colours on the 15-bit grid (multiples of 8), so each is its own palette entry.
  std::vector<std::vector<std::uint8_t>> frames;
  for (int f = 0; f < n; ++f) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // A 12 × 20 red box moves 8 pixels right per frame over a background that steps in 8s. In
        // frame 3 the box also gets blue 64. Every channel value is a multiple of 8, up to 248.
        bool inBox = x >= 8 * f && x < 8 * f + 12 && y >= 10 && y < 30;
        std::uint8_t r = inBox ? 248 : static_cast<std::uint8_t>(8 * (x % 16));
        std::uint8_t g = inBox ? 0 : static_cast<std::uint8_t>(8 * (y % 8));
        px.insert(px.end(), {r, g, static_cast<std::uint8_t>(f == 3 && inBox ? 64 : 0), 255});
      }
    frames.push_back(px);
  }
  // A seventh frame that repeats the sixth.
  frames.push_back(frames.back());  // an unchanged frame: a 1 × 1 patch
  std::vector<std::span<const std::uint8_t>> spans(frames.begin(), frames.end());
  std::string gif = dir() + "/frames.gif", raw = dir() + "/frames.rgb";
  // Pillow reports the last argument, 6, as a duration of 60 ms, and gifsicle reports it as a
  // delay of 0.06 s.
  save(gif, encodeGif(spans, w, h, 6));
  // The script writes every frame as RGB, one after another, to the raw file. It then prints the
  // frame count, the loop value and the duration; the test expects "7 0 60", where loop 0 means
  // forever.
  Outcome py = run(kPython +
                   " -c \"from PIL import Image, ImageSequence\n"
                   "im = Image.open('" +
                   gif +
                   "')\n"
                   "out = open('" +
                   raw +
                   "', 'wb')\n"
                   "for f in ImageSequence.Iterator(im): out.write(f.convert('RGB').tobytes())\n"
                   "print(im.n_frames, im.info.get('loop'), im.info.get('duration'))\"");
  ASSERT_EQ(py.code, 0) << py.output;
  EXPECT_EQ(py.output, std::to_string(n + 1) + " 0 60\n");
  std::string decoded = load(raw);
  // The expected size is 64 × 40 × 3 × 7 = 53760 bytes.
  ASSERT_EQ(decoded.size(), static_cast<size_t>(w) * h * 3 * (n + 1));
  // Each RGB byte at (f·w·h + i)·3 + c is compared with the RGBA source at i·4 + c, which skips
  // alpha. ASSERT stops at the first mismatch.
  for (size_t f = 0; f < frames.size(); ++f)
    for (int i = 0; i < w * h; ++i)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(static_cast<std::uint8_t>(decoded[(f * w * h + i) * 3 + c]), frames[f][i * 4 + c])
            << "frame " << f << " pixel " << i;
  if (have("gifsicle")) {
    Outcome info = run("gifsicle --info " + gif);
    // gifsicle lists the repeated frame as a 1 × 1 image numbered #6.
    EXPECT_NE(info.output.find("+ image #6 1x1"), std::string::npos) << info.output;
  }
}

TEST(Readers, AnimateSweepsTheSliderUpAndBack) {
  std::string ws = dir() + "/slider.txt", gif = dir() + "/slider.gif";
  save(ws, "a = 1\ny = a x^2\ny = sin(a x)\n");
  // Slider a is defined by the plain-number line "a = 1". The view is 1000 × 500 pixels.
  Outcome r = run(kCli + " animate --slider a --frames 5 --view 0,0,40,1000,500 -o " + gif + " " + ws);
  ASSERT_EQ(r.code, 0) << r.output;
  if (have("gifsicle")) {
    Outcome info = run("gifsicle --info " + gif);
    EXPECT_NE(info.output.find("8 images"), std::string::npos) << info.output;  // 5 values up, 3 back
    EXPECT_NE(info.output.find("logical screen 720x360"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("loop forever"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("delay 0.06s"), std::string::npos) << info.output;
  }
  // An unknown slider: a message naming it, exit 1, nothing written.
  std::string none = dir() + "/none.gif";
  Outcome bad = run(kCli + " animate --slider b -o " + none + " " + ws);
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.output.find("no slider named 'b'"), std::string::npos) << bad.output;
  EXPECT_FALSE(fs::exists(none));
  // A line that is not a plain number has no slider.
  save(ws, "a = 1 + 1\ny = a x\n");
  // The same failure as an unknown slider: exit 1.
  EXPECT_EQ(run(kCli + " animate --slider a -o " + none + " " + ws).code, 1);
  // Argument errors exit 2: --frames 1 is rejected, and so is an animate command with no --slider.
  EXPECT_EQ(run(kCli + " animate --slider a --frames 1 " + ws).code, 2);
  EXPECT_EQ(run(kCli + " animate " + ws).code, 2);
}

}  // namespace
}  // namespace vellumo
