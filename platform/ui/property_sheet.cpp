// Showing a sheet modally or modelessly, and the modal loop of a modeless one.
#include "platform/ui/property_sheet.h"

#include <QWidget>
#include <vector>

#include "platform/ui/modal_loop.h"
#include "platform/ui/property_sheet_page_handle.h"
#include "platform/ui/property_sheet_window.h"
#include "platform/ui/ui_application.h"

namespace {

// The header's pages as handles: made from its records, or the handles it names.
std::vector<HPROPSHEETPAGE> PagesOf(const PROPSHEETHEADER& header) {
  std::vector<HPROPSHEETPAGE> pages;
  for (UINT i = 0; i < header.nPages; ++i) {
    if (header.dwFlags & PSH_PROPSHEETPAGE) {
      if (!header.ppsp) break;
      if (HPROPSHEETPAGE page = CreatePropertySheetPage(&header.ppsp[i])) pages.push_back(page);
    } else {
      if (!header.phpage) break;
      if (IsPropertySheetPage(header.phpage[i])) pages.push_back(header.phpage[i]);
    }
  }
  return pages;
}

}  // namespace

INT_PTR PropertySheet(const PROPSHEETHEADER* header) {
  const bool modeless = header && (header->dwFlags & PSH_MODELESS);
  const INT_PTR failed = modeless ? 0 : -1;
  if (!header) return failed;
  std::vector<HPROPSHEETPAGE> pages = PagesOf(*header);
  if (!EnsureUiApplication() || !IsUiThread()) {
    for (HPROPSHEETPAGE page : pages) DestroyPropertySheetPage(page);
    return failed;
  }
  PropertySheetWindow* sheet = PropertySheetWindow::Make(*header, std::move(pages));
  if (!sheet) return failed;
  const HWND window = sheet->Handle();
  if (modeless) {
    sheet->Show();
    return reinterpret_cast<INT_PTR>(window);
  }
  sheet->Widget()->setWindowModality(Qt::ApplicationModal);
  sheet->Show();
  // The sheet goes with its window, so it is asked only while the window lives.
  INT_PTR result = 0;
  RunModalLoop([&] {
    if (!IsWindow(window)) return true;
    result = sheet->Result();
    return sheet->Ended();
  });
  if (IsWindow(window)) DestroyWindow(window);
  return result;
}

INT_PTR RunPropertySheetLoop(HWND window) {
  PropertySheetWindow* sheet = PropertySheetWindow::FromHandle(window);
  if (!sheet || !sheet->Modeless()) return -1;
  INT_PTR endedBy = IDCANCEL;
  RunModalLoop([&] {
    if (!IsWindow(window)) return true;
    if (sheet->Ended()) endedBy = sheet->EndedBy();
    return sheet->Ended();
  });
  if (IsWindow(window)) sheet->Resume();
  return endedBy;
}
