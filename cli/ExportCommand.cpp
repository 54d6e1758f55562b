// quadralis-cli export FILE --format skel|4off|obj [view options] [-o OUT]: a
// scene in another program's format, through the table of writers.

#include "cli/Commands.h"
#include "cli/CommandInput.h"
#include "cli/CommandOutput.h"
#include "cli/Options.h"
#include "cli/ViewOptions.h"

#include "core/QuotedText.h"
#include "formats/SceneExport.h"

#include <algorithm>
#include <ostream>

namespace quadralis {

namespace {

// The view options that shape the 3D shadow: the first projection stage
// reads the turns, the translation, the W distance and which stage it is.
constexpr const char *kShadowOptions[] = {"--rotate", "--matrix", "--translate", "--zoom", "--projection", "--slice"};

struct ExportOptions {
    std::string input;
    std::string output;
    // Null until a --format value is recognised; RunExport checks it before the first use.
    const SceneWriterInfo *writer = nullptr;
    ViewOptions view;
    std::string firstViewOption;  // for the refusal when the format has no view
};

// Builds the option rows around `o`. The handlers made here capture it by reference, so `o` must
// outlive the returned table. Parsing and the help text both use this table, so they offer the
// same options.
Options exportOptionTable(ExportOptions &o)
{
    Options options = {
        Option{"--format", "", "NAME", SceneWriterNames() + ", see below",
               [&o](const std::string &value, std::string &problem) {
                   o.writer = FindSceneWriter(value);
                   if (!o.writer)
                       problem = "expected " + SceneWriterNames() + ", got " + QuotedExcerpt(value);
                   return o.writer != nullptr;
               }},
        OutputOption("OUT", "the file to write (default: standard output)", o.output),
    };
    for (Option &row : ViewOptionTable(o.view)) {
        // View options that do not shape the shadow are left out, so export neither accepts nor
        // lists them.
        if (std::find(std::begin(kShadowOptions), std::end(kShadowOptions), row.name) == std::end(kShadowOptions))
            continue;
        // Wraps the row's own reader to note which view option came first: with --zoom before
        // --slice, firstViewOption stays "--zoom". The name and the old reader are copied into the
        // lambda because row.read is being replaced here and the row itself is moved away below.
        row.read = [&o, name = row.name, read = row.read](const std::string &value, std::string &problem) {
            if (o.firstViewOption.empty())
                o.firstViewOption = name;
            return read(value, problem);
        };
        options.push_back(std::move(row));
    }
    return options;
}

// Puts a space before each argument, so the result can follow "export" directly: {"x.4d",
// "--slice"} gives " x.4d --slice", and no arguments give an empty text. Nothing is quoted, so an
// argument with spaces in it can't be told from several.
std::string joined(const Arguments &args)
{
    std::string text;
    for (const std::string &a : args)
        text += ' ' + a;
    return text;
}

}  // namespace

std::string ExportHelp()
{
    // Needed just to build the table for its usage lines; no option is read into it.
    ExportOptions unused;
    std::string text = "Usage: quadralis-cli export FILE --format " + SceneWriterNames() + " [options] [-o OUT]\n" +
                       "Loads FILE as the viewer does (a file of the OFF or SKEL family through its importer,\n"
                       "faces and cells kept) and writes its scene in another format.\n" +
                       OptionsUsage(exportOptionTable(unused)) + "formats:\n";
    for (const SceneWriterInfo &w : SceneWriters())
        text += UsageLine(w.name, w.summary);
    text += "FILE may be - for standard input, OUT - for standard output. The view options are for obj\n"
            "and stl, set as for 'render'; in perspective the shadow uses the W distance of --zoom, and\n"
            "stereographic lines are polylines within 0.001 of the shadow of their arcs. With --slice\n"
            "AXIS=D obj and stl write the cross-section as a solid, in the other three axes of the view's\n"
            "frame, its faces turned outwards. Lines that name no point are left out; so, in obj, are the\n"
            "points whose projection fails and their lines, and in 4off the lines that are no face's edge\n"
            "(4OFF holds no other lines).\n";
    return text;
}

int RunExport(const Arguments &args, std::ostream &out, std::ostream &err)
{
    ExportOptions o;
    if (!ReadOptions(args, exportOptionTable(o), OneFileArgument(o.input, "only one scene file can be exported"),
                     "export", err))
        return 2;
    // The comma drops what UsageFault returns, so the exit code is 2 in any case. This check and
    // the three after it come before the load, so a usage mistake is answered without loading a
    // scene.
    if (o.input.empty())
        return UsageFault("export", "FILE", "missing the scene file", err), 2;
    // Must stay ahead of the checks below, which read through o.writer.
    if (!o.writer)
        return UsageFault("export", "--format", "missing the format (" + SceneWriterNames() + ")", err), 2;
    // A view option that the format would ignore is refused, not silently dropped, and the message
    // names the first one given.
    if (!o.writer->viewed && !o.firstViewOption.empty())
        return UsageFault("export", o.firstViewOption,
                          std::string("the ") + o.writer->name + " format is written without the view", err),
               2;
    // Such a format has nothing to write without a cross-section, so the section must have been
    // switched on by the options.
    if (o.writer->slice == SliceUse::Needed && !o.view.state.Section.On)
        return UsageFault("export", "--slice",
                          std::string("missing: the ") + o.writer->name + " format writes the cross-section "
                                                                          "(--slice AXIS=D)",
                          err),
               2;

    GlobalVariables gv;
    if (!LoadForCommand(gv, o.input, "export", err))
        return 1;
    // Comes after the load because LoadForCommand puts the start values into gv, which would undo
    // view settings made there earlier.
    const ViewState view = ApplyView(o.view, gv);

    ExportScene scene = o.writer->scene(gv, view);
    // Has to be set before write() is given the scene. For the arguments "x.4d --format obj",
    // OneLineComment receives "Exported from x.4d: quadralis-cli export x.4d --format obj".
    scene.geometry.description =
        OneLineComment("Exported from " + InputName(o.input) + ": quadralis-cli export" + joined(args));
    const std::string text = o.writer->write(scene);
    if (!WriteCommandOutput(o.output, out, text, "export", err))
        return 1;
    // The summary goes to err so that it can't mix with a scene written to out, and it appears
    // only once the output has succeeded. Report's false is ignored, as this is no failure.
    Report(err, "export", ExportSummary(scene, *o.writer));
    return 0;
}

}  // namespace quadralis
