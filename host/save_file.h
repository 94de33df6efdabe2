#pragma once
// The save_file command: decode, ask where to save, write. The dialog and the file system are
// passed in, so the flow runs the same with the native dialog and with a test answer.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumo::host {

struct SaveOutcome {
  enum class Kind { Written, Cancelled, Failed };
  Kind kind;
  std::string error;  // for Failed: the decoder's or the operating system's description
};

// Receives the chosen path, or nullopt when the user cancelled.
using ChooserDone = std::function<void(std::optional<std::string> path)>;
// Shows a save dialog proposing a file name and calls done once (possibly later).
using Chooser = std::function<void(const std::string& proposedName, ChooserDone done)>;
// Writes the bytes; returns the operating system's error text on failure.
using Writer =
    std::function<std::optional<std::string>(const std::string& path, const std::vector<std::uint8_t>& bytes)>;

// Runs the whole command; done is called exactly once. A malformed data text ends the
// command before the chooser is called.
void saveFile(std::string_view name, std::string_view data, const Chooser& chooser, const Writer& writer,
              std::function<void(SaveOutcome)> done);

// Creates or truncates the file and writes all bytes in one pass.
std::optional<std::string> writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The name shown in the dialog: no folder separators or control characters, valid UTF-8,
// at most 255 bytes; "untitled" when nothing usable is left.
std::string proposedFileName(std::string_view name);

}  // namespace vellumo::host
