// ServerTreeSource: the picker's tree reading the real database. It creates the server object
// itself (no session of its own until the server it used is found gone) and keeps it; it binds
// the user-categories handler found on the root category or, failing that, on its ancestors, and
// keeps it until the root changes or the server is found gone.
#pragma once

#include "Common/COM/Interface.h"
#include "client/PelServices.h"
#include "client/StringToGuidMapFace.h"
#include "curator/interfaces/Sessions.h"
#include "picker/ArkChooser/ArkTreeSource.h"
#include "platform/com/connectionpoints.h"

class ServerTreeSource final : public ArkTreeSource {
 public:
  ServerTreeSource() = default;
  ~ServerTreeSource() override;

  void SetRoot(const GUID& root) override;
  Face<ICacheEntry> GetCacheEntry(const GUID& id) override;
  // Reads the subtree through ICacheSubtree in as few calls as its size needs.
  Face<ICacheEntry> GetCacheSubtree(const GUID& id, bool objects) override;
  std::optional<ItemInfo> CategoryInfo(const GUID& id) override;
  ItemInfo ObjectInfo(const GUID& id) override;
  Face<ICategory> GetCategory(const GUID& id) override;
  std::vector<GUID> ObjectParents(const GUID& object) override;
  bool ServerAnswers() override;
  bool Reconnect() override;
  bool AttachSinks(IUnknown* sink) override;
  void DetachSinks() override;

 private:
  // The category with that id (none for GUID_NULL and when the server has none), reported.
  Interface<ICategory> FindCategory(const GUID& id);
  // Finds the handler on the root category or its ancestors; whether one is bound.
  bool BindUserArkCache();
  // The root category's connection points; empty when it cannot be had.
  Face<IConnectionPointContainer> RootEvents();
  // The handler of the category or of an ancestor (depth first); none when none has one.
  Face<IUIArks> HandlerOf(ICategory* category, std::vector<GUID>& seen);

  PelServices services_;
  FaceQI<ISession> session_;  // opened when the server was found gone
  GUID root_ = GUID_NULL;
  std::string rootName_;
  Face<IUIArks> cache_;
  StringToGuidMapFace names_;
  StringToGuidMapFace clippings_;
  StringToGuidMapFace paths_;
  bool indexesBound_ = false;
  DWORD cookies_[3] = {0, 0, 0};  // tree, object and property events
  Face<IConnectionPointContainer> rootEvents_;  // the root category, held while advised
};
