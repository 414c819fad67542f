/*
 * Delivers one notification to a sink and sorts the outcome. Fire asks the sink for the interface
 * and calls Invoke with it, then either returns, so that the caller can go on, or throws
 * QuietError to give the sink up.
 */
#include "Common/COM/NotificationBase.h"

#include "Common/AppError.h"
#include "Common/ReportMacros.h"

namespace {
// Every notification object made in the process takes the next id.
std::atomic<WORD> nextId{0};
}  // namespace

// Ids start at 1, and the WORD counter wraps from 65535 to 0, so they can repeat in a long run.
NotificationBase::NotificationBase(const IID& iid) : id_(++nextId), iid_(iid) {}

NotificationBase::NotificationBase(const NotificationBase& other)
    : id_(++nextId), iid_(other.iid_) {}

void NotificationBase::Fire(IUnknown* sink, const std::atomic<bool>* running) {
  const std::string iid = GuidToString(iid_);
  try {
    IUnknown* itf = nullptr;
    HRESULT hr = sink->QueryInterface(iid_, reinterpret_cast<void**>(&itf));
    if (hr == E_NOINTERFACE) {
      REPORT_COM_FAILURE(
          "A connection-point client (IID %s) QueryInterface returned E_NOINTERFACE.", iid.c_str());
      return;
    }
    if (FAILED(hr) || !itf) {
      REPORT_COM_FAILURE("A connection-point client (IID %s) QueryInterface returned 0x%08lx.",
                         iid.c_str(), static_cast<unsigned long>(static_cast<DWORD>(hr)));
      throw QuietError();
    }
    // Releases the interface on every way out of the block, including a throw from Invoke.
    struct Held {
      IUnknown* p;
      ~Held() { p->Release(); }
    } held{itf};
    // The flag is looked at only after a PEL_E_RETRY, so Invoke runs at least once even when the
    // flag is already false.
    do {
      hr = Invoke(itf);
    } while (hr == PEL_E_RETRY && (!running || running->load()));
    if (IsSinkCutOff(hr)) {
      REPORT_COM_FAILURE("A connection-point client (IID %s) has been unexpectedly cut off.",
                         iid.c_str());
      throw QuietError();
    }
    if (FAILED(hr))
      REPORT_COM_FAILURE("A connection-point client (IID %s) member returned 0x%08lx.", iid.c_str(),
                         static_cast<unsigned long>(static_cast<DWORD>(hr)));
  } catch (const QuietError&) {
    // Caught ahead of the handlers below, which would otherwise swallow it.
    throw;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught firing a connection-point notification.");
  }
}
