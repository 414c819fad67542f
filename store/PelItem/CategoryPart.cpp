// The item's ICategory part, answered only for a category object: its id and handler lookup are
// the item's own; everything else is the server's category of the same id.
#include "Common/COM/Face.h"
#include "store/PelItem/PelItem.h"

// Presents an item as a category by splitting the calls between two objects. Identity, lifetime,
// the id and the handler CLSID lookup go to the item; the other methods pass through Forward to
// the category held in serverCategory_. Forward keeps the pointer in a local Face during the call
// and returns the category's result unchanged, without a second try. With no server category, or
// when an exception is thrown, it answers E_UNEXPECTED, so no exception leaves a forwarded method.
template <class Call>
HRESULT PelItem::CategoryPart::Forward(Call call) {
  try {
    Face<ICategory> category(item_.serverCategory_.p);
    if (category.IsEmpty()) return E_UNEXPECTED;
    return call(category.p);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// Asking the item keeps one COM identity: a query through this part gives the same answers as one
// on the item.
HRESULT PelItem::CategoryPart::QueryInterface(REFIID iid, void** ppv) {
  return item_.QueryInterface(iid, ppv);
}
// The part has no count of its own, so a reference to it keeps the whole item alive.
ULONG PelItem::CategoryPart::AddRef() { return item_.AddRef(); }
ULONG PelItem::CategoryPart::Release() { return item_.Release(); }

// Needs no server category, so it can answer where the forwarded methods give E_UNEXPECTED.
HRESULT PelItem::CategoryPart::GetID(GUID* out) { return item_.GetID(out); }

HRESULT PelItem::CategoryPart::GetHandlerClsid(IID iid, LONG depth, CLSID* out) {
  return item_.GetHandlerClsid(iid, depth, out);
}

// The lambda may capture by reference because Forward runs it before returning. Without a server
// category it does not run and out stays unwritten, so callers must check the result first.
HRESULT PelItem::CategoryPart::GetName(char** out) {
  return Forward([&](ICategory* c) { return c->GetName(out); });
}
HRESULT PelItem::CategoryPart::SetName(const char* name) {
  return Forward([&](ICategory* c) { return c->SetName(name); });
}
HRESULT PelItem::CategoryPart::ListDecreed(IObjectEnum** out) {
  return Forward([&](ICategory* c) { return c->ListDecreed(out); });
}
HRESULT PelItem::CategoryPart::AddObject(GUID objectID) {
  return Forward([&](ICategory* c) { return c->AddObject(objectID); });
}
HRESULT PelItem::CategoryPart::ForgetObject(GUID objectID) {
  return Forward([&](ICategory* c) { return c->ForgetObject(objectID); });
}
HRESULT PelItem::CategoryPart::ListParents(ICategoryEnum** out) {
  return Forward([&](ICategory* c) { return c->ListParents(out); });
}
HRESULT PelItem::CategoryPart::ListParentSet(IObjectEnum** out) {
  return Forward([&](ICategory* c) { return c->ListParentSet(out); });
}
HRESULT PelItem::CategoryPart::ListSubcats(ICategoryEnum** out) {
  return Forward([&](ICategory* c) { return c->ListSubcats(out); });
}
// The new category is handed out just as the server's category returns it, not wrapped in an item.
HRESULT PelItem::CategoryPart::CreateSubcat(ICategory** out) {
  return Forward([&](ICategory* c) { return c->CreateSubcat(out); });
}
HRESULT PelItem::CategoryPart::CreateSubcatIDed(GUID id, ICategory** out) {
  return Forward([&](ICategory* c) { return c->CreateSubcatIDed(id, out); });
}
HRESULT PelItem::CategoryPart::AddSubcat(GUID childID) {
  return Forward([&](ICategory* c) { return c->AddSubcat(childID); });
}
HRESULT PelItem::CategoryPart::ForgetSubcat(GUID childID) {
  return Forward([&](ICategory* c) { return c->ForgetSubcat(childID); });
}
HRESULT PelItem::CategoryPart::AddHandler(CLSID handler) {
  return Forward([&](ICategory* c) { return c->AddHandler(handler); });
}
HRESULT PelItem::CategoryPart::RemoveHandler(CLSID handler) {
  return Forward([&](ICategory* c) { return c->RemoveHandler(handler); });
}
HRESULT PelItem::CategoryPart::ListHandlers(IObjectEnum** out) {
  return Forward([&](ICategory* c) { return c->ListHandlers(out); });
}
// Unlike GetHandlerClsid, this goes to the server's category, so the two lookups are answered by
// different objects.
HRESULT PelItem::CategoryPart::QueryHandler(IID iid, LONG depth, IUnknown** out) {
  return Forward([&](ICategory* c) { return c->QueryHandler(iid, depth, out); });
}
HRESULT PelItem::CategoryPart::AggregateHandler(GUID typeCategory, IID iid, LONG depth,
                                                IUnknown** out) {
  return Forward([&](ICategory* c) { return c->AggregateHandler(typeCategory, iid, depth, out); });
}
HRESULT PelItem::CategoryPart::Reserved(LONG unused) {
  return Forward([&](ICategory* c) { return c->Reserved(unused); });
}
