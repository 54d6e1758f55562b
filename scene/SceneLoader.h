#pragma once
// Loads a scene file by path and makes it the scene on show.

#include "core/Frontend.h"
#include "core/GlobalVariables.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quadralis {

// The largest scene file that is read: 256 MiB. The longest sensible text of
// 32767 points and 32767 lines is a few MB; the rest is room for comments.
// Reading needs memory for the file once, so a larger file is refused unread.
inline constexpr std::int64_t kMaxSceneFileBytes = std::int64_t{256} << 20;

// Checks that `path` names a regular file, reads it whole, parses it and on
// success sets the caption ("Quadralis: " + path), FileLoaded, CurrentFile,
// resets the rotation and asks for a frame. Every failure is reported through
// `frontend`, running out of memory as "File cannot be read: PATH (out of
// memory)" with the scene kept; nothing is returned and nothing is thrown.
void LoadSceneFile(GlobalVariables &gv, const std::string &path, Frontend &frontend);

// Reads a regular file of at most kMaxSceneFileBytes whole, byte for byte, in
// memory for its size alone. On failure returns nullopt and sets `error` to
// the message the loader shows ("File too large: PATH (N bytes, at most B)"
// for a larger file).
std::optional<std::string> ReadSceneFile(const std::string &path, std::string &error);

// What stands for standard input in messages: "standard input".
inline constexpr const char *kStandardInputName = "standard input";

// Reads standard input to its end, at most kMaxSceneFileBytes, for a user who
// asks for it by name. On failure returns nullopt and sets `error` as
// ReadSceneFile does, naming kStandardInputName ("File too large: standard
// input (more than B bytes)").
std::optional<std::string> ReadSceneStandardInput(std::string &error);

// Where a new scene on show came from: a file (which becomes CurrentFile,
// what Reload loads) or a generator (not a file: CurrentFile stays the last
// file, as after the sphere creator).
enum class SceneSource { File, Generated };

// The steps of a good load once the scene arrays hold the new scene: the
// caption "Quadralis: " + name (the path, or what made the scene),
// FileLoaded, CurrentFile (for a file), the rotation reset, the frontend told
// that another scene is on show, and a frame.
void MakeSceneCurrent(GlobalVariables &gv, const std::string &name, SceneSource source, Frontend &frontend);

// "File cannot be read: PATH (out of memory)".
std::string OutOfMemoryMessage(const std::string &path);

// LoadSceneFile for a text already read (from standard input): `name` stands
// for the file in the messages, the caption and CurrentFile. The text is
// freed once parsed.
void LoadSceneText(GlobalVariables &gv, std::string text, const std::string &name, Frontend &frontend);

}  // namespace quadralis
