// Build-time tool: compresses every file of a folder with brotli and writes an assembler file
// that includes the compressed bytes (.incbin) and a C++ file with the sorted path table.
// Compressed files are kept between builds and reused while a file's size and time are unchanged.
//
// usage: vellumo-embed --name SYMBOL --out DIR [--require PATH]... [--allow-missing] SOURCE_DIR

#include <brotli/encode.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/embedded_files.h"

namespace fs = std::filesystem;

namespace {

// Large archives and modules compress at a lower quality: quality 11 costs about a minute
// per ten megabytes, quality 9 a few seconds, for a few percent more size.
constexpr std::uintmax_t kLargeFile = 1u << 20;

struct Entry {
  std::string path;  // "/..." inside the table
  fs::path source;
  std::uintmax_t size = 0;
  fs::path blob;
  std::uintmax_t compressedSize = 0;
  bool reused = false;
};

std::uint64_t fnv1a(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (const unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

bool readFile(const fs::path& p, std::vector<std::uint8_t>& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool writeFile(const fs::path& p, const std::string& text) {
  const fs::path tmp = p.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(tmp, p, ec);
  return !ec;
}

std::string cString(const std::string& s) {
  std::string out = "\"";
  for (const unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f || c == '?') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string asmString(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool compress(Entry& e, std::string& error) {
  std::vector<std::uint8_t> raw;
  if (!readFile(e.source, raw)) {
    error = "cannot read " + e.source.string();
    return false;
  }
  if (raw.size() != e.size) {
    error = e.source.string() + " changed while it was being embedded";
    return false;
  }
  const bool large = raw.size() > kLargeFile;
  const int quality = large ? 9 : 11;
  const int lgwin = large ? 24 : 22;
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(raw.size()) + 64);
  size_t outSize = out.size();
  if (!BrotliEncoderCompress(quality, lgwin, BROTLI_MODE_GENERIC, raw.size(), raw.data(), &outSize, out.data())) {
    error = "brotli failed on " + e.source.string();
    return false;
  }
  out.resize(outSize);
  // Check the round trip here rather than at run time.
  const auto back = vellumo::host::brotliDecode(out.data(), out.size(), raw.size());
  if (!back || *back != raw) {
    error = "brotli round trip failed on " + e.source.string();
    return false;
  }
  const fs::path tmp = e.blob.string() + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!f) {
      error = "cannot write " + tmp.string();
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, e.blob, ec);
  if (ec) {
    error = "cannot write " + e.blob.string();
    return false;
  }
  e.compressedSize = out.size();
  return true;
}

int usage() {
  std::cerr << "usage: vellumo-embed --name SYMBOL --out DIR [--require PATH]... [--allow-missing] SOURCE_DIR\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string name;
  fs::path outDir;
  fs::path sourceDir;
  std::vector<std::string> required;
  bool allowMissing = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--name" && i + 1 < argc) {
      name = argv[++i];
    } else if (a == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (a == "--require" && i + 1 < argc) {
      required.push_back(argv[++i]);
    } else if (a == "--allow-missing") {
      allowMissing = true;
    } else if (!a.empty() && a[0] != '-' && sourceDir.empty()) {
      sourceDir = a;
    } else {
      return usage();
    }
  }
  if (name.empty() || outDir.empty() || sourceDir.empty()) return usage();
  sourceDir = sourceDir.lexically_normal();
  if (!sourceDir.has_filename() && sourceDir.has_parent_path()) sourceDir = sourceDir.parent_path();
  const auto started = std::chrono::steady_clock::now();

  std::vector<Entry> entries;
  std::error_code ec;
  if (fs::is_directory(sourceDir, ec)) {
    for (auto it = fs::recursive_directory_iterator(sourceDir, fs::directory_options::follow_directory_symlink, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      Entry e;
      e.source = it->path();
      e.path = "/" + it->path().lexically_relative(sourceDir).generic_string();
      e.size = it->file_size(ec);
      entries.push_back(std::move(e));
    }
    if (ec) {
      std::cerr << "vellumo-embed: cannot list " << sourceDir << ": " << ec.message() << "\n";
      return 1;
    }
  } else if (!allowMissing) {
    std::cerr << "vellumo-embed: " << sourceDir << " is not a folder: build the interface first (npm run build)\n";
    return 1;
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
  for (const auto& r : required) {
    if (!std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.path == r; })) {
      std::cerr << "vellumo-embed: " << sourceDir << " has no " << r << ": build the interface first (npm run build)\n";
      return 1;
    }
  }

  const fs::path blobDir = outDir / (name + "-blobs");
  fs::create_directories(blobDir, ec);
  if (ec) {
    std::cerr << "vellumo-embed: cannot create " << blobDir << "\n";
    return 1;
  }
  std::set<fs::path> keep;
  for (auto& e : entries) {
    const auto mtime = fs::last_write_time(e.source, ec).time_since_epoch().count();
    const int quality = e.size > kLargeFile ? 9 : 11;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(fnv1a(e.path + '\n' + std::to_string(e.size) + '\n' +
                                                        std::to_string(mtime) + '\n' + std::to_string(quality))));
    e.blob = fs::absolute(blobDir / (std::string(hex) + ".br"));
    keep.insert(e.blob);
    if (fs::is_regular_file(e.blob, ec)) {
      e.compressedSize = fs::file_size(e.blob, ec);
      e.reused = !ec && e.compressedSize > 0;
    }
  }

  // Largest first over two workers keeps both busy until the end.
  std::vector<Entry*> work;
  for (auto& e : entries) {
    if (!e.reused) work.push_back(&e);
  }
  std::sort(work.begin(), work.end(), [](const Entry* a, const Entry* b) { return a->size > b->size; });
  std::atomic<std::size_t> next{0};
  std::mutex errorMutex;
  std::string firstError;
  auto worker = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < work.size();) {
      std::string err;
      if (!compress(*work[i], err)) {
        std::lock_guard<std::mutex> lock(errorMutex);
        if (firstError.empty()) firstError = err;
      }
    }
  };
  std::thread second(worker);
  worker();
  second.join();
  if (!firstError.empty()) {
    std::cerr << "vellumo-embed: " << firstError << "\n";
    return 1;
  }
  for (const auto& f : fs::directory_iterator(blobDir, ec)) {
    if (!keep.count(fs::absolute(f.path()))) fs::remove(f.path(), ec);
  }

