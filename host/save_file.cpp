/*
 * Saves base64 data to a path picked through the given chooser. saveFile decodes first and reports
 * a decoding failure through done without calling the chooser. Otherwise it offers a cleaned-up
 * name. The chooser's callback reports Cancelled when no path comes back, or passes the path and
 * bytes to writer and reports Failed with the writer's message or Written. writeWholeFile is a
 * writer built on POSIX calls, and proposedFileName turns any name into a single path component of
 * at most 255 bytes.
 */
#include "host/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <variant>

#include "host/base64.h"

namespace vellumo::host {

void saveFile(std::string_view name, std::string_view data, const Chooser& chooser, const Writer& writer,
              std::function<void(SaveOutcome)> done) {
  auto decoded = decodeBase64(data);
  if (auto* err = std::get_if<Base64Error>(&decoded)) {
    done({SaveOutcome::Kind::Failed, err->message});
    return;
  }
  // The bytes are held by a shared_ptr so the callback can keep them for whenever it runs without
  // copying the vector.
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(std::get<std::vector<std::uint8_t>>(decoded)));
  chooser(proposedFileName(name), [bytes, writer, done = std::move(done)](std::optional<std::string> path) {
    if (!path) {
      done({SaveOutcome::Kind::Cancelled, {}});
      return;
    }
    if (auto err = writer(*path, *bytes)) {
      done({SaveOutcome::Kind::Failed, *err});
      return;
    }
    done({SaveOutcome::Kind::Written, {}});
  });
}

std::optional<std::string> writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // An empty path, or one with an embedded NUL, cannot reach open intact, so it is reported with
  // ENOENT's message.
  if (path.empty() || path.find('\0') != std::string::npos) return std::string(std::strerror(ENOENT));
  int fd;
  // open is retried when a signal interrupts it.
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::string(std::strerror(errno));
  std::size_t done = 0;
  // write may write fewer bytes than asked for, so the loop continues from done until every byte
  // is written. EINTR retries the same range.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // errno is saved before close, which may change it.
      const int e = errno;
      ::close(fd);
      return std::string(std::strerror(e));
    }
    done += static_cast<std::size_t>(n);
  }
  // An EINTR from close is not treated as a failure.
  if (::close(fd) != 0 && errno != EINTR) return std::string(std::strerror(errno));
  return std::nullopt;
}

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not valid.
std::size_t utf8Length(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  std::size_t len;
  std::uint32_t cp;
  if ((b0 & 0xe0) == 0xc0) {
    len = 2;
    cp = b0 & 0x1f;
  } else if ((b0 & 0xf0) == 0xe0) {
    len = 3;
    cp = b0 & 0x0f;
  } else if ((b0 & 0xf8) == 0xf0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3f);
  }
  // Rejects overlong forms, values above U+10FFFF and surrogates. For example, bytes C0 80 decode
  // to 0 with len 2, which is below 0x80, so the sequence is overlong.
  const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  if (overlong || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return len;
}

}  // namespace

std::string proposedFileName(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t len = utf8Length(name, i);
    if (len == 0) {
      out.push_back('_');
      ++i;
      continue;
    }
    if (len == 1) {
      const auto c = static_cast<unsigned char>(name[i]);
      // Control characters, DEL and both kinds of slash become '_', so the name stays one path
      // component.
      out.push_back(c < 0x20 || c == 0x7f || c == '/' || c == '\\' ? '_' : static_cast<char>(c));
    } else {
      // A multibyte character that would pass 255 bytes is dropped whole rather than split.
      if (out.size() + len > 255) break;
      out.append(name.substr(i, len));
    }
    i += len;
    if (out.size() >= 255) break;
  }
  if (out.size() > 255) out.resize(255);
  const auto first = out.find_first_not_of(' ');
  // Names that are empty, all spaces, "." or ".." become "untitled"; otherwise leading spaces are
  // kept.
  if (first == std::string::npos || out == "." || out == "..") return "untitled";
  return out;
}

}  // namespace vellumo::host
