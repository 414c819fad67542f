#include "store/SaveBroker/PropSetController.h"

#include <utility>

#include "Common/ReportMacros.h"
#include "platform/com/com.h"
#include "platform/com/module/module_lock.h"
#include "store/SaveBroker/OpenObjects.h"

namespace {

// A server keeps hundreds of objects open: buckets enough that a lookup does not walk a chain.
struct OpenObjectTable : ValMap<GUID, PropSetController*> {
  static constexpr UINT kBuckets = 1031;
  OpenObjectTable() { InitHashTable(kBuckets, false); }
};

// The handler class's factory, held while objects are open (their handlers keep its library
// loaded anyway) and let go with the last of them, so that unused libraries still unload.
IClassFactory* heldHandlerFactory = nullptr;

HRESULT MakeHandler(IUnknown* outer, IUnknown** out) {
  if (!heldHandlerFactory) {
    HRESULT hr = CoGetClassObject(CLSID_PropHandler, CLSCTX_INPROC_SERVER, nullptr,
                                  IID_OF(IClassFactory),
                                  reinterpret_cast<void**>(&heldHandlerFactory));
    if (FAILED(hr)) {
      heldHandlerFactory = nullptr;
      return hr;
    }
  }
  return heldHandlerFactory->CreateInstance(outer, IID_IUnknown, reinterpret_cast<void**>(out));
}

void LetGoOfHandlerFactoryWhenNoneOpen() {
  if (heldHandlerFactory && OpenObjects().IsEmpty())
    std::exchange(heldHandlerFactory, nullptr)->Release();
}

}  // namespace

ValMap<GUID, PropSetController*>& OpenObjects() {
  static OpenObjectTable table;
  return table;
}

PropSetController::PropSetController(IStorageManager* manager, const GUID& objectId)
    : objectId_(objectId), manager_(manager) {
  ModuleLock();
}

PropSetController::~PropSetController() { ModuleUnlock(); }

HRESULT PropSetController::Open(IStorageManager* manager, const GUID& objectId, IStorage* storage,
                                IPropertySet** out) {
  *out = nullptr;
  if (!storage) return E_FAIL;
  auto* controller = new PropSetController(manager, objectId);
  controller->AddRef();  // held while it is being made
  HRESULT hr = MakeHandler(controller, &controller->handler_);
  if (SUCCEEDED(hr)) {
    IPropHandlerInit* init = nullptr;
    hr = controller->handler_->QueryInterface(IID_OF(IPropHandlerInit),
                                              reinterpret_cast<void**>(&init));
    if (SUCCEEDED(hr)) {
      hr = init->SetStorage(storage);
      init->Release();
    }
  } else {
    controller->handler_ = nullptr;
  }
  if (SUCCEEDED(hr)) {
    OpenObjects().SetAt(controller->ObjectId(), controller);
    hr = controller->QueryInterface(IID_OF(IPropertySet), reinterpret_cast<void**>(out));
  }
  if (FAILED(hr)) REPORT_HRESULT(hr);
  controller->Release();
  LetGoOfHandlerFactoryWhenNoneOpen();
  return hr;
}

const GUID& PropSetController::ObjectId() {
  if (objectId_ == GUID_NULL && handler_) {
    Face<IPropertySet> set;
    if (SUCCEEDED(handler_->QueryInterface(IID_OF(IPropertySet), reinterpret_cast<void**>(&set.p))))
      set->GetID(&objectId_);
    else
      set.p = nullptr;
  }
  return objectId_;
}

void PropSetController::WriteIndexes() {
  if (!handler_) return;
  Face<IPropIndexSave> save;
  if (SUCCEEDED(
          handler_->QueryInterface(IID_OF(IPropIndexSave), reinterpret_cast<void**>(&save.p))))
    save->WriteIndexes();
  else
    save.p = nullptr;
}

HRESULT PropSetController::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (iid == IID_IUnknown) {
    *ppv = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  if (iid == IID_OF(IPropertySet) && handler_) {
    HRESULT hr = handler_->QueryInterface(iid, ppv);
    if (FAILED(hr)) *ppv = nullptr;
    return hr;
  }
  return E_NOINTERFACE;
}

ULONG PropSetController::Release() {
  ULONG left = --refs_;
  if (left != 0) return left;
  // Kept at one while closing, so that the handler's calls on its outer object cannot end it twice.
  refs_ = 1;
  Close();
  delete this;
  return 0;
}

void PropSetController::Close() {
  try {
    PropSetController* entry = nullptr;
    if (OpenObjects().Lookup(objectId_, entry) && entry == this) OpenObjects().RemoveKey(objectId_);
    // The handler saves its indexes and closes the object.
    if (IUnknown* handler = std::exchange(handler_, nullptr)) handler->Release();
    LetGoOfHandlerFactoryWhenNoneOpen();
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught removing from SaveBroker's map.");
  }
}
