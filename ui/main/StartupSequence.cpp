#include "ui/main/StartupSequence.h"

#include "core/GlobalVariables.h"
#include "core/Startup.h"
#include "ui/main/frmMain.h"

#include <QString>

#include <filesystem>

namespace quadralis {

void RunStartup(frmMain &window, GlobalVariables &gv, const std::vector<std::string> &arguments,
                const std::string &cwd, const std::string &dataFolder)
{
    window.setInstalledDataFolder(QString::fromStdString(dataFolder));
    window.show();
    SetViewStartValues(gv);
    window.OpenSceneFile(StartupScenePath(arguments, cwd, dataFolder));
}

std::string InstalledDataFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || program.empty())
        return {};
    return (program.parent_path() / QUADRALIS_DATA_FROM_BIN).lexically_normal().string();
}

}  // namespace quadralis
