/*
 * Sends pointer and key events through the X server as if devices had made them. Calls() loads the
 * libraries once and keeps the function pointers or the reason they cannot be used; WithDisplay
 * opens a connection, hands it to a lambda and closes it. A whole click, drag or text is one such
 * lambda and travels over a single connection. The pauses block the calling thread to give the
 * other program time to react.
 */
#include "testsupport/x_input.h"

#include <dlfcn.h>
#include <unistd.h>

namespace tamsel::testing {
namespace {

// The few calls of libX11 and libXtst, found at run time (no development headers needed).
struct XCalls {
  using Display = void;
  Display* (*openDisplay)(const char*) = nullptr;
  int (*closeDisplay)(Display*) = nullptr;
  int (*flush)(Display*) = nullptr;
  int (*sync)(Display*, int) = nullptr;
  unsigned long (*stringToKeysym)(const char*) = nullptr;
  unsigned char (*keysymToKeycode)(Display*, unsigned long) = nullptr;
  unsigned long (*keycodeToKeysym)(Display*, unsigned char, int) = nullptr;
  int (*fakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
  int (*fakeButton)(Display*, unsigned int, int, unsigned long) = nullptr;
  int (*fakeKey)(Display*, unsigned int, int, unsigned long) = nullptr;
  std::string missing;
};

// Loads on the first call and keeps the outcome, so a failed load is not tried again in this
// process. The libraries stay open because the pointers lead into them.
const XCalls& Calls() {
  static const XCalls calls = [] {
    XCalls c;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (!x11 || !xtst) {
      c.missing = "libX11.so.6 or libXtst.so.6 cannot be loaded";
      return c;
    }
    c.openDisplay = reinterpret_cast<decltype(c.openDisplay)>(dlsym(x11, "XOpenDisplay"));
    c.closeDisplay = reinterpret_cast<decltype(c.closeDisplay)>(dlsym(x11, "XCloseDisplay"));
    c.flush = reinterpret_cast<decltype(c.flush)>(dlsym(x11, "XFlush"));
    c.sync = reinterpret_cast<decltype(c.sync)>(dlsym(x11, "XSync"));
    c.stringToKeysym = reinterpret_cast<decltype(c.stringToKeysym)>(dlsym(x11, "XStringToKeysym"));
    c.keysymToKeycode =
        reinterpret_cast<decltype(c.keysymToKeycode)>(dlsym(x11, "XKeysymToKeycode"));
    c.keycodeToKeysym =
        reinterpret_cast<decltype(c.keycodeToKeysym)>(dlsym(x11, "XKeycodeToKeysym"));
    c.fakeMotion = reinterpret_cast<decltype(c.fakeMotion)>(dlsym(xtst, "XTestFakeMotionEvent"));
    c.fakeButton = reinterpret_cast<decltype(c.fakeButton)>(dlsym(xtst, "XTestFakeButtonEvent"));
    c.fakeKey = reinterpret_cast<decltype(c.fakeKey)>(dlsym(xtst, "XTestFakeKeyEvent"));
    if (!c.openDisplay || !c.closeDisplay || !c.flush || !c.sync || !c.stringToKeysym ||
        !c.keysymToKeycode || !c.keycodeToKeysym || !c.fakeMotion || !c.fakeButton || !c.fakeKey)
      c.missing = "the X test extension's calls are missing";
    return c;
  }();
  return calls;
}

// Runs `send` on a connection of its own, synced so the server has the events when it returns.
template <class Send>
bool WithDisplay(Send send) {
  const XCalls& c = Calls();
  // Must come before any call through c: when a library or symbol is missing, some pointers are
  // null.
  if (!c.missing.empty()) return false;
  XCalls::Display* display = c.openDisplay(nullptr);
  if (!display) return false;
  const bool sent = send(c, display);
  // Reached when send fails too, so events already queued are still delivered before the
  // connection closes.
  c.sync(display, 0);
  c.closeDisplay(display);
  return sent;
}

// Taps one key, holding Shift_L or the named modifier around it; shift wins when both are given.
// Both keycodes are looked up before the first event, so a key the keyboard lacks returns false
// with no modifier left pressed.
bool Key(const XCalls& c, XCalls::Display* display, unsigned long keysym, bool shift,
         const char* modifierName = nullptr) {
  const unsigned int code = c.keysymToKeycode(display, keysym);
  if (!code) return false;
  const char* modifier = shift ? "Shift_L" : modifierName;
  const unsigned int modifierCode =
      modifier ? c.keysymToKeycode(display, c.stringToKeysym(modifier)) : 0;
  if (modifier && !modifierCode) return false;
  // The modifier is pressed a moment before the key, as a hand does: a program that follows the
  // keyboard's state from the server's notices has heard of it by then.
  if (modifierCode) {
    c.fakeKey(display, modifierCode, 1, 0);
    c.flush(display);
    usleep(20000);
  }
  c.fakeKey(display, code, 1, 0);
  c.fakeKey(display, code, 0, 0);
  if (modifierCode) {
    // The release waits as well, giving the program time to handle the key while the modifier is
    // still down.
    c.flush(display);
    usleep(20000);
    c.fakeKey(display, modifierCode, 0, 0);
  }
  c.flush(display);
  usleep(10000);
  return true;
}

}  // namespace

std::string XInputMissing() {
  if (!Calls().missing.empty()) return Calls().missing;
  return WithDisplay([](const XCalls&, XCalls::Display*) { return true; })
             ? ""
             : "the display cannot be opened";
}

namespace {

bool ButtonClickAt(int x, int y, unsigned button) {
  return WithDisplay([&](const XCalls& c, XCalls::Display* display) {
    // Screen -1 means the one the pointer is on. The pause lets the window below notice the
    // pointer before the button goes down.
    c.fakeMotion(display, -1, x, y, 0);
    c.flush(display);
    usleep(50000);
    c.fakeButton(display, button, 1, 0);
    c.fakeButton(display, button, 0, 0);
    return true;
  });
}

}  // namespace

bool ClickAt(int x, int y) { return ButtonClickAt(x, y, 1); }

bool RightClickAt(int x, int y) { return ButtonClickAt(x, y, 3); }

bool DoubleClickAt(int x, int y) {
  return WithDisplay([&](const XCalls& c, XCalls::Display* display) {
    c.fakeMotion(display, -1, x, y, 0);
    c.flush(display);
    usleep(50000);
    // Both clicks share one motion, which keeps the gap near 30 ms; two ClickAt calls would put
    // another 50 ms pause between them.
    for (int click = 0; click < 2; ++click) {
      c.fakeButton(display, 1, 1, 0);
      c.fakeButton(display, 1, 0, 0);
      c.flush(display);
      usleep(30000);
    }
    return true;
  });
}

bool DragBetween(int fromX, int fromY, int toX, int toY) {
  return WithDisplay([&](const XCalls& c, XCalls::Display* display) {
    c.fakeMotion(display, -1, fromX, fromY, 0);
    c.flush(display);
    usleep(50000);
    c.fakeButton(display, 1, 1, 0);
    c.flush(display);
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step) {
      usleep(30000);
      // Multiplying before dividing makes the last step land exactly on the target: from 100 to
      // 103 the steps give 100, 100, 101, 101, 101, 102, 102, 103.
      c.fakeMotion(display, -1, fromX + (toX - fromX) * step / kSteps,
                   fromY + (toY - fromY) * step / kSteps, 0);
      c.flush(display);
    }
    usleep(50000);
    c.fakeButton(display, 1, 0, 0);
    return true;
  });
}

bool TypeText(const std::string& text) {
  return WithDisplay([&](const XCalls& c, XCalls::Display* display) {
    for (char ch : text) {
      // A character outside the range, a newline for instance, ends the typing with false; the
      // ones before it have been typed by then.
      if (ch < 0x20 || ch > 0x7e) return false;
      // A printable ASCII character is its own keysym; one on its key's second level takes
      // Shift.
      const unsigned long keysym = static_cast<unsigned char>(ch);
      const unsigned char code = c.keysymToKeycode(display, keysym);
      // On a usual Latin layout 'A' is 0x41 while its key's first level gives 'a', 0x61, so Shift
      // is held. A keycode of 0 is left for Key to refuse.
      const bool shift = code && c.keycodeToKeysym(display, code, 0) != keysym;
      if (!Key(c, display, keysym, shift)) return false;
    }
    return true;
  });
}

bool PressKey(const char* keyName, const char* modifierName) {
  return WithDisplay([&](const XCalls& c, XCalls::Display* display) {
    return Key(c, display, c.stringToKeysym(keyName), false, modifierName);
  });
}

}  // namespace tamsel::testing
