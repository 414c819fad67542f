/*
 * Builds the notification object for a category change and later delivers it by calling the
 * matching method on a sink. MakeNotification makes an original that holds a plain pointer to the
 * category. Clone copies it, and the copy constructor swaps that pointer for a table entry shared
 * by the copies. Invoke then casts the sink and passes the category fetched through that entry.
 * Property and curator-start notifications carry no category and skip this path.
 */
#include "curator/CategoryNotifications.h"

namespace curator {

// A kind outside the switch leaves `made` null, so the returned Ptr holds nothing.
Ptr<NotificationBase> MakeNotification(ICategory* category, const CategoryChange& change) {
  NotificationBase* made = nullptr;
  switch (change.kind) {
    case ChangeKind::NameChange:
      made = new NameChangeNotification(category, change.oldName, change.newName);
      break;
    case ChangeKind::CategoryAdd:
      made = new CategoryAddNotification(category, change.id);
      break;
    case ChangeKind::CategoryForget:
      made = new CategoryForgetNotification(category, change.id);
      break;
    case ChangeKind::ObjectAdd:
      made = new ObjectAddNotification(category, change.id);
      break;
    case ChangeKind::ObjectDel:
      made = new ObjectDelNotification(category, change.id);
      break;
    case ChangeKind::PropChange:
      made = new PropEventNotification(change.id, change.propertyID);
      break;
    case ChangeKind::CuratorStart:
      made = new CuratorStartNotification;
      break;
  }
  return Ptr<NotificationBase>(made);
}

// No reference is taken on the category, so the original must be cloned while the caller still
// keeps it alive.
CategoryNotification::CategoryNotification(const IID& iid, ICategory* category)
    : NotificationBase(iid), source_(category) {}

// The copy gets a null source_, so it cannot touch the server thread's pointer. category_ is not
// copied either, so each copy fetches its own.
CategoryNotification::CategoryNotification(const CategoryNotification& other)
    : NotificationBase(other), source_(nullptr) {
  // The category enters the table once, when its first copy is queued.
  if (!other.entry_ && other.source_)
    other.entry_ = Ptr<GITEntry>(new GITEntry(other.source_, IID_OF(ICategory)));
  entry_ = other.entry_;
}

// The pointer is borrowed: category_ keeps the reference. An original that was never copied has no
// entry and gets NULL here, even though source_ is set.
ICategory* CategoryNotification::Category() {
  if (!category_.p && entry_)
    entry_->Get(IID_OF(ICategory), reinterpret_cast<void**>(&category_.p));
  return category_.p;
}

Ptr<NotificationBase> NameChangeNotification::Clone() const {
  return Ptr<NotificationBase>(new NameChangeNotification(*this));
}
// Sink is a bare static_cast, so `itf` must already be the interface whose IID the base
// constructor was given.
HRESULT NameChangeNotification::Invoke(IUnknown* itf) {
  return Sink(itf)->OnNameChange(Category(), oldName_.c_str(), newName_.c_str());
}

Ptr<NotificationBase> CategoryAddNotification::Clone() const {
  return Ptr<NotificationBase>(new CategoryAddNotification(*this));
}
HRESULT CategoryAddNotification::Invoke(IUnknown* itf) {
  return Sink(itf)->OnCategoryAdd(Category(), childID_);
}

Ptr<NotificationBase> CategoryForgetNotification::Clone() const {
  return Ptr<NotificationBase>(new CategoryForgetNotification(*this));
}
HRESULT CategoryForgetNotification::Invoke(IUnknown* itf) {
  return Sink(itf)->OnCategoryForget(Category(), childID_);
}

Ptr<NotificationBase> ObjectAddNotification::Clone() const {
  return Ptr<NotificationBase>(new ObjectAddNotification(*this));
}
HRESULT ObjectAddNotification::Invoke(IUnknown* itf) {
  return Sink(itf)->OnObjectAdd(Category(), objectID_);
}

Ptr<NotificationBase> ObjectDelNotification::Clone() const {
  return Ptr<NotificationBase>(new ObjectDelNotification(*this));
}
HRESULT ObjectDelNotification::Invoke(IUnknown* itf) {
  return Sink(itf)->OnObjectDel(Category(), objectID_);
}

Ptr<NotificationBase> PropEventNotification::Clone() const {
  return Ptr<NotificationBase>(new PropEventNotification(*this));
}
HRESULT PropEventNotification::Invoke(IUnknown* itf) {
  return static_cast<IObjectPropEvents*>(itf)->OnPropChange(objectID_, propertyID_);
}

Ptr<NotificationBase> CuratorStartNotification::Clone() const {
  return Ptr<NotificationBase>(new CuratorStartNotification(*this));
}
HRESULT CuratorStartNotification::Invoke(IUnknown* itf) {
  return static_cast<ICuratorEvents*>(itf)->OnCuratorStart();
}

}  // namespace curator
