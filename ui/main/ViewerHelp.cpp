#include "ui/main/ViewerHelp.h"

#include "formats/SceneImport.h"
#include "ui/main/ControlsHelp.h"

#include <filesystem>

namespace quadralis {

std::string ViewerHelpText(const std::string &dataFolder)
{
    std::error_code error;
    const bool installed = !dataFolder.empty() && std::filesystem::is_directory(dataFolder, error);
    const std::string data = installed ? dataFolder : std::string("PREFIX/share/quadralis");
    return "Usage: quadralis [FILE]\n"
           "Shows four-dimensional geometry: the points and lines of a scene, projected\n"
           "from 4D to 3D and from 3D to 2D by two perspective cameras, in a window where\n"
           "the mouse, the wheel, the keys and the panels' held buttons turn, move and\n"
           "zoom it.\n"
           "\n"
           "FILE is a \".4d\" scene file or a file of any format quadralis-cli imports\n"
           "(" + SceneReaderKeywords() + ", by its first keyword), taken whole as one\n"
           "path, blanks included. Without FILE the viewer opens hypercube.4d in the\n"
           "current folder or, where that folder has none, in the folder of the sample\n"
           "scenes installed with the program, " + data + "; the cursor files\n"
           "blue.ico and Cross.cur come from the current folder, or from there.\n"
           "\n"
           "Options:\n"
           "  -h, --help  print this help and exit\n"
           "  --version   print the version and exit\n"
           "\n" +
           ControlsHelpText() +
           "\n"
           "Environment:\n"
           "  QUADRALIS_THREADS  the threads a frame is drawn on, 1 to 32 (default: the\n"
           "                     cores the program may run on, at most 14); any other\n"
           "                     value is reported on standard error and the default used\n"
           "\n"
           "Files:\n"
           "  ~/.config/Quadralis/Quadralis.conf\n"
           "                     the main window's last place and size, written when it\n"
           "                     closes, and the files opened last (File > Open Recent)\n";
}

std::string ViewerVersionText()
{
    return std::string("quadralis ") + QUADRALIS_VERSION + "\n";
}

std::optional<std::string> ViewerOptionAnswer(const std::vector<std::string> &arguments,
                                              const std::string &dataFolder)
{
    if (arguments.size() != 1)
        return std::nullopt;
    if (arguments[0] == "--help" || arguments[0] == "-h")
        return ViewerHelpText(dataFolder);
    if (arguments[0] == "--version")
        return ViewerVersionText();
    return std::nullopt;
}

}  // namespace quadralis
