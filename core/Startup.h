#pragma once
// Which scene file the program opens at start.

#include <string>
#include <vector>

namespace quadralis {

inline constexpr const char *kDefaultSceneName = "hypercube.4d";

// The whole command line after the program name is one path (arguments joined
// with single blanks). Without arguments cwd + "/hypercube.4d"; where no
// regular file is there but `dataFolder` (when given) has one, that one.
std::string StartupScenePath(const std::vector<std::string> &arguments, const std::string &cwd,
                             const std::string &dataFolder = {});

// `folder` + "/" + `name` where that is a regular file (a link to one
// counts), else `fallback` + "/" + `name` where that is one; else the first.
std::string FileInFolderOrFallback(const std::string &folder, const std::string &fallback, const std::string &name);

}  // namespace quadralis
