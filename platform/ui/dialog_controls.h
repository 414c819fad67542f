// The controls of a dialog template inside one window: made from the template's items (standard
// controls by class name, embedded controls by class id), addressed by id, and the dialog
// keyboard over them. Dialogs (dialog.h) and form views (form_view.h) hold one each.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/window.h"

class ControlHost;

class DialogControls {
 public:
  explicit DialogControls(const DialogTemplate* tmpl);
  ~DialogControls();
  DialogControls(const DialogControls&) = delete;
  DialogControls& operator=(const DialogControls&) = delete;

  // Makes the controls as children of `owner` at the template's places, in the template's font,
  // shifted by `offset` pixels (a scrolled form's content).
  void Make(HWND owner, POINT offset = POINT{0, 0});
  // Destroys the embedded controls first, then lets the standard ones go.
  void Clear();

  // The embedded control of the item id; NULL for other ids or when it could not be made.
  ControlHost* Embedded(int id) const;
  // The template's DefPushButton id, else IDOK.
  int DefaultId() const { return defaultId_; }
  // The first enabled tab stop, in template order; NULL when there is none.
  HWND FirstTabStop(HWND owner) const;
  const DialogTemplate& Template() const { return *template_; }

  // Return and Escape for a window inside `owner`, unless the focused control wants them
  // (WM_GETDLGCODE): Return clicks the focused push button or the default button, Escape clicks
  // IDCANCEL, as a WM_COMMAND BN_CLICKED to the owner (a disabled button beeps). With
  // `onlyPresent`, a key whose button the template does not hold is left alone (FALSE), as a
  // child dialog or form without OK or Cancel leaves it to its host. TRUE when used.
  BOOL DialogKey(HWND owner, MSG* msg, bool onlyPresent) const;

 private:
  const DialogTemplate* template_;
  std::vector<std::unique_ptr<Window>> controls_;
  std::map<int, std::unique_ptr<ControlHost>> embedded_;
  int defaultId_ = 1;
};
