/*
 * Moves an object's name and description between the store and two edits. Load reads them into
 * name_ and description_ and FillEdits puts them on the form; typing arrives in OnCmdMsg and sets
 * dirty_, which enables the toolbar's two buttons. Commit takes the text back from the edits,
 * writes it and announces the description's change. It runs on the commit command, on Return,
 * before another object is bound and when the window is destroyed, and does nothing unless dirty_
 * is set.
 */
#include "descriptor/Descriptor/StdAnnotationFace.h"

#include <algorithm>

#include "Common/COM/FacePtr.h"
#include "Common/ReportMacros.h"
#include "Common/UI/WindowPlacement.h"
#include "client/AccessRights.h"
#include "client/PropEventCrier.h"
#include "client/StockIds.h"
#include "client/Stringer.h"
#include "descriptor/Descriptor/DescriptorIds.h"
#include "descriptor/Descriptor/DescriptorResources.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"
#include "platform/ui/toolbar_messages.h"
#include "platform/ui/window_api.h"
#include "platform/ui/window_subclass.h"
#include "store/interfaces/CoreKinds.h"

using namespace descriptor;

namespace {
// The background colour of both toolbar pictures. Its red and blue bytes are equal, so the value
// reads the same in COLORREF's byte order.
constexpr COLORREF kMagenta = 0xFF00FF;
constexpr UINT kToolbarId = 10;
constexpr LONG kRenameRight = 0x02;
// The toolbar's own extent: as far as its shown buttons reach, with the layout's edges.
SIZE ButtonsExtent(FlatToolbar& bar) {
  SIZE extent{0, 0};
  const int count = static_cast<int>(bar.SendMessage(TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    TBBUTTON button{};
    bar.SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
    // Hidden buttons add nothing; with no button shown the extent stays 0 x 0.
    if (button.fsState & TBSTATE_HIDDEN) continue;
    RECT item{0, 0, 0, 0};
    bar.SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    extent = SIZE{std::max(extent.cx, item.right + item.left),
                  std::max(extent.cy, item.bottom + item.top)};
  }
  return extent;
}

}  // namespace

// An edit of the form that tells the form of its focus (kEditFocusGained, kEditFocusLost) and
// commits when Return is released in it; the edit handles every message as well.
class StdAnnotationFace::FocusEdit final : public WindowSubclass {
 public:
  FocusEdit(StdAnnotationFace* face, HWND edit) : face_(face), edit_(edit) {
    // A NULL edit_ marks an edit that is not subclassed, so that the destructor leaves it alone;
    // WindowGone clears it for the same reason.
    if (!SubclassWindow(edit, this)) edit_ = nullptr;
  }
  ~FocusEdit() override {
    if (edit_) UnsubclassWindow(edit_, this);
  }
  BOOL SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT*) override {
    NMHDR header{};
    switch (message) {
      case WM_SETFOCUS:
        NotifyParent(hwnd, &header, kEditFocusGained);
        break;
      case WM_KILLFOCUS: {
        const HWND to = reinterpret_cast<HWND>(wParam);
        // wParam names the window that gets the focus. A move into a child of the edit does not
        // count as a loss; a NULL window, as when another program takes the focus, does.
        if (!to || !IsChild(hwnd, to)) NotifyParent(hwnd, &header, kEditFocusLost);
        break;
      }
      case WM_KEYUP:
        // By the time the key is released the edit has handled its press, so a line break typed
        // into the description is part of what is committed.
        if (wParam == VK_RETURN) face_->Commit();
        break;
      default:
        break;
    }
    return FALSE;
  }
  void WindowGone(HWND) override { edit_ = nullptr; }

 private:
  StdAnnotationFace* face_;
  HWND edit_;
};

StdAnnotationFace::StdAnnotationFace() : FormView(&EditorFormTemplate()), dialogRep_(this) {}

// The window must go here: its WM_DESTROY commits through this class's WindowProc and members,
// which are gone once the base destructor runs.
StdAnnotationFace::~StdAnnotationFace() {
  DestroyWindow();
  nameEdit_.reset();
  descriptionEdit_.reset();
}

void StdAnnotationFace::OnInitialUpdate() {
  REPORT_TRACE("Dialog Manager Rep: Begin Register");
  dialogRep_.RegisterWithMgr();
  REPORT_TRACE("Dialog Manager Rep: End Register");
  nameEdit_ = std::make_unique<FocusEdit>(this, GetDlgItem(kNameEdit));
  descriptionEdit_ = std::make_unique<FocusEdit>(this, GetDlgItem(kDescriptionEdit));
  SetScrollSizes(SIZE{1, 1});
  FormView::OnInitialUpdate();
  Load();
}

