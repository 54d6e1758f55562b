#include "render/WorkerPool.h"

#include "render/StopSignals.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include <sched.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace quadralis {

namespace {

void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

// Set while a thread runs a task of any pool: a run() from inside a task runs
// its tasks in place instead of waiting for workers that may be busy with it.
thread_local bool inTask = false;

}  // namespace

// One worker's mailbox: the number of the latest job meant for it, and a way
// to sleep until the next one.
struct WorkerPool::Worker {
    std::atomic<unsigned> job{0};
    std::atomic<bool> sleeping{false};
    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
};

WorkerPool::WorkerPool(int threads, std::chrono::microseconds pollFor)
    : threads_(std::clamp(threads, 1, kMaxThreads)), pollFor_(pollFor),
      pollNs_(std::chrono::nanoseconds(std::min(pollFor, std::chrono::microseconds(kBurstGap))).count()),
      startedThreads_(threads_)
{
}

WorkerPool::~WorkerPool()
{
    stopping_.store(true);
    for (const std::unique_ptr<Worker> &w : workers_) {
        {
            std::lock_guard lock(w->mutex);
            w->job.fetch_add(1);
        }
        w->wake.notify_one();
    }
    for (const std::unique_ptr<Worker> &w : workers_)
        w->thread.join();
}

void WorkerPool::start()
{
    started_ = true;
    // Workers 1, 2, ... until the system refuses one (no memory for its stack,
    // no threads left): the pool goes on with those it has, down to the caller
    // alone.
    const StopSignalsBlocked startedWithoutThem;  // a stop signal goes to the caller
    try {
        workers_.reserve(static_cast<size_t>(threads_ - 1));
        for (int t = 1; t < threads_; ++t) {
            auto w = std::make_unique<Worker>();
            Worker &worker = *w;
            worker.thread = std::thread([this, &worker, t] { work(worker, t); });
            workers_.push_back(std::move(w));  // cannot throw: the room is reserved
        }
    } catch (const std::system_error &) {
    } catch (const std::bad_alloc &) {
    }
    startedThreads_.store(1 + static_cast<int>(workers_.size()), std::memory_order_relaxed);
}

