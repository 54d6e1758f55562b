#include "core/Startup.h"

#include <filesystem>

namespace quadralis {

namespace {
bool isRegularFile(const std::string &path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}
}  // namespace

std::string FileInFolderOrFallback(const std::string &folder, const std::string &fallback, const std::string &name)
{
    const std::string first = folder + "/" + name;
    if (fallback.empty() || isRegularFile(first))
        return first;
    const std::string second = fallback + "/" + name;
    return isRegularFile(second) ? second : first;
}

std::string StartupScenePath(const std::vector<std::string> &arguments, const std::string &cwd,
                             const std::string &dataFolder)
{
    if (arguments.empty())
        return FileInFolderOrFallback(cwd, dataFolder, kDefaultSceneName);
    std::string path = arguments.front();
    for (size_t i = 1; i < arguments.size(); ++i)
        path += ' ' + arguments[i];
    return path;
}

}  // namespace quadralis
