#pragma once

#include <csignal>

/** Blocks the signals that end zq-render and after which it cleans up (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
    and SIGPIPE from a closed standard output or error) in this thread for the life of the object.
    Threads started meanwhile keep them blocked, so that only the main thread handles them. */
class SignalBlock
{
public:
  SignalBlock()
  {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : kSignals)
      sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &mPrevious);
  }
  ~SignalBlock() { pthread_sigmask(SIG_SETMASK, &mPrevious, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

private:
  sigset_t mPrevious;
};
