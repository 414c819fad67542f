/*
 * Keeps, for each thread, the kind of apartment it entered and how many initialisations are still
 * unbalanced, plus a process-wide count of multithreaded members. CoInitialize goes through
 * CoInitializeEx, whose first success fills the thread's record; CoUninitialize counts down and
 * empties the record at zero. Other threads see only the process-wide count, so it alone is
 * atomic.
 */
#include "platform/com/apartment.h"

#include <atomic>
#include <new>

#include "platform/com/com.h"
#include "platform/com/remote/apartment_calls.h"
#include "platform/com/thread_loop.h"

namespace {

std::atomic<LONG> mtaThreads{0};

struct ThreadApartment {
  ApartmentKind kind = ApartmentKind::None;
  ULONG initCount = 0;

  // A thread that ends while still initialised leaves the multithreaded count here; after balanced
  // calls initCount is 0, so nothing is subtracted twice.
  ~ThreadApartment() {
    if (initCount && kind == ApartmentKind::MultiThreaded) --mtaThreads;
  }
};
thread_local ThreadApartment apartment;

}  // namespace

ApartmentKind CurrentApartmentKind() { return apartment.kind; }

LONG MultiThreadedApartmentThreads() { return mtaThreads.load(); }

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(void*, DWORD coInit) {
  const ApartmentKind wanted = (coInit & COINIT_APARTMENTTHREADED) ? ApartmentKind::SingleThreaded
                                                                   : ApartmentKind::MultiThreaded;
  if (apartment.initCount) {
    if (apartment.kind != wanted) return RPC_E_CHANGED_MODE;
    ++apartment.initCount;
    return S_FALSE;
  }
  if (wanted == ApartmentKind::SingleThreaded) {
    try {
      CurrentThreadLoop();  // the apartment's loop, ready before the first message
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  } else {
    ++mtaThreads;
  }
  // Set only once the loop exists, so a thread that got E_OUTOFMEMORY is still in no apartment and
  // may try again.
  apartment.kind = wanted;
  apartment.initCount = 1;
  return S_OK;
}

void CoUninitialize() {
  if (apartment.initCount == 0 || --apartment.initCount > 0) return;
  // Calls still queued for a single-threaded apartment are answered RPC_E_DISCONNECTED, and the
  // objects it lent out are disconnected.
  if (apartment.kind == ApartmentKind::SingleThreaded) tamsel::remote::EndCurrentApartment();
  if (apartment.kind == ApartmentKind::MultiThreaded) --mtaThreads;
  // Cleared last, so CurrentApartmentKind() still answers SingleThreaded while EndCurrentApartment
  // runs.
  apartment.kind = ApartmentKind::None;
}
