/*
 * Joins the host's COM calls, the control's window and the tree core. WM_CREATE builds the pane
 * through WindowMade, and WM_DESTROY runs WindowGone, which gives the host's site back, so that
 * reference lasts no longer than the window. Most interface methods check their arguments and then
 * work inside GuardedCall, handing the task to Core() or the pane. Marks come in as enumerators or
 * bags and go out as new COM objects that the caller must release. Focus notifications set focus_
 * and are passed on to the sites.
 */
#include "picker/ArkChooser/ArkPickControl.h"

#include <QWidget>
#include <algorithm>

#include "Common/GuardedCall.h"
#include "Common/ReportMacros.h"
#include "client/CategoryEnum.h"
#include "client/GuidListFace.h"
#include "picker/ArkChooser/ArkTreeView.h"
#include "picker/ArkChooser/BoundedWalks.h"
#include "picker/ArkChooser/PickerIds.h"
#include "platform/ui/keys.h"
#include "platform/ui/window_api.h"
#include "store/interfaces/PelItem.h"

// ---- The window.

ArkPickWnd::~ArkPickWnd() { DestroyWindow(); }

// Sent straight to the window procedure, the key skips the host's dialog handling; TRUE says it is
// used up, so the host must not dispatch it a second time.
BOOL ArkPickWnd::PreTranslateMessage(MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN || (msg->wParam != VK_RETURN && msg->wParam != VK_ESCAPE))
    return FALSE;
  ::SendMessage(msg->hwnd, WM_KEYDOWN, msg->wParam, msg->lParam);
  return TRUE;
}

LRESULT ArkPickWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (Window::WindowProc(message, wParam, lParam) == -1) return -1;
      control_->WindowMade();
      return 0;
    case WM_SIZE:
      Window::WindowProc(message, wParam, lParam);
      // The new client size is packed in lParam, width in the low word: 0x00C8012C means 300 by
      // 200. Without a pane there is nothing to resize.
      if (HWND pane = control_->Pane().Handle())
        SetWindowPos(pane, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    case WM_SETFOCUS:
      if (HWND tree = control_->Pane().Tree().Handle()) SetFocus(tree);
      return 0;
    case WM_ERASEBKGND:
      // TRUE claims the background as erased. The pane covers the client area, so painting it here
      // would only flicker.
      return TRUE;
    case WM_DESTROY:
      control_->WindowGone();
      break;
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}

BOOL ArkPickWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && (header->code == kNotifyFocusGained || header->code == kNotifyFocusLost)) {
    control_->FocusChanged(header->code == kNotifyFocusGained);
    *result = TRUE;
    return TRUE;
  }
  return Window::OnNotify(wParam, lParam, result);
}

// ---- The control.

ArkPickControl::ArkPickControl(std::unique_ptr<ArkTreeWnd> tree)
    : points_(this), pane_(std::move(tree)), window_(this), dialogRep_(&window_) {
  pane_.Core().SetActionFirer(&points_);
}

ArkPickControl::~ArkPickControl() {
  // The window goes first, because its WM_DESTROY calls back into WindowGone, which still needs
  // the core, the dialog registration and the site. Only then is the core's pointer to points_
  // taken back.
  window_.DestroyWindow();
  pane_.Core().SetActionFirer(nullptr);
  LetSiteGo();
}

void* ArkPickControl::FindInterface(REFIID iid) { return ComObject::FindInterface(iid); }

CuratorFace& ArkPickControl::Curator() {
  if (!curator_) curator_ = std::make_unique<CuratorFace>();
  return *curator_;
}

void ArkPickControl::LetSiteGo() {
  if (site_) site_->Release();
  site_ = nullptr;
}

void ArkPickControl::WindowMade() {
  RECT client{};
  GetClientRect(window_.Handle(), &client);
  pane_.CreatePane(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, client, window_.Handle(),
                   kPaneWindowId);
  HWND control = window_.Handle();
  Core().SetMenuHost(GetParent(control), control, static_cast<UINT>(GetDlgCtrlID(control)));
  dialogRep_.RegisterWithMgr();
}

