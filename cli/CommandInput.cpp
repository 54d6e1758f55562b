/*
 * Gets a command's scene from a path or standard input and loads it into the caller's
 * GlobalVariables. The text is read whole first, so a read failure is reported before the loader
 * is called. The loader then speaks to a CollectingFrontend, which holds its messages until one
 * can be written after the command's prefix.
 */
#include "cli/CommandInput.h"

#include "cli/CommandOutput.h"
#include "core/Frontend.h"
#include "formats/SceneOpen.h"
#include "scene/SceneLoader.h"

#include <ostream>

namespace quadralis {

namespace {

// A text with line feeds but no CR LF: written by an editor that ends lines
// in LF, where the format knows CR LF alone.
bool endsLinesInLfOnly(const std::string &text)
{
    return text.find('\n') != std::string::npos && text.find("\r\n") == std::string::npos;
}

}  // namespace

std::string InputName(const std::string &path)
{
    return path == kStandardStream ? kStandardInputName : path;
}

std::optional<std::string> ReadCommandInput(const std::string &path, std::string &error)
{
    return path == kStandardStream ? ReadSceneStandardInput(error) : ReadSceneFile(path, error);
}

bool LoadForCommand(GlobalVariables &gv, const std::string &path, const std::string &command, std::ostream &err,
                    bool explainLineEnds, std::string *format)
{
    SetViewStartValues(gv);
    CollectingFrontend frontend;
    std::string error;
    std::optional<std::string> text = ReadCommandInput(path, error);
    if (!text)
        return Report(err, command, error);
    const std::string name = InputName(path);
    // Worked out before the next line moves the text away; afterwards *text no longer holds the
    // input.
    const bool lfOnly = explainLineEnds && !OpensAsImported(name, *text) && endsLinesInLfOnly(*text);
    const std::string readAs = OpenSceneText(gv, std::move(*text), name, frontend);
    if (format)
        *format = readAs;
    // A collected message counts as failure whatever gv.FileLoaded says, and the first one alone
    // is shown.
    if (!frontend.messages.empty()) {
        Report(err, command, frontend.messages.front());
        if (lfOnly)
            Report(err, command, "note: this file's lines end in LF; a '#' comment runs to the next CR LF");
        return false;
    }
    return gv.FileLoaded;
}

}  // namespace quadralis
