/*
 * Lets the user edit one profile's bindings and launch target on a property page and writes them
 * back on Apply. AddTo hands the page to the sheet, and from then on PageCallback decides when it
 * is deleted. OnInitDialog creates the category picker, connects a BindingSink to it and then
 * fills the page from the profile. OnApply goes the other way: controls to fields, fields and
 * checked categories to the profile, profile to its file. ReleasePicker takes the picker apart
 * while its window still exists.
 */
#include "shell/ArkDossier/GeneralProps.h"

#include <algorithm>
#include <vector>

#include "Common/COM/Face.h"
#include "Common/ReportMacros.h"
#include "client/ActionManager/ActionInterfaces.h"
#include "client/ActionManager/ActionSinker.h"
#include "platform/com/com.h"
#include "platform/com/module/module_lock.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_api.h"
#include "shell/ArkDossier/DossierIds.h"
#include "store/interfaces/GuidCollections.h"

namespace {

// The picker: the neutral flag set, objects not shown, its toolbar, no settings caption; its
// context menu, check boxes, a click checking the item alone, the selection always shown.
constexpr DWORD kPickerOptionsA = 0x00010001;
constexpr DWORD kPickerOptionsB = 0x01000101;

// The fallback is static because a reference to it is returned. A page made from it has no label,
// and OnInitDialog then stops before creating the picker.
const DialogTemplate& BindingTemplate() {
  static const DialogTemplate kNone{"Category Binding", 235, 211, {}};
  const DialogTemplate* found = FindDialogTemplate(ThisModule(), IDD_CATEGORY_BINDING);
  return found ? *found : kNone;
}

// Reading all ids into a vector first lets the caller clear or refill the collection afterwards. A
// null enumerator gives an empty vector.
std::vector<GUID> Drain(IObjectEnum* ids) {
  std::vector<GUID> all;
  GUID id{};
  while (ids && ids->HasMore() == S_OK && ids->GetNext(&id) == S_OK) all.push_back(id);
  return all;
}

}  // namespace

// The picker's action sink: checking or unchecking a category is a change of the page.
class BindingSink final : public ActionSinker {
 public:
  explicit BindingSink(GeneralProps* page) : page_(page) {}
  // The sink is reference-counted and others may still hold it when the page goes; from here on
  // Notify finds no page and does nothing.
  void Detach() { page_ = nullptr; }

  HRESULT Notify(IUnknown*, GUID action, IUnknown*) override {
    try {
      if ((action == ActionID_Marked || action == ActionID_Unmarked) && page_ &&
          page_->Handle() && GetParent(page_->Handle()))
        page_->OnChanged();
      // Reported as not handled even after OnChanged, since the sink only watches the action.
      return PEL_S_NOTHANDLED;
    } catch (...) {
      return E_UNEXPECTED;
    }
  }

 private:
  GeneralProps* page_;
};

// A null profile is replaced by an empty one, so the other methods use profile_ without a test.
// The record must be complete before AddTo calls CreatePage.
GeneralProps::GeneralProps(ArkProfile* profile)
    : PropertyPage(&BindingTemplate()),
      profile_(profile ? profile : new ArkProfile(std::string())) {
  PROPSHEETPAGE& record = Record();
  record.dwFlags |= PSP_USECALLBACK | PSP_USEICONID;
  record.hInstance = ThisModule();
  record.pszIcon = IDI_BINDING_PAGE;
  record.pfnCallback = &GeneralProps::PageCallback;
}

// Both steps are done here because in the base class's destructor WM_DESTROY would no longer reach
// this class's WindowProc.
GeneralProps::~GeneralProps() {
  ReleasePicker();
  DestroyWindow();
}

HRESULT GeneralProps::AddTo(ArkProfile* profile, LPFNADDPROPSHEETPAGE addPage, LPARAM lParam) {
  auto* page = new GeneralProps(profile);
  HPROPSHEETPAGE handle = page->CreatePage();
  // Without a handle no release callback will come, so the page is deleted directly. Once there is
  // a handle, deleting it here as well would delete it twice.
  if (!handle) {
    delete page;
    return E_FAIL;
  }
  if (!addPage || !addPage(handle, lParam)) {
    // The release callback lets the page go with the handle.
    DestroyPropertySheetPage(handle);
    return E_FAIL;
  }
  return S_OK;
}

UINT GeneralProps::PageCallback(HWND, UINT message, PROPSHEETPAGE* page) {
  // The module stays loaded while a handle of its page lives; the page goes with its handle.
  if (message == PSPCB_ADDREF) ModuleLock();
  // The page is deleted before the module lock is given up, because its destructor is code of this
  // module.
  if (message == PSPCB_RELEASE) {
    delete static_cast<GeneralProps*>(page->pPage);
    ModuleUnlock();
  }
  // For PSPCB_CREATE a zero would keep the page from being created.
  return 1;
}

void GeneralProps::OnChanged() { SetModified(TRUE); }

BOOL GeneralProps::OnInitDialog() {
  PropertyPage::OnInitDialog();
  HWND label = GetDlgItem(kBindingsLabelId);
  if (!label) return TRUE;
  RECT at{};
  GetWindowRect(label, &at);
  POINT corner{at.left, at.bottom};
  ScreenToClient(Handle(), &corner);
  RECT client{};
  GetClientRect(Handle(), &client);
  // The picker takes what is left under the label. With the label's bottom at 156 and a client
  // height of 340 it runs from 158 to 320.
  const RECT area{corner.x, corner.y + 2, client.right, client.bottom - 20};
  if (SUCCEEDED(picker_.Create(CLSID_ArkChooser, Handle(), area, kPickerId)) &&
      SUCCEEDED(picker_.Query(&chooser_)) && chooser_) {
    if (FAILED(chooser_->SetOptions(kPickerOptionsA, kPickerOptionsB, FALSE)))
      REPORT_FAILURE("Configuring category picker.  Failed to accept settings.");
    // The page keeps one reference of its own, which ReleasePicker gives back.
    sink_ = new BindingSink(this);
    sink_->AddRef();
    sink_->ConnectToSinks(picker_.Unknown());
  } else if (picker_.HasControl()) {
    REPORT_FAILURE("Configuring category picker.  Failed to accept settings.");
  }
  LoadFromProfile();
  UpdateData(FALSE);
  return TRUE;
}

