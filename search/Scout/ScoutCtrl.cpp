/*
 * Hosts the search dialog as the child of an embeddable control window. The constructor opens the
 * database session and hooks up focus reports; WindowMade then creates the dialog, WindowSized
 * stretches it over the client area and WindowGone destroys it. Keyboard and activation calls from
 * the container go down to the dialog, and the dialog's focus changes come back up through
 * FocusChanged to the control window and the input site.
 */
#include "search/Scout/ScoutCtrl.h"

#include "Common/ClientExceptions.h"
#include "Common/GuardedCall.h"
#include "Common/ReportMacros.h"
#include "Common/UI/WindowPlacement.h"
#include "platform/base/taskmem.h"
#include "platform/com/messages.h"
#include "platform/ui/window_api.h"
#include "search/Scout/ScoutIds.h"

// ---- The control.

ScoutCtrl::ScoutCtrl() : window_(this) {
  // The control is constructed even when the session cannot be opened: sessionOpen_ just stays
  // false, which HasSession reports.
  try {
    session_.Start("Tamsel Protocol");
    sessionOpen_ = true;
  } catch (const DBCreateCancelledException&) {
    // The user declined to create a database: the control has no session.
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught opening the search control's session.");
  }
  face_.SetFocusReport([this](bool gained) { FocusChanged(gained); });
}

// The window is destroyed in the body, while the members that its callbacks use still exist.
ScoutCtrl::~ScoutCtrl() {
  window_.DestroyWindow();
  inputSite_.Release();
}

void ScoutCtrl::WindowMade() {
  RECT client{0, 0, 0, 0};
  GetClientRect(window_.Handle(), &client);
  face_.CreateChild(window_.Handle(), client, nextChildId_++);
}

void ScoutCtrl::WindowSized(int width, int height) {
  HWND face = face_.Handle();
  MoveWindowIfChanged(face, GetWindowRectInParent(face), RECT{0, 0, width, height});
}

void ScoutCtrl::WindowGone() { face_.DestroyWindow(); }

BOOL ScoutCtrl::WindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_GETMINMAXINFO:
      // The default handling runs first so that it cannot overwrite the maximum size set next.
      window_.DefWindowProc(message, wParam, lParam);
      if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam))
        info->ptMaxSize = POINT{kMaxWidth, kMaxHeight};
      *result = 0;
      return TRUE;
    case WM_SETFOCUS:
      TakeFocus();
      *result = 0;
      return TRUE;
    default:
      return FALSE;
  }
}

void ScoutCtrl::FocusChanged(bool gained) {
  window_.ReportFocus(gained);
  inputSite_.ReportFocus(NonDelegatingUnknown(), gained);
}

// IEmbeddedControl

HRESULT ScoutCtrl::CreateControlWindow(HWND parent, const RECT* rect, UINT id, IControlSite* site,
                                       HWND* window) {
  return GuardedCall("An undescribed exception was caught creating the search window.",
                     [&] { return window_.CreateControlWindow(parent, rect, id, site, window); });
}

HRESULT ScoutCtrl::DestroyControlWindow() { return window_.DestroyControlWindow(); }

HRESULT ScoutCtrl::GetControlWindow(HWND* window) { return window_.GetControlWindow(window); }

// The search box: what the user came to type into.
HRESULT ScoutCtrl::TakeFocus() {
  HWND box = face_.GetDlgItem(scout::kSearchText);
  // There is no box until the dialog has been created, so an early call fails.
  if (!box) return E_FAIL;
  SetFocus(box);
  return S_OK;
}

HRESULT ScoutCtrl::TranslateAccelerator(MSG* msg) {
  if (!msg) return E_POINTER;
  return face_.Handle() && face_.PreTranslateMessage(msg) ? S_OK : S_FALSE;
}

// IInputObject

HRESULT ScoutCtrl::UIActivateIO(BOOL activate, MSG*) {
  if (activate) {
    face_.SetFocusFlag(true);
    // Activation goes to the names check box, unlike TakeFocus, which picks the search text.
    // Deactivation changes nothing here.
    if (HWND first = face_.GetDlgItem(scout::kNamesCheck)) SetFocus(first);
  }
  return S_OK;
}

HRESULT ScoutCtrl::HasFocusIO() { return face_.HasFocus() ? S_OK : S_FALSE; }

HRESULT ScoutCtrl::TranslateAcceleratorIO(MSG* msg) {
  if (!msg) return E_POINTER;
  if (face_.Handle() && face_.PreTranslateMessage(msg)) return S_OK;
  // Unlike TranslateAccelerator, a message the dialog leaves alone is still offered to
  // TranslateMessage, whose answer decides the result.
  return ::TranslateMessage(msg) ? S_OK : S_FALSE;
}

// IObjectWithSite

HRESULT ScoutCtrl::SetSite(IUnknown* site) { return inputSite_.SetSite(site); }

HRESULT ScoutCtrl::GetSite(REFIID iid, void** out) { return inputSite_.GetSite(iid, out); }

// ISpecifyPropertyPages

HRESULT ScoutCtrl::GetPages(CAUUID* pages) {
  if (!pages) return E_POINTER;
  // The count stays 0 until the array exists, so a failed allocation never leaves a count beside a
  // null pointer. The caller frees the array.
  pages->cElems = 0;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
  if (!pages->pElems) return E_OUTOFMEMORY;
  pages->pElems[0] = CLSID_ScoutPropPage;
  pages->cElems = 1;
  return S_OK;
}
