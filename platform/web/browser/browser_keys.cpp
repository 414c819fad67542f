/*
 * Sorts a key message by its Alt bit first, then the function keys, then the Ctrl letters.
 */
#include "platform/web/browser/browser_keys.h"

#include "platform/ui/keys.h"
#include "platform/ui/window_types.h"

bool IsBrowserKey(const MSG& msg, bool control) {
  const UINT m = msg.message;
  if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return false;
  const UINT vk = static_cast<UINT>(msg.wParam);
  // Bit 29 of a key message's lParam is set while Alt is down.
  const bool alt = (static_cast<DWORD>(msg.lParam) >> 29) & 1;
  // Decided here alone, so Alt with F5 or with Ctrl+R is not a browser key.
  if (alt) return vk == VK_LEFT || vk == VK_RIGHT || vk == VK_HOME;
  if (vk == VK_F1 + 4 || vk == VK_F1 + 2 || vk == VK_F1 + 10) return true;  // F5, F3, F11
  if (!control) return false;
  switch (vk) {
    case 'R':
    case 'P':
    case 'F':
    case 'O':
    case 'N':
    case 'L':
    case 'S':
    case 'W':
    case 'H':
    case 'D':
      return true;
    default:
      return false;
  }
}
