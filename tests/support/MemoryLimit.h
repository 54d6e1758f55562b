#pragma once
// Running code where memory runs out: an address-space limit (RLIMIT_AS) in a
// child process, so allocations fail there and nowhere else.

#include <QByteArray>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quadralis {

// AddressSanitizer reserves terabytes of address space up front, so nothing
// runs under an address-space limit in its builds.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// ThreadSanitizer too: its shadow memory takes terabytes of address space.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif
#else
inline constexpr bool kThreadSanitizer = false;
#endif

// The address space this process uses now, in bytes.
inline std::int64_t AddressSpaceInUse()
{
    long long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return pages * ::sysconf(_SC_PAGESIZE);
}

struct ChildOutcome {
    bool exited = false;  // false: ended by a signal (an abort)
    int exitCode = -1;    // 0, or 4 when an exception escaped `body`
    QByteArray report;    // what `body` returned
};

// Runs `body` in a forked child whose address space may grow by at most
// `headroom` bytes beyond what it uses at the fork, and hands back what it
// returned. The child ends with _exit, running no destructors of the parent's.
inline ChildOutcome RunWithAddressSpaceHeadroom(std::int64_t headroom, const std::function<std::string()> &body)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // An abort ends the child at once, not in the test framework's crash
        // handler (which would start a debugger on it).
        for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
            std::signal(sig, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = static_cast<rlim_t>(AddressSpaceInUse() + headroom);
        ::setrlimit(RLIMIT_AS, &limit);
        // An exception must not climb into the test framework's copy in the
        // child; in the program it would end the process.
        std::string report;
        int code = 0;
        try {
            report = body();
        } catch (...) {
            report = "an exception escaped";
            code = 4;
        }
        const ssize_t written = ::write(pipeEnds[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? code : 3);
    }
    ::close(pipeEnds[1]);
    ChildOutcome outcome;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        outcome.report.append(buffer, static_cast<int>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        outcome.exited = true;
        outcome.exitCode = WEXITSTATUS(status);
    }
    return outcome;
}

}  // namespace quadralis
