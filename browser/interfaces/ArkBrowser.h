// The browser program's class ArkBrowser: other processes show a category in the browser by
// creating it (CLSCTX_LOCAL_SERVER) and calling DisplayCategory. Setup registers the browser
// program as its local server: a client starts the browser when none runs.
#pragma once

#include "platform/com/unknown.h"

struct IArkBrowser : IUnknown {
  // Selects the category in the browser's tree, which shows its page. S_OK; E_FAIL when the
  // browser has no main window; E_UNEXPECTED after an unexpected failure.
  virtual HRESULT DisplayCategory(GUID categoryId, BOOL flag) = 0;
};
TAMSEL_INTERFACE(IArkBrowser, "{A3738960-82B0-11D4-BDA4-00C0F01CA6A0}")

inline constexpr CLSID CLSID_ArkBrowser = MakeGuid("{B17E81E0-82B0-11D4-BDA4-00C0F01CA6A0}");
