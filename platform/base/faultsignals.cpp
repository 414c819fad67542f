/*
 * Turns four fatal processor signals into a FaultRecord for one process-wide handler, then lets
 * the signal end the process. InstallFaultHandler stores the handler before it registers OnFault,
 * so a fault that gets there finds it in place. The alternate stack belongs to the calling thread
 * alone, while the handler and the signal actions are shared by all threads.
 */
#include "platform/base/faultsignals.h"

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<FaultHandler> installed{nullptr};
std::atomic<bool> handling{false};

DWORD CodeOf(int sig) {
  switch (sig) {
    case SIGSEGV: return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS: return EXCEPTION_IN_PAGE_ERROR;
    case SIGILL: return EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE: return EXCEPTION_INT_DIVIDE_BY_ZERO;
    default: return 0;
  }
}

void OnFault(int sig, siginfo_t* info, void* context) {
  FaultRecord fault{CodeOf(sig), nullptr, info ? info->si_addr : nullptr, false};
#if defined(__x86_64__)
  if (auto* uc = static_cast<ucontext_t*>(context)) {
    fault.exceptionAddress = reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
    fault.writing = sig == SIGSEGV && (uc->uc_mcontext.gregs[REG_ERR] & 0x2) != 0;
  }
#else
  (void)context;
#endif
  // For SIGILL and SIGFPE si_addr is the faulting instruction itself, so it is used in place of
  // the register value.
  if (sig != SIGSEGV && sig != SIGBUS) fault.exceptionAddress = info ? info->si_addr : nullptr;
  FaultHandler handler = installed.load();
  // The flag is never cleared, so a fault inside the handler, or a second one elsewhere, skips the
  // handler and goes on to the default action.
  if (handler && !handling.exchange(true)) handler(fault);
  // The action was reset to the default on entry: raising again ends the process.
  signal(sig, SIG_DFL);
  // The signal is blocked while OnFault runs, so the raised one takes effect when OnFault returns.
  raise(sig);
}

// The thread's alternate signal stack; when the thread ends, the one it replaced is put back and
// its memory given back.
struct AlternateStack {
  void* memory = nullptr;
  stack_t previous{};
  ~AlternateStack() {
    if (!memory) return;
    if (previous.ss_flags & SS_DISABLE) {
      previous = stack_t{};
      previous.ss_flags = SS_DISABLE;
    }
    sigaltstack(&previous, nullptr);
    std::free(memory);
  }
};

void EnsureAlternateStack() {
  thread_local AlternateStack stack;
  if (stack.memory) return;
  stack_t ss{};
  ss.ss_size = 64 * 1024;
  ss.ss_sp = std::malloc(ss.ss_size);
  if (ss.ss_sp && sigaltstack(&ss, &stack.previous) != 0) {
    std::free(ss.ss_sp);
    ss.ss_sp = nullptr;
  }
  // Stays null after a failure, so the destructor does nothing and a later call on this thread
  // tries again.
  stack.memory = ss.ss_sp;
}

}  // namespace

void InstallFaultHandler(FaultHandler handler) {
  installed.store(handler);
  EnsureAlternateStack();
  struct sigaction sa {};
  sa.sa_sigaction = &OnFault;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) sigaction(sig, &sa, nullptr);
}
