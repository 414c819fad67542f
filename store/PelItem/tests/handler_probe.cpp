// The library pelitem_probe: the handler class of handler_probe.h.
#include "store/PelItem/tests/handler_probe.h"

#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/com_object.h"
#include "platform/com/module/inproc_registration.h"
#include "store/interfaces/PelPersist.h"

namespace {

// These counters are shared by every probe in the library and nothing here resets them, so a test
// compares two readings instead of expecting fixed totals.
LONG aggregatedCount = 0;
LONG commitCount = 0;

class HandlerProbe final : public Aggregatable<IHandlerProbe, IPelPersist> {
 public:
  explicit HandlerProbe(IUnknown* outer) : Aggregatable(outer) {
    // A probe made alone is not counted and keeps selfQuery_ at S_FALSE, so a test can create one
    // just to read the counters.
    if (!outer) return;
    ++aggregatedCount;
    IUnknown* self = nullptr;
    selfQuery_ = outer->QueryInterface(IID_OF(IHandlerProbe), reinterpret_cast<void**>(&self));
    // A reference kept from a successful answer would hold the outer object alive from within one
    // of its own parts, a cycle that never ends.
    if (SUCCEEDED(selfQuery_) && self) self->Release();
  }
  ~HandlerProbe() override {
    if (set_) set_->Release();
  }

  HRESULT GetBinding(GUID* objectID, LONG* hasSet) override {
    *objectID = objectID_;
    *hasSet = set_ ? 1 : 0;
    return S_OK;
  }
  HRESULT GetSelfQuery(HRESULT* answer) override {
    *answer = selfQuery_;
    return S_OK;
  }
  HRESULT GetCounts(LONG* aggregated, LONG* commits) override {
    *aggregated = aggregatedCount;
    *commits = commitCount;
    return S_OK;
  }

  HRESULT SetObject(IPropertySet* set, GUID objectID) override {
    // The new set is referenced before the old one is released, so binding the same set twice
    // cannot destroy it in between. A null set leaves the probe holding none.
    if (set) set->AddRef();
    if (set_) set_->Release();
    set_ = set;
    objectID_ = objectID;
    return S_OK;
  }
  HRESULT Commit() override {
    ++commitCount;
    return S_OK;
  }
  HRESULT Revert() override { return S_FALSE; }

 protected:
  void* FindInterface(REFIID iid) override {
    // The pointer only makes the query succeed: its methods are those of IHandlerProbe, not of the
    // interface asked for.
    if (iid == IID_IMarshalForTests) return static_cast<IHandlerProbe*>(this);
    return Aggregatable::FindInterface(iid);
  }

 private:
  IPropertySet* set_ = nullptr;
  GUID objectID_ = GUID_NULL;
  HRESULT selfQuery_ = S_FALSE;
};

const InprocClass kProbeClass{CLSID_HandlerProbe, "Pellin test handler probe", "Apartment",
                              nullptr};

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (clsid == CLSID_HandlerProbe) return ClassFactory<HandlerProbe>::GetClassObject(riid, ppv);
  if (ppv) *ppv = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }
TAMSEL_EXPORT HRESULT DllRegisterServer() { return RegisterInprocClass(kProbeClass); }
TAMSEL_EXPORT HRESULT DllUnregisterServer() { return UnregisterInprocClass(kProbeClass); }
