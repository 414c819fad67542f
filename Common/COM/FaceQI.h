// FaceQI: a Face that acquires its pointer by creation or by QueryInterface. Failures are
// reported and leave the face empty; nothing is thrown, except by Advise and Unadvise.
#pragma once

#include <concepts>

#include "Common/COM/ContainerFace.h"
#include "Common/COM/Face.h"
#include "Common/InterfaceExcep.h"
#include "Common/ReportMacros.h"
#include "platform/com/com.h"
#include "platform/com/connectionpoints.h"

template <class I>
class FaceQI : public Face<I> {
 public:
  using Face<I>::p;

  FaceQI() = default;
  // QueryInterface of the source; a failure is reported ("A COM interface method returned
  // 0x%08lx") and leaves the face empty.
  explicit FaceQI(IUnknown* source) {
    if (!source) return;
    HRESULT hr = source->QueryInterface(IID_OF(I), reinterpret_cast<void**>(&p));
    if (FAILED(hr)) {
      p = nullptr;
      REPORT_HRESULT(hr);
    }
  }

  // Releases the held pointer and creates the class; reports nothing. Returns the status.
  HRESULT CoCreate(REFCLSID clsid, DWORD clsctx) {
    this->Release();
    HRESULT hr = CoCreateInstance(clsid, nullptr, clsctx, IID_OF(I), reinterpret_cast<void**>(&p));
    if (FAILED(hr)) p = nullptr;
    return hr;
  }

  // CoCreate; a failure is reported ("FaceQI<iid>::Create: failed to CoCreate <clsid> (returned
  // 0x%08lx).", type 8, "COM interface or library failure") and leaves the face empty.
  HRESULT Create(REFCLSID clsid, DWORD clsctx) {
    HRESULT hr = CoCreate(clsid, clsctx);
    if (FAILED(hr))
      REPORT_COM_FAILURE("FaceQI<%s>::Create: failed to CoCreate %s (returned 0x%08lx).",
                         GuidToString(IID_OF(I)).c_str(), GuidToString(clsid).c_str(),
                         static_cast<unsigned long>(static_cast<DWORD>(hr)));
    return hr;
  }

  // false for a NULL source (the face is left as it was). Otherwise the held pointer is released
  // and the source queried: false (reported, face empty) on failure, true on success.
  bool Attach(IUnknown* source) {
    if (!source) return false;
    I* got = nullptr;
    HRESULT hr = source->QueryInterface(IID_OF(I), reinterpret_cast<void**>(&got));
    this->Release();
    if (FAILED(hr) || !got) {
      REPORT_HRESULT(hr);
      return false;
    }
    p = got;
    return true;
  }

  // Connects the sink to the container's connection point for iid and stores the cookie in the
  // sink's map (replacing one stored before). Nothing when the face is empty. Throws
  // InterfaceExcep (with IID_IConnectionPoint when the point is missing, IID_IUnknown when the
  // point refuses the sink).
  void Advise(ContainerFace* sink, REFIID iid) requires std::same_as<I, IConnectionPointContainer> {
    if (!p || !sink) return;
    Face<IConnectionPoint> point;
    HRESULT hr = p->FindConnectionPoint(iid, &point.p);
    if (FAILED(hr) || !point.p) {
      point.p = nullptr;
      throw InterfaceExcep(FAILED(hr) ? hr : E_NOINTERFACE, this, IID_OF(IConnectionPoint));
    }
    IUnknown* unknown = sink->GetSinkUnknown();
    DWORD cookie = 0;
    hr = point->Advise(unknown, &cookie);
    if (unknown) unknown->Release();
    if (FAILED(hr)) throw InterfaceExcep(hr, this, IID_OF(IUnknown));
    sink->cookies.SetAt(iid, cookie);
  }

  // Disconnects the sink stored for iid: the cookie is removed from the sink's map, then the
  // connection point's Unadvise is called. Nothing when the face is empty or no cookie is
  // stored. Throws InterfaceExcep (IID_IConnectionPoint) on failure.
  void Unadvise(ContainerFace* sink,
                REFIID iid) requires std::same_as<I, IConnectionPointContainer> {
    if (!p || !sink) return;
    Face<IConnectionPoint> point;
    HRESULT hr = p->FindConnectionPoint(iid, &point.p);
    if (FAILED(hr) || !point.p) {
      point.p = nullptr;
      throw InterfaceExcep(FAILED(hr) ? hr : E_NOINTERFACE, this, IID_OF(IConnectionPoint));
    }
    DWORD cookie = 0;
    if (!sink->cookies.Lookup(iid, cookie)) return;
    sink->cookies.RemoveKey(iid);
    hr = point->Unadvise(cookie);
    if (FAILED(hr)) throw InterfaceExcep(hr, this, IID_OF(IConnectionPoint));
  }
};
