#pragma once
// Project files and share links as the interface reads them: every line passes checkLine,
// other fields are checked by their shape, and nothing read can raise an error. The
// interface's TypeScript does the same before the math module loads; both are held to the
// fixtures under tests/fixtures/projects.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json.h"

namespace vellumo::project {

inline constexpr size_t kMaxText = 4000;  // UTF-16 code units, as the interface counts
inline constexpr size_t kMaxFolderTitle = 80;
inline constexpr size_t kMaxTableRows = 1000;
inline constexpr size_t kMaxName = 80;
inline constexpr size_t kMaxFileLines = 2000;
inline constexpr size_t kMaxShareItems = 500;
inline constexpr size_t kMaxFileText = 64u * 1024u * 1024u;
inline constexpr size_t kMaxCodeLength = 4u * 1024u * 1024u;
// The most a share link may inflate to; a DEFLATE bomb stops here.
inline constexpr size_t kMaxInflated = 8u * 1024u * 1024u;

// A line record of any shape to a valid line without an id, or nothing.
std::optional<Json> checkLine(const Json& record);
std::optional<Json> checkLook(const Json& value);
// The calculator text of a table: points([x…], [y…]) over its rows of two finite numbers.
std::string tableSource(const Json& table);

// The content of a project file (name, tool, lines, geo, pictures, figure and, when
// present, settings, sheet, thumb), or nothing when the text is not a project file.
std::optional<Json> projectFromFile(std::string_view text, const std::string& fallbackName);
// The file name a project is exported under.
std::string projectFileName(const std::string& name);

// Raw DEFLATE, supplied by the caller (the command line uses zlib). inflate gives nothing
// for a broken or cut stream and for one that inflates past `cap` bytes.
using Inflate = std::function<std::optional<std::string>(std::string_view data, size_t cap)>;
using Deflate = std::function<std::string(std::string_view data)>;

std::string base64UrlEncode(std::string_view bytes);
std::optional<std::string> base64UrlDecode(std::string_view text);
// The code of a `#w=` fragment, or nothing when the fragment is not exactly one.
std::optional<std::string> shareCodeOf(std::string_view hash);

// The payload a code carries, checked line by line; older `lines`/`looks` links become items.
std::optional<Json> decodeShare(std::string_view code, const Inflate& inflate);
std::optional<Json> checkPayload(const Json& raw);
// The payload of a project's lines with content, its settings and its name when not blank.
Json sharePayload(const Json& project);
// `z` and the compressed payload.
std::string encodeShare(const Json& payload, const Deflate& deflate);

// Texts as the interface trims and counts them.
std::string trimText(std::string_view text);
size_t utf16Length(std::string_view text);
// The first `units` UTF-16 code units; a character that would be split is left out whole.
std::string cutUtf16(std::string_view text, size_t units);
bool validUtf8(std::string_view text);

}  // namespace vellumo::project
