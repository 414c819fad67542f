// IPersistFile: an object that loads itself from a file and saves itself to one, named by a wide
// path (UTF-16). A file manager loads the file a drop lands on this way before it drives the
// file type's drop handler.
#pragma once

#include "platform/ui/persist_stream_init.h"

struct IPersistFile : IPersist {
  // S_OK when the object holds changes not saved, S_FALSE when not.
  virtual HRESULT IsDirty() = 0;
  // mode: STGM_ flags (platform/storage/storage.h).
  virtual HRESULT Load(LPCOLESTR fileName, DWORD mode) = 0;
  // fileName NULL: the file the object was loaded from. remember: the file becomes the object's.
  virtual HRESULT Save(LPCOLESTR fileName, BOOL remember) = 0;
  // The caller is done with the file Save wrote.
  virtual HRESULT SaveCompleted(LPCOLESTR fileName) = 0;
  // The object's file as a wide text from the task allocator (the caller frees it).
  virtual HRESULT GetCurFile(LPOLESTR* fileName) = 0;
};
TAMSEL_INTERFACE(IPersistFile, "{0000010B-0000-0000-C000-000000000046}")
