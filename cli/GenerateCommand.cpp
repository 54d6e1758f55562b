// quadralis-cli generate NAME [params]: a generated scene as ".4d" text on stdout;
// quadralis-cli generate --list [--json]: the named uniform polychora.

#include "cli/Commands.h"

#include "cli/CommandOutput.h"
#include "cli/Json.h"
#include "cli/NearestName.h"
#include "cli/Options.h"
#include "scene/SceneParser.h"
#include "scene/generate/SceneGenerators.h"
#include "scene/generate/UniformPolychora.h"

#include <ostream>

namespace quadralis {

std::string GenerateHelp()
{
    return "usage: quadralis-cli generate NAME [params]\n"
           "       quadralis-cli generate --list [--json]\n"
           "Writes a generated scene as \".4d\" text to standard output. NAME is one of:\n" +
           AvailableGeneratorsText() +
           "  or a uniform polychoron by name: 'quadralis-cli generate --list' lists them\n"
           "--list prints each uniform polychoron with its diagram and counts; with --json as one\n"
           "object, keys: polychora [{name, family, diagram, points, lines}].\n";
}

namespace {

int refuse(std::ostream &err, const std::string &reason)
{
    Report(err, "generate", reason);
    err << HelpHint("generate") << '\n';
    return 2;
}

// Every name 'generate' takes: the generators' and the uniform polychora's.
std::vector<std::string> sceneNames()
{
    std::vector<std::string> names;
    for (const SceneGeneratorInfo &info : SceneGenerators())
        names.push_back(info.name);
    for (const UniformPolychoron &m : UniformPolychora())
        names.push_back(m.name);
    return names;
}

bool isSceneName(const std::string &name)
{
    for (const std::string &known : sceneNames())
        if (known == name)
            return true;
    return false;
}

// The keys are documented in the README: keep them.
std::string polychoraJson()
{
    std::vector<std::string> members;
    for (const UniformPolychoron &m : UniformPolychora()) {
        const Polychoron p = MakeUniformPolychoron(m);
        members.push_back(JsonObject()
                              .add("name", JsonString(m.name))
                              .add("family", JsonString(m.family))
                              .add("diagram", JsonString(m.diagram))
                              .add("points", static_cast<long long>(p.vertices.size()))
                              .add("lines", static_cast<long long>(p.edges.size()))
                              .text(true));
    }
    return JsonObject().add("polychora", JsonArray(members, false)).text() + '\n';
}

}  // namespace

int RunGenerate(const Arguments &args, std::ostream &out, std::ostream &err)
{
    if (!args.empty() && args[0] == "--list") {
        if (args.size() == 1)
            return WriteStandardOutput(out, UniformPolychoraList(), "generate", err) ? 0 : 1;
        if (args.size() == 2 && args[1] == "--json")
            return WriteStandardOutput(out, polychoraJson(), "generate", err) ? 0 : 1;
        return UsageFault("generate", args[1], "--list takes only --json", err), 2;
    }
    const GenerateResult result = GenerateNamedScene(args);
    if (!result.scene) {
        const bool unknown = !args.empty() && !isSceneName(args[0]);
        return refuse(err, result.error + (unknown ? DidYouMean(args[0], sceneNames()) : std::string()));
    }
    const std::string text = WriteSceneText(*result.scene, "generate " + result.command);
    // What is written must load: numbers at the edge of the double range can
    // round, in 15 digits, to text the parser refuses.
    GlobalVariables readBack;
    CollectingFrontend frontend;
    if (ParseSceneText(readBack, text, frontend) != ParseOutcome::ParseOk)
        return refuse(err, "'" + result.command + "' makes a scene that does not read back (" +
                               (frontend.messages.empty() ? std::string("no points") : frontend.messages.front()) +
                               ")");
    return WriteStandardOutput(out, text, "generate", err) ? 0 : 1;
}

}  // namespace quadralis
