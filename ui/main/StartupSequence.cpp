#include "StartupSequence.h"

#include "GlobalVariables.h"
#include "Startup.h"
#include "frmMain.h"

void RunStartup(frmMain &window, GlobalVariables &gv, const std::vector<std::string> &arguments,
                const std::string &cwd)
{
    window.show();
    SetViewStartValues(gv);
    window.LoadSceneFile(StartupScenePath(arguments, cwd));
}
