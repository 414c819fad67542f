// The object behind an HPROPSHEETPAGE: the page's record as CreatePropertySheetPage was given it
// (its texts copied), the template it names and the page's code. A sheet that takes a handle
// keeps it with the page's window until the sheet goes.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/property_page.h"

struct HPROPSHEETPAGE__ {
  PROPSHEETPAGE record;  // the copy the callback and the page's code see
  std::string title;
  std::string headerTitle;
  std::string headerSubTitle;
  const DialogTemplate* tmpl = nullptr;
  PropertyPage* page = nullptr;         // record.pPage, or `plain`
  std::unique_ptr<PropertyPage> plain;  // the code of a page given none
  HWND window = nullptr;                // the page's window, once a sheet made it

  // The tab's text: the record's title, else the template's caption.
  const std::string& TabText() const;
  // The page's icon for its tab; NULL without one (the caller destroys what it gets).
  HICON TabIcon() const;
  // The page's id (PROPSHEETPAGE::pszTemplate).
  UINT Id() const { return record.pszTemplate; }
  bool HasHelp() const { return (record.dwFlags & PSP_HASHELP) != 0; }
  // PSPCB_CREATE: whether the page's window may be made.
  bool MayCreate();
};

// True for a handle that CreatePropertySheetPage made and that has not gone yet.
bool IsPropertySheetPage(HPROPSHEETPAGE page);
