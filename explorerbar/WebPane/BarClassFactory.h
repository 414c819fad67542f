// BarClassFactory: the class object of TheBar. A factory holds one module lock from its making to
// its last release; LockServer counts on the module's lock count. An aggregating creation must
// ask for IUnknown (E_INVALIDARG otherwise); an exception while making a band gives E_UNEXPECTED.
#pragma once

#include "platform/com/com.h"

class BarClassFactory final : public IClassFactory {
 public:
  // A new factory with no reference; it holds a module lock.
  BarClassFactory();

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  // The last release lets the module lock go and deletes the factory.
  ULONG Release() override;
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
  HRESULT LockServer(BOOL lock) override;

  // DllGetClassObject for the band's class: a new factory queried for riid. E_NOINTERFACE (the
  // factory gone again) when it lacks riid.
  static HRESULT GetClassObject(REFIID riid, void** ppv);

 private:
  ~BarClassFactory();
  ULONG refs_ = 0;
};
