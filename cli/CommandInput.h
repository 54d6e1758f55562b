#pragma once
// Where a command's scene comes from: the file a path names, or standard
// input for "-" (read whole, within the scene files' size bound). Every
// message names the command first: "quadralis-cli render: File does not
// exist: x.4d", the loader's own text after the prefix.

#include "core/GlobalVariables.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace quadralis {

// The argument that stands for standard input (as FILE) or output (as -o OUT).
inline constexpr const char *kStandardStream = "-";

// The name of the input in messages: the path, or "standard input" for "-".
std::string InputName(const std::string &path);

// The bytes of the input; nullopt and `error` set (the loader's message) when
// it cannot be read.
std::optional<std::string> ReadCommandInput(const std::string &path, std::string &error);

// Loads the input into `gv` (start values set first) exactly as the viewer
// loads a file, or, for a text of the OFF or SKEL family, through its
// importer with its faces and cells (OpenSceneText). On failure writes the
// loader's message after the command's prefix and returns false; with
// `explainLineEnds`, a ".4d" text whose lines end in LF alone also gets a
// note that a '#' comment runs to the next CR LF. `format`, when given, gets
// the format the text was read as ("4d", "4OFF", ...).
bool LoadForCommand(GlobalVariables &gv, const std::string &path, const std::string &command, std::ostream &err,
                    bool explainLineEnds = false, std::string *format = nullptr);

}  // namespace quadralis
