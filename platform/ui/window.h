// Windows with a surface. A Window is a Qt widget with a handle in the runtime's window table,
// beside the message-only windows, so SendMessage, PostMessage, timers, IsWindow and
// DestroyWindow reach it like any window, and its code handles messages in its WindowProc.
//
//   class Pane : public Window {
//    protected:
//     LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
//       switch (message) {
//         case WM_SIZE: Layout(LOWORD(lParam), HIWORD(lParam)); break;  // then the base
//         case WM_ERASEBKGND: FillRect(*PaintPainter(wParam), ...); return TRUE;
//       }
//       return Window::WindowProc(message, wParam, lParam);
//     }
//   };
//
// What the widget lives through reaches the procedure as messages: WM_SIZE and WM_MOVE after a
// geometry change, WM_SHOWWINDOW, WM_SETFOCUS and WM_KILLFOCUS (wParam: the window that gets the
// focus, NULL when it leaves the program's windows), WM_CLOSE when the user closes a
// top-level window, keyboard and mouse messages before the widget sees them (a message the
// procedure leaves to DefWindowProc gets the widget's own handling; one it handles is consumed),
// WM_CONTEXTMENU, and WM_ERASEBKGND then WM_PAINT for windows whose widget this layer made
// (wParam is the QPainter of the paint under way). Controls tell their parent what happened with
// WM_COMMAND (id, notification code, control window) and WM_NOTIFY (id, NMHDR*).
//
// Windows live on the thread that made the process's QApplication (EnsureUiApplication); all
// their methods are called there. Other threads reach them with SendMessage and PostMessage.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/window_types.h"

class QPainter;
class QWidget;

class Window {
 public:
  Window();
  // Destroys the window when it still exists.
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Makes the window. With WS_CHILD it is a child of parent (required) at rect in the parent's
  // client coordinates, with the control id `id`; otherwise a top-level window at rect (screen
  // pixels, frame included), kept above parent when one is given (without one, above the modal
  // window that is up: window_owner.h). The procedure gets WM_CREATE
  // (lParam: this Window); -1 refuses the window. WS_VISIBLE shows it, WS_DISABLED disables it.
  // FALSE when the window exists already, the thread is not the user-interface thread, the
  // parent is no window of this layer (for a child), or creation was refused.
  BOOL Create(HWND parent, const RECT& rect, UINT id, DWORD style, DWORD exStyle = 0,
              const char* text = nullptr);
  // Sends WM_DESTROY to this window and then to its child windows, takes their handles out of
  // the table and lets their widgets go; PostNcDestroy follows for each. FALSE when there is no
  // window.
  BOOL DestroyWindow();

  HWND Handle() const { return hwnd_; }
  // The widget; NULL before Create and after the window is destroyed.
  QWidget* Widget() const { return widget_; }
  UINT ControlId() const { return id_; }
  // The text given at creation or by WM_SETTEXT to the default handling.
  const std::string& Text() const { return text_; }
  DWORD Style() const { return style_; }
  DWORD ExStyle() const { return exStyle_; }
  // Changes style bits; those Qt has a meaning for (WS_VISIBLE, WS_DISABLED, WS_EX_TOPMOST)
  // take effect at once.
  void ModifyStyle(DWORD remove, DWORD add);

  // The window object of a handle this layer made; NULL for other handles.
  static Window* FromHandle(HWND hwnd);
  // The window whose widget is `widget` or, with `nearest`, the closest ancestor's.
  static Window* FromWidget(const QWidget* widget, bool nearest = false);

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // Keyboard and mouse input before it is handled: asked for the window the input is for and
  // then for each ancestor window, innermost first; TRUE consumes the input.
  virtual BOOL PreTranslateMessage(MSG* msg);

  // The window procedure. The base sends WM_COMMAND to OnCommand, WM_NOTIFY to OnNotify and
  // everything else, and what those leave, to DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The default handling: WM_CLOSE destroys the window; WM_GETMINMAXINFO answers from the
  // widget's minimum, preferred and maximum size; WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH
  // keep the window text (a top-level window's title); WM_SETICON sets the window icon (lParam
  // an HICON); WM_ERASEBKGND fills the client area with the window's background colour and
  // answers TRUE; keyboard, mouse and focus messages get the widget's own handling.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // A command (menu, accelerator or control notification): OnCmdMsg, then, for a control's
  // notification, the control's OnChildNotify. TRUE when something handled it.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // A control's WM_NOTIFY: the base offers it to the control's OnChildNotify.
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Where commands go: id and notification code (0 for menus and buttons' clicks). The base
  // handles none.
  virtual BOOL OnCmdMsg(UINT id, int code);
  // A notification this control sent its parent, offered back to the control after the parent
  // (message WM_COMMAND or WM_NOTIFY). TRUE when handled; *result is WM_NOTIFY's answer.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  // The last call a window gets, after its handle has left the table. A window that owns
  // itself deletes itself here; the base does nothing.
  virtual void PostNcDestroy();

 protected:
  // Makes the widget, a child of `parent` (NULL for a top-level window); Style(), ExStyle(),
  // ControlId() and the creation text (Text()) are known already. The default is a plain widget
  // that paints through WM_ERASEBKGND and WM_PAINT.
  virtual QWidget* MakeWidget(QWidget* parent);

 private:
  friend class WindowBinding;
  HWND hwnd_ = nullptr;
  QWidget* widget_ = nullptr;
  UINT id_ = 0;
  DWORD style_ = 0;
  DWORD exStyle_ = 0;
  HWND owner_ = nullptr;
  std::string text_;
  std::unique_ptr<class WindowEvents> events_;
};

// The painter of the paint under way, as WM_ERASEBKGND and WM_PAINT carry it in wParam.
inline QPainter* PaintPainter(WPARAM wParam) { return reinterpret_cast<QPainter*>(wParam); }
