#include "host/SignalBlock.h"

#include <pthread.h>

#include <initializer_list>

namespace
{

sigset_t MakeSignals()
{
  sigset_t set;
  sigemptyset(&set);
  // The system's list of signals that end a process (signal(7)), less the faults and SIGXFSZ.
  for (const int s : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGIO, SIGPROF,
                      SIGVTALRM, SIGXCPU, SIGSYS, SIGSTKFLT, SIGPWR})
    sigaddset(&set, s);
  // SIGRTMIN is not a constant: the C library keeps the first few for its threads.
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
    sigaddset(&set, s);
  return set;
}

} // namespace

SignalBlock::SignalBlock()
{
  pthread_sigmask(SIG_BLOCK, &Signals(), &mPrevious);
}

SignalBlock::~SignalBlock()
{
  pthread_sigmask(SIG_SETMASK, &mPrevious, nullptr);
}

const sigset_t& SignalBlock::Signals()
{
  static const sigset_t kSignals = MakeSignals();
  return kSignals;
}
