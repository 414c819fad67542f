// The content envelopes: the handlers that make a stored object stand for a file or folder on
// disk (FileEnvelope) or for a web page kept as a folder of files (WebEnvelope), and the stock
// categories that bind them to objects. An object placed in (or below) an envelope category gets
// the handler installed there, aggregated by the object with handlers (PelItem); clients reach it
// by QueryInterface on the object. Strings returned are task-allocated; the caller frees them.
#pragma once

#include "platform/base/guid.h"
#include "platform/com/unknown.h"

// The path of the file or folder an object stands for, kept in the object's PropID_FilePath
// through its file-name handler (which keeps the path-to-object index current).
struct IFileEnvelope : IUnknown {
  // Sets the path (NULL: E_INVALIDARG); a path that differs from the held one in any byte marks
  // the handler changed. Written on IPelPersist::Commit. S_OK.
  virtual HRESULT SetPath(const char* path) = 0;
  // A task-allocated copy of the path, empty when there is none (E_INVALIDARG for a NULL out
  // pointer, E_OUTOFMEMORY with *path NULL when no copy can be made). S_OK.
  virtual HRESULT GetPath(char** path) = 0;
};
TAMSEL_INTERFACE(IFileEnvelope, "{8A2BCAE0-0A68-11D5-B3B2-0020781C2204}")

// The handler classes ("Pellin.FileEnvelope", "Pellin.WebEnvelope").
inline constexpr CLSID CLSID_FileEnvelope = MakeGuid("{3321E1C0-0A69-11D5-B3B2-0020781C2204}");
inline constexpr CLSID CLSID_WebEnvelope = MakeGuid("{636C8D80-0A69-11D5-B3B2-0020781C2204}");

// The stock envelope categories, installed when a database is populated.
inline constexpr GUID ArkID_FileEnvelope = MakeGuid("{610228C0-0A5F-11D5-B3B2-0020781C2204}");
inline constexpr GUID ArkID_URLEnvelope = MakeGuid("{67D9DE40-0A5F-11D5-B3B2-0020781C2204}");
inline constexpr GUID ArkID_ImageEnvelope = MakeGuid("{74C8FF20-0A62-11D5-B3B2-0020781C2204}");
inline constexpr GUID ArkID_WebEnvelope = MakeGuid("{C64CF200-0A5F-11D5-B3B2-0020781C2204}");
inline constexpr GUID ArkID_WebClipping = MakeGuid("{BD97A2E0-0A5F-11D5-B3B2-0020781C2204}");
inline constexpr GUID ArkID_WrappedWebs = MakeGuid("{554A4800-0A5F-11D5-B3B2-0020781C2204}");

// The property that holds a file envelope's path.
inline constexpr GUID PropID_FilePath = MakeGuid("{4E4DAA40-5E00-11D3-BD4B-00C0F01CA6A0}");
