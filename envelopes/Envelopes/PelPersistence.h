// PelPersistence: the base of the envelope handlers. It keeps which stored object the handler is
// bound to, reads the handler's values from the object when they are first needed, remembers
// whether they were changed, and writes them back on commit. A subclass supplies Load and Store,
// and maps its IPelPersist methods onto Bind, CommitIfDirty and Revert (see SetObjectResult).
#pragma once

#include "Common/COM/FacePtr.h"
#include "Common/COM/guid.h"
#include "envelopes/Envelopes/PropertySetBinding.h"
#include "platform/com/unknown.h"

class PelPersistence {
 public:
  PelPersistence() = default;
  PelPersistence(const PelPersistence&) = delete;
  PelPersistence& operator=(const PelPersistence&) = delete;

  // Reads the subclass's values from the bound object; returns `loaded`.
  virtual bool Load() = 0;
  // Writes them; returns true when nothing remains unsaved.
  virtual bool Store() = 0;
  // When dirty: Store. True when nothing remains unsaved.
  virtual bool CommitIfDirty();
  // When not loaded: Load. Returns `loaded`.
  virtual bool EnsureLoaded();
  // Releases the binding; an uncommitted change is lost.
  virtual ~PelPersistence() = default;

  // Binds the handler to the object: nothing when it is the object bound already; otherwise the
  // old object's change is committed first, then the new object's values are read. Exceptions are
  // reported ("An undescribed exception was caught Binding to property set..").
  void Bind(const GUID& objectID, IPropertySet* props);
  // Makes a binding from the object's GUID when there is none; whether a binding exists.
  bool EnsureBinding();
  // Forgets the values read and any change; the next access reads them again.
  void Revert();

  // What IPelPersist answers: SetObject is Bind, then S_OK with a binding, 0x8000800A without;
  // Commit is CommitIfDirty, S_OK or E_FAIL; Revert is Revert, S_OK.
  HRESULT SetObjectResult(IPropertySet* props, const GUID& objectID);
  HRESULT CommitResult() { return CommitIfDirty() ? S_OK : E_FAIL; }
  HRESULT RevertResult() {
    Revert();
    return S_OK;
  }

 protected:
  // A handler of the object this handler is aggregated in, by its type category and interface:
  // the controlling object asked for the interface; else, when it is an object with handlers
  // (IPelItem), the type category's handler aggregated into it and the interface asked again;
  // else, when it is a category, the handler aggregated into the category. One reference for the
  // caller, or NULL (also after an exception, which is reported with caughtReport when one is
  // given).
  static void* GetHandler(IUnknown* controlling, const GUID& typeCategory, REFIID iid,
                          const char* caughtReport = nullptr);

  guid objectID_ = guid(GUID_NULL);
  FacePtr<PropertySetBinding> binding_;
  bool loaded_ = false;
  bool dirty_ = false;
};
