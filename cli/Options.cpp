#include "cli/Options.h"

#include "cli/CommandOutput.h"
#include "cli/NearestName.h"
#include "core/QuotedText.h"

#include <optional>
#include <ostream>

namespace quadralis {

namespace {

constexpr size_t kHelpColumn = 23;

const Option *optionNamed(const Options &options, const std::string &name)
{
    for (const Option &o : options)
        if (name == o.name || (!o.alias.empty() && name == o.alias))
            return &o;
    return nullptr;
}

std::vector<std::string> optionNames(const Options &options)
{
    std::vector<std::string> names;
    for (const Option &o : options) {
        names.push_back(o.name);
        if (!o.alias.empty())
            names.push_back(o.alias);
    }
    return names;
}

}  // namespace

std::string HelpHint(const std::string &command)
{
    return "try 'quadralis-cli " + (command.empty() ? std::string() : command + " ") + "--help'";
}

bool UsageFault(const std::string &command, const std::string &what, const std::string &problem, std::ostream &err)
{
    err << MessagePrefix(command) << Escaped(what) << ": " << problem << '\n' << HelpHint(command) << '\n';
    err.flush();
    return false;
}

bool ReadOptions(const Arguments &args, const Options &options,
                 const std::function<bool(const std::string &argument, std::string &problem)> &positional,
                 const std::string &command, std::ostream &err)
{
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string problem;
        if (!optionsEnded && name == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded) {
            if (!positional(name, problem))
                return UsageFault(command, name, problem, err);
            continue;
        }
        std::optional<std::string> inlineValue;
        if (name.rfind("--", 0) == 0) {
            const size_t eq = name.find('=');
            if (eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name.resize(eq);
            }
        }
        const Option *option = optionNamed(options, name);
        if (!option) {
            if (name.size() > 1 && name[0] == '-')
                return UsageFault(command, name, "unknown option" + DidYouMean(name, optionNames(options)), err);
            if (!positional(name, problem))
                return UsageFault(command, name, problem, err);
            continue;
        }
        std::string value;
        if (option->valueName.empty()) {
            if (inlineValue)
                return UsageFault(command, name, "takes no value", err);
        } else if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return UsageFault(command, name, "needs a value (" + option->valueName + ")", err);
        }
        if (!option->read(value, problem))
            return UsageFault(command, name, problem, err);
    }
    return true;
}

std::function<bool(const std::string &argument, std::string &problem)> OneFileArgument(std::string &file,
                                                                                       std::string second)
{
    return [&file, second = std::move(second)](const std::string &argument, std::string &problem) {
        if (!file.empty()) {
            problem = second;
            return false;
        }
        file = argument;
        return true;
    };
}

std::string OptionsUsage(const Options &options)
{
    std::string text;
    for (const Option &o : options) {
        const std::string names = o.alias.empty() ? o.name : o.name + ", " + o.alias;
        text += UsageLine(o.valueName.empty() ? names : names + " " + o.valueName, o.help);
    }
    return text;
}

std::string UsageLine(const std::string &left, const std::string &help)
{
    std::string line = "  " + left;
    line += line.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - line.size(), ' ') : std::string("  ");
    return line + help + '\n';
}

Option OutputOption(const std::string &valueName, const std::string &help, std::string &output)
{
    return Option{"-o", "--output", valueName, help, [&output](const std::string &value, std::string &problem) {
                      if (value.empty()) {
                          problem = "needs the output file name";
                          return false;
                      }
                      output = value;
                      return true;
                  }};
}

}  // namespace quadralis
