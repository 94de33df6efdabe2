#include "cli/figure_formats.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/shortest.h"
#include "engine/worksheet_json.h"
#include "export/pdf.h"
#include "export/scene_json.h"
#include "export/svg.h"
#include "export/tikz.h"

namespace vellumo::cli {

const char* const kFigureOptionsUsage =
    "[--view cx,cy,scale,width,height] [--style screen|exam] [--grid cartesian|polar|none] [--pi-ticks] "
    "[--no-axes] [--axis-numbers] [--no-curve-labels] [--no-point-labels] [--dark] [--angle rad|deg]";

namespace {

bool parseView(const std::string& text, Viewport& v) {
  std::vector<double> parts;
  std::stringstream ss(text);
  std::string item;
  while (std::getline(ss, item, ',')) {
    char* end = nullptr;
    double d = std::strtod(item.c_str(), &end);
    if (item.empty() || !end || *end != '\0') return false;
    parts.push_back(d);
  }
  if (parts.size() != 5) return false;
  v = Viewport{parts[0], parts[1], parts[2], parts[3], parts[4]};
  return true;
}

}  // namespace

int parseFigureOption(const std::vector<std::string>& args, size_t& i, FigureSetup& setup, std::string& error) {
  const std::string& a = args[i];
  auto value = [&](std::string& target) {
    if (i + 1 >= args.size()) return false;
    target = args[++i];
    return true;
  };
  std::string v;
  auto fail = [&](const char* message) {
    error = message;
    return -1;
  };
  if (a == "--view") {
    if (!value(v) || !parseView(v, setup.view)) return fail("--view takes cx,cy,scale,width,height");
  } else if (a == "--style") {
    if (!value(v) || (v != "screen" && v != "exam")) return fail("--style takes screen or exam");
    setup.options.style = v;
  } else if (a == "--grid") {
    if (!value(v) || (v != "cartesian" && v != "polar" && v != "none"))
      return fail("--grid takes cartesian, polar or none");
    setup.options.grid = v;
  } else if (a == "--pi-ticks") {
    setup.options.piTicks = true;
  } else if (a == "--no-axes") {
    setup.options.axes = false;
  } else if (a == "--axis-numbers") {
    setup.options.examTicks = "integers";
  } else if (a == "--no-curve-labels") {
    setup.options.curveLabels = false;
  } else if (a == "--no-point-labels") {
    setup.options.pointLabels = false;
  } else if (a == "--dark") {
    setup.dark = true;
  } else if (a == "--angle") {
    if (!value(v) || (v != "rad" && v != "deg")) return fail("--angle takes rad or deg");
    setup.settings.angle = v == "deg" ? AngleUnit::Deg : AngleUnit::Rad;
  } else {
    return 0;
  }
  return 1;
}

void loadWorksheet(Worksheet& ws, const std::string& text) {
  auto lines = splitLines(text);
  std::vector<std::pair<std::string, std::string>> all;
  for (size_t i = 0; i < lines.size(); ++i) all.emplace_back(std::to_string(i + 1), lines[i]);
  ws.setMany(all);
}

Scene figureScene(Worksheet& ws, const FigureSetup& setup) {
  const auto& graphables = ws.graphables();
  // Lines that draw something other than a point take the colour slots in order.
  std::map<std::string, int> slots;
  for (const auto& g : graphables)
    if (g.kind != GraphableKind::Point && !slots.count(g.id)) {
      int next = static_cast<int>(slots.size());
      slots[g.id] = next;
    }
  SceneOptions options = setup.options;
  options.series = [slots](const std::string& id) {
    auto it = slots.find(id);
    return it == slots.end() ? 0 : it->second;
  };
  options.sampleStep = 0.5;
  return buildScene(graphables, setup.view, options);
}

FigureTheme figureTheme(const FigureSetup& setup) {
  return setup.options.style == "exam" ? examTheme() : screenTheme(setup.dark, true);
}

bool rasteriseSvg(const std::string& svg, int width, int height, bool white, std::vector<std::uint8_t>& rgba,
                  std::string& error) {
  if (width < 1 || height < 1 || width > 16384 || height > 16384) {
    error = "an image must be 1 to 16384 pixels wide and high";
    return false;
  }
  GError* gerr = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerr);
  if (!handle) {
    error = std::string("the figure could not be drawn as an image: ") + (gerr ? gerr->message : "bad SVG");
    if (gerr) g_error_free(gerr);
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  if (white) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  bool ok = rsvg_handle_render_document(handle, cr, &viewport, &gerr);
  cairo_destroy(cr);
  g_object_unref(handle);
  if (!ok || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    error = std::string("the figure could not be drawn as an image") + (gerr ? std::string(": ") + gerr->message : "");
    if (gerr) g_error_free(gerr);
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_surface_flush(surface);
  // Cairo keeps premultiplied native-endian ARGB words.
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = row[x];
      unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (a > 0 && a < 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
      }
      std::uint8_t* o = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
      o[0] = static_cast<std::uint8_t>(std::min(r, 255u));
      o[1] = static_cast<std::uint8_t>(std::min(g, 255u));
      o[2] = static_cast<std::uint8_t>(std::min(b, 255u));
      o[3] = static_cast<std::uint8_t>(a);
    }
  }
  cairo_surface_destroy(surface);
  return true;
}

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

