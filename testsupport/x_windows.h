// The windows of every process on the X display that DISPLAY names, as the window system has
// them: where another program's window and its frame lie, for tests that click into it, move it
// or close it. A window manager's frames are looked through: a window is found by its own title
// (WM_NAME) wherever it hangs in the tree. The target links xcb (pkg-config xcb).
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace tamsel::testing {

// A window's area on the screen, in pixels.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

namespace x_windows_detail {

inline std::string TitleOf(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_property_reply_t* name = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
      nullptr);
  if (!name) return {};
  const int length = xcb_get_property_value_length(name);
  std::string title = length > 0
                          ? std::string(static_cast<const char*>(xcb_get_property_value(name)),
                                        static_cast<size_t>(length))
                          : std::string();
  std::free(name);
  return title;
}

inline bool Viewable(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, window), nullptr);
  const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(attributes);
  return viewable;
}

// The viewable window below `parent` whose title `matches`, depth first; XCB_NONE when there is
// none.
inline xcb_window_t Find(xcb_connection_t* connection, xcb_window_t parent,
                         const std::function<bool(const std::string&)>& matches) {
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
  if (!tree) return XCB_NONE;
  xcb_window_t found = XCB_NONE;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && found == XCB_NONE; --i) {
    if (!Viewable(connection, children[i])) continue;
    found = matches(TitleOf(connection, children[i])) ? children[i]
                                                      : Find(connection, children[i], matches);
  }
  std::free(tree);
  return found;
}

inline xcb_window_t Find(xcb_connection_t* connection, xcb_window_t parent,
                         const std::string& title) {
  return Find(connection, parent, [&](const std::string& seen) { return seen == title; });
}

// The window's area on the screen, its border included (a window manager's frame may have one);
// nothing when it is gone.
inline std::optional<ScreenRect> AreaOf(xcb_connection_t* connection, xcb_window_t root,
                                        xcb_window_t window) {
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
  std::optional<ScreenRect> area;
  if (geometry && origin) {
    const int border = geometry->border_width;
    area = ScreenRect{origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                      geometry->height + 2 * border};
  }
  std::free(geometry);
  std::free(origin);
  return area;
}

// The child of the root that holds the window: the frame a window manager put around it, or the
// window itself when none did.
inline xcb_window_t TopOf(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
  for (;;) {
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree) return window;
    const xcb_window_t parent = tree->parent;
    std::free(tree);
    if (parent == root || parent == XCB_NONE) return window;
    window = parent;
  }
}

inline xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// Runs `use` with a connection to the display and its root window; false when the display
// cannot be reached.
inline bool WithDisplay(const std::function<void(xcb_connection_t*, xcb_window_t)>& use) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (!connection || xcb_connection_has_error(connection)) {
    if (connection) xcb_disconnect(connection);
    return false;
  }
  use(connection, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root);
  xcb_disconnect(connection);
  return true;
}

}  // namespace x_windows_detail

// The area of the viewable window titled `title` (inside its frame, if a window manager gave it
// one); the topmost of several. Nothing when none is viewable or the display cannot be reached.
inline std::optional<ScreenRect> WindowTitled(const std::string& title) {
  std::optional<ScreenRect> area;
  x_windows_detail::WithDisplay([&](xcb_connection_t* connection, xcb_window_t root) {
    if (const xcb_window_t window = x_windows_detail::Find(connection, root, title))
      area = x_windows_detail::AreaOf(connection, root, window);
  });
  return area;
}

// A top-level window as the display has it: its area (the client area, inside any frame) and the
// area of the frame a window manager put around it (the same when none did).
struct PlacedWindow {
  xcb_window_t window = XCB_NONE;
  std::string title;
  ScreenRect area;
  ScreenRect frame;
};

// The topmost viewable window whose title ends with `ending`; nothing when there is none.
inline std::optional<PlacedWindow> WindowTitledEnding(const std::string& ending) {
  std::optional<PlacedWindow> placed;
  x_windows_detail::WithDisplay([&](xcb_connection_t* connection, xcb_window_t root) {
    const xcb_window_t window =
        x_windows_detail::Find(connection, root, [&](const std::string& title) {
          return title.size() >= ending.size() &&
                 title.compare(title.size() - ending.size(), ending.size(), ending) == 0;
        });
    if (window == XCB_NONE) return;
    const std::optional<ScreenRect> area = x_windows_detail::AreaOf(connection, root, window);
    const std::optional<ScreenRect> frame = x_windows_detail::AreaOf(
        connection, root, x_windows_detail::TopOf(connection, root, window));
    if (area && frame)
      placed = PlacedWindow{window, x_windows_detail::TitleOf(connection, window), *area, *frame};
  });
  return placed;
}

// Asks for the window's area to be moved and sized to `area`, as a program that moves windows
// for the user does: a window manager that runs gets the request and moves its frame along.
inline bool MoveAndSize(xcb_window_t window, const ScreenRect& area) {
  bool sent = false;
  x_windows_detail::WithDisplay([&](xcb_connection_t* connection, xcb_window_t) {
    const uint32_t values[] = {static_cast<uint32_t>(area.x), static_cast<uint32_t>(area.y),
                               static_cast<uint32_t>(area.width),
                               static_cast<uint32_t>(area.height)};
    xcb_generic_error_t* error = xcb_request_check(
        connection,
        xcb_configure_window_checked(connection, window,
                                     XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                     values));
    sent = error == nullptr;
    std::free(error);
  });
  return sent;
}

// Asks the window to close, as its close box does (the message WM_DELETE_WINDOW).
inline bool AskToClose(xcb_window_t window) {
  bool sent = false;
  x_windows_detail::WithDisplay([&](xcb_connection_t* connection, xcb_window_t) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = x_windows_detail::Atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = x_windows_detail::Atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                           reinterpret_cast<const char*>(&message)));
    sent = error == nullptr;
    std::free(error);
  });
  return sent;
}

// Whether a window manager runs on the display: it alone may redirect the root window's
// children, so asking for that fails while one runs.
inline bool WindowManagerRuns() {
  bool runs = false;
  x_windows_detail::WithDisplay([&](xcb_connection_t* connection, xcb_window_t root) {
    const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_generic_error_t* refused = xcb_request_check(
        connection,
        xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &redirect));
    runs = refused != nullptr;
    std::free(refused);
  });  // the disconnection gives the redirection back when it was had
  return runs;
}

}  // namespace tamsel::testing
