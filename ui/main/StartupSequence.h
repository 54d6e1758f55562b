#pragma once
// The start-up sequence, apart from main() so that tests run it too.

#include <string>
#include <vector>

namespace quadralis {

struct GlobalVariables;
class frmMain;

// Shows the window (its Load and first Resize ask for a frame that draws
// nothing), sets the view's start values, then opens the file named by the
// arguments (joined with blanks, of any importable format) or hypercube.4d:
// cwd + "/hypercube.4d", or the one in `dataFolder` where cwd has none. The
// window takes its cursor files from `dataFolder` where cwd has none.
void RunStartup(frmMain &window, GlobalVariables &gv, const std::vector<std::string> &arguments,
                const std::string &cwd, const std::string &dataFolder = {});

// The folder of the sample scenes and cursors installed with the program:
// DATADIR/quadralis as the install puts it beside BINDIR, found from where
// the running program is, so an install under any prefix finds its own.
// Empty when the program's place cannot be told.
std::string InstalledDataFolder();

}  // namespace quadralis