void StdAnnotationFace::DoDataExchange(DataExchange& dx) {
  dx.Text(kNameEdit, name_);
  dx.Text(kDescriptionEdit, description_);
}

// Setting the text makes the edits send EN_CHANGE; filling_ tells OnCmdMsg that this is not the
// user's typing, which would set dirty_.
void StdAnnotationFace::FillEdits() {
  filling_ = true;
  UpdateData(FALSE);
  filling_ = false;
}

void StdAnnotationFace::SetDirty(bool dirty) {
  dirty_ = dirty;
  UpdateButtons();
}

void StdAnnotationFace::UpdateButtons() {
  // Load can run before the first Layout has made the toolbar; Layout calls this again once it
  // exists.
  if (!toolbar_ || !toolbar_->Handle()) return;
  for (UINT command : {kCommitCommand, kRevertCommand})
    toolbar_->SendMessage(TB_ENABLEBUTTON, command, dirty_ ? TRUE : FALSE);
}

// Commit must come before SetId, because it writes to whatever nameProp_ names: later, the old
// object's edits would land in the new one. Naming the bound object again returns early and keeps
// unsaved edits.
void StdAnnotationFace::BindToId(const GUID& id) {
  if (id == nameProp_.Id()) return;
  Commit();
  nameProp_.SetId(id);
  Load();
}

void StdAnnotationFace::BindToItem(IPelItem* item) {
  if (!item) return;
  GUID id = GUID_NULL;
  if (FAILED(item->GetID(&id)) || id == nameProp_.Id()) return;
  Commit();
  nameProp_.SetItem(item);
  Load();
}

// Replaces whatever the edits hold, so it serves as revert too. Without a window it does nothing,
// and OnInitialUpdate calls it once the edits exist.
void StdAnnotationFace::Load() {
  if (!Handle()) return;
  HWND nameEdit = GetDlgItem(kNameEdit);
  HWND descriptionEdit = GetDlgItem(kDescriptionEdit);
  if (nameProp_.Id() != GUID_NULL && nameProp_.CanReach()) {
    name_ = nameProp_.GetName(true);
    Interface<IPelItem> item = nameProp_.Item();
    description_ = item.IsEmpty() ? std::string() : Stringer(item.p).Read(PropID_Description);
    FacePtr<AccessRights> rights(new AccessRights(nameProp_.Id()));
    rights->LoadRights();
    // Renaming is allowed when no rights are known or when bit 0x02 is set: rights of 0x06 enable
    // the name edit, 0x05 disables it. The description edit does not depend on this bit.
    const bool mayRename = !rights->HasRights() || (rights->Rights().rights & kRenameRight);
    EnableWindow(nameEdit, mayRename ? TRUE : FALSE);
    EnableWindow(descriptionEdit, TRUE);
  } else {
    EnableWindow(nameEdit, FALSE);
    EnableWindow(descriptionEdit, FALSE);
    // The message stands in the name edit itself; SetDirty(false) below keeps it from being
    // committed as a name.
    name_ = kCannotEdit;
    description_.clear();
  }
  FillEdits();
  SetDirty(false);
}

void StdAnnotationFace::Commit() {
  try {
    if (!dirty_ || !Handle() || !nameProp_.CanReach()) return;
    UpdateData(TRUE);
    const GUID written = nameProp_.Id();
    nameProp_.SetName(name_);
    Interface<IPelItem> item = nameProp_.Item();
    if (!item.IsEmpty()) {
      Stringer(item.p).Write(PropID_Description, description_);
      const HRESULT hr = item->Commit();
      if (FAILED(hr)) REPORT_HRESULT(hr);
    }
    // Announced for the object written to, also when a rebinding is under way.
    PropEventCrier().PropChanged(guid(written), guid(PropID_Description));
    // Not reached after an exception, so dirty_ stays set and the next Commit tries again.
    SetDirty(false);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught committing the name and description.");
  }
}