void GeneralProps::LoadFromProfile() {
  ArkProfile& profile = *profile_;
  // A profile that was not loaded gets the defaults: browser program, no launch after a drop,
  // confirmation on.
  target = !profile.loaded || (profile.targetFlags & ArkProfile::kTargetBrowserProgram) ? 0 : 1;
  launchAfterDrop = profile.loaded && (profile.dropFlags & ArkProfile::kDropLaunch);
  confirmDrop = !profile.loaded || (profile.dropFlags & ArkProfile::kDropConfirm);
  if (!chooser_) return;
  try {
    Face<IArkChooserSelection> selection;
    Face<IIdBag> bag;
    if (FAILED(chooser_->QueryInterface(IID_OF(IArkChooserSelection),
                                        reinterpret_cast<void**>(&selection.p))) ||
        FAILED(CoCreateInstance(CLSID_IdBag, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IIdBag),
                                reinterpret_cast<void**>(&bag.p))))
      return;
    // With no bindings the bag stays empty and SetMarked still runs, with nothing to check.
    if (!profile.bindings.IsEmpty()) {
      Face<IObjectEnum> ids;
      if (SUCCEEDED(profile.bindings.p->ListGuids(&ids.p)))
        for (const GUID& id : Drain(ids.p)) bag->Insert(id);
    }
    selection->SetMarked(bag.p, 0);
  } catch (...) {
  }
}

void GeneralProps::StoreToProfile() {
  ArkProfile& profile = *profile_;
  profile.targetFlags =
      target != 0 ? ArkProfile::kTargetWebBrowser : ArkProfile::kTargetBrowserProgram;
  // No control on the page changes these two fields, so the values loaded are the ones stored.
  profile.dropFlags = (launchAfterDrop ? ArkProfile::kDropLaunch : 0) |
                      (confirmDrop ? ArkProfile::kDropConfirm : 0);
  if (!chooser_ || profile.bindings.IsEmpty()) return;
  try {
    Face<IArkChooserSelection> selection;
    if (FAILED(chooser_->QueryInterface(IID_OF(IArkChooserSelection),
                                        reinterpret_cast<void**>(&selection.p))))
      return;
    Face<IIdBag> checked;
    // Each failure up to here returns before Clear, so the old bindings survive if the picker
    // cannot be read.
    if (FAILED(selection->GetSelected(&checked.p))) return;
    std::vector<GUID> marked;
    if (checked.p) {
      Face<IObjectEnum> ids;
      if (FAILED(checked->ListGuids(&ids.p)) || !ids.p) return;
      marked = Drain(ids.p);
    }
    // The bound categories still checked keep their order (the primary one first while it is
    // checked); categories checked anew follow. Nothing checked: no binding.
    Face<IObjectEnum> bound;
    // Bound A, B, C with C, D, A checked gives A, C, D. If A is unchecked as well, the result is
    // C, D and C becomes the primary category.
    std::vector<GUID> order;
    if (SUCCEEDED(profile.bindings.p->ListGuids(&bound.p)))
      for (const GUID& id : Drain(bound.p))
        if (std::find(marked.begin(), marked.end(), id) != marked.end()) order.push_back(id);
    for (const GUID& id : marked)
      if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
    profile.bindings.p->Clear();
    for (const GUID& id : order) profile.bindings.p->AddTail(id);
  } catch (...) {
  }
}

void GeneralProps::DoDataExchange(DataExchange& dx) {
  if (dx.Saving()) {
    target = IsDlgButtonChecked(Handle(), kWebBrowserId) == BST_CHECKED ? 1 : 0;
  } else {
    // Every target but 1 selects the browser program, -1 included.
    CheckRadioButton(Handle(), kBrowserProgramId, kWebBrowserId,
                     target == 1 ? kWebBrowserId : kBrowserProgramId);
  }
}

BOOL GeneralProps::OnCmdMsg(UINT id, int code) {
  // Changes in the picker do not come this way; they arrive through the sink.
  if (code == BN_CLICKED && id >= 4002 && id <= 4006) OnChanged();
  return PropertyPage::OnCmdMsg(id, code);
}

BOOL GeneralProps::OnApply(BOOL closing) {
  UpdateData(TRUE);
  StoreToProfile();
  profile_->Save();
  return PropertyPage::OnApply(closing);
}

BOOL GeneralProps::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
    return TRUE;
  return PropertyPage::PreTranslateMessage(msg);
}

LRESULT GeneralProps::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) ReleasePicker();
  return PropertyPage::WindowProc(message, wParam, lParam);
}

// This runs on WM_DESTROY and again from the destructor, so each step must bear a second call. The
// sink is disconnected first, as that needs the control which Destroy takes away.
void GeneralProps::ReleasePicker() {
  if (sink_) {
    sink_->DisconnectFromSinks(picker_.Unknown());
    sink_->Detach();
    std::exchange(sink_, nullptr)->Release();
  }
  if (chooser_) std::exchange(chooser_, nullptr)->Release();
  picker_.Destroy();
}