void ArkPickControl::WindowGone() {
  Core().SetMenuHost(nullptr, nullptr, 0);
  dialogRep_.UnregisterFromMgr();
  focus_ = 0;
  LetSiteGo();
}

void ArkPickControl::FocusChanged(bool gained) {
  focus_ = gained ? 1 : 0;
  if (site_) site_->OnFocusChange(gained ? TRUE : FALSE);
  inputSite_.ReportFocus(NonDelegatingUnknown(), gained);
}

// The reference from CoCreateInstance passes to the caller, who must release the bag. A failed
// creation is reported and gives NULL, so callers have to check.
IIdBag* ArkPickControl::BagOf(const std::vector<GUID>& ids) {
  IIdBag* bag = nullptr;
  const HRESULT hr = CoCreateInstance(CLSID_IdBag, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IIdBag),
                                      reinterpret_cast<void**>(&bag));
  if (FAILED(hr) || !bag) {
    REPORT_HRESULT(hr);
    return nullptr;
  }
  for (const GUID& id : ids) bag->Insert(id);
  return bag;
}

// IEmbeddedControl

HRESULT ArkPickControl::CreateControlWindow(HWND parent, const RECT* rect, UINT id,
                                            IControlSite* site, HWND* window) {
  return GuardedCall("An undescribed exception was caught creating the picker's window.", [&] {
    // With no place for the handle nothing is done; otherwise it is set to NULL before the other
    // checks, so a failure leaves no stale handle.
    if (!window) return E_INVALIDARG;
    *window = nullptr;
    if (!IsWindow(parent) || !rect) return E_INVALIDARG;
    if (window_.Handle()) return E_UNEXPECTED;
    // The site is kept before the window exists, so focus changes during creation can reach it. A
    // failed creation gives the reference back.
    site_ = site;
    if (site_) site_->AddRef();
    if (!window_.Create(parent, *rect, id,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN)) {
      LetSiteGo();
      return E_FAIL;
    }
    *window = window_.Handle();
    return S_OK;
  });
}

HRESULT ArkPickControl::DestroyControlWindow() {
  if (!window_.Handle()) return S_FALSE;
  window_.DestroyWindow();
  return S_OK;
}

HRESULT ArkPickControl::GetControlWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = window_.Handle();
  return S_OK;
}

HRESULT ArkPickControl::TakeFocus() {
  HWND tree = pane_.Tree().Handle();
  if (!tree) return E_FAIL;
  SetFocus(tree);
  return S_OK;
}

HRESULT ArkPickControl::TranslateAccelerator(MSG* msg) {
  if (!msg) return E_POINTER;
  return window_.PreTranslateMessage(msg) ? S_OK : S_FALSE;
}

// IArkChooser

HRESULT ArkPickControl::AddObjectToMarked(GUID object) {
  return GuardedCall("An undescribed exception was caught adding an object to the marked.", [&] {
    Face<ICategoryEnum> marked;
    if (FAILED(EnumMarked(&marked.p)) || !marked.p) return S_OK;
    while (marked->HasMore() == S_OK) {
      Face<ICategory> category;
      const HRESULT hr = marked->GetNext(&category.p);
      // The end code stops the loop even when HasMore promised another entry. Other failures only
      // skip that category, and the call still answers S_OK.
      if (hr == PEL_E_ENDOFENUM) break;
      if (SUCCEEDED(hr) && category.p) category->AddObject(object);
    }
    return S_OK;
  });
}

