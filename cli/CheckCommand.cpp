// quadralis-cli check FILE [--json]: a scene file loaded as the viewer loads
// it, listed point by point and line by line, or summed up for scripts.

#include "cli/Commands.h"

#include "cli/CommandInput.h"
#include "cli/CommandOutput.h"
#include "cli/Json.h"
#include "cli/Options.h"

#include "geometry/Item.h"
#include "core/NumberText.h"

#include <algorithm>
#include <ostream>

namespace quadralis {

namespace {

struct CheckOptions {
    std::string input;
    bool json = false;
};

Options checkOptionTable(CheckOptions &o)
{
    return {Option{"--json", "", "", "print the counts, bounds, W range and format as one JSON object",
                   [&o](const std::string &, std::string &) { return o.json = true; }}};
}

std::string listing(const GlobalVariables &gv)
{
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
    for (const auto &[name, lists] : {std::pair{"faces", &gv.Faces}, std::pair{"cells", &gv.Cells}}) {
        text += std::string(name) + ' ' + std::to_string(lists->size()) + '\n';
        for (int k = 0; k < lists->size(); ++k) {
            text += std::to_string(k + 1) + ' ' + std::to_string((*lists)[k].size());
            for (const int number : (*lists)[k])
                text += ' ' + std::to_string(number);
            text += '\n';
        }
    }
    return text;
}

// The keys are documented in the README: keep them.
std::string summary(const GlobalVariables &gv, const std::string &input, const std::string &format)
{
    Vector4 low = Item(gv.Points, 1);
    Vector4 high = low;
    for (int i = 2; i <= gv.NumPoints; ++i) {
        const Vector4 &p = Item(gv.Points, i);
        low = {std::min(low.X, p.X), std::min(low.Y, p.Y), std::min(low.Z, p.Z), std::min(low.W, p.W)};
        high = {std::max(high.X, p.X), std::max(high.Y, p.Y), std::max(high.Z, p.Z), std::max(high.W, p.W)};
    }
    const auto corner = [](const Vector4 &v) {
        return JsonArray({JsonNumber(v.X), JsonNumber(v.Y), JsonNumber(v.Z), JsonNumber(v.W)});
    };
    return JsonObject()
               .add("file", JsonString(InputName(input)))
               .add("format", JsonString(format))
               .add("points", gv.NumPoints)
               .add("lines", gv.NumLines)
               .add("faces", gv.Faces.size())
               .add("cells", gv.Cells.size())
               .add("bounds", JsonObject().add("min", corner(low)).add("max", corner(high)).text(true))
               .add("w", JsonObject().add("min", JsonNumber(low.W)).add("max", JsonNumber(high.W)).text(true))
               .text() +
           '\n';
}

}  // namespace

std::string CheckHelp()
{
    CheckOptions unused;
    return "Usage: quadralis-cli check FILE [--json]\n"
           "Loads FILE (- for standard input) as the viewer does, a file of the OFF or SKEL family\n"
           "through its importer, and prints 'points V', one 'i X Y Z W' line a point, 'lines E' and\n"
           "one 'i FROM TO' line a line, 'faces F' and one 'i N P1 ... PN' line a face (its points in\n"
           "order around it), 'cells C' and one 'i N F1 ... FN' line a cell (its faces), all numbered\n"
           "from 1; on a file that does not load, the message on stderr.\n" +
           OptionsUsage(checkOptionTable(unused)) +
           "JSON keys: file, format (\"4d\", or the importer's: \"4OFF\", \"nSKEL 4\", ...), points,\n"
           "lines, faces, cells, bounds {min, max: [X, Y, Z, W]}, w {min, max}.\n";
}

int RunCheck(const Arguments &args, std::ostream &out, std::ostream &err)
{
    CheckOptions o;
    if (!ReadOptions(args, checkOptionTable(o), OneFileArgument(o.input, "only one scene file can be checked"),
                     "check", err))
        return 2;
    if (o.input.empty())
        return UsageFault("check", "FILE", "missing the scene file", err), 2;
    GlobalVariables gv;
    std::string format;
    if (!LoadForCommand(gv, o.input, "check", err, true, &format))
        return 1;
    return WriteStandardOutput(out, o.json ? summary(gv, o.input, format) : listing(gv), "check", err) ? 0 : 1;
}

}  // namespace quadralis
