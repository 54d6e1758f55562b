#pragma once
// The subcommands of quadralis-cli. Each takes the arguments after its name
// and returns the process exit code: 0 done, 1 a file could not be read or
// written, 2 usage (the table in the README and in 'quadralis-cli --help').

#include <iosfwd>
#include <string>
#include <vector>

namespace quadralis {

using Arguments = std::vector<std::string>;

int RunCheck(const Arguments &args, std::ostream &out, std::ostream &err);
int RunRender(const Arguments &args, std::ostream &out, std::ostream &err);
int RunAnimate(const Arguments &args, std::ostream &out, std::ostream &err);
int RunGenerate(const Arguments &args, std::ostream &out, std::ostream &err);
int RunImport(const Arguments &args, std::ostream &out, std::ostream &err);
int RunExport(const Arguments &args, std::ostream &out, std::ostream &err);

// What 'quadralis-cli COMMAND --help' prints: the usage line and the options.
std::string CheckHelp();
std::string RenderHelp();
std::string AnimateHelp();
std::string GenerateHelp();
std::string ImportHelp();
std::string ExportHelp();

}  // namespace quadralis
