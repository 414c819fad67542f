/*
 * Connects to a control's confirm and notify connection points and answers what the control fires
 * there. Confirm and GetDropEffect answer before an action, Notify and Drop act after it; pastes
 * and drops both end in Import, which runs the import engine and passes the new ids to OnImported.
 * While importing_ is set, a second import is refused and GetDropEffect offers no effect. The four
 * interface methods answer E_UNEXPECTED to an exception, so none reaches the control.
 */
#include "client/ActionManager/ActionSinker.h"

#include "Common/COM/FaceQI.h"
#include "Common/ReportMacros.h"
#include "platform/base/messagebox.h"

namespace {

constexpr const char* kNoDeletion = "Deletion of actual files is not permitted from this area.";
constexpr const char* kRemoveFailed =
    "There were problems removing one or more items.  This is unexpected and will probably "
    "continue to fail.  If this continues to fail, quit the report creation and try again.";

unsigned long Code(HRESULT hr) { return static_cast<unsigned long>(static_cast<DWORD>(hr)); }

}  // namespace

ActionSinker::ActionSinker(std::unique_ptr<ImportEngine> engine) : engine_(std::move(engine)) {}

ActionSinker::~ActionSinker() = default;

// Both sink interfaces derive from IUnknown, so the object has more than one. COM identity
// requires the same pointer for every IID_IUnknown query; the IActionConfirm side is used here and
// in GetSinkUnknown.
void* ActionSinker::FindInterface(REFIID iid) {
  if (iid == IID_IUnknown) return static_cast<IActionConfirm*>(this);
  return ComObject::FindInterface(iid);
}

IUnknown* ActionSinker::GetSinkUnknown() {
  IUnknown* unknown = static_cast<IActionConfirm*>(this);
  // This reference belongs to the caller, who must release it.
  unknown->AddRef();
  return unknown;
}

namespace {

// The control's points this sink connects to, in the order it connects them.
struct SinkPoint {
  IID iid;
  const char* name;
};
constexpr SinkPoint kSinkPoints[] = {{IID_OF(IActionConfirm), "IActionConfirm"},
                                     {IID_OF(IActionNotify), "IActionNotify"}};

}  // namespace

void ActionSinker::ConnectToSinks(IUnknown* control) {
  try {
    FaceQI<IConnectionPointContainer> container(control);
    for (const SinkPoint& point : kSinkPoints) {
      DWORD cookie = 0;
      // A stored cookie means the point is connected, so a repeated call tries only what is
      // missing.
      if (cookies.Lookup(point.iid, cookie)) continue;
      // Each point has its own try, so a control that lacks one can still be connected to the
      // other.
      try {
        container.Advise(this, point.iid);
      } catch (const InterfaceExcep& e) {
        REPORT_TRACE(
            "ActionSinker::ConnectToSinks: hosted OCX doesn't have an %s sink (returned 0x%08lx).",
            point.name, Code(e.sc));
      }
    }
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT(
        "An undescribed exception was caught registering the ActionNotify and ActionConfirm "
        "sinks with the hosted OCX.");
  }
}

// Judged by the stored cookies, as ConnectToSinks reports its failures without returning them.
// With one of the two points connected the answer is FALSE, and that connection stays.
BOOL ActionSinker::AttachToOcx(IUnknown* control) {
  ConnectToSinks(control);
  DWORD cookie = 0;
  for (const SinkPoint& point : kSinkPoints)
    if (!cookies.Lookup(point.iid, cookie)) return FALSE;
  return TRUE;
}

void ActionSinker::DisconnectFromSinks(IUnknown* control) {
  // The control lets its references on this sink go while they are undone.
  Face<IUnknown> self(static_cast<IActionConfirm*>(this));
  try {
    FaceQI<IConnectionPointContainer> container(control);
    for (const SinkPoint& point : kSinkPoints) {
      // A failure at one point must not leave the other connected.
      try {
        container.Unadvise(this, point.iid);
      } catch (const InterfaceExcep& e) {
        REPORT_TRACE("ActionSinker::ConnectToSinks: can't unregister %s sink (returned 0x%08lx).",
                     point.name, Code(e.sc));
      }
    }
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT(
        "An undescribed exception was caught unregistering the ActionNotify and ActionConfirm "
        "sinks with the hosted OCX.");
  }
}

HRESULT ActionSinker::OnImported(IIdBag*) { return PEL_S_NOTHANDLED; }

// PEL_S_NOTHANDLED is a success code (0x00008016, high bit clear), so with this answer Confirm
// returns S_OK for ActionID_RemoveItems.
HRESULT ActionSinker::OnRemove(IUnknown*) { return PEL_S_NOTHANDLED; }

