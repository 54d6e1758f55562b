#include "scene/generate/GeneratedScene.h"

#include "scene/SceneLoader.h"
#include "scene/SceneParser.h"
#include "scene/SceneWriter.h"
#include "scene/generate/SceneGenerators.h"

#include <new>

namespace quadralis {

bool ShowGeneratedScene(GlobalVariables &gv, const std::vector<std::string> &args, Frontend &frontend)
{
    const GenerateResult result = GenerateNamedScene(args);
    if (!result.scene) {
        frontend.ShowMessage("Nothing generated: " + result.error);
        return false;
    }
    try {
        // Read whole beside the scene on show, which it replaces only once read.
        GlobalVariables next;
        CollectingFrontend parser;
        if (ParseSceneText(next, WriteSceneText(*result.scene, "generate " + result.command), parser) !=
            ParseOutcome::ParseOk) {
            frontend.ShowMessage("Nothing generated: '" + result.command + "' makes a scene that does not read back" +
                                 (parser.messages.empty() ? std::string() : " (" + parser.messages.front() + ")"));
            return false;
        }
        // The text holds points and lines; the faces and cells come along beside it.
        next.Faces = result.scene->faces;
        next.Cells = result.scene->cells;
        SwapSceneArrays(gv, next);
        MakeSceneCurrent(gv, result.command, SceneSource::Generated, frontend);
        return true;
    } catch (const std::bad_alloc &) {
        frontend.ShowMessage("Nothing generated: '" + result.command + "' (out of memory)");
        return false;
    }
}

}  // namespace quadralis