bool pngOfRgba(const std::vector<std::uint8_t>& rgba, int width, int height, std::string& png, std::string& error) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
      std::uint32_t a = p[3];
      auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = a << 24 | pre(p[0]) << 16 | pre(p[1]) << 8 | pre(p[2]);
    }
  }
  cairo_surface_mark_dirty(surface);
  png.clear();
  cairo_status_t status = cairo_surface_write_to_png_stream(surface, appendBytes, &png);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = "PNG failed";
    return false;
  }
  return true;
}

std::string zlibCompress(const std::vector<std::uint8_t>& bytes) {
  uLongf size = compressBound(bytes.size());
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, bytes.data(), bytes.size(), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("the image could not be compressed");
  out.resize(size);
  return out;
}

}  // namespace

bool figureFile(const Scene& scene, const FigureTheme& theme, const std::string& format, double scale, bool rasterPdf,
                std::string& bytes, std::string& error) {
  try {
    if (format == "json") {
      bytes = sceneJson(scene).dump() + "\n";
    } else if (format == "svg") {
      bytes = writeSvg(scene, theme) + "\n";
    } else if (format == "tikz") {
      bytes = writeTikz(scene, theme);
    } else if (format == "pdf" && !rasterPdf) {
      bytes = writePdf(scene, theme);
    } else if (format == "png" || format == "pdf") {
      const double factor = format == "pdf" ? 4 : scale;
      const double w = std::round(scene.width * factor), h = std::round(scene.height * factor);
      if (!(w >= 1 && h >= 1 && w <= 16384 && h <= 16384)) {
        error = "the image would be " + shortestDecimal(w) + " × " + shortestDecimal(h) +
                " pixels; it must be 1 to 16384 pixels wide and high";
        return false;
      }
      std::vector<std::uint8_t> rgba;
      if (!rasteriseSvg(writeSvg(scene, theme), static_cast<int>(w), static_cast<int>(h), format == "pdf", rgba, error))
        return false;
      if (format == "png") return pngOfRgba(rgba, static_cast<int>(w), static_cast<int>(h), bytes, error);
      bytes = writeRasterPdf(zlibCompress(rgbOfRgba(rgba.data(), rgba.size() / 4)), static_cast<int>(w),
                             static_cast<int>(h), scene.width, scene.height);
    } else {
      error = "unknown format " + format;
      return false;
    }
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

bool writeOutput(const std::string& out, const std::string& bytes, Io& io, std::string& error) {
  if (out.empty() || out == "-") {
    io.out << bytes;
    io.out.flush();
    return true;
  }
  std::ofstream f(out, std::ios::binary);
  if (!f || !(f << bytes) || !(f.flush())) {
    error = "cannot write " + out;
    return false;
  }
  return true;
}

}  // namespace vellumo::cli
