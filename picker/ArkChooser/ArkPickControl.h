// ArkPickControl: the category picker control, an embeddable control (control_embedding.h) whose
// window holds the picker pane (PickerPane: settings caption, toolbar, category tree). Hosts
// create it by class id (CLSID_ArkChooser), give it a window, advise their action sinks on its
// IActionConfirm and IActionNotify connection points and drive it through IArkChooser and
// IArkChooserSelection (picker/interfaces/ArkChooser.h). Inside the web browser's side bar it
// also serves IInputObject and IObjectWithSite. Every method runs on the creating thread; no
// exception leaves one (E_UNEXPECTED).
#pragma once

#include <memory>

#include "Common/COM/Face.h"
#include "Common/UI/DialogRep.h"
#include "Common/UI/InputSiteHolder.h"
#include "client/CuratorFace.h"
#include "picker/ArkChooser/PickerActionPoints.h"
#include "picker/ArkChooser/PickerPane.h"
#include "picker/interfaces/ArkChooser.h"
#include "platform/com/module/com_object.h"
#include "platform/shell/input_objects.h"
#include "platform/ui/control_embedding.h"

class ArkPickControl;

// The control's window: the pane fills it.
class ArkPickWnd final : public Window {
 public:
  explicit ArkPickWnd(ArkPickControl* control) : control_(control) {}
  ~ArkPickWnd() override;

  // Return and Escape go again, as key-down messages, to the window they were meant for: a label
  // edit in the tree gets them in hosts that would use them for their dialog buttons.
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  ArkPickControl* control_;
};

class ArkPickControl final
    : public ComObject<IEmbeddedControl, IArkChooser, IArkChooserSelection,
                       IConnectionPointContainer, IInputObject, IObjectWithSite> {
 public:
  // The tree over the server unless another is given (the tests give one).
  explicit ArkPickControl(std::unique_ptr<ArkTreeWnd> tree = nullptr);

  // IEmbeddedControl
  HRESULT CreateControlWindow(HWND parent, const RECT* rect, UINT id, IControlSite* site,
                              HWND* window) override;
  HRESULT DestroyControlWindow() override;
  HRESULT GetControlWindow(HWND* window) override;
  HRESULT TakeFocus() override;
  HRESULT TranslateAccelerator(MSG* msg) override;

  // IArkChooser
  HRESULT AddObjectToMarked(GUID object) override;
  HRESULT MarkObjectCategories(GUID object) override;
  HRESULT EnumMarked(ICategoryEnum** out) override;
  HRESULT SetMarkedFromList(IUnknown* categories) override;
  HRESULT SetCategoryState(GUID root, BOOL showRoot) override;
  HRESULT SelectCategory(GUID id, BOOL fire) override;
  HRESULT SetReadOnly(BOOL readOnly) override;
  HRESULT SetSettingsText(const char* text) override;
  HRESULT Refresh() override;
  HRESULT SetOptions(DWORD a, DWORD b, BOOL c) override;
  HRESULT GetOptions(ArkChooserOptions* out) override;

  // IArkChooserSelection
  HRESULT GetMarked(IIdBag** out) override;
  HRESULT GetSelected(IIdBag** out) override;
  HRESULT SetCallback(IUnknown* callback) override;
  HRESULT SetMarked(IIdBag* ids, SHORT keep) override;

  // IConnectionPointContainer: IActionConfirm and IActionNotify.
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override;
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

  // IInputObject
  HRESULT UIActivateIO(BOOL activate, MSG* msg) override;
  HRESULT HasFocusIO() override;
  HRESULT TranslateAcceleratorIO(MSG* msg) override;

  // IObjectWithSite
  HRESULT SetSite(IUnknown* site) override;
  HRESULT GetSite(REFIID iid, void** out) override;

  PickerPane& Pane() { return pane_; }
  ArkTreeCore& Core() { return pane_.Core(); }

  // From the window.
  void WindowMade();
  void WindowGone();
  void FocusChanged(bool gained);

 protected:
  void* FindInterface(REFIID iid) override;

 private:
  ~ArkPickControl() override;

  CuratorFace& Curator();
  // A new identifier bag holding the ids; NULL when none can be made.
  static IIdBag* BagOf(const std::vector<GUID>& ids);
  void LetSiteGo();

  PickerActionPoints points_;
  PickerPane pane_;
  ArkPickWnd window_;
  DialogRep dialogRep_;
  std::unique_ptr<CuratorFace> curator_;
  IControlSite* site_ = nullptr;
  InputSiteHolder inputSite_;
  LONG focus_ = 0;
};
