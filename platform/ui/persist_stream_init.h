// IPersistStreamInit and IPersistStream: how a control keeps its settings in a stream. A dialog
// template's initialisation bytes for an embedded control reach it through Load before its window
// is made.
#pragma once

#include "platform/com/stream.h"
#include "platform/com/unknown.h"

struct IPersist : IUnknown {
  virtual HRESULT GetClassID(CLSID* clsid) = 0;
};
TAMSEL_INTERFACE(IPersist, "{0000010C-0000-0000-C000-000000000046}")

struct IPersistStreamInit : IPersist {
  // S_OK when there are changes since the last save, S_FALSE when not.
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* stream) = 0;
  virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
  virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;
  // The settings of a new control, when no stream is loaded.
  virtual HRESULT InitNew() = 0;
};
TAMSEL_INTERFACE(IPersistStreamInit, "{7FD52380-4E07-101B-AE2D-08002B2EC713}")

// IPersistStream: the same without InitNew, for objects that have no settings of their own to
// start from (a band).
struct IPersistStream : IPersist {
  // S_OK when there are changes since the last save, S_FALSE when not.
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* stream) = 0;
  virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
  virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;
};
TAMSEL_INTERFACE(IPersistStream, "{00000109-0000-0000-C000-000000000046}")
