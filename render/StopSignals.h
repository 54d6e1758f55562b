#pragma once
// Worker threads that never take the signals that ask a process to stop.
// While a StopSignalsBlocked lives, SIGINT, SIGTERM, SIGHUP and SIGQUIT are
// blocked on the thread that made it, and every thread started meanwhile
// keeps them blocked for good; so such a signal reaches the thread that
// started the workers, where a handler can interrupt the write it waits in
// (a signal taken by a worker would leave that write waiting).

#include <csignal>
#include <pthread.h>

namespace quadralis {

class StopSignalsBlocked {
public:
    StopSignalsBlocked()
    {
        sigset_t stop;
        sigemptyset(&stop);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            sigaddset(&stop, signal);
        pthread_sigmask(SIG_BLOCK, &stop, &before_);
    }
    ~StopSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    StopSignalsBlocked(const StopSignalsBlocked &) = delete;
    StopSignalsBlocked &operator=(const StopSignalsBlocked &) = delete;

private:
    sigset_t before_;
};

}  // namespace quadralis
