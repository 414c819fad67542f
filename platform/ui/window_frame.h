// The frame that a window manager puts around a top-level window. A window manager frames a
// window only when the window shows, so until then (unless the window system tells the frame
// before) its frame is expected to be the one it had when it last showed, or else the one the
// window manager gave the window of this process that it framed last. A window placed by its
// frame rectangle before it shows is placed again once it shows framed, so that its frame lies
// where it was placed whatever frame the window manager gave it.
#pragma once

#include <QMargins>
#include <QRect>
#include <optional>

class QWidget;

// What the frame adds around a top-level window's client area: the window manager's frame while
// the window shows; otherwise the frame expected (above). None for a child window; for a window
// that asks for no frame, only what the window system tells.
QMargins FrameMargins(const QWidget* window);
// Gives the top-level window the client rectangle that puts its frame at `outer` with the margins
// of FrameMargins. A window that has not shown yet takes `outer` again once it shows framed,
// unless something else moved or sized it meanwhile; while it first shows maximised or minimised,
// that waits until it shows normal.
void PlaceFrame(QWidget* window, const QRect& outer);
// Gives the top-level window the client rectangle `client`, its frame around it wherever the
// window manager puts it: for windows sized by their client area, as dialogs are by their
// templates.
void PlaceClient(QWidget* window, const QRect& client);
// The frame rectangle that PlaceFrame gave the window and that waits for the window to show
// framed; nothing when none waits.
std::optional<QRect> WaitingFrame(const QWidget* window);
