// ActionSinker: the host's sink of a hosted control's actions, connected to the control's
// IActionConfirm and IActionNotify connection points. It imports what is dropped on or pasted
// into the control (through its import engine) and hands the imported set to its host; hosts
// that need more derive from it and override the hooks. Reference counted (made with new, no
// reference at first); the control holds one per connection. Every method runs on the host's
// user-interface thread.
//
// What the base sink answers, by action kind:
//   Notify: selection changed or set, and any other kind: S_OK; import data: the import of the
//   data object (as Drop with the copy effect); paste: the import of the clipboard; remove:
//   OnRemove.
//   Confirm: delete files: refused with a message (S_FALSE); remove items: OnRemove, S_OK, or a
//   message and S_FALSE when it fails; any other kind: PEL_S_NOTHANDLED.
// While an import runs (it keeps the loop running), a further drop, paste or import is refused:
// S_FALSE with no effect, the running import untouched; GetDropEffect answers no effect then.
#pragma once

#include <memory>

#include "Common/COM/ContainerFace.h"
#include "Common/COM/IKeepAlive.h"
#include "client/ActionManager/ActionInterfaces.h"
#include "client/DataHandling/ImportEngine.h"
#include "platform/com/module/com_object.h"

class ActionSinker : public ComObject<IActionNotify, IActionConfirm, IKeepAlive>,
                     public ContainerFace {
 public:
  // engine: the import used for drops and pastes (owned); without one they fail (E_FAIL).
  explicit ActionSinker(std::unique_ptr<ImportEngine> engine = nullptr);

  // Advises this sink on the control's connection points, IActionConfirm first, then
  // IActionNotify, each only when no cookie is held for it. A missing point is traced.
  void ConnectToSinks(IUnknown* control);
  // ConnectToSinks; TRUE only when both connections are held.
  BOOL AttachToOcx(IUnknown* control);
  // Unadvises each connection held, IActionConfirm first.
  void DisconnectFromSinks(IUnknown* control);

  // Hooks. The set of objects an import produced (its result is the import's); removing the
  // selected items from what the host shows. Both answer PEL_S_NOTHANDLED here.
  virtual HRESULT OnImported(IIdBag* imported);
  virtual HRESULT OnRemove(IUnknown* selection);

  // Whether an import of this sink is running.
  bool Importing() const { return importing_; }

  HRESULT Notify(IUnknown* selection, GUID action, IUnknown* data) override;
  HRESULT Drop(IUnknown* targets, IUnknown* data, DWORD effect, DWORD* effectOut) override;
  HRESULT Confirm(IUnknown* selection, GUID action, IUnknown* data) override;
  HRESULT GetDropEffect(IUnknown* targets, IUnknown* data, DWORD* allowed, DWORD* effect) override;
  HRESULT Ping() override { return S_OK; }

  // The IActionConfirm part, which answers for IUnknown; one reference for the caller.
  IUnknown* GetSinkUnknown() override;

 protected:
  ~ActionSinker() override;
  void* FindInterface(REFIID iid) override;

 private:
  // One import: of the data object, or of the clipboard when data is NULL. S_FALSE (refused)
  // while another runs.
  HRESULT Import(IDataObject* data, DWORD effect, DWORD* effectOut);

  std::unique_ptr<ImportEngine> engine_;
  bool importing_ = false;
};
