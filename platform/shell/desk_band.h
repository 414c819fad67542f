// The interfaces of a band: an object with a window of its own that a web browser shows in its
// side bar (an explorer bar) or another band area. Its host gives it a site (IObjectWithSite,
// input_objects.h), asks it for its size and title (IDeskBand::GetBandInfo), shows and hides it
// (IDockingWindow::ShowDW), closes it (CloseDW, then SetSite(NULL) and the last release) and
// finds its window (IOleWindow::GetWindow). The site answers IOleWindow with the window that the
// band's window is a child of. Declarations only.
#pragma once

#include "platform/com/messages.h"
#include "platform/com/unknown.h"
#include "platform/ui/colors.h"
#include "platform/ui/window_types.h"

struct IOleWindow : IUnknown {
  // The object's window; NULL while it has none. E_INVALIDARG for a NULL window pointer.
  virtual HRESULT GetWindow(HWND* window) = 0;
  virtual HRESULT ContextSensitiveHelp(BOOL enterMode) = 0;
};
TAMSEL_INTERFACE(IOleWindow, "{00000114-0000-0000-C000-000000000046}")

struct IDockingWindow : IOleWindow {
  // Shows (TRUE) or hides (FALSE) the object's window.
  virtual HRESULT ShowDW(BOOL show) = 0;
  // The host is closing the object: it hides its window and lets go of what it holds of the host.
  virtual HRESULT CloseDW(DWORD reserved) = 0;
  virtual HRESULT ResizeBorderDW(const RECT* border, IUnknown* site, BOOL reserved) = 0;
};
TAMSEL_INTERFACE(IDockingWindow, "{012DD920-7B26-11D0-8CA9-00A0C92DBFE8}")

struct POINTL {
  LONG x;
  LONG y;
};

// What a band tells its host about itself; the host sets dwMask to the fields it asks for, and
// the band may clear bits of fields it leaves to the host.
struct DESKBANDINFO {
  DWORD dwMask;
  POINTL ptMinSize;
  POINTL ptMaxSize;  // -1 for no limit
  POINTL ptIntegral;
  POINTL ptActual;
  char wszTitle[256];  // UTF-8, NUL-terminated
  DWORD dwModeFlags;
  COLORREF crBkgnd;
};

constexpr DWORD DBIM_MINSIZE = 0x1;
constexpr DWORD DBIM_MAXSIZE = 0x2;
constexpr DWORD DBIM_INTEGRAL = 0x4;
constexpr DWORD DBIM_ACTUAL = 0x8;
constexpr DWORD DBIM_TITLE = 0x10;
constexpr DWORD DBIM_MODEFLAGS = 0x20;
constexpr DWORD DBIM_BKCOLOR = 0x40;

constexpr DWORD DBIMF_NORMAL = 0x0;
constexpr DWORD DBIMF_VARIABLEHEIGHT = 0x8;

// The view modes GetBandInfo is asked in.
constexpr DWORD DBIF_VIEWMODE_NORMAL = 0x0;
constexpr DWORD DBIF_VIEWMODE_VERTICAL = 0x1;

struct IDeskBand : IDockingWindow {
  // Fills the fields of *info that info->dwMask asks for. E_INVALIDARG for a NULL info.
  virtual HRESULT GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) = 0;
};
TAMSEL_INTERFACE(IDeskBand, "{EB0FE172-1A3A-11D0-89B3-00A0C90A90AC}")

// The component categories of bands: vertical explorer bars (the side bar) and horizontal ones.
inline constexpr GUID CATID_InfoBand = MakeGuid("{00021493-0000-0000-C000-000000000046}");
inline constexpr GUID CATID_CommBand = MakeGuid("{00021494-0000-0000-C000-000000000046}");

// The class of a web browser's toolbar button that opens an explorer bar: an "Extensions" entry
// whose "CLSID" value names it opens the band named by its "BandCLSID" value.
inline constexpr CLSID CLSID_ExplorerBarButton = MakeGuid("{E0DD6CAB-2D10-11D2-8F1A-0000F87ABD16}");