// NULL data means the clipboard. effectOut must not be NULL, and stays DROPEFFECT_NONE unless
// objects were made. The result is then OnImported's; it is S_FALSE when an import is already
// running, and E_FAIL without an engine or when making the objects fails.
HRESULT ActionSinker::Import(IDataObject* data, DWORD effect, DWORD* effectOut) {
  *effectOut = DROPEFFECT_NONE;
  if (importing_) return S_FALSE;  // the running import keeps its state
  if (!engine_) return E_FAIL;
  // The host may let this sink go while the import's dialog runs its messages; the sink and its
  // engine stay until the import has ended.
  AddRef();
  struct Hold {
    ActionSinker* sink;
    ~Hold() { sink->Release(); }
  } hold{this};
  importing_ = true;
  // Declared after `hold` and so destroyed before it: the flag is a member of the sink and must be
  // cleared before Release can destroy the sink.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{importing_};
  HRESULT result = E_FAIL;
  try {
    engine_->Reset();
    engine_->owner = nullptr;
    engine_->ShowProgress();
    const HRESULT made = data ? engine_->MakeObjects(data) : engine_->MakeObjectsFromClipboard();
    if (SUCCEEDED(made)) {
      Face<IIdBag> imported;
      imported.p = engine_->CollectIds(0);
      // Runs before the effect is set, so an exception here still leaves DROPEFFECT_NONE.
      result = OnImported(imported.p);
      *effectOut = effect;
    }
  } catch (...) {
    // Cleans up as the normal path does, then lets Notify or Drop turn the exception into
    // E_UNEXPECTED.
    engine_->CloseProgress();
    engine_->Reset();
    throw;
  }
  engine_->CloseProgress();
  engine_->Reset();
  return result;
}

HRESULT ActionSinker::Notify(IUnknown* selection, GUID action, IUnknown* data) {
  Face<IUnknown> held(selection);
  try {
    if (action == ActionID_SelectionChanged || action == ActionID_SelectionSet) return S_OK;
    if (action == ActionID_ImportData) {
      DWORD effect = DROPEFFECT_NONE;
      return Drop(nullptr, data, DROPEFFECT_COPY, &effect);
    }
    // Goes straight to Import, where NULL selects the clipboard; Drop would answer E_INVALIDARG to
    // it.
    if (action == ActionID_Paste) {
      DWORD effect = DROPEFFECT_NONE;
      return Import(nullptr, DROPEFFECT_COPY, &effect);
    }
    if (action == ActionID_Remove) return OnRemove(selection);
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT ActionSinker::Drop(IUnknown*, IUnknown* data, DWORD effect, DWORD* effectOut) {
  // Stands in for an effectOut the caller left out, since Import writes through the pointer
  // unchecked.
  DWORD ignored = DROPEFFECT_NONE;
  if (!effectOut) effectOut = &ignored;
  *effectOut = DROPEFFECT_NONE;
  try {
    Face<IDataObject> dataObject;
    if (!data || FAILED(data->QueryInterface(IID_OF(IDataObject),
                                             reinterpret_cast<void**>(&dataObject.p)))) {
      dataObject.p = nullptr;
      return E_INVALIDARG;
    }
    return Import(dataObject.p, effect, effectOut);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT ActionSinker::Confirm(IUnknown* selection, GUID action, IUnknown*) {
  Face<IUnknown> held(selection);
  try {
    if (action == ActionID_DeleteFiles) {
      MessageBox(nullptr, kNoDeletion, nullptr, MB_OK | MB_ICONSTOP);
      return S_FALSE;
    }
    if (action == ActionID_RemoveItems) {
      // The removal is carried out during the question itself, so S_OK here means done, not merely
      // allowed.
      if (SUCCEEDED(OnRemove(selection))) return S_OK;
      MessageBox(nullptr, kRemoveFailed, nullptr, MB_OK | MB_ICONSTOP);
      return S_FALSE;
    }
    return PEL_S_NOTHANDLED;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT ActionSinker::GetDropEffect(IUnknown*, IUnknown* data, DWORD* allowed, DWORD* effect) {
  if (!allowed || !effect) return E_INVALIDARG;
  try {
    if (importing_) {
      *allowed = DROPEFFECT_NONE;
      *effect = DROPEFFECT_NONE;
      return S_OK;
    }
    Face<IDataObject> dataObject;
    if (!data ||
        FAILED(data->QueryInterface(IID_OF(IDataObject), reinterpret_cast<void**>(&dataObject.p))))
      dataObject.p = nullptr;
    std::unique_ptr<DataFormats> own;
    const DataFormats* formats = engine_.get();
    // Without an engine a temporary DataFormats answers; `own` keeps it alive until the return.
    if (!formats) formats = (own = std::make_unique<DataFormats>()).get();
    // A refusal clears both values, so nothing of the caller's allowed effects remains.
    if (!formats->GetDropEffect(dataObject.p, effect, allowed)) {
      *allowed = DROPEFFECT_NONE;
      *effect = DROPEFFECT_NONE;
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
