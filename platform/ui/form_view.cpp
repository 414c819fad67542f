/*
 * A scrolling view filled with the controls of a dialog template. CreateForm creates the window,
 * WM_CREATE makes the controls and sets the scroll size, and OnInitialUpdate then runs the first
 * data exchange. Derived classes take part by overriding DoDataExchange.
 */
#include "platform/ui/form_view.h"

#include "platform/ui/window_api.h"

FormView::FormView(const DialogTemplate* tmpl) : controls_(tmpl) {}

// The controls are cleared while the form's window still exists.
FormView::~FormView() {
  controls_.Clear();
  DestroyWindow();
}

BOOL FormView::CreateForm(HWND parent, const RECT& rect, UINT id, DWORD style) {
  if (Handle()) return FALSE;
  if (!Create(parent, rect, id, style | WS_CHILD, WS_EX_CONTROLPARENT)) return FALSE;
  OnInitialUpdate();
  // Asked again because an override of OnInitialUpdate may have destroyed the window.
  return Handle() ? TRUE : FALSE;
}

BOOL FormView::UpdateData(BOOL saveAndValidate) {
  if (!Handle()) return FALSE;
  // The flag sets the direction: FALSE fills the controls, TRUE reads them back.
  DataExchange dx(Handle(), saveAndValidate != FALSE);
  DoDataExchange(dx);
  return dx.Failed() ? FALSE : TRUE;
}

HWND FormView::GetDlgItem(int id) const { return Handle() ? ::GetDlgItem(Handle(), id) : nullptr; }

BOOL FormView::PreTranslateMessage(MSG* msg) { return controls_.DialogKey(Handle(), msg, true); }

void FormView::OnInitialUpdate() { UpdateData(FALSE); }

void FormView::DoDataExchange(DataExchange&) {}

LRESULT FormView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      controls_.Make(Handle());
      // The template's size is in dialog units, so it is converted with the template's point size
      // before it becomes the scroll range.
      const RECT size =
          MapDialogUnits(RECT{0, 0, Template().cx, Template().cy}, Template().pointSize);
      SetScrollSizes(SIZE{size.right, size.bottom});
      return 0;
    }
    case WM_DESTROY:
      controls_.Clear();
      break;
    default:
      break;
  }
  return ScrollView::WindowProc(message, wParam, lParam);
}
