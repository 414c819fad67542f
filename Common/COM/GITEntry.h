// GITEntry: an interface registered in the process's global interface table, shared by a
// notification and its copies (through Ptr; the count is changed atomically because copies are
// released on several threads). The last release revokes the registration.
#pragma once

#include <atomic>

#include "platform/com/remoting.h"

class GITEntry {
 public:
  // Registers obj as iid; a table that cannot be made, or a failed registration, is reported and
  // leaves the entry empty.
  GITEntry(IUnknown* obj, REFIID iid);
  ~GITEntry();
  GITEntry(const GITEntry&) = delete;
  GITEntry& operator=(const GITEntry&) = delete;

  // The registered interface for the calling apartment (a reference; a proxy in another one).
  // A failure is reported and stores NULL in *out.
  HRESULT Get(REFIID iid, void** out);

  std::atomic<LONG> refCount{0};

 private:
  IGlobalInterfaceTable* table_ = nullptr;
  DWORD cookie_ = 0;
};
