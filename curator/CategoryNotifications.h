// The notifications of category changes, as queued for the sinks' caller threads. The tree and
// object notifications carry the category they are about: each caller thread fetches its own
// proxy of it from the global interface table (registered when the first copy is queued) on its
// first call.
#pragma once

#include <string>

#include "Common/COM/Face.h"
#include "Common/COM/GITEntry.h"
#include "Common/COM/NotificationBase.h"
#include "curator/CategoryChange.h"
#include "curator/interfaces/CategoryEvents.h"

namespace curator {

// The notification of a change made on `category` (on the server's thread; category is used only
// while the change is being fired).
Ptr<NotificationBase> MakeNotification(ICategory* category, const CategoryChange& change);

// The base of the notifications that pass a category to the sink.
class CategoryNotification : public NotificationBase {
 protected:
  CategoryNotification(const IID& iid, ICategory* category);
  CategoryNotification(const CategoryNotification& other);
  // The category for the calling apartment (NULL, reported, when it cannot be had).
  ICategory* Category();

 private:
  ICategory* source_;            // the original only, on the server's thread
  mutable Ptr<GITEntry> entry_;  // made when the first copy is queued, shared by the copies
  Face<ICategory> category_;     // fetched on the caller thread
};

class TreeEventNotification : public CategoryNotification {
 protected:
  explicit TreeEventNotification(ICategory* category)
      : CategoryNotification(IID_OF(ICategoryTreeEvents), category) {}
  TreeEventNotification(const TreeEventNotification&) = default;
  static ICategoryTreeEvents* Sink(IUnknown* itf) { return static_cast<ICategoryTreeEvents*>(itf); }
};

class NameChangeNotification final : public TreeEventNotification {
 public:
  NameChangeNotification(ICategory* category, std::string oldName, std::string newName)
      : TreeEventNotification(category),
        oldName_(std::move(oldName)),
        newName_(std::move(newName)) {}
  Ptr<NotificationBase> Clone() const override;
  HRESULT Invoke(IUnknown* itf) override;

 private:
  NameChangeNotification(const NameChangeNotification&) = default;
  std::string oldName_, newName_;
};

class CategoryAddNotification final : public TreeEventNotification {
 public:
  CategoryAddNotification(ICategory* parent, const GUID& childID)
      : TreeEventNotification(parent), childID_(childID) {}
  Ptr<NotificationBase> Clone() const override;
  HRESULT Invoke(IUnknown* itf) override;

 private:
  CategoryAddNotification(const CategoryAddNotification&) = default;
  GUID childID_;
};

class CategoryForgetNotification final : public TreeEventNotification {
 public:
  CategoryForgetNotification(ICategory* parent, const GUID& childID)
      : TreeEventNotification(parent), childID_(childID) {}
  Ptr<NotificationBase> Clone() const override;
  HRESULT Invoke(IUnknown* itf) override;

 private:
  CategoryForgetNotification(const CategoryForgetNotification&) = default;
  GUID childID_;
};

class ObjectEventNotification : public CategoryNotification {
 protected:
  explicit ObjectEventNotification(ICategory* category)
      : CategoryNotification(IID_OF(ICategoryObjectEvents), category) {}
  ObjectEventNotification(const ObjectEventNotification&) = default;
  static ICategoryObjectEvents* Sink(IUnknown* itf) {
    return static_cast<ICategoryObjectEvents*>(itf);
  }
};

class ObjectAddNotification final : public ObjectEventNotification {
 public:
  ObjectAddNotification(ICategory* category, const GUID& objectID)
      : ObjectEventNotification(category), objectID_(objectID) {}
  Ptr<NotificationBase> Clone() const override;
  HRESULT Invoke(IUnknown* itf) override;

 private:
  ObjectAddNotification(const ObjectAddNotification&) = default;
  GUID objectID_;
};

class ObjectDelNotification final : public ObjectEventNotification {
 public:
  ObjectDelNotification(ICategory* category, const GUID& objectID)
      : ObjectEventNotification(category), objectID_(objectID) {}
  Ptr<NotificationBase> Clone() const override;
  HRESULT Invoke(IUnknown* itf) override;

 private:
  ObjectDelNotification(const ObjectDelNotification&) = default;
  GUID objectID_;
};

class PropEventNotification final : public NotificationBase {
 public:
  PropEventNotification(const GUID& objectID, const GUID& propertyID)
      : NotificationBase(IID_OF(IObjectPropEvents)), objectID_(objectID), propertyID_(propertyID) {}
  Ptr<NotificationBase> Clone() const override;
  HRESULT Invoke(IUnknown* itf) override;

 private:
  PropEventNotification(const PropEventNotification&) = default;
  GUID objectID_, propertyID_;
};

// The session set's start, fired on the root: ICuratorEvents::OnCuratorStart.
class CuratorStartNotification final : public NotificationBase {
 public:
  CuratorStartNotification() : NotificationBase(IID_OF(ICuratorEvents)) {}
  Ptr<NotificationBase> Clone() const override;
  HRESULT Invoke(IUnknown* itf) override;

 private:
  CuratorStartNotification(const CuratorStartNotification&) = default;
};

}  // namespace curator