HRESULT ArkPickControl::MarkObjectCategories(GUID object) {
  return GuardedCall("An undescribed exception was caught marking an object's categories.", [&] {
    Face<IPelItem> item;
    HRESULT hr = CoCreateInstance(CLSID_PelItem, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IPelItem),
                                  reinterpret_cast<void**>(&item.p));
    if (SUCCEEDED(hr) && item.p) hr = item->Open(object);
    if (FAILED(hr) || !item.p) {
      REPORT_HRESULT(FAILED(hr) ? hr : E_FAIL);
      return S_OK;
    }
    Face<IGuidList> parents;
    hr = item->GetParentList(&parents.p);
    if (FAILED(hr) || !parents.p) {
      REPORT_HRESULT(FAILED(hr) ? hr : E_FAIL);
      return S_OK;
    }
    // The old marks go only now that the parent list is in hand: an object that cannot be opened
    // or listed leaves them as they were, though the call answers S_OK.
    Core().UnmarkAll();
    Core().MarkExactly(parents.p);
    return S_OK;
  });
}

HRESULT ArkPickControl::EnumMarked(ICategoryEnum** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return GuardedCall("An undescribed exception was caught listing the marked categories.", [&] {
    GuidListFace list;
    if (!list.EnsureList()) return E_FAIL;
    // The marked categories (marked objects are no categories to open).
    for (const GUID& id : Core().ListMarkedIds()) {
      const ArkNode* node = Core().FirstWithId(id);
      if (node && node->info.kind == kKindCategory) list->AddTail(id);
    }
    // This reference keeps the enumerator alive across QueryInterface. After Release only the
    // caller's reference is left, or none if the query failed.
    auto* walk = new CategoryEnum(Curator().curator.p, list.p);
    walk->AddRef();
    const HRESULT hr = walk->QueryInterface(IID_OF(ICategoryEnum), reinterpret_cast<void**>(out));
    walk->Release();
    if (FAILED(hr)) *out = nullptr;
    return hr;
  });
}

HRESULT ArkPickControl::SetMarkedFromList(IUnknown* categories) {
  return GuardedCall("An undescribed exception was caught marking a list of categories.", [&] {
    if (!categories) {
      Core().UnmarkAll();
      return S_OK;
    }
    Face<ICategoryEnum> walk = QueryFace<ICategoryEnum>(categories);
    if (!walk.p) return E_INVALIDARG;
    std::vector<GUID> ids;
    // The bound ends the walk over an enumerator whose HasMore keeps saying yes. A failing GetNext
    // ends it too, and the ids gathered so far are still marked.
    for (size_t walked = 0; walked < kMaxWalkedEntries && walk->HasMore() == S_OK; ++walked) {
      Face<ICategory> category;
      if (FAILED(walk->GetNext(&category.p)) || !category.p) break;
      GUID id = GUID_NULL;
      if (SUCCEEDED(category->GetID(&id))) ids.push_back(id);
    }
    Core().MarkExactly(ids);
    return S_OK;
  });
}

HRESULT ArkPickControl::SetCategoryState(GUID root, BOOL showRoot) {
  return GuardedCall("An undescribed exception was caught setting the picker's root.", [&] {
    // Only the value 1 means yes; 2, for instance, is taken as no. SelectCategory and SetReadOnly
    // read their flags the same way.
    const bool show = showRoot == 1;
    pane_.Tree().SetInitialRoot(root, show);
    // The tree window object is given the root in either case; the core switches at once only when
    // the window exists.
    if (pane_.Tree().Handle()) Core().SetRoot(root, show);
    return S_OK;
  });
}

HRESULT ArkPickControl::SelectCategory(GUID id, BOOL fire) {
  return GuardedCall("An undescribed exception was caught selecting a category.", [&] {
    const bool selected = Core().SelectCategory(id, fire == 1);
    return selected || id == GUID_NULL ? S_OK : PEL_E_NOSUCHCATEGORY_LOOKUP;
  });
}

HRESULT ArkPickControl::SetReadOnly(BOOL readOnly) {
  return GuardedCall("An undescribed exception was caught setting the picker read-only.", [&] {
    pane_.SetReadOnly(readOnly == 1);
    return S_OK;
  });
}

