#pragma once
// What `quadralis --help` and `quadralis --version` print (the manual page
// quadralis(1) is made from them); both are answered before the window
// system is asked for a display.

#include <optional>
#include <string>
#include <vector>

namespace quadralis {

// The help text: usage, what FILE may be, where the default scene comes from
// (`dataFolder` named where it exists, else as PREFIX/share/quadralis), the
// options, every mouse, wheel and key action, the environment and the files.
std::string ViewerHelpText(const std::string &dataFolder);

// "quadralis 1.0\n".
std::string ViewerVersionText();

// What the arguments ask for before a window is made: the text to print for
// a lone --help (or -h) or --version; nullopt for anything else (a file).
std::optional<std::string> ViewerOptionAnswer(const std::vector<std::string> &arguments,
                                              const std::string &dataFolder);

}  // namespace quadralis
