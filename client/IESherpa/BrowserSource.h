// BrowserSource: what hands a web-browser automation its browser (the window that hosts a
// web-browser control, or a side bar's host browser).
#pragma once

#include "Common/COM/Face.h"
#include "platform/web/webbrowser.h"

class BrowserSource {
 public:
  virtual ~BrowserSource() = default;
  // The browser; an empty face while there is none.
  virtual Face<IWebBrowser2> GetBrowser() = 0;
};
