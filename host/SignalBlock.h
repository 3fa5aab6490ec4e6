#pragma once

#include <csignal>

/** Blocks the signals after which zq-render cleans up (see Signals) in this thread for the life of the
    object. Threads started meanwhile keep them blocked, so that only the main thread handles them. */
class SignalBlock
{
public:
  SignalBlock();
  ~SignalBlock();
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

  /** Every signal whose default action ends the process and that a handler may catch, but those a fault
      raises (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP: after one, the memory the handler would
      read is not to be trusted) and SIGXFSZ (ignored instead, so that a write beyond the file size limit
      fails with its reason). The real-time signals are among them. */
  static const sigset_t& Signals();

private:
  sigset_t mPrevious;
};
