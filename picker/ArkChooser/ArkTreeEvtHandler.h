// ArkTreeEvtHandler: the picker tree's sink for the server's events on the root category (tree,
// object and property events), and the keep-alive probe the server asks its sinks for. It hands
// each event to its tree while connected; a sink whose tree went answers S_OK and does nothing.
// Calls arrive on the tree's thread.
#pragma once

#include "Common/COM/IKeepAlive.h"
#include "curator/interfaces/CategoryEvents.h"
#include "platform/com/module/com_object.h"

class ArkTreeCore;

class ArkTreeEvtHandler final
    : public ComObject<ICategoryTreeEvents, ICategoryObjectEvents, IObjectPropEvents, IKeepAlive> {
 public:
  // A new sink with one reference.
  static ArkTreeEvtHandler* Make(ArkTreeCore* tree);
  // The tree goes: later events are dropped.
  void Disconnect() { tree_ = nullptr; }

  HRESULT OnNameChange(ICategory* category, const char* oldName, const char* newName) override;
  HRESULT OnCategoryAdd(ICategory* parent, GUID childID) override;
  HRESULT OnCategoryForget(ICategory* parent, GUID childID) override;
  HRESULT OnObjectAdd(ICategory* category, GUID objectID) override;
  HRESULT OnObjectDel(ICategory* category, GUID objectID) override;
  HRESULT OnPropChange(GUID objectID, GUID propertyID) override;
  HRESULT Ping() override { return S_OK; }

 private:
  explicit ArkTreeEvtHandler(ArkTreeCore* tree) : tree_(tree) {}
  ~ArkTreeEvtHandler() override = default;

  ArkTreeCore* tree_;
};
