// The colour dialog: the user picks a colour, starting from the caller's, with sixteen custom
// colours that the caller keeps between calls. It runs in the modal loop (modal_loop.h), so the
// thread keeps serving calls while it is shown.
#pragma once

#include "platform/ui/colors.h"
#include "platform/ui/window_types.h"

constexpr DWORD CC_RGBINIT = 0x0001;   // start from rgbResult (else from black)
constexpr DWORD CC_FULLOPEN = 0x0002;  // accepted: the dialog always shows all its parts

struct CHOOSECOLOR {
  DWORD lStructSize = sizeof(CHOOSECOLOR);
  HWND hwndOwner = nullptr;
  COLORREF rgbResult = 0;  // the colour chosen (and the first shown with CC_RGBINIT)
  // Sixteen custom colours shown in the dialog and written back when it is confirmed; NULL: none.
  COLORREF* lpCustColors = nullptr;
  DWORD Flags = 0;
  LPARAM lCustData = 0;
};

// Shows the dialog above its owner. TRUE when the user confirmed a colour (in rgbResult); FALSE
// when the dialog was cancelled or closed, or cannot be shown (not the user-interface thread),
// and then nothing is changed.
BOOL ChooseColor(CHOOSECOLOR* choice);
