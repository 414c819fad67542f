// PageChangeWatch: the browser's sink of the server's change events on the user's category tree,
// so that the page shown can follow what changed. Every event is handed on as the category it
// happened in (GUID_NULL for a change of a name or property) and the item it names. It holds the
// category it is advised on (the server lets a category go with its sinks once nobody holds it),
// and it is attached again, on a session of its own, when the server was found gone. Calls arrive
// on the thread that attached it.
#pragma once

#include <functional>

#include "Common/COM/Face.h"
#include "Common/COM/FaceQI.h"
#include "Common/COM/IKeepAlive.h"
#include "curator/interfaces/CategoryEvents.h"
#include "curator/interfaces/Sessions.h"
#include "platform/com/connectionpoints.h"
#include "platform/com/module/com_object.h"

class PageChangeWatch final
    : public ComObject<ICategoryTreeEvents, ICategoryObjectEvents, IObjectPropEvents, IKeepAlive> {
 public:
  using Heard = std::function<void(const GUID& category, const GUID& item)>;
  // A new watch with one reference, not attached.
  static PageChangeWatch* Make(Heard heard);

  // Advises the watch on the tree's tree, object and property events; with newSession, on a
  // session of its own first. Whether all three are advised.
  bool Attach(bool newSession);
  // Unadvises what was advised (nothing is asked of a server that is gone) and lets go of the
  // category.
  void Detach();
  // Attaches the watch again when it is not advised, or its server is gone (then on a session of
  // its own); whether it did and is attached now.
  bool AttachedAnew();
  // No event is handed on any more.
  void Silence() { heard_ = nullptr; }

  HRESULT OnNameChange(ICategory* category, const char* oldName, const char* newName) override;
  HRESULT OnCategoryAdd(ICategory* parent, GUID childID) override;
  HRESULT OnCategoryForget(ICategory* parent, GUID childID) override;
  HRESULT OnObjectAdd(ICategory* category, GUID objectID) override;
  HRESULT OnObjectDel(ICategory* category, GUID objectID) override;
  HRESULT OnPropChange(GUID objectID, GUID propertyID) override;
  HRESULT Ping() override { return S_OK; }

 private:
  explicit PageChangeWatch(Heard heard) : heard_(std::move(heard)) {}
  ~PageChangeWatch() override = default;
  void Hand(ICategory* category, const GUID& item);

  Heard heard_;
  Face<ICategory> tree_;
  Face<IConnectionPointContainer> points_;
  DWORD cookies_[3] = {0, 0, 0};
  FaceQI<ISession> session_;
};
