// quadralis-cli animate FILE -o OUT [options]: a turning scene as an animated
// picture (APNG, animated WebP) or a sequence of PNG files, every frame drawn
// by the viewer's renderer as 'render' draws it.

#include "cli/Commands.h"
#include "cli/CommandInput.h"
#include "cli/CommandOutput.h"
#include "cli/Options.h"
#include "cli/ViewOptions.h"
#include "core/NumberText.h"
#include "core/QuotedText.h"
#include "render/pictures/Animation.h"
#include "render/pictures/AnimationWriter.h"
#include "render/pictures/FrameSequenceWriter.h"
#include "render/pictures/OutputFile.h"
#include "render/pictures/PictureWriter.h"
#include "render/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ostream>

#include <unistd.h>

namespace quadralis {

namespace {

constexpr int kMaxFrames = kMaxAnimationFrames;
constexpr double kMinFps = kMinAnimationFps;
constexpr double kMaxFps = kMaxAnimationFps;

struct AnimateOptions {
    std::string input;
    std::string output;
    std::string format;
    ViewOptions view;
    std::vector<Spin> spins;
    std::optional<SectionSweep> sweep;
    int frames = 120;
    double fps = 30;
    int quality = -1;
    int threads = 0;  // 0: one per core
    std::string frameRange;  // "A:B" as given; checked against --frames once all are read
};


std::optional<int> wholeNumber(const std::string &text, int low, int high)
{
    const std::optional<double> v = ConvertDecimal(text);
    if (!v || *v != std::floor(*v) || *v < low || *v > high)
        return std::nullopt;
    return static_cast<int>(*v);
}

// "A:B", whole numbers with 0 <= A <= B < frames.
std::optional<std::pair<int, int>> readFrameRange(const std::string &text, int frames)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const std::optional<int> first = wholeNumber(text.substr(0, colon), 0, frames - 1);
    const std::optional<int> last = wholeNumber(text.substr(colon + 1), 0, frames - 1);
    if (!first || !last || *first > *last)
        return std::nullopt;
    return std::pair{*first, *last};
}

// "AXIS=A:B".
std::optional<SectionSweep> readSweep(const std::string &text)
{
    const size_t colon = text.find(':');
    SectionPlane from;
    if (colon == std::string::npos || !ReadSectionPlane(text.substr(0, colon), from))
        return std::nullopt;
    const std::optional<double> to = ConvertDecimal(std::string_view(text).substr(colon + 1));
    if (!to)
        return std::nullopt;
    return SectionSweep{from.axis, from.depth, *to};
}

// A row reading a whole number low..high into `target`.
Option wholeRow(const char *name, const char *valueName, std::string help, int &target, int low, int high)
{
    return Option{name, "", valueName, std::move(help),
                  [&target, low, high](const std::string &value, std::string &problem) {
                      const std::optional<int> n = wholeNumber(value, low, high);
                      if (!n) {
                          problem = "expected a whole number " + std::to_string(low) + ".." + std::to_string(high) +
                                    ", got " + QuotedExcerpt(value);
                          return false;
                      }
                      target = *n;
                      return true;
                  }};
}

Options animateOptionTable(AnimateOptions &o)
{
    Options options = {
        OutputOption("OUT", "the animation to write: " + PictureFormatList(true, true) + ", a folder or a name with %d",
                     o.output),
        PictureFormatOption(true, "from OUT", o.format),
        Option{"--spin", "", "PLANE=DEG",
               "turn by DEG over the whole animation, PLANE one of " + PlaneNames() + " (repeatable)",
               [&o](const std::string &value, std::string &problem) {
                   const RotationPlane *plane = nullptr;
                   double degrees = 0;
                   if (!ReadPlaneAngle(value, plane, degrees)) {
                       problem = "expected PLANE=DEG with PLANE one of " + PlaneNames() + ", got " + QuotedExcerpt(value);
                       return false;
                   }
                   o.spins.push_back(Spin{*plane, degrees});
                   return true;
               }},
        Option{"--sweep", "", "AXIS=A:B",
               "move the cross-section's hyperplane (as --slice AXIS=D) from D = A to D = B over the frames",
               [&o](const std::string &value, std::string &problem) {
                   o.sweep = readSweep(value);
                   problem = "expected AXIS=A:B with AXIS one of X Y Z W and A, B numbers, got '" + value + "'";
                   return o.sweep.has_value();
               }},
        wholeRow("--frames", "N", "frames 1.." + std::to_string(kMaxFrames) + " (default 120)", o.frames, 1,
                 kMaxFrames),
        Option{"--fps", "", "F", "frames per second, 0.1..1000 (default 30)",
               [&o](const std::string &value, std::string &problem) {
                   const std::optional<double> f = ConvertDecimal(value);
                   if (!f || !(*f >= kMinFps && *f <= kMaxFps)) {
                       problem = "expected a number 0.1..1000, got '" + value + "'";
                       return false;
                   }
                   o.fps = *f;
                   return true;
               }},
        wholeRow("--quality", "Q", "lossy WebP of quality 0..100 (default: lossless)", o.quality, 0, 100),
        wholeRow("--threads", "N", "frames drawn at once, 1..256 (default: one per core)", o.threads, 1, 256),
        Option{"--frame-range", "", "A:B",
               "write frames A to B of the N alone, named as in the whole run (frame folders and patterns)",
               [&o](const std::string &value, std::string &problem) {
                   o.frameRange = value;
                   problem = "expected A:B";
                   return value.find(':') != std::string::npos;
               }},
    };
    for (Option &row : ViewOptionTable(o.view))
        options.push_back(std::move(row));
    return options;
}

std::string usage()
{
    AnimateOptions unused;
    std::string text = "Usage: quadralis-cli animate FILE -o OUT --spin PLANE=DEG|--sweep AXIS=A:B [options]\n" +
                       OptionsUsage(animateOptionTable(unused));
    text += "Frame k of N turns the scene, after the --rotate turns in their order and any --matrix, by k*DEG/N\n"
            "in each --spin plane in the order given, one rotation per plane: the picture that\n"
            "'render --rotate ... --rotate PLANE=k*DEG/N' draws (after a --matrix, a --matrix of that turn).\n"
            "A spin of 360 loops without a jump. With --sweep AXIS=A:B frame k shows the cross-section at\n"
            "D = A + (B - A)*k/(N - 1), the picture of 'render --slice AXIS=D' (with or without --spin).\n";
    text += "formats:\n";
    for (const PictureFormat &f : PictureFormats())
        if (f.animated())
            text += "  " + std::string(f.name) + std::string(21 - std::string(f.name).size(), ' ') + f.summary + '\n';
    return text;
}

// Set by SIGINT and SIGTERM; the frame loop looks at it between frames.
std::atomic<bool> interrupted{false};
volatile std::sig_atomic_t interruptSignal = 0;
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onInterrupt(int signal)
{
    interruptSignal = signal;
    interrupted = true;
}

// "frame 37 of 120, 2.1 s elapsed, 4.7 s left" over itself on a terminal, a
// few times a second; nothing when stderr is not a terminal.
class ProgressLine {
public:
    ProgressLine(std::ostream &err, int frames) : err_(err), frames_(frames), shown_(isatty(STDERR_FILENO) == 1) {}