  std::ostringstream s;
  s << "# Generated by vellumo-embed from " << sourceDir.generic_string() << "; do not edit.\n"
    << "\t.section .rodata\n";
  std::ostringstream c;
  c << "// Generated by vellumo-embed from " << sourceDir.generic_string() << "; do not edit.\n"
    << "#include \"host/embedded_files.h\"\n\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string sym = name + "_blob_" + std::to_string(i);
    s << "\t.balign 16\n\t.globl " << sym << "\n"
      << sym << ":\n\t.incbin " << asmString(entries[i].blob.string()) << "\n";
    c << "extern \"C\" const unsigned char " << sym << "[];\n";
  }
  s << "\t.section .note.GNU-stack,\"\",@progbits\n";
  c << "\nnamespace {\nconst vellumo::host::EmbeddedFile kEntries[] = {\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    c << "    {" << cString(entries[i].path) << ", " << name << "_blob_" << i << ", " << entries[i].compressedSize
      << "u, " << entries[i].size << "u},\n";
  }
  if (entries.empty()) c << "    {\"\", nullptr, 0u, 0u},\n";
  c << "};\n}  // namespace\n\nconst vellumo::host::EmbeddedTable " << name << " = {kEntries, " << entries.size()
    << "u};\n";
  if (!writeFile(outDir / (name + ".S"), s.str()) || !writeFile(outDir / (name + ".cpp"), c.str())) {
    std::cerr << "vellumo-embed: cannot write into " << outDir << "\n";
    return 1;
  }

  std::uintmax_t raw = 0, packed = 0;
  for (const auto& e : entries) {
    raw += e.size;
    packed += e.compressedSize;
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("vellumo-embed: %s: %zu files (%zu compressed now), %.1f MB -> %.1f MB in %.1f s\n", name.c_str(),
              entries.size(), work.size(), raw / 1e6, packed / 1e6, secs);
  return 0;
}
