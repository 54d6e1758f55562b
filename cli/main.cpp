// quadralis-cli: validate, render, animate, generate, import and export scene files without a display.

#include "cli/CommandOutput.h"
#include "cli/Commands.h"
#include "cli/NearestName.h"
#include "cli/Options.h"
#include "render/WorkerPool.h"
#include "core/QuotedText.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <string>

using namespace quadralis;

namespace {

struct Command {
    const char *name;
    int (*run)(const Arguments &, std::ostream &, std::ostream &);
    const char *summary;
    std::string (*help)();
};

int runVersion(const Arguments &args, std::ostream &out, std::ostream &err);
std::string versionHelp() { return "Usage: quadralis-cli version\nPrints the program's name and version.\n"; }

constexpr Command kCommands[] = {
    {"check", RunCheck, "load a scene file as the viewer does and print its points, lines, faces and cells", CheckHelp},
    {"render", RunRender, "draw one frame of a scene as a PNG, SVG or PDF picture", RenderHelp},
    {"animate", RunAnimate, "write a turning scene as an animated PNG or WebP, or PNG frames", AnimateHelp},
    {"generate", RunGenerate, "write a generated scene: polytopes, grids, uniform polychora", GenerateHelp},
    {"import", RunImport, "turn an OFF or SKEL file into a scene", ImportHelp},
    {"export", RunExport, "write a scene as nSKEL, 4OFF, OBJ or STL", ExportHelp},
    {"version", runVersion, "print the version", versionHelp},
};

const std::string kVersion = std::string("quadralis-cli ") + QUADRALIS_VERSION + "\n";

int runVersion(const Arguments &args, std::ostream &out, std::ostream &err)
{
    if (!args.empty())
        return UsageFault("version", args[0], "takes no arguments", err), 2;
    return WriteStandardOutput(out, kVersion, "version", err) ? 0 : 1;
}

std::string usage()
{
    std::string text = "Usage: quadralis-cli COMMAND [ARGS]\n"
                       "Checks, draws, animates, generates, imports and exports the \".4d\" scene files of\n"
                       "the Quadralis viewer, without a display.\n"
                       "\n"
                       "Commands:\n";
    for (const Command &c : kCommands)
        text += UsageLine(c.name, c.summary);
    text += "\n"
            "Options:\n" +
            UsageLine("-h, --help", "this text; 'quadralis-cli COMMAND --help' shows a command's options") +
            UsageLine("--version", "the name and version") +
            "\n"
            "A FILE of - is standard input, an OUT of - standard output; -- ends the options.\n"
            "\n"
            "Exit status:\n" +
            UsageLine("0", "done") + UsageLine("1", "a file could not be read or written, or was refused") +
            UsageLine("2", "usage: an unknown command or option, a value that does not read, a missing") +
            UsageLine("", "argument") +
            UsageLine("128+N", "stopped by signal N (130: Ctrl-C, 143: SIGTERM), nothing half-written") +
            "\n"
            "Environment:\n" +
            UsageLine("QUADRALIS_THREADS", "the threads a frame is drawn on, 1 to 32 (default: the cores the") +
            UsageLine("", "program may run on, at most 14)");
    return text;
}

std::vector<std::string> commandNames()
{
    std::vector<std::string> names;
    for (const Command &c : kCommands)
        names.push_back(c.name);
    return names;
}

// --help or -h among a command's options (before any "--").
bool asksForHelp(const Arguments &args)
{
    const auto end = std::find(args.begin(), args.end(), "--");
    return std::any_of(args.begin(), end, [](const std::string &a) { return a == "--help" || a == "-h"; });
}

}  // namespace

int main(int argc, char **argv)
{
    std::ios::sync_with_stdio(false);
    // Past a file size limit a write then fails with EFBIG, and into a pipe
    // or FIFO whose reader went away with EPIPE, which the commands report
    // like a full disk ("cannot write TARGET: Broken pipe"), instead of the
    // signal ending the process without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    const std::string first = argc >= 2 ? argv[1] : "";
    if (first == "--help" || first == "-h")
        return WriteStandardOutput(std::cout, usage(), "", std::cerr) ? 0 : 1;
    if (first == "--version")
        return WriteStandardOutput(std::cout, kVersion, "", std::cerr) ? 0 : 1;
    if (argc < 2) {
        std::cerr << MessagePrefix("") << "missing the command\n" << HelpHint("") << '\n';
        return 2;
    }
    const Arguments args(argv + 2, argv + argc);
    for (const Command &c : kCommands) {
        if (first != c.name)
            continue;
        if (asksForHelp(args))
            return WriteStandardOutput(std::cout, c.help(), c.name, std::cerr) ? 0 : 1;
        // The renderer reads it when it first draws; a bad value is refused
        // before any work, not quietly replaced.
        if (const std::string problem = WorkerPool::threadsVariableProblem(); !problem.empty())
            return Report(std::cerr, c.name, problem), 2;
        return c.run(args, std::cout, std::cerr);
    }
    std::cerr << MessagePrefix("") << "unknown command " << QuotedExcerpt(first) << DidYouMean(first, commandNames())
              << '\n'
              << HelpHint("") << '\n';
    return 2;
}