    void operator()(int done)
    {
        if (!shown_)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (done < frames_ && now - last_ < std::chrono::milliseconds(200))
            return;
        last_ = now;
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        const double left = elapsed / done * (frames_ - done);
        char line[128];
        std::snprintf(line, sizeof line, "\rquadralis-cli animate: frame %d of %d, %.1f s elapsed, %.1f s left  ", done,
                      frames_, elapsed, left);
        err_ << line << (done == frames_ ? "\n" : "") << std::flush;
    }
    void abandon()
    {
        if (shown_)
            err_ << '\n';
    }

private:
    std::ostream &err_;
    const int frames_;
    const bool shown_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace

int RunAnimate(const Arguments &args, std::ostream &, std::ostream &err)
{
    AnimateOptions o;
    auto fault = [&](const std::string &what, const std::string &problem) {
        UsageFault("animate", what, problem, err);
        return 2;
    };
    if (!ReadOptions(args, animateOptionTable(o), OneFileArgument(o.input, "only one scene file can be drawn"),
                     "animate", err))
        return 2;
    if (o.input.empty())
        return fault("FILE", "missing the scene file");
    if (o.output.empty())
        return fault("-o", "missing the output (-o OUT)");
    if (o.spins.empty() && !o.sweep)
        return fault("--spin", "missing: nothing would move (give --spin PLANE=DEG, e.g. --spin XW=360, or "
                               "--sweep AXIS=A:B)");
    if (o.sweep && o.view.state.Section.On)
        return fault("--slice", "--sweep moves the cross-section; give one of them");
    if (o.view.sectionOnly && !o.sweep && !o.view.state.Section.On)
        return fault("--section-only", "needs the cross-section (--slice AXIS=D or --sweep AXIS=A:B)");
    std::string error;
    const PictureFormat *format = FindPictureFormat(o.output, o.format, true, error);
    if (!format)
        return fault(o.format.empty() ? "-o" : "--format", error);
    if (format->target == PictureTarget::FrameFiles && !ParseFrameNames(o.output, o.frames, error))
        return fault("-o", error);
    if (o.quality >= 0 && !format->lossy)
        return fault("--quality", std::string("only WebP is lossy; ") + format->name + " is always lossless");
    PictureSettings settings{o.view.width, o.view.height, o.frames, o.fps, o.quality};
    if (!o.frameRange.empty()) {
        const std::optional<std::pair<int, int>> range = readFrameRange(o.frameRange, o.frames);
        if (!range)
            return fault("--frame-range", "expected A:B with 0 <= A <= B <= " + std::to_string(o.frames - 1) +
                                              " (frames are numbered from 0 of --frames " + std::to_string(o.frames) +
                                              "), got '" + o.frameRange + "'");
        if (format->target != PictureTarget::FrameFiles)
            return fault("--frame-range", std::string("only frame folders and patterns are written in parts; ") +
                                              format->name + " is one file");
        settings.firstFrame = range->first;
        settings.lastFrame = range->second;
    }

    AnimationJob job;
    if (!LoadForCommand(job.scene, o.input, "animate", err))
        return 1;
    job.view = ApplyView(o.view, job.scene);
    job.spins = o.spins;
    job.sweep = o.sweep;
    job.frameCount = o.frames;
    // Frames at once beat the renderer's own threads for an animation (see
    // bench_animate): one frame per core this process may run on.
    job.threads = o.threads > 0 ? o.threads : WorkerPool::defaultThreads();
    job.note = [&err](const std::string &note) { err << "quadralis-cli animate: " << note << '\n' << std::flush; };

    // Without SA_RESTART: a write that waits on a FIFO's slow reader is
    // interrupted, so the run stops as it does between frames.
    struct sigaction stopping {};
    stopping.sa_handler = onInterrupt;
    sigemptyset(&stopping.sa_mask);
    sigaction(SIGINT, &stopping, nullptr);
    sigaction(SIGTERM, &stopping, nullptr);
    std::unique_ptr<AnimationWriter> writer = std::get<AnimationOpener>(format->open)(o.output, settings, error);
    bool written = false;
    bool partial = false;  // bytes went into the target itself
    ProgressLine progress(err, settings.framesTaken());
    if (writer) {
        written = WriteAnimation(job, *writer, interrupted, [&progress](int done) { progress(done); }, error);
        if (!written)
            progress.abandon();
        partial = !written && writer->wroteIntoTarget();
    }
    writer.reset();  // an unfinished writer removes its temporary files
    // A signal that came while the finished file was being put in place is
    // too late to stop it: the output is whole, and the run succeeded.
    if (interrupted && !written) {
        // Bytes that went to standard output, a FIFO or a device cannot be
        // taken back.
        const std::string target =
            o.output == kStandardOutputPath ? std::string("standard output") : "'" + o.output + "'";
        Report(err, "animate",
               partial ? "interrupted; " + target + " holds a part of the animation"
                       : "interrupted; nothing written to " + target);
        // End as the signal would have ended the program.
        std::signal(interruptSignal, SIG_DFL);
        std::raise(interruptSignal);
        return 1;
    }
    if (!written)
        return Report(err, "animate", error), 1;
    return 0;
}

std::string AnimateHelp()
{
    return usage();
}

}  // namespace quadralis
