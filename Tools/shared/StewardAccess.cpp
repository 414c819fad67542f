/*
 * Creates the administration object through the component runtime and makes sure that an empty
 * result always comes with a failure code.
 */
#include "Tools/shared/StewardAccess.h"

#include "Common/ReportMacros.h"
#include "platform/com/com.h"

namespace {

// In-process, local or remote server.
constexpr DWORD kStewardContext = 0x15;

}  // namespace

Face<IStoreSteward> CreateStoreSteward(HRESULT* result) {
  Face<IStoreSteward> steward;
  // The context 0x15 is 0x1 + 0x4 + 0x10, the flags for an in-process, a local and a remote
  // server.
  HRESULT hr = CoCreateInstance(CLSID_SimpleStoreSteward, nullptr, kStewardContext,
                                IID_OF(IStoreSteward), reinterpret_cast<void**>(&steward.p));
  // Success without an object is turned into a failure, so callers may rely on the code or on the
  // pointer alike.
  if (SUCCEEDED(hr) && !steward.p) hr = E_NOINTERFACE;
  if (FAILED(hr)) {
    steward.p = nullptr;
    REPORT_HRESULT(hr);
  }
  // Written on success as well, and left out when the caller passed no place for it.
  if (result) *result = hr;
  return steward;
}
