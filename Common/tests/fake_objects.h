// Small COM objects for the holder tests: an object with one interface, and a connection-point
// container with one connection point.
#pragma once

#include <stdexcept>

#include "platform/base/hresult.h"
#include "platform/com/connectionpoints.h"
#include "platform/com/unknown.h"

namespace commontest {

// Gives tests COM objects whose reference counts, connection state and failures are public fields.
// FakeContainer hands out a counted pointer to the FakeConnectionPoint it embeds; that point's
// Advise stores and references a sink, and its Unadvise releases it again. Release only counts
// down and never deletes, so the objects can be locals or members. Each count starts at 1 for the
// test itself, so a count back at 1 means that everything taken was given back.
struct IFoo : IUnknown {
  virtual int Foo() = 0;
};
// Neither FakeObject nor FakeContainer answers to this IID, which makes it the way to reach
// E_NOINTERFACE.
struct IBar : IUnknown {};

}  // namespace commontest

TAMSEL_INTERFACE(commontest::IFoo, "{0F00F00F-1111-4222-8333-444455556666}")
TAMSEL_INTERFACE(commontest::IBar, "{BA2BA2BA-1111-4222-8333-444455556666}")

namespace commontest {

class FakeObject : public IFoo {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_OF(IUnknown) || riid == IID_OF(IFoo)) {
      *ppv = static_cast<IFoo*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    // Throws before the decrement, so a throwing release leaves refs as it was.
    if (throwOnRelease) throw std::runtime_error("release");
    return --refs;
  }
  int Foo() override { return 42; }

  ULONG refs = 1;  // the test's own reference
  bool throwOnRelease = false;
};

class FakeConnectionPoint : public IConnectionPoint {
 public:
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT GetConnectionInterface(IID*) override { return E_NOTIMPL; }
  HRESULT GetConnectionPointContainer(IConnectionPointContainer**) override { return E_NOTIMPL; }
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
    // A failure status returns before the sink is stored or referenced, and *cookie is not
    // written.
    if (FAILED(adviseResult)) return adviseResult;
    connected = sink;
    sink->AddRef();
    *cookie = 42;
    return S_OK;
  }
  HRESULT Unadvise(DWORD cookie) override {
    // 42 is the one cookie Advise hands out. A second Unadvise finds connected null and gets the
    // same error as a wrong cookie.
    if (cookie != 42 || !connected) return CONNECT_E_NOCONNECTION;
    connected->Release();
    connected = nullptr;
    return S_OK;
  }
  HRESULT EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

  ULONG refs = 1;
  IUnknown* connected = nullptr;
  HRESULT adviseResult = S_OK;
};

// Has one connection point, for the events interface IFoo.
class FakeContainer : public IConnectionPointContainer {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_OF(IUnknown) || riid == IID_OF(IConnectionPointContainer)) {
      *ppv = static_cast<IConnectionPointContainer*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** cp) override {
    *cp = nullptr;
    if (riid != IID_OF(IFoo)) return CONNECT_E_NOCONNECTION;
    // This reference belongs to the caller. It does not keep the point alive, since the point is a
    // member and ends with the container.
    point.AddRef();
    *cp = &point;
    return S_OK;
  }

  ULONG refs = 1;
  FakeConnectionPoint point;
};

}  // namespace commontest
