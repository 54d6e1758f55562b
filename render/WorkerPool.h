#pragma once
// A fixed set of threads that run the parts of one job at once; the thread
// that hands the job out is one of them. Workers are started on first use.
// After a job they poll for the next one only as long as that pays, and then
// sleep until it comes: jobs come in bursts (the stages of a frame, frames
// drawn one after another) with pauses between them (frames paced to the
// screen, the encoding of an animation's frame), and a worker polls through
// a pause only while the recent pauses were shorter than the longest poll.

#include <atomic>
#include <cstdint>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace quadralis {

class WorkerPool {
public:
    // `threads` threads in all, the caller of run() included (clamped to
    // 1..kMaxThreads); workers poll for at most `pollFor` after a job before
    // sleeping.
    explicit WorkerPool(int threads, std::chrono::microseconds pollFor = kDefaultPoll);
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    int threads() const { return threads_; }
    // Whether the workers are still polling for a job: false before the
    // first and once they have gone to sleep after the last (a job then
    // waits for them to wake).
    bool workersPolling() const;
    // The longest poll after a job.
    std::chrono::microseconds pollFor() const { return pollFor_; }
    // The threads that run the tasks: the caller of run() and the workers
    // that could be started (a system out of threads or memory may refuse
    // some; their tasks are then run by the threads there are). threads()
    // until the first job starts the workers.
    int startedThreads() const { return startedThreads_.load(std::memory_order_relaxed); }
    // How many jobs have been run on the workers (not in place) so far.
    long long jobsHandedOut() const { return jobsHandedOut_.load(std::memory_order_relaxed); }

    // Runs task(t) for t = 0 .. count - 1 at once (count clamped to
    // 1..threads()) and returns when every one has returned: task 0 on the
    // calling thread and task t on worker t, unless that worker has not taken
    // it up by the time another thread is free, which then runs it; so a
    // worker that the system keeps waiting does not hold the job up. While the
    // pool is busy (run() from a task, or from a second thread) the tasks run
    // one after another on the calling thread instead. Tasks must not throw.
    template <class Task>
    void run(int count, Task &&task)
    {
        using Callable = std::remove_reference_t<Task>;
        dispatch(
            count, [](void *context, int t) { (*static_cast<Callable *>(context))(t); },
            const_cast<void *>(static_cast<const void *>(std::addressof(task))));
    }

    // The process-wide pool, made on first use: QUADRALIS_THREADS threads
    // when that holds a whole number from 1 to kMaxThreads, otherwise
    // defaultThreads().
    static WorkerPool &shared();
    // The cores this process may run on, at most kDefaultMaxThreads.
    static int defaultThreads();
    // The thread count that QUADRALIS_THREADS asks for, or defaultThreads().
    static int configuredThreads();
    // What is wrong with QUADRALIS_THREADS, for the programs to refuse or
    // report: "QUADRALIS_THREADS must be a whole number from 1 to 32, not
    // 'abc'"; empty when it is unset, empty or good.
    static std::string threadsVariableProblem();

    static constexpr int kMaxThreads = 32;
    static constexpr int kDefaultMaxThreads = 14;
    // The longest poll after a job. A sleeping worker takes from tens of
    // microseconds to milliseconds to wake on these virtual machines; a task
    // whose worker is slow to wake is taken up by another thread.
    static constexpr std::chrono::microseconds kDefaultPoll{2000};
    // How long workers poll after every job whatever the pauses: a gap no
    // longer than this belongs to the burst (the caller's work between the
    // stages of a frame takes some microseconds).
    static constexpr std::chrono::microseconds kBurstGap{100};

private:
    using TaskFunction = void (*)(void *, int);
    struct Worker;

    void dispatch(int count, TaskFunction function, void *context);
    // Sets how long workers poll from the pause before the job being handed out.
    void notePause();
    void start();
    void work(Worker &self, int index);
    // Takes up task `index` if it is still open, else any open task, and runs
    // it; false when none was open.
    bool runOpenTask(int index);

    const int threads_;
    const std::chrono::microseconds pollFor_;
    // While a job's tasks run, idle workers poll: the next job follows it at
    // once or not at all. After it they poll for pollNs_: kBurstGap, or up to
    // pollFor_ when the last pause between bursts was shorter than that.
    std::atomic<bool> running_{false};
    std::atomic<int64_t> pollNs_;
    // The end of the last job (steady clock, in nanoseconds; 0 before the
    // first), written by the thread that hands out jobs.
    std::atomic<int64_t> lastEndNs_{0};
    std::mutex busy_;  // held by the thread that hands out a job
    std::vector<std::unique_ptr<Worker>> workers_;  // worker t at index t - 1
    // The job in hand, written before its tasks are opened and read only by a
    // thread that took up one of them.
    TaskFunction function_ = nullptr;
    void *context_ = nullptr;
    // One bit for each task of the job not yet taken up.
    std::atomic<uint64_t> open_{0};
    std::atomic<int> finished_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<long long> jobsHandedOut_{0};
    std::atomic<int> startedThreads_;
    bool started_ = false;
};

}  // namespace quadralis
