#include "cli/Commands.h"

#include "cli/CommandOutput.h"

#include "geometry/Item.h"
#include "core/NumberText.h"
#include "scene/SceneLoader.h"

#include <ostream>

namespace quadralis {

bool LoadForCommand(GlobalVariables &gv, const std::string &path, std::ostream &err)
{
    SetViewStartValues(gv);
    CollectingFrontend frontend;
    LoadSceneFile(gv, path, frontend);
    if (!frontend.messages.empty()) {
        err << frontend.messages.front() << '\n';
        return false;
    }
    return gv.FileLoaded;
}

std::string CheckHelp()
{
    return "usage: quadralis-cli check FILE\n"
           "Loads FILE as the viewer does and prints 'points N', one 'i X Y Z W' line a point,\n"
           "'lines M' and one 'i FROM TO' line a line. Exit 0 on success, 1 with the viewer's\n"
           "message on stderr when the file does not load or the listing cannot be written,\n"
           "2 on a usage error.\n";
}

int RunCheck(const Arguments &args, std::ostream &out, std::ostream &err)
{
    if (args.size() != 1 || args[0].empty() || (args[0][0] == '-' && args[0] != "-")) {
        err << CheckHelp();
        return 2;
    }
    GlobalVariables gv;
    if (!LoadForCommand(gv, args[0], err))
        return 1;

    std::string text;
    text.reserve(static_cast<size_t>(gv.NumPoints + gv.NumLines) * 48 + 32);
    text += "points " + std::to_string(gv.NumPoints) + '\n';
    for (int i = 1; i <= gv.NumPoints; ++i) {
        const Vector4 &p = Item(gv.Points, i);
        text += std::to_string(i) + ' ' + GeneralForm(p.X) + ' ' + GeneralForm(p.Y) + ' ' + GeneralForm(p.Z) +
                ' ' + GeneralForm(p.W) + '\n';
    }
    text += "lines " + std::to_string(gv.NumLines) + '\n';
    for (int i = 1; i <= gv.NumLines; ++i) {
        const Vector4 &l = Item(gv.Lines, i);
        text += std::to_string(i) + ' ' + GeneralForm(l.X) + ' ' + GeneralForm(l.Y) + '\n';
    }
    return WriteStandardOutput(out, text, "check", err) ? 0 : 1;
}

}  // namespace quadralis