void WorkerPool::dispatch(int count, TaskFunction function, void *context)
{
    count = std::clamp(count, 1, threads_);
    std::unique_lock lock(busy_, std::defer_lock);
    if (count == 1 || inTask || !lock.try_lock()) {
        const bool outer = inTask;
        inTask = true;
        for (int t = 0; t < count; ++t)
            function(context, t);
        inTask = outer;
        return;
    }
    if (!started_)
        start();
    notePause();
    running_.store(true, std::memory_order_relaxed);
    jobsHandedOut_.fetch_add(1, std::memory_order_relaxed);
    function_ = function;
    context_ = context;
    finished_.store(0, std::memory_order_relaxed);
    // Tasks 1 .. count - 1 are open; task 0 is this thread's. A task whose
    // worker could not be started is taken up by a thread that is free.
    const uint64_t tasks = ((uint64_t{1} << count) - 1) & ~uint64_t{1};
    open_.store(tasks, std::memory_order_release);
    const int notified = std::min(count, startedThreads());
    // Only this thread (and the destructor) numbers the jobs: plain stores,
    // which go out together, where an atomic increment waits for each
    // worker's cache line in turn.
    for (int t = 1; t < notified; ++t) {
        std::atomic<unsigned> &job = workers_[static_cast<size_t>(t - 1)]->job;
        job.store(job.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    // With the fence, either a worker sees its new job before it sleeps or
    // this sees it sleeping and wakes it (the worker's side is seq_cst).
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (int t = 1; t < notified; ++t) {
        Worker &w = *workers_[static_cast<size_t>(t - 1)];
        if (w.sleeping.load(std::memory_order_relaxed)) {
            std::lock_guard wakeLock(w.mutex);
            w.wake.notify_one();
        }
    }
    inTask = true;
    function(context, 0);
    finished_.fetch_add(1, std::memory_order_relaxed);
    while (runOpenTask(0)) {
    }
    inTask = false;
    for (unsigned spins = 0; finished_.load(std::memory_order_acquire) != count; ++spins) {
        relax();
        if (spins % 256 == 255)
            std::this_thread::yield();
    }
    lastEndNs_.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    running_.store(false, std::memory_order_relaxed);
}

void WorkerPool::notePause()
{
    using namespace std::chrono;
    const int64_t lastEnd = lastEndNs_.load(std::memory_order_relaxed);
    if (lastEnd == 0)
        return;  // the first job
    const nanoseconds pause(steady_clock::now().time_since_epoch().count() - lastEnd);
    if (pause <= kBurstGap)
        return;  // within a burst
    // Polling through the next pause pays when it is likely to be as short as this one.
    const nanoseconds poll = pause < pollFor_ ? std::min<nanoseconds>(2 * pause, pollFor_) : kBurstGap;
    pollNs_.store(std::min<nanoseconds>(poll, pollFor_).count(), std::memory_order_relaxed);
}

bool WorkerPool::workersPolling() const
{
    const int64_t lastEnd = lastEndNs_.load(std::memory_order_relaxed);
    if (lastEnd == 0)
        return false;  // no job yet: the workers are not even started
    const int64_t now = std::chrono::steady_clock::now().time_since_epoch().count();
    return running_.load(std::memory_order_relaxed) || now - lastEnd < pollNs_.load(std::memory_order_relaxed);
}

bool WorkerPool::runOpenTask(int index)
{
    uint64_t open = open_.load(std::memory_order_acquire);
    for (;;) {
        if (open == 0)
            return false;
        const uint64_t own = uint64_t{1} << index;
        const uint64_t pick = (open & own) ? own : open & (~open + 1);  // its own, else the lowest open
        if (open_.compare_exchange_weak(open, open & ~pick, std::memory_order_acq_rel, std::memory_order_acquire)) {
            function_(context_, std::countr_zero(pick));
            finished_.fetch_add(1, std::memory_order_release);
            return true;
        }
    }
}

void WorkerPool::work(Worker &self, int index)
{
    inTask = true;
    unsigned seen = 0;
    for (;;) {
        // Poll for the next job while a job runs and for pollNs_ after it,
        // then sleep until it comes.
        std::chrono::steady_clock::time_point idleSince{};
        unsigned spins = 0;
        while (self.job.load(std::memory_order_acquire) == seen) {
            relax();
            if (++spins % 256 != 0)
                continue;
            const auto now = std::chrono::steady_clock::now();
            if (running_.load(std::memory_order_relaxed) || idleSince == std::chrono::steady_clock::time_point{})
                idleSince = now;
            if (now - idleSince < std::chrono::nanoseconds(pollNs_.load(std::memory_order_relaxed))) {
                std::this_thread::yield();
                continue;
            }
            std::unique_lock lock(self.mutex);
            self.sleeping.store(true);
            self.wake.wait(lock, [&] { return self.job.load() != seen; });
            self.sleeping.store(false);
        }
        seen = self.job.load(std::memory_order_acquire);
        if (stopping_.load())
            return;
        // A worker that comes late may find its task taken, or a later job.
        while (runOpenTask(index)) {
        }
    }
}

int WorkerPool::defaultThreads()
{
    int cores = 0;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        cores = CPU_COUNT(&set);
    if (cores <= 0)
        cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, kDefaultMaxThreads);
}

namespace {

constexpr const char *kThreadsVariable = "QUADRALIS_THREADS";

// QUADRALIS_THREADS as a count: 0 when unset or empty, -1 when it is no whole
// number from 1 to WorkerPool::kMaxThreads.
int threadsVariable()
{
    const char *text = std::getenv(kThreadsVariable);
    if (!text || !*text)
        return 0;
    char *end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    const bool whole = errno == 0 && *end == '\0' && std::isdigit(static_cast<unsigned char>(*text));
    return whole && n >= 1 && n <= WorkerPool::kMaxThreads ? static_cast<int>(n) : -1;
}

}  // namespace

int WorkerPool::configuredThreads()
{
    const int n = threadsVariable();
    return n > 0 ? n : defaultThreads();
}

std::string WorkerPool::threadsVariableProblem()
{
    if (threadsVariable() >= 0)
        return {};
    return std::string(kThreadsVariable) + " must be a whole number from 1 to " + std::to_string(kMaxThreads) +
           ", not '" + std::getenv(kThreadsVariable) + "'";
}

WorkerPool &WorkerPool::shared()
{
    static WorkerPool pool(configuredThreads());
    return pool;
}

}  // namespace quadralis
