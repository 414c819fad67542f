#pragma once

#include <string>

#include "platform/base/guid.h"
#include "platform/base/types.h"
#include "platform/com/unknown.h"

class IESherpa;
class StockWeb;
class ActionManager;

// What the tree pane's page commands need of the pane: the automation over the HTML view,
// the object it considers shown, and its navigation.
class PageCommandHost {
 public:
  virtual ~PageCommandHost() = default;

  // Automation over the HTML view's browser.
  virtual IESherpa& Sherpa() = 0;
  // The object the pane last navigated to or recognised; null when none.
  virtual StockWeb* CurrentObject() = 0;
  virtual GUID CurrentId() const = 0;
  // Canonical URL of the page shown.
  virtual std::string CurrentUrl() = 0;
  // The view shows the URL the pane navigated to for its current object.
  virtual bool OnObjectPage() = 0;
  virtual BOOL NavigateTo(const GUID& id, BOOL force) = 0;
  virtual void ShowCategory(const GUID& id, BOOL flag) = 0;
  // Runs components for commands (search); null before the pane made one.
  virtual ActionManager* Actions() = 0;
  // Owner of the commands' dialogs and message boxes.
  virtual HWND Window() = 0;
  // Runs the about box modally; its end code (52 for its "View Manual" button).
  virtual INT_PTR RunAboutBox() = 0;
  // The tool bar's button that runs the command (PageCommandIds), where the host numbers its
  // buttons otherwise.
  virtual UINT ButtonOf(UINT command) const { return command; }
  // A component that a command started shows its control (NULL when it has none) in a window of
  // its own.
  virtual void ComponentActivated(IUnknown* control) { (void)control; }
  // A component could not be started for the action: the host tells the user (the browser's
  // message box names the component's GUID).
  virtual void ReportLaunchFailure(const GUID& id, const char* action);
};
