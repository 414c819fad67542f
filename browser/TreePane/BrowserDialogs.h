// The browser's small modal dialogs: the about box (the help command), the Go-to-URL box (the
// tree pane's context menu) and the notice that a database is needed (start-up without one).
#pragma once

#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/images.h"

// The about box: "View Manual" ends it with 52 (the help command then opens the manual); the web
// site button opens the product's site in the user's browser and the box stays (a box says so when
// the desktop cannot open it); "Close" and
// Escape end it with IDOK and IDCANCEL.
class AboutBox final : public Dialog {
 public:
  AboutBox();
  ~AboutBox() override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCmdMsg(UINT id, int code) override;

 private:
  HICON icon_ = nullptr;
};

// The Go-to-URL box: an address, "Open" (IDOK, default) and "Cancel". The address the user
// entered is GetUrl() after "Open".
class URLNavQuery final : public Dialog {
 public:
  URLNavQuery();
  ~URLNavQuery() override;
  std::string GetUrl() const { return m_url; }

  std::string m_url;

 protected:
  void DoDataExchange(DataExchange& dx) override;
};

// The notice that a database is needed: the web site button (IDOK) and "close" (IDCANCEL, the
// default).
class DatabaseNeededDialog final : public Dialog {
 public:
  DatabaseNeededDialog();
  ~DatabaseNeededDialog() override;

 protected:
  BOOL OnInitDialog() override;

 private:
  HICON icon_ = nullptr;
};
