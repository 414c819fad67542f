// Connection points: how an object tells its sinks about events.
#pragma once

#include "platform/com/unknown.h"

// Declares the abstract interfaces through which a client finds a container's connection point for
// an event interface, registers a sink with Advise and later removes it with Unadvise by the
// cookie it got; two enumerators list points and connections.
struct IConnectionPointContainer;

struct CONNECTDATA {
  // ListEnum's Next adds a reference to a non-NULL pUnk in each copy, which the receiver must
  // release.
  IUnknown* pUnk;
  DWORD dwCookie;
};

struct IEnumConnections : IUnknown {
  // In ListEnum, pcFetched may be NULL only when cConnections is 1; asking for 5 with 3 left gives
  // 3 and S_FALSE.
  virtual HRESULT Next(ULONG cConnections, CONNECTDATA* rgcd, ULONG* pcFetched) = 0;
  virtual HRESULT Skip(ULONG cConnections) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumConnections** ppEnum) = 0;
};
TAMSEL_INTERFACE(IEnumConnections, "{B196B287-BAB4-101A-B69C-00AA00341D07}")

struct IConnectionPoint : IUnknown {
  virtual HRESULT GetConnectionInterface(IID* pIID) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) = 0;
  virtual HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
  virtual HRESULT Unadvise(DWORD dwCookie) = 0;
  virtual HRESULT EnumConnections(IEnumConnections** ppEnum) = 0;
};
TAMSEL_INTERFACE(IConnectionPoint, "{B196B286-BAB4-101A-B69C-00AA00341D07}")

struct IEnumConnectionPoints : IUnknown {
  virtual HRESULT Next(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) = 0;
  virtual HRESULT Skip(ULONG cConnections) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumConnectionPoints** ppEnum) = 0;
};
TAMSEL_INTERFACE(IEnumConnectionPoints, "{B196B285-BAB4-101A-B69C-00AA00341D07}")

struct IConnectionPointContainer : IUnknown {
  virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) = 0;
  virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) = 0;
};
TAMSEL_INTERFACE(IConnectionPointContainer, "{B196B284-BAB4-101A-B69C-00AA00341D07}")
