// quadralis-cli import FILE [-o OUT.4d]: a file of the OFF or SKEL family as
// ".4d" text, ready for the viewer.

#include "cli/Commands.h"
#include "cli/CommandInput.h"
#include "cli/CommandOutput.h"
#include "cli/Options.h"

#include "formats/SceneExport.h"
#include "formats/SceneImport.h"
#include "scene/SceneLoader.h"

#include <new>
#include <ostream>

namespace quadralis {

namespace {

struct ImportOptions {
    std::string input;
    std::string output;
};

Options importOptionTable(ImportOptions &o)
{
    return {OutputOption("OUT.4d", "the scene file to write (default: standard output)", o.output)};
}

// "tesseract.off, 4OFF of 16 vertices, 24 faces, 8 cells": the scene's first comment.
std::string description(const std::string &path, const ImportedScene &scene)
{
    std::string text = "Imported from " + path + ", " + scene.format + " of " + std::to_string(scene.vertices) +
                       " vertices";
    for (const auto &[count, what] : {std::pair{scene.faces, " faces"}, std::pair{scene.cells, " cells"},
                                      std::pair{scene.polylines, " polylines"}}) {
        if (count > 0)
            text += ", " + std::to_string(count) + what;
    }
    return text;
}

// Reads, converts and writes the input; throws std::bad_alloc when memory runs out.
int importInput(const ImportOptions &o, std::ostream &out, std::ostream &err)
{
    std::string readError;
    std::optional<std::string> text = ReadCommandInput(o.input, readError);
    if (!text)
        return Report(err, "import", readError), 1;
    const std::string name = InputName(o.input);
    ImportResult result = ImportSceneText(*text);
    text.reset();  // the scene is all that is needed from here on
    if (!result.scene) {
        Report(err, "import",
               name + ": " + (result.line > 0 ? "line " + std::to_string(result.line) + ": " : "") + result.error);
        return 1;
    }
    ImportedScene &scene = *result.scene;
    scene.geometry.description = OneLineComment(description(name, scene));
    const std::string sceneText = WriteSceneText(scene.geometry, OneLineComment("import " + name));
    if (!WriteCommandOutput(o.output, out, sceneText, "import", err))
        return 1;
    if (const std::string note = EdgeCountNote(scene); !note.empty())
        Report(err, "import", "note: " + note);
    Report(err, "import", ImportSummary(scene));
    if (!scene.geometry.faces.empty() || !scene.geometry.cells.empty())
        Report(err, "import", "note: a \".4d\" scene holds points and lines only: the faces and cells are not "
                              "written ('export FILE --format 4off' keeps them)");
    return 0;
}

}  // namespace

std::string ImportHelp()
{
    ImportOptions unused;
    std::string text = "Usage: quadralis-cli import FILE [-o OUT.4d]\n"
                       "Reads FILE in the format its first keyword names and writes the scene as \".4d\" text.\n" +
                       OptionsUsage(importOptionTable(unused)) + "keywords:\n";
    for (const SceneReaderInfo &r : SceneReaders())
        text += UsageLine(r.keyword, r.summary);
    text += "FILE may be - for standard input, OUT.4d - for standard output. Faces become their edges\n"
            "(each pair of vertices once), polylines their lines (each step one); colours are dropped.\n"
            "A \".4d\" scene holds points and lines only, so the faces and cells are not written:\n"
            "'export FILE --format 4off' keeps them, and check, render, animate and export read FILE\n"
            "itself. What was read goes to stderr; a refusal names the line.\n";
    return text;
}

int RunImport(const Arguments &args, std::ostream &out, std::ostream &err)
{
    ImportOptions o;
    if (!ReadOptions(args, importOptionTable(o), OneFileArgument(o.input, "only one file can be imported"), "import",
                     err))
        return 2;
    if (o.input.empty())
        return UsageFault("import", "FILE", "missing the file to import", err), 2;

    // Running out of memory ends the import as it ends a load, with nothing
    // written; the message is made once the unwinding has freed the memory.
    try {
        return importInput(o, out, err);
    } catch (const std::bad_alloc &) {
    }
    Report(err, "import", OutOfMemoryMessage(InputName(o.input)));
    return 1;
}

}  // namespace quadralis
