// The property frame of controls: a modal tabbed sheet (property_sheet.h) that shows property
// pages made by class id (IPropertyPage, property_pages.h) for a set of objects, with OK, Cancel
// and Apply. A control lists its pages through ISpecifyPropertyPages:
//
//   ISpecifyPropertyPages* specify = ...;  // QueryInterface on the control
//   CAUUID pages{};
//   if (SUCCEEDED(specify->GetPages(&pages))) {
//     IUnknown* objects[] = {control};
//     OleCreatePropertyFrame(owner, 0, 0, "MarkupKnob", 1, objects, pages.cElems, pages.pElems,
//                            0, 0, nullptr);
//     CoTaskMemFree(pages.pElems);
//   }
//
// Each page gets a site, the objects and a window of the frame; a page that reports itself dirty
// (IPropertyPageSite::OnStatusChange) enables Apply; Apply and OK have every dirty page apply
// (a page whose Apply fails is shown and the frame stays), Cancel leaves the objects as they are.
#pragma once

#include "platform/com/unknown.h"
#include "platform/ui/window_types.h"

// Shows the frame modally above owner (x and y are accepted; the frame is centred on its owner)
// with the title "<caption> Properties", and returns when it is closed: S_OK. E_INVALIDARG
// without objects or pages; the runtime's answer when not one page could be made or used (a page
// that cannot be made is left out); E_FAIL when the frame cannot be shown.
HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, const char* caption, ULONG objectCount,
                               IUnknown** objects, ULONG pageCount, const CLSID* pages, LCID locale,
                               DWORD reserved, void* reserved2);
