// Property pages of controls: a control lists the class ids of its pages (ISpecifyPropertyPages),
// and a property frame creates each page by class id (IPropertyPage), gives it a site and the
// objects to edit, and shows it as a child of its own window. Declarations only; controls serve
// the first, their page classes the second.
#pragma once

#include "platform/com/messages.h"
#include "platform/com/unknown.h"
#include "platform/ui/window_types.h"

// A counted array of GUIDs, task-allocated by the callee and freed by the caller (CoTaskMemFree).
struct CAUUID {
  ULONG cElems;
  GUID* pElems;
};

// What a page tells its frame: its title (the tab's text), its size in pixels and, optionally, a
// description, help file and context. The strings are task-allocated UTF-8 (NULL when absent) and
// freed by the frame.
struct PROPPAGEINFO {
  ULONG cb;
  char* pszTitle;
  SIZE size;
  char* pszDocString;
  char* pszHelpFile;
  DWORD dwHelpContext;
};

struct ISpecifyPropertyPages : IUnknown {
  // The class ids of the object's pages, in the order the frame shows them.
  virtual HRESULT GetPages(CAUUID* pages) = 0;
};
TAMSEL_INTERFACE(ISpecifyPropertyPages, "{B196B28B-BAB4-101A-B69C-00AA00341D07}")

struct IPropertyPageSite : IUnknown {
  // The page's state changed (PROPPAGESTATUS_DIRTY, _VALIDATE).
  virtual HRESULT OnStatusChange(DWORD flags) = 0;
  virtual HRESULT GetLocaleID(DWORD* locale) = 0;
  virtual HRESULT GetPageContainer(IUnknown** container) = 0;
  // A key the page has no use for: S_OK when the frame used it.
  virtual HRESULT TranslateAccelerator(MSG* msg) = 0;
};
TAMSEL_INTERFACE(IPropertyPageSite, "{B196B28C-BAB4-101A-B69C-00AA00341D07}")

struct IPropertyPage : IUnknown {
  virtual HRESULT SetPageSite(IPropertyPageSite* site) = 0;
  // Makes the page's window as a child of parent at rect; modal tells whether the frame is.
  virtual HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) = 0;
  // Destroys the page's window.
  virtual HRESULT Deactivate() = 0;
  virtual HRESULT GetPageInfo(PROPPAGEINFO* info) = 0;
  // The objects whose properties the page edits (count 0: none any more).
  virtual HRESULT SetObjects(ULONG count, IUnknown** objects) = 0;
  virtual HRESULT Show(UINT command) = 0;
  virtual HRESULT Move(const RECT* rect) = 0;
  // S_OK when the page holds changes not applied, S_FALSE when not.
  virtual HRESULT IsPageDirty() = 0;
  virtual HRESULT Apply() = 0;
  virtual HRESULT Help(const char* helpDir) = 0;
  virtual HRESULT TranslateAccelerator(MSG* msg) = 0;
};
TAMSEL_INTERFACE(IPropertyPage, "{B196B28D-BAB4-101A-B69C-00AA00341D07}")

constexpr DWORD PROPPAGESTATUS_DIRTY = 0x01;
constexpr DWORD PROPPAGESTATUS_VALIDATE = 0x02;
