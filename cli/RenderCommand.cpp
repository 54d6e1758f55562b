// quadralis-cli render FILE -o OUT [options]: one frame of a scene file,
// drawn by the viewer's renderer onto the writer of OUT's picture format.

#include "cli/Commands.h"
#include "cli/CommandInput.h"
#include "cli/CommandOutput.h"
#include "cli/Options.h"
#include "cli/ViewOptions.h"
#include "render/WorkerPool.h"
#include "render/pictures/PictureWriter.h"

#include <ostream>

namespace quadralis {

namespace {

struct RenderOptions {
    std::string input;
    std::string output;
    std::string format;
    ViewOptions view;
};

Options renderOptionTable(RenderOptions &o)
{
    Options options = {
        OutputOption("OUT", "the picture to write: " + PictureFormatList(false, true), o.output),
        PictureFormatOption(false, "from OUT's extension", o.format),
    };
    for (Option &row : ViewOptionTable(o.view))
        options.push_back(std::move(row));
    return options;
}

std::string usage()
{
    RenderOptions unused;
    std::string text = "Usage: quadralis-cli render FILE -o OUT [options]\n" + OptionsUsage(renderOptionTable(unused));
    text += "formats:\n";
    for (const PictureFormat &f : PictureFormats())
        if (!f.animated())
            text += "  " + std::string(f.name) + std::string(21 - std::string(f.name).size(), ' ') + f.summary + '\n';
    return text;
}

}  // namespace

int RunRender(const Arguments &args, std::ostream &, std::ostream &err)
{
    RenderOptions o;
    if (!ReadOptions(args, renderOptionTable(o), OneFileArgument(o.input, "only one scene file can be drawn"), "render",
                     err))
        return 2;
    if (o.input.empty())
        return UsageFault("render", "FILE", "missing the scene file", err), 2;
    if (o.output.empty())
        return UsageFault("render", "-o", "missing the output file (-o OUT)", err), 2;
    if (o.view.sectionOnly && !o.view.state.Section.On)
        return UsageFault("render", "--section-only", "needs the cross-section (--slice AXIS=D)", err), 2;
    std::string error;
    const PictureFormat *format = FindPictureFormat(o.output, o.format, false, error);
    if (!format)
        return UsageFault("render", o.format.empty() ? "-o" : "--format", error, err), 2;

    GlobalVariables gv;
    if (!LoadForCommand(gv, o.input, "render", err))
        return 1;
    const ViewState view = ApplyView(o.view, gv);

    const std::unique_ptr<PictureWriter> writer =
        std::get<PictureOpener>(format->open)(o.output, PictureSettings{o.view.width, o.view.height}, error);
    if (!writer || !RenderFrame(gv, view, *writer, error) || !writer->finish(error)) {
        Report(err, "render", error);
        return 1;
    }
    const WorkerPool &pool = WorkerPool::shared();
    if (pool.startedThreads() < pool.threads())
        err << "quadralis-cli render: only " << pool.startedThreads() << " of " << pool.threads()
            << " drawing threads could be started; the picture was drawn on those\n";
    return 0;
}

std::string RenderHelp()
{
    return usage();
}

}  // namespace quadralis