// Reads only the property that changed, so unsaved text in the other edit stays, as does dirty_. A
// notice for some other property ends here without touching the edits.
void StdAnnotationFace::Refresh(const GUID& property) {
  if (!Handle()) return;
  // What the edits hold now: an echo of the form's own commit changes nothing (the caret stays).
  UpdateData(TRUE);
  const std::string name = name_, description = description_;
  if (nameProp_.CanReach()) {
    if (property == PropID_Description) {
      Interface<IPelItem> item = nameProp_.Item();
      description_ = item.IsEmpty() ? std::string() : Stringer(item.p).Read(PropID_Description);
    } else if (property == PropID_Name) {
      name_ = nameProp_.GetName(true);
    } else {
      return;
    }
  } else {
    name_ = kBindingError;
    description_.clear();
  }
  if (name_ != name || description_ != description) FillEdits();
}

void StdAnnotationFace::Layout(int width, int height) {
  // The toolbar is made at the first layout; its resources must be in the module's table before it
  // is constructed.
  if (!toolbar_) {
    DescriptorModule();
    toolbar_ = std::make_unique<FlatToolbar>(kToolbar, kToolbarHot, kMagenta, TRUE);
    toolbar_->Create(Handle(), kToolbarId);
    toolbar_->ShowText(FALSE);  // pictures only: the labels are the tooltips' first words
    UpdateButtons();
  }
  if (HWND bar = toolbar_->Handle()) {
    const SIZE size = ButtonsExtent(*toolbar_);
    MoveWindowIfChanged(bar, GetWindowRectInParent(bar), RECT{2, 2, 2 + size.cx, 2 + size.cy});
  }
  if (HWND name = GetDlgItem(kNameEdit)) {
    const RECT old = GetWindowRectInParent(name);
    // Only the right edge moves, to 2 pixels inside the form: at a width of 300 it lies at 298.
    MoveWindowIfChanged(name, old, RECT{old.left, old.top, width - 2, old.bottom});
  }
  if (HWND description = GetDlgItem(kDescriptionEdit)) {
    const RECT old = GetWindowRectInParent(description);
    HWND label = GetDlgItem(kDescriptionLabel);
    HWND name = GetDlgItem(kNameEdit);
    // The description starts 2 pixels below its label, so a label ending at 40 gives a top of 42;
    // without a label it follows the name edit, and without either it keeps its old top.
    const int top = label ? GetWindowRectInParent(label).bottom + 2
                          : (name ? GetWindowRectInParent(name).bottom + 3 : old.top);
    MoveWindowIfChanged(description, old, RECT{old.left, top, width - 2, height - 2});
  }
}

LRESULT StdAnnotationFace::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      // The base class handles the new size first, so that Layout has the last word on where the
      // controls stand.
      FormView::WindowProc(message, wParam, lParam);
      Layout(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_DESTROY:
      try {
        // A window gets WM_DESTROY before its children are destroyed, so the edits can still be
        // read here; after the base class has finished with the window it would be too late.
        Commit();
        REPORT_TRACE("Dialog Manager Rep: Begin Unregister");
        dialogRep_.UnregisterFromMgr();
        REPORT_TRACE("Dialog Manager Rep: End Unregister");
      } catch (...) {
      }
      if (toolbar_) toolbar_->StopTimer();
      break;
    default:
      break;
  }
  return FormView::WindowProc(message, wParam, lParam);
}

BOOL StdAnnotationFace::OnCmdMsg(UINT id, int code) {
  if (code == EN_CHANGE &&
      (id == static_cast<UINT>(kNameEdit) || id == static_cast<UINT>(kDescriptionEdit))) {
    // Text set by FillEdits is not an edit by the user.
    if (!filling_) SetDirty(true);
    return TRUE;
  }
  if (code == 0 && id == kCommitCommand) {
    Commit();
    return TRUE;
  }
  if (code == 0 && id == kRevertCommand) {
    // Reverting is reading the stored values again, which also clears dirty_.
    Load();
    return TRUE;
  }
  return FormView::OnCmdMsg(id, code);
}

// Answers two kinds of notice: the toolbar's query for its buttons' state, and the focus codes
// from FocusEdit, passed on to the owner's report if one was set.
BOOL StdAnnotationFace::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->code == FlatToolbar::kStateQuery) {
    UpdateButtons();
    if (result) *result = 0;
    return TRUE;
  }
  if (header && (header->code == kEditFocusGained || header->code == kEditFocusLost)) {
    if (focusReport_) focusReport_(header->code == kEditFocusGained);
    if (result) *result = 0;
    return TRUE;
  }
  return FormView::OnNotify(wParam, lParam, result);
}
