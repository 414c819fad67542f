// The titles of the top-level windows of the X display (DISPLAY), of every process: how a test
// sees what another program's window shows. Empty when the display cannot be reached.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace webpanetest {

inline std::vector<std::string> XWindowTitles() {
  std::vector<std::string> titles;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (!connection || xcb_connection_has_error(connection)) {
    if (connection) xcb_disconnect(connection);
    return titles;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
  if (tree) {
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      xcb_get_property_reply_t* name = xcb_get_property_reply(
          connection,
          xcb_get_property(connection, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY,
                           0, 1024),
          nullptr);
      if (!name) continue;
      const int length = xcb_get_property_value_length(name);
      if (length > 0)
        titles.emplace_back(static_cast<const char*>(xcb_get_property_value(name)), length);
      std::free(name);
    }
    std::free(tree);
  }
  xcb_disconnect(connection);
  return titles;
}

inline bool HasXWindowTitled(const std::string& title) {
  for (const std::string& t : XWindowTitles())
    if (t == title) return true;
  return false;
}

}  // namespace webpanetest
