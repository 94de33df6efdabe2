/*
 * Renders the gallery worksheet with `figure` under three option sets, converts each SVG to PNG
 * with rsvg-convert, and requires each PNG to exceed 5000 bytes. It is skipped when rsvg-convert
 * is not on the PATH, and files go to a per-pid directory under the test temp dir.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Renders the gallery worksheet in both styles with a real SVG rasteriser.
TEST(FigureGallery, RealRendererAcceptsEveryStyle) {
  if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0) GTEST_SKIP() << "rsvg-convert is not installed";
  std::string gallery = std::string(VELLUMO_SOURCE_DIR) + "/tests/cli/gallery/all_kinds.txt";
  std::string dir = testing::TempDir() + "/vellumo-gallery-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  struct Case {
    const char* name;
    const char* options;
  };
  for (const Case& c : {Case{"screen", ""}, Case{"exam", "--style exam --axis-numbers"},
                        Case{"dark-polar", "--dark --grid polar --pi-ticks"}}) {
    std::string svg = dir + "/" + c.name + ".svg", png = dir + "/" + c.name + ".png";
    std::string figure = std::string(VELLUMO_CLI) + " figure " + c.options + " -o " + svg + " " + gallery;
    ASSERT_EQ(std::system(figure.c_str()), 0) << figure;
    std::string render = "rsvg-convert " + svg + " -o " + png + " 2>&1";
    ASSERT_EQ(std::system(render.c_str()), 0) << render;
    // A PNG of 5000 bytes or less fails that case.
    EXPECT_GT(std::filesystem::file_size(png), 5000u) << c.name;
  }
}

}  // namespace
