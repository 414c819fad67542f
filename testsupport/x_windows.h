// The windows of every process on the X display that DISPLAY names, as the window system has
// them: where another program's window lies, for tests that click into it. A window manager's
// frames are looked through: a window is found by its own title (WM_NAME) wherever it hangs in
// the tree. The target links xcb (pkg-config xcb).
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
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

// The viewable window titled `title` below `parent`, depth first; XCB_NONE when there is none.
inline xcb_window_t Find(xcb_connection_t* connection, xcb_window_t parent,
                         const std::string& title) {
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
  if (!tree) return XCB_NONE;
  xcb_window_t found = XCB_NONE;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && found == XCB_NONE; --i) {
    if (!Viewable(connection, children[i])) continue;
    found = TitleOf(connection, children[i]) == title ? children[i]
                                                      : Find(connection, children[i], title);
  }
  std::free(tree);
  return found;
}

}  // namespace x_windows_detail

// The area of the viewable window titled `title` (inside its frame, if a window manager gave it
// one); the topmost of several. Nothing when none is viewable or the display cannot be reached.
inline std::optional<ScreenRect> WindowTitled(const std::string& title) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (!connection || xcb_connection_has_error(connection)) {
    if (connection) xcb_disconnect(connection);
    return std::nullopt;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  std::optional<ScreenRect> area;
  if (const xcb_window_t window = x_windows_detail::Find(connection, root, title)) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
    if (geometry && origin)
      area = ScreenRect{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
    std::free(geometry);
    std::free(origin);
  }
  xcb_disconnect(connection);
  return area;
}

// Whether a window manager runs on the display: it alone may redirect the root window's
// children, so asking for that fails while one runs.
inline bool WindowManagerRuns() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (!connection || xcb_connection_has_error(connection)) {
    if (connection) xcb_disconnect(connection);
    return false;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
  xcb_generic_error_t* refused = xcb_request_check(
      connection,
      xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &redirect));
  const bool runs = refused != nullptr;
  std::free(refused);
  xcb_disconnect(connection);  // gives the redirection back when it was had
  return runs;
}

}  // namespace tamsel::testing
