#pragma once
// Runs the built quadralis-cli and keeps what it printed.

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <QElapsedTimer>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quadralis {

struct CliResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// How a run differs from a plain one.
struct CliOptions {
    int timeoutMs = 30000;
    QString standardOutputFile;     // when set, stdout goes to this file instead of `out`
    std::function<void()> inChild;  // runs in the child before the program starts (async-signal-safe calls only)
    QByteArray standardInput;       // written to the program's stdin, which is then closed
    QString workingDirectory;       // empty: the test's own
    QStringList environment;        // "NAME=value" entries added to the test's environment
};

// The built program; CTest names it in QUADRALIS_CLI.
inline QString CliPath()
{
    return qEnvironmentVariable("QUADRALIS_CLI");
}

inline bool CliBuilt()
{
    return QFileInfo(CliPath()).isExecutable();
}

// A run that does not end within the time counts as exit -1 with "timeout";
// one ended by a signal counts as exit -1.
inline CliResult RunCli(const QStringList &args, const CliOptions &options)
{
    QProcess p;
    if (!options.standardOutputFile.isEmpty())
        p.setStandardOutputFile(options.standardOutputFile);
    if (options.inChild)
        p.setChildProcessModifier(options.inChild);
    if (!options.workingDirectory.isEmpty())
        p.setWorkingDirectory(options.workingDirectory);
    if (!options.environment.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &entry : options.environment)
            environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
        p.setProcessEnvironment(environment);
    }
    p.start(CliPath(), args);
    if (!options.standardInput.isEmpty())
        p.write(options.standardInput);
    p.closeWriteChannel();
    if (!p.waitForFinished(options.timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, "timeout"};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

inline CliResult RunCli(const QStringList &args, int timeoutMs = 30000)
{
    CliOptions options;
    options.timeoutMs = timeoutMs;
    return RunCli(args, options);
}

// A run under LimitInChild's limit, its stdout into `standardOutputFile` when set.
inline CliOptions LimitedRun(std::function<void()> inChild, const QString &standardOutputFile = {})
{
    CliOptions options;
    options.inChild = std::move(inChild);
    options.standardOutputFile = standardOutputFile;
    return options;
}

// For CliOptions::inChild: a soft limit on one resource, e.g. RLIMIT_FSIZE
// (writes past it fail as on a full disk) or RLIMIT_AS (allocations fail).
inline std::function<void()> LimitInChild(int resource, rlim_t bytes)
{
    return [resource, bytes] {
        rlimit limit{};
        ::getrlimit(resource, &limit);
        limit.rlim_cur = bytes;
        ::setrlimit(resource, &limit);
    };
}

// A run's exit code (-1 when a signal or the time ended it) and the most
// resident memory it used, in bytes.
struct CliPeak {
    int exitCode = -1;
    double peakBytes = 0;
};

inline CliPeak RunCliForPeakMemory(const QStringList &args, int timeoutMs = 120000)
{
    std::vector<QByteArray> words{QFile::encodeName(CliPath())};
    for (const QString &a : args)
        words.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    CliPeak peak;
    if (child < 0)
        return peak;
    int status = 0;
    rusage usage{};
    QElapsedTimer clock;
    clock.start();
    while (::wait4(child, &status, WNOHANG, &usage) == 0) {
        if (clock.elapsed() > timeoutMs) {
            ::kill(child, SIGKILL);
            ::wait4(child, &status, 0, &usage);
            return peak;
        }
        ::usleep(10000);
    }
    peak.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    peak.peakBytes = double(usage.ru_maxrss) * 1024;
    return peak;
}

// The smallest address-space limit, to within `step` bytes between `low`
// and `high`, under which `args` ends with exit 0: what the program needs
// for that job. 0 when it fails even at `high`.
inline rlim_t SmallestAddressSpace(const QStringList &args, rlim_t low, rlim_t high, rlim_t step,
                                   const QStringList &environment = {})
{
    const auto succeeds = [&](rlim_t limit) {
        CliOptions options = LimitedRun(LimitInChild(RLIMIT_AS, limit));
        options.environment = environment;
        return RunCli(args, options).exitCode == 0;
    };
    if (!succeeds(high))
        return 0;
    while (high - low > step) {
        const rlim_t middle = low + (high - low) / 2;
        (succeeds(middle) ? high : low) = middle;
    }
    return high;
}

}  // namespace quadralis
