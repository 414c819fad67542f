// TestControl: an embeddable control for the tests of every component that hosts controls. It
// draws a coloured field with its text and a border, wishes a size the test sets, counts clicks
// and fires each to ITestControlEvents sinks through its connection point, tells its site about
// focus changes, uses F5 itself and hands Escape to its host. A dialog template's initialisation
// bytes (IPersistStreamInit::Load) become its text.
//
// Register it from its library (TEST_CONTROL_PATH in the tests that use it) with
// DllRegisterServer, then create it by CLSID_TestControl like any control.
#pragma once

#include "platform/com/unknown.h"
#include "platform/ui/colors.h"

struct ITestControl : IUnknown {
  virtual HRESULT SetText(const char* text) = 0;
  // The colour of the field (the border is black).
  virtual HRESULT SetColor(COLORREF color) = 0;
  // The size the control answers as its wish to WM_GETMINMAXINFO (400 by 250 at first).
  virtual HRESULT SetWishedSize(LONG cx, LONG cy) = 0;
  // Clicks (left button presses) so far, F5 presses, focus gains.
  virtual HRESULT GetCounts(LONG* clicks, LONG* refreshes, LONG* focusGains) = 0;
  // The text shown.
  virtual HRESULT GetText(char* text, LONG size) = 0;
};
TAMSEL_INTERFACE(ITestControl, "{3A7E1F52-9C4B-4D21-8F6A-0E2B5C7D9A14}")

// The outgoing interface: one call per click, with the count so far.
struct ITestControlEvents : IUnknown {
  virtual HRESULT Clicked(LONG count) = 0;
};
TAMSEL_INTERFACE(ITestControlEvents, "{5C0D8E63-1B2A-4F7E-A3D9-6E4F0B1C2D75}")

inline constexpr CLSID CLSID_TestControl = MakeGuid("{8E2F6A31-4D7C-4B95-B0E8-1C3A5F7D9B26}");
