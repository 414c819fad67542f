// What a web host window shows, for its tests: the address of its page and its web view.
#pragma once

#include <QWebEngineView>
#include <string>

#include "platform/base/taskmem.h"
#include "platform/shell/webhost/web_host_frame.h"
#include "platform/ui/window.h"

namespace webhosttest {

inline std::string Url(webhost::WebHostFrame* frame) {
  LPSTR text = nullptr;
  frame->Browser()->get_LocationURL(&text);
  std::string url = text ? text : "";
  CoTaskMemFree(text);
  return url;
}

inline QWebEngineView* View(webhost::WebHostFrame* frame) {
  Window* control = Window::FromHandle(frame->BrowserWindow());
  if (!control || !control->Widget()) return nullptr;
  if (auto* view = qobject_cast<QWebEngineView*>(control->Widget())) return view;
  return control->Widget()->findChild<QWebEngineView*>();
}

}  // namespace webhosttest
