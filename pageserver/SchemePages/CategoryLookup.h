// Finding a category of the user's tree through the category cache of the UI-categories handler
// installed on "The Category tree" (in the server's process, reached through proxies).
#pragma once

#include "Common/COM/Face.h"
#include "userarks/interfaces/UIArks.h"

class CategoryLookup {
 public:
  // The cache entry of the category; empty when the cache holds none (the handler reports it) or
  // the handler cannot be had. The handler is taken on first use and kept.
  Face<ICacheEntry> GetCategoryById(const GUID& id);
  // The handler's reading of object summaries in the server's process; empty when the handler
  // cannot be had or does not answer it. Asked once, then kept.
  Face<IObjectSummaries> ObjectSummaries();

 private:
  void TakeHandler();

  Face<IUIArks> tree_;
  Face<IObjectSummaries> summaries_;
  bool asked_ = false;
  bool summariesAsked_ = false;
};
