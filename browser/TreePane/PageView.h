// PageView: the view whose pages the tree pane drives, as the pane sees it: its browser
// (BrowserSource), and whether it shows the web engine's error page.
#pragma once

#include "client/IESherpa/BrowserSource.h"

class PageView : public BrowserSource {
 public:
  // Whether the last load failed, so that the view shows the web engine's error page.
  virtual bool ShowsErrorPage() const = 0;
};
