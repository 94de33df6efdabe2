/*
 * Exports the triangle board with `geometry`, once plainly and once with --exam, redirecting
 * stdout to an SVG. It rasterises each with rsvg-convert and requires each PNG to exceed 2000
 * bytes, and it is skipped when rsvg-convert is absent.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A construction gallery exported in both themes and read by a real SVG rasteriser.
TEST(GeometryGallery, RealRendererAcceptsTheExport) {
  if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0) GTEST_SKIP() << "rsvg-convert is not installed";
  std::string board = std::string(VELLUMO_SOURCE_DIR) + "/tests/cli/gallery/triangle.json";
  std::string dir = testing::TempDir() + "/vellumo-geometry-gallery-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  for (const char* mode : {"", "--exam"}) {
    // The empty mode string is the plain export and is saved as "normal".
    std::string name = *mode ? "exam" : "normal";
    std::string svg = dir + "/" + name + ".svg", png = dir + "/" + name + ".png";
    std::string cmd = std::string(VELLUMO_CLI) + " geometry " + mode + " " + board + " > " + svg;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::string render = "rsvg-convert " + svg + " -o " + png + " 2>&1";
    ASSERT_EQ(std::system(render.c_str()), 0) << render;
    EXPECT_GT(std::filesystem::file_size(png), 2000u) << name;
  }
}

}  // namespace
