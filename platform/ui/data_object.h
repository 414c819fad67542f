// Data objects: what a copy puts on the clipboard and a drag carries, offered in formats (standard
// ones and those registered by name, clipboard_formats.h) on memory blocks (HGLOBAL) or streams.
// Clipboard and drag and drop map them onto the desktop's MIME data (docs/ui/clipboard-formats.md).
#pragma once

#include "platform/com/stream.h"
#include "platform/com/unknown.h"
#include "platform/storage/hglobal.h"

using CLIPFORMAT = WORD;

// Media.
constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD TYMED_FILE = 2;
constexpr DWORD TYMED_ISTREAM = 4;
constexpr DWORD TYMED_ISTORAGE = 8;

constexpr DWORD DVASPECT_CONTENT = 1;

struct DVTARGETDEVICE;

struct FORMATETC {
  CLIPFORMAT cfFormat;
  DVTARGETDEVICE* ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;  // the media the caller takes (bits), or the one offered
};

struct STGMEDIUM {
  DWORD tymed;
  union {
    HGLOBAL hGlobal;
    IStream* pstm;
    void* unused;
  };
  IUnknown* pUnkForRelease;
};

// Frees what a medium holds: the memory block, or a reference on the stream; then empties it.
// With pUnkForRelease set, that object is released instead of freeing the block.
void ReleaseStgMedium(STGMEDIUM* medium);

struct IEnumFORMATETC : IUnknown {
  virtual HRESULT Next(ULONG count, FORMATETC* out, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumFORMATETC** out) = 0;
};
TAMSEL_INTERFACE(IEnumFORMATETC, "{00000103-0000-0000-C000-000000000046}")

struct IAdviseSink;
struct IEnumSTATDATA;

constexpr DWORD DATADIR_GET = 1;
constexpr DWORD DATADIR_SET = 2;

struct IDataObject : IUnknown {
  // The data in a format and medium the caller takes; the caller frees it (ReleaseStgMedium).
  virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) = 0;
  // S_OK when GetData would answer for the format; DV_E_FORMATETC or DV_E_TYMED when not.
  virtual HRESULT QueryGetData(FORMATETC* format) = 0;
  virtual HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) = 0;
  // Stores data; with release the object takes the medium over.
  virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
  // The formats offered (DATADIR_GET).
  virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) = 0;
  virtual HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* cookie) = 0;
  virtual HRESULT DUnadvise(DWORD cookie) = 0;
  virtual HRESULT EnumDAdvise(IEnumSTATDATA** out) = 0;
};
TAMSEL_INTERFACE(IDataObject, "{0000010E-0000-0000-C000-000000000046}")

constexpr HRESULT DV_E_FORMATETC = HResult(0x80040064);
constexpr HRESULT DV_E_TYMED = HResult(0x80040069);
constexpr HRESULT DATA_S_SAMEFORMATETC = HResult(0x00040130);
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = HResult(0x80040003);

// Drop effects.
constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;

struct POINTL {
  LONG x;
  LONG y;
};

// The side a drag starts from. QueryContinueDrag answers S_OK to go on, DRAGDROP_S_DROP to drop,
// DRAGDROP_S_CANCEL to cancel; GiveFeedback DRAGDROP_S_USEDEFAULTCURSORS.
struct IDropSource : IUnknown {
  virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) = 0;
  virtual HRESULT GiveFeedback(DWORD effect) = 0;
};
TAMSEL_INTERFACE(IDropSource, "{00000121-0000-0000-C000-000000000046}")

// A window that takes drops. Each call sets *effect to what a drop would do now, from the allowed
// effects it is given; key states are MK_ bits (window_types.h); points in screen pixels.
struct IDropTarget : IUnknown {
  virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;
  virtual HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;
};
TAMSEL_INTERFACE(IDropTarget, "{00000122-0000-0000-C000-000000000046}")

constexpr HRESULT DRAGDROP_S_DROP = HResult(0x00040100);
constexpr HRESULT DRAGDROP_S_CANCEL = HResult(0x00040101);
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = HResult(0x00040102);
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = HResult(0x80040100);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = HResult(0x80040101);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = HResult(0x80040102);
constexpr HRESULT CLIPBRD_E_CANT_OPEN = HResult(0x800401D0);
