// A stand-in of the running browser program's class ArkBrowser, registered by the test for its
// length (as the browser registers its class object at start-up): it records every category it
// is asked to show, so that a test sees what reached "the running browser", from this process or
// from another one.
#pragma once

#include <utility>
#include <vector>

#include "browser/interfaces/ArkBrowser.h"
#include "platform/com/module/com_object.h"
#include "platform/com/remoting.h"
#include "testsupport/test_class_object.h"

namespace tamsel::testing {

class RecordingBrowser final : public ComObject<IArkBrowser> {
 public:
  // The categories shown, with the flag each came with, in order.
  static inline std::vector<std::pair<GUID, BOOL>> shown;
  HRESULT DisplayCategory(GUID categoryId, BOOL flag) override {
    shown.emplace_back(categoryId, flag);
    return S_OK;
  }
};

// Registers the stand-in as a local server for the object's life.
class RunningBrowser {
 public:
  RunningBrowser() {
    RecordingBrowser::shown.clear();
    registered_ = SUCCEEDED(CoRegisterClassObject(CLSID_ArkBrowser, &class_, CLSCTX_LOCAL_SERVER,
                                                  REGCLS_MULTIPLEUSE, &cookie_));
  }
  ~RunningBrowser() { Stop(); }
  RunningBrowser(const RunningBrowser&) = delete;
  RunningBrowser& operator=(const RunningBrowser&) = delete;

  bool Registered() const { return registered_; }
  void Stop() {
    if (registered_) CoRevokeClassObject(cookie_);
    registered_ = false;
  }
  const std::vector<std::pair<GUID, BOOL>>& Shown() const { return RecordingBrowser::shown; }

 private:
  TestClassObject<RecordingBrowser> class_{[](IUnknown*) { return new RecordingBrowser; }};
  DWORD cookie_ = 0;
  bool registered_ = false;
};

}  // namespace tamsel::testing