HRESULT ArkPickControl::SetSettingsText(const char* text) {
  return GuardedCall("An undescribed exception was caught setting the settings text.", [&] {
    pane_.SetSettingsText(text ? text : "");
    return S_OK;
  });
}

HRESULT ArkPickControl::Refresh() {
  return GuardedCall("An undescribed exception was caught refreshing the picker.", [&] {
    // The result is ignored: without a tree window there is no focus to take, and the server is
    // followed all the same.
    TakeFocus();
    // A tree whose server was found gone follows the one started anew.
    Core().FollowServer();
    return S_OK;
  });
}

HRESULT ArkPickControl::SetOptions(DWORD a, DWORD b, BOOL c) {
  return GuardedCall("An undescribed exception was caught setting the picker's options.", [&] {
    pane_.SetOptions(a, b, static_cast<BYTE>(c & 0xFF));
    return S_OK;
  });
}

HRESULT ArkPickControl::GetOptions(ArkChooserOptions* out) {
  if (!out) return E_INVALIDARG;
  *out = pane_.Options();
  return S_OK;
}

// IArkChooserSelection

HRESULT ArkPickControl::GetMarked(IIdBag** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The ids come from ListAllIds, not from the marks; GetSelected is the one that lists marked
  // items.
  return GuardedCall("An undescribed exception was caught listing the picker's items.", [&] {
    *out = BagOf(Core().ListAllIds());
    return *out ? S_OK : E_FAIL;
  });
}

HRESULT ArkPickControl::GetSelected(IIdBag** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return GuardedCall("An undescribed exception was caught listing the marked items.", [&] {
    // S_OK does not promise a bag: *out stays NULL with no marks, and also when BagOf fails.
    // Callers must test it.
    if (Core().MarkedCount() > 0) *out = BagOf(Core().ListMarkedIds());
    return S_OK;
  });
}

HRESULT ArkPickControl::SetCallback(IUnknown*) { return S_OK; }

HRESULT ArkPickControl::SetMarked(IIdBag* ids, SHORT keep) {
  return GuardedCall("An undescribed exception was caught marking items.", [&] {
    if (!ids) {
      Core().UnmarkAll();
      return S_OK;
    }
    if (keep == 0) {
      Core().MarkExactly(ids);
      return S_OK;
    }
    // The marks kept, the bag's ids marked besides.
    const std::vector<GUID> marked = Core().ListMarkedIds();
    // The marks are copied beforehand because MarkExactly may change them while it asks this
    // predicate. With A and B marked and a bag of B and C, the predicate accepts A, B and C.
    Core().MarkExactly([&](const GUID& id) {
      return ids->InSet(id) == S_OK || std::find(marked.begin(), marked.end(), id) != marked.end();
    });
    return S_OK;
  });
}

// IConnectionPointContainer

HRESULT ArkPickControl::EnumConnectionPoints(IEnumConnectionPoints** out) {
  return points_.EnumConnectionPoints(out);
}

HRESULT ArkPickControl::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
  return points_.FindConnectionPoint(iid, out);
}

// IInputObject

HRESULT ArkPickControl::UIActivateIO(BOOL activate, MSG*) {
  if (activate) TakeFocus();
  return S_OK;
}

HRESULT ArkPickControl::HasFocusIO() { return focus_ == 1 ? S_OK : S_FALSE; }

HRESULT ArkPickControl::TranslateAcceleratorIO(MSG* msg) {
  // Without a tree the key is reported as not handled, so the host can go on with it.
  if (!pane_.Tree().Handle()) return S_FALSE;
  return pane_.TranslateAccelerator(msg);
}

// IObjectWithSite

HRESULT ArkPickControl::SetSite(IUnknown* site) { return inputSite_.SetSite(site); }

HRESULT ArkPickControl::GetSite(REFIID iid, void** out) { return inputSite_.GetSite(iid, out); }
