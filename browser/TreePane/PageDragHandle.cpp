/*
 * Starts a drag when the left button goes down on a small icon. What is dragged is asked of the
 * offer callback at that moment, so it follows the page shown; an id goes in as an entry and a URL
 * as text, both in one data source.
 */
#include "browser/TreePane/PageDragHandle.h"

#include <QIcon>
#include <QPainter>

#include "Common/COM/FacePtr.h"
#include "Common/ReportMacros.h"
#include "browser/TreePane/TreePaneIds.h"
#include "client/DataHandling/DataEntry.h"
#include "client/DataHandling/DataExport.h"
#include "platform/ui/data_object.h"
#include "platform/ui/resources.h"

PageDragHandle::~PageDragHandle() {
  // The icon outlives the window that paints it.
  DestroyWindow();
  if (icon_) DestroyIcon(icon_);
}

DWORD PageDragHandle::Drag() {
  const Offer offer = offer_ ? offer_() : Offer{};
  // With an id or a URL alone the drag still starts.
  if (offer.id == GUID_NULL && offer.url.empty()) return DROPEFFECT_NONE;
  try {
    FacePtr<DataExport::DataSource> source(new DataExport::DataSource);
    if (offer.id != GUID_NULL)
      source->AddEntry(offer.id, offer.category ? DataEntry::kCategory : DataEntry::kObject);
    if (!offer.url.empty()) source->AddText(offer.url);
    // Only a link is offered, so a drop cannot ask for a move.
    return source->StartDrag(DROPEFFECT_LINK);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught dragging the page.");
  }
  return DROPEFFECT_NONE;
}

LRESULT PageDragHandle::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      icon_ = reinterpret_cast<HICON>(
          LoadImage(BrowserModule(), IDI_PRODUCT, IMAGE_ICON, kSize, kSize, LR_DEFAULTCOLOR));
      break;
    case WM_LBUTTONDOWN:
      Drag();
      return 0;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT:
      if (QPainter* painter = PaintPainter(wParam); painter && icon_)
        IconOf(icon_).paint(painter, 0, 0, kSize, kSize);
      return 0;
  }
  return Window::WindowProc(message, wParam, lParam);
}
