// quadralis-cli generate NAME [params] [--format 4d|4off]: a generated scene
// on stdout, as ".4d" text (points and lines) or as 4OFF (points, faces and
// cells); quadralis-cli generate --list [--json]: the named uniform polychora.

#include "cli/Commands.h"

#include "cli/CommandOutput.h"
#include "cli/Json.h"
#include "cli/NearestName.h"
#include "cli/Options.h"
#include "formats/SceneExport.h"
#include "formats/SceneImport.h"
#include "scene/SceneParser.h"
#include "scene/generate/SceneGenerators.h"
#include "scene/generate/UniformPolychora.h"

#include <ostream>

namespace quadralis {

std::string GenerateHelp()
{
    return "Usage: quadralis-cli generate NAME [params] [--format 4d|4off]\n"
           "       quadralis-cli generate --list [--json]\n"
           "Writes a generated scene to standard output. NAME is one of:\n" +
           AvailableGeneratorsText() +
           "  or a uniform polychoron by name: 'quadralis-cli generate --list' lists them\n"
           "--format 4d (the default) writes a \".4d\" scene, points and lines; 4off writes 4OFF, the\n"
           "points with the faces and cells, which check, render, animate and export read.\n"
           "--list prints each uniform polychoron with its diagram and counts; with --json as one\n"
           "object, keys: polychora [{name, family, diagram, points, lines, faces, cells}].\n";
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
                              .add("faces", static_cast<long long>(p.faces.size()))
                              .add("cells", static_cast<long long>(p.cells.size()))
                              .text(true));
    }
    return JsonObject().add("polychora", JsonArray(members, false)).text() + '\n';
}

// Takes "--format F" or "--format=F" out of `args` into `format`; false with
// `problem` set for a value other than 4d and 4off, or none. Every other
// argument is the scene's (a parameter may start with '-', as a negative
// radius does).
bool takeFormat(Arguments &args, std::string &format, std::string &problem)
{
    for (size_t i = 0; i < args.size();) {
        std::string value;
        size_t taken = 1;
        if (args[i] == "--format") {
            if (i + 1 == args.size()) {
                problem = "--format: expected 4d or 4off";
                return false;
            }
            value = args[i + 1];
            taken = 2;
        } else if (args[i].rfind("--format=", 0) == 0) {
            value = args[i].substr(9);
        } else {
            ++i;
            continue;
        }
        if (value != "4d" && value != "4off") {
            problem = "--format: expected 4d or 4off, got '" + value + "'";
            return false;
        }
        format = value;
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i + taken));
    }
    return true;
}

// The scene as ".4d" text, or empty with `problem` set when it would not
// read back: numbers at the edge of the double range can round, in 15
// digits, to text the parser refuses.
std::string sceneText(const SceneGeometry &scene, const std::string &command, std::string &problem)
{
    const std::string text = WriteSceneText(scene, "generate " + command);
    GlobalVariables readBack;
    CollectingFrontend frontend;
    if (ParseSceneText(readBack, text, frontend) == ParseOutcome::ParseOk)
        return text;
    problem = frontend.messages.empty() ? std::string("no points") : frontend.messages.front();
    return {};
}

// The same for 4OFF, read back by the importer.
std::string fourOffText(SceneGeometry scene, const std::string &command, std::string &problem)
{
    scene.description += " (quadralis-cli generate " + command + " --format 4off)";
    const std::string text = WriteFourOffText(scene);
    const ImportResult readBack = ImportSceneText(text);
    if (readBack.scene)
        return text;
    problem = readBack.error;
    return {};
}

}  // namespace

int RunGenerate(const Arguments &arguments, std::ostream &out, std::ostream &err)
{
    if (!arguments.empty() && arguments[0] == "--list") {
        if (arguments.size() == 1)
            return WriteStandardOutput(out, UniformPolychoraList(), "generate", err) ? 0 : 1;
        if (arguments.size() == 2 && arguments[1] == "--json")
            return WriteStandardOutput(out, polychoraJson(), "generate", err) ? 0 : 1;
        return UsageFault("generate", arguments[1], "--list takes only --json", err), 2;
    }
    Arguments args = arguments;
    std::string format = "4d", problem;
    if (!takeFormat(args, format, problem))
        return refuse(err, problem);
    const GenerateResult result = GenerateNamedScene(args);
    if (!result.scene) {
        const bool unknown = !args.empty() && !isSceneName(args[0]);
        return refuse(err, result.error + (unknown ? DidYouMean(args[0], sceneNames()) : std::string()));
    }
    const std::string text = format == "4off" ? fourOffText(*result.scene, result.command, problem)
                                              : sceneText(*result.scene, result.command, problem);
    if (text.empty())
        return refuse(err, "'" + result.command + "' makes a scene that does not read back (" + problem + ")");
    return WriteStandardOutput(out, text, "generate", err) ? 0 : 1;
}

}  // namespace quadralis
