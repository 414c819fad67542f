/*
 * Holds the life of a category in memory, from its making over a stored object to its end. Make
 * reads the marker and name at once, while the four lists are read through Ready when first used,
 * and Save writes back only what differs from the store. The reference count steers the rest: the
 * last Release either parks the category in the curator's cache or destroys it, and the destructor
 * saves once more, records what the category leaves with, or deletes an orphan's stored object.
 * Changes are announced by Notify, which queues one notification on the category and then climbs
 * the parent lists through FireUpward.
 */
#include "curator/Category.h"

#include <cstring>

#include "Common/COM/CallerThreadHolder.h"
#include "Common/ReportMacros.h"
#include "Common/StateStreamError.h"
#include "client/PelServices.h"
#include "curator/CategoryNotifications.h"
#include "curator/CountedString.h"
#include "curator/Curator.h"
#include "curator/PropertyBytes.h"
#include "curator/RootCategory.h"
#include "curator/interfaces/CategoryEvents.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/base/taskmem.h"
#include "platform/com/connectionpoints.h"
#include "platform/com/list_enum.h"
#include "platform/com/remoting.h"
#include "store/interfaces/CoreKinds.h"

namespace curator {

namespace {
// Negative when read as a LONG, so AddRef and Release turn a destroyed category away by the same
// sign test that they use for the ending value -1.
constexpr LONG kDestroyedMark = static_cast<LONG>(0xdddddddd);

// The exception that ends the construction of an object that is no category.
struct NotACategory {};
}  // namespace

// A stored object without the marker makes the constructor throw, so no destructor runs for it and
// nothing is saved or remembered under its id.
Category* Category::Make(Curator& curator, const GUID& id, IPropertySet* set, HRESULT* why) {
  if (why) *why = S_OK;
  try {
    if (id == ArkID_Root) return new RootCategory(curator, set);
    return new Category(curator, id, set);
  } catch (const NotACategory&) {
    if (why) *why = PEL_E_OTHERHOME;
    return nullptr;
  }
}

// The null set keeps the constructor from loading anything. Both name fields get the same text, so
// a later Save sees no change of name, and openOnNeed_ lets Set open the stored object when a list
// is first needed.
Category* Category::MakeDeparted(Curator& curator, const GUID& id, const std::string& name) {
  auto* category = new Category(curator, id, nullptr);
  category->name_ = category->previousName_ = name;
  category->openOnNeed_ = true;
  return category;
}

IPropertySet* Category::Set() const {
  if (set_.p || !openOnNeed_) return set_.p;
  // Cleared before the attempt, so the store is asked only once: after a failed open, later calls
  // return NULL without a second try or a second report.
  openOnNeed_ = false;
  IPersistenceManager* store = curator_.PersistenceManager();
  HRESULT hr = store ? store->OpenObject(nullptr, id_, &set_.p) : PEL_E_NOSTORAGEMANAGER;
  if (FAILED(hr) || !set_.p) {
    set_.p = nullptr;
    REPORT_HRESULT(hr);
  }
  return set_.p;
}

Category::Category(Curator& curator, const GUID& id, IPropertySet* set)
    : curator_(curator),
      id_(id),
      set_(set),
      treeEvents_(this, IID_OF(ICategoryTreeEvents)),
      objectEvents_(this, IID_OF(ICategoryObjectEvents)),
      curatorEvents_(this, IID_OF(ICuratorEvents)),
      propEvents_(this, IID_OF(IObjectPropEvents)),
      objects_{PropID_CategoryObjects, {}, S_OK},
      subcats_{PropID_CategorySubcats, {}, S_OK},
      parents_{PropID_CategoryParents, {}, S_OK},
      handlers_{PropID_CategoryHandlers, {}, S_OK} {
  // Only NotACategory leaves the constructor. Any other failure is reported and the category lives
  // on with what was loaded up to then.
  try {
    if (set_.p) Load();
  } catch (const NotACategory&) {
    throw;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT(
        "An undescribed exception was caught creating GuidLists or reading the persistence.");
  }
}

Category::~Category() {
  if (refs_ == kDestroyedMark) {
    REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", "refCount != 0xdddddddd");
  } else {
    if (refs_ > 0)
      REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".",
                "Finished () || NeverAddRefed()");
    try {
      // Saving comes first because the steps below give up the property set that Save writes
      // through.
      Save();
      // A category left without parents leaves the store with its in-memory object; one whose
      // stored lists could not all be read is kept, since its parents are not known. Parents
      // change only through the category in memory: a parent list this life never read was not
      // emptied by it.
      LONG parents = -1;
      const bool orphan = id_ != ArkID_Root && parents_.ready && parents_.list.p &&
                          SUCCEEDED(parents_.list->GetLength(&parents)) && parents == 0;
      // The && chain reads the lists not yet used only for an orphan, and it must do so while the
      // property set is still held. One list with a failed read is enough to keep the stored
      // object.
      bool complete = orphan && Objects().readStatus == S_OK && Subcats().readStatus == S_OK &&
                      parents_.readStatus == S_OK && Handlers().readStatus == S_OK;
      // What it leaves memory with, unless it has no stored object (any more) or goes now.
      DepartedCategories& departed = curator_.Departed();
      if ((set_.p || openOnNeed_) && !orphan) {
        // An empty optional means that the parents are not known, which differs from a known list
        // without entries.
        DepartedCategories::Departed leaving{name_, std::nullopt};
        if (parents_.ready) {
          if (parents_.list.p && parents_.readStatus == S_OK) leaving.parents = Ids(parents_);
        } else if (const DepartedCategories::Departed* before = departed.Find(id_)) {
          // This life never read the parent list, so what an earlier departure recorded still
          // holds and is carried over instead of being lost.
          leaving.parents = before->parents;
        }
        departed.Remember(id_, std::move(leaving));
      } else {
        departed.Forget(id_);
      }
      // The category's own hold on the stored object ends before the store is asked to delete that
      // object.
      set_.Release();
      if (orphan && complete) {
        if (IPersistenceManager* store = curator_.PersistenceManager()) {
          HRESULT hr = store->DeleteObject(nullptr, id_);
          if (FAILED(hr)) REPORT_HRESULT(hr);
        }
      }
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught destroying a category.");
    }
  }
  refs_ = kDestroyedMark;
  // Clients still holding a connection point get RPC_E_DISCONNECTED from now on; the advised sinks
  // go with the category.
  for (Caller* point : {&propEvents_, &curatorEvents_, &objectEvents_, &treeEvents_})
    point->Close();
  for (auto& [clsid, inner] : aggregated_) {
    // Entries with a null pointer stand for handler classes that could not be made, and they hold
    // no reference.
    if (inner) inner->Release();
  }
  aggregated_.clear();
}

void Category::Destroy() { delete this; }

// Release leaves the count at -1, and AddRef refuses negative counts, so a parked category must
// pass through here before it can be referenced again.
void Category::Revive() { refs_ = 0; }

// Each base has its own address inside the object, so every answer is cast to exactly the
// interface asked for. IUnknown goes through ICategory each time, which gives the one identity
// pointer that COM requires.
void* Category::OwnInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_OF(ICategory)) return static_cast<ICategory*>(this);
  if (iid == IID_OF(IConnectionPointContainer))
    return static_cast<IConnectionPointContainer*>(this);
  if (iid == IID_OF(ISubcatOrder)) return static_cast<ISubcatOrder*>(this);
  if (iid == IID_OF(IObjectRecheck)) return static_cast<IObjectRecheck*>(this);
  if (iid == IID_OF(ICategoryMembers)) return static_cast<ICategoryMembers*>(this);
  return nullptr;
}

HRESULT Category::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  try {
    if (void* own = OwnInterface(iid)) {
      *out = own;
      AddRef();
      return S_OK;
    }
    // Depth -1 means no limit: each step up subtracts one, giving -2, -3 and so on, and the search
    // stops only at exactly 0. The pointer found already carries a reference, so none is added
    // here.
    IUnknown* handler = LookupHandler(iid, -1);
    if (!handler) return E_NOINTERFACE;
    *out = handler;
    return S_OK;
  } catch (...) {
    *out = nullptr;
    return E_UNEXPECTED;
  }
}

ULONG Category::AddRef() {
  // Negative means that the category is ending, parked or destroyed, and a late AddRef must not
  // bring it back.
  if (refs_ < 0) return 0;
  OnAddRef();
  return static_cast<ULONG>(++refs_);
}

ULONG Category::Release() {
  // The lock belongs to the curator, not to the category, so it can still be released after
  // OnFinalRelease has destroyed this object.
  CriticalSectionLock lock(curator_.CategoryLock());
  if (refs_ > 0) {
    OnRelease();
    --refs_;
  }
  LONG left = refs_;
  if (left != 0) return left < 0 ? 0 : static_cast<ULONG>(left);
  // Set before the clients are cut off, since that can release references and re-enter this
  // method. A nested Release then finds -1, returns 0 and does not run the ending a second time.
  refs_ = -1;
  CoDisconnectObject(static_cast<ICategory*>(this), 0);
  DisconnectCallers();
  OnFinalRelease();
  return 0;
}

void Category::OnFinalRelease() {
  // Read once, so that parking and destroying exclude each other even if the server's state
  // changes in between.
  bool started = curator_.Started();
  if (started) {
    Save();
    curator_.ReleasedCache().Put(this);
  }
  curator_.RemoveLiveCategory(this);
  // Must stay last, as no member may be touched afterwards. No Save is needed on this path because
  // the destructor does it.
  if (!started) Destroy();
}

void Category::ForceFinalRelease() {
  {
    CriticalSectionLock lock(curator_.CategoryLock());
    // A category that is ending or holds no references has nothing to give up. The test and the
    // extra reference share one lock, so a Release on another thread cannot bring the count to 0
    // between them.
    if (refs_ <= 0 || refs_ == kDestroyedMark) return;
    // Held while the clients are cut off, whose released references would otherwise end the
    // category in the middle.
    ++refs_;
  }
  CoDisconnectObject(static_cast<ICategory*>(this), 0);
  DisconnectCallers();
  for (Caller* point : {&treeEvents_, &objectEvents_, &curatorEvents_, &propEvents_})
    point->UnadviseAll();
  curator_.RemoveLiveCategory(this);
  // Normally the last reference: the stopped server destroys the category. A reference still on
  // its way back (a release queued for this apartment, a notification in a caller thread) ends
  // it later instead of finding it freed.
  Release();
}

void Category::DisconnectCallers() {
  for (Caller* point : {&treeEvents_, &objectEvents_, &curatorEvents_, &propEvents_})
    point->Disconnect();
}

HRESULT Category::EnumConnectionPoints(IEnumConnectionPoints** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  try {
    std::vector<IConnectionPoint*> points{&treeEvents_, &objectEvents_, &curatorEvents_,
                                          &propEvents_};
    *out = ConnectionPointEnum::Make(std::move(points), static_cast<ICategory*>(this));
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught listing connpoints.");
  }
  return E_UNEXPECTED;
}

HRESULT Category::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  try {
    for (Caller* point : {&treeEvents_, &objectEvents_, &curatorEvents_, &propEvents_}) {
      if (point->Iid() != iid) continue;
      // This reference belongs to the client that receives the pointer.
      point->AddRef();
      *out = point;
      return S_OK;
    }
    return CONNECT_E_NOCONNECTION;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught finding a connpoint.");
  }
  return E_UNEXPECTED;
}

// A list that is ready but empty can mean three things: nothing was stored, there is no stored
// object, or the read failed. Only readStatus tells the last one apart.
Category::StoredList& Category::Ready(StoredList& stored) const {
  if (stored.ready) return stored;
  // Set before the work, so a list that cannot be made or read is not tried again on each use.
  stored.ready = true;
  stored.list.p = curator_.NewGuidList();  // takes the reference
  if (!stored.list.p) {
    REPORT_FAILURE("Unable to create one or more GuidLists for a Category");
    return stored;
  }
  if (Set()) LoadList(curator_.ListCodec(), stored);
  // Filling the list from the store is no change. With the flag cleared, Save does not write back
  // what was just read, nor replace an unreadable stream with an untouched list.
  stored.list->SetDirty(0);
  return stored;
}

IGuidList* Category::Required(const StoredList& stored) const {
  // Thrown as a plain HRESULT value, which a CException handler does not catch, so callers need a
  // catch (...) as well.
  if (!stored.list.p) throw E_UNEXPECTED;
  return stored.list.p;
}

// Returns a copy, so a caller can walk the ids while the list itself changes. A failing read
// throws its HRESULT instead of giving a shortened list.
std::vector<GUID> Category::Ids(const StoredList& stored) const {
  IGuidList* list = Required(stored);
  LONG length = 0;
  HRESULT hr = list->GetLength(&length);
  if (FAILED(hr)) throw hr;
  std::vector<GUID> ids;
  ids.reserve(length);
  for (LONG i = 0; i < length; ++i) {
    GUID id{};
    hr = list->GetAt(i, &id);
    if (FAILED(hr)) throw hr;
    ids.push_back(id);
  }
  return ids;
}

void Category::Load() {
  Face<IProperty> marker;
  // Only the presence of the marker counts; its content is not read.
  if (FAILED(set_->OpenProperty(PropID_CategoryMarker, &marker.p))) {
    marker.p = nullptr;
    throw NotACategory();
  }
  Face<IProperty> name;
  HRESULT hr = set_->OpenProperty(PropID_Name, &name.p);
  if (SUCCEEDED(hr) && name.p) {
    try {
      name_ = ReadCountedString(name.p);
    } catch (const StateStreamError&) {
      // Reported by the reader; the name stays as it was.
    }
  } else {
    name.p = nullptr;
    // A category whose name was never written is accepted silently with an empty name.
    if (hr != STG_E_FILENOTFOUND) REPORT_HRESULT(hr);
  }
  // Makes the loaded name count as stored, so the first Save does not write it again.
  previousName_ = name_;
  // The lists are read on first use.
}

void Category::LoadList(IGuidHandler* handler, StoredList& stored) const {
  stored.list->Clear();
  stored.readStatus = S_OK;
  Face<IProperty> property;
  HRESULT hr = Set()->OpenProperty(stored.propertyID, &property.p);
  if (FAILED(hr)) {
    property.p = nullptr;
    // A list that was never written is empty; any other failure leaves it unknown.
    if (hr != STG_E_FILENOTFOUND) {
      REPORT_HRESULT(hr);
      stored.readStatus = hr;
    }
    return;
  }
  // An empty stream is an empty list (a crash can leave a new list stream so); a stream that is
  // not a count and whole GUIDs is damaged.
  STATSTG stat{};
  hr = property->Stat(&stat, STATFLAG_NONAME);
  if (SUCCEEDED(hr) && stat.cbSize.QuadPart == 0) return;
  // A count of 4 bytes is followed by 16 bytes for each GUID: 36 bytes leave 32, two whole ids,
  // while 30 leave 26 and a remainder of 10, which is damage. Sizes below 4 are tested first
  // because the unsigned subtraction would wrap.
  if (SUCCEEDED(hr) && (stat.cbSize.QuadPart < sizeof(DWORD) ||
                        (stat.cbSize.QuadPart - sizeof(DWORD)) % sizeof(GUID)))
    hr = STG_E_DOCFILECORRUPT;
  if (SUCCEEDED(hr))
    hr = handler ? handler->ListFromStream(property.p, stored.list.p) : PEL_E_EMPTYINTERFACE;
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    // The list is not cleared here, so it may hold part of the stored ids; readStatus is what
    // marks it as incomplete.
    stored.readStatus = hr;
  }
}

void Category::Save() {
  if (!set_.p) {
    // Nothing changed: the stored object is not needed.
    bool changed = name_ != previousName_;
    for (const StoredList* stored : {&objects_, &parents_, &subcats_, &handlers_})
      changed = changed || (stored->ready && stored->list.p && stored->list->IsDirty() == S_OK);
    // Opens the stored object only for a real change. If there is none to open, the method ends
    // here with the changes still in memory, and past this point set_.p is not null.
    if (!changed || !Set()) return;
  }
  if (name_ != previousName_) {
    Face<IProperty> property;
    HRESULT hr = set_->OpenOrCreateProp(PropID_Name, &property.p);
    if (FAILED(hr) || !property.p) {
      property.p = nullptr;
      REPORT_HRESULT(hr);
    } else {
      hr = ReplacePropertyBytes(property.p, CountedStringBytes(name_));
      if (FAILED(hr))
        REPORT_HRESULT(hr);
      else
        previousName_ = name_;
    }
  }
  IGuidHandler* handler = curator_.ListCodec();
  // A list not used since the category was read has nothing to write.
  for (StoredList* stored : {&objects_, &parents_, &subcats_, &handlers_})
    SaveList(handler, *stored);
}

void Category::SaveChange() {
  if (curator_.InBatch())
    curator_.SaveLater(this);
  else
    Save();
}

void Category::SaveList(IGuidHandler* handler, StoredList& stored) {
  // IsDirty answers S_OK for a changed list, so any other answer, an error included, means that
  // nothing is written.
  if (!stored.ready || !stored.list.p || stored.list->IsDirty() != S_OK || !handler) return;
  std::string bytes;
  // The bytes are complete before the property is opened or created, so a list that cannot be
  // encoded leaves the stored stream as it was.
  HRESULT hr = ListStreamBytes(handler, stored.list.p, &bytes);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return;
  }
  Face<IProperty> property;
  hr = set_->OpenOrCreateProp(stored.propertyID, &property.p);
  if (FAILED(hr) || !property.p) {
    property.p = nullptr;
    REPORT_HRESULT(hr);
    return;
  }
  hr = ReplacePropertyBytes(property.p, bytes);
  if (SUCCEEDED(hr)) {
    // Cleared only after the write succeeded; a failed list keeps its flag and is written by a
    // later Save.
    stored.list->SetDirty(0);
    // What is written now is what the stored list holds.
    stored.readStatus = S_OK;
  } else {
    REPORT_HRESULT(hr);
  }
}

HRESULT Category::GetID(GUID* out) {
  if (!out) return E_INVALIDARG;
  *out = id_;
  return S_OK;
}

// The caller owns the returned buffer and frees it with CoTaskMemFree. An empty name is reported
// but still returned, as a single terminating zero.
HRESULT Category::GetName(char** out) {
  if (!out) return E_INVALIDARG;
  std::string name = name_;
  if (name.empty())
    REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", "!ourName.IsEmpty()");
  *out = static_cast<char*>(CoTaskMemAlloc(name.size() + 1));
  // No memory for the copy is a failure, not a name.
  if (!*out) return E_OUTOFMEMORY;
  std::memcpy(*out, name.c_str(), name.size() + 1);
  // Compares against the copy as a C string, so a name with a zero inside is reported: three
  // characters with a zero in the middle read back as one.
  if (name.compare(*out) != 0)
    REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".",
              "ourName.Compare(*outName) == 0");
  return S_OK;
}

HRESULT Category::SetName(const char* name) {
  std::string newName = name ? name : "";
  try {
    // Setting the same name neither saves nor sends an event. A null name counts as an empty one.
    if (newName == name_) return S_OK;
    const std::string oldName = name_;
    name_ = newName;
    // Save reports a failed write but does not return it, so S_OK tells the caller that the name
    // changed in memory.
    Save();
    Notify({ChangeKind::NameChange, id_, GUID_NULL, GUID_NULL, oldName, name_});
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT(
        "Category(%s)::SetName: caught an unnamed exception while setting the name to \"%s\".",
        GuidToString(id_).c_str(), newName.c_str());
  }
  return E_UNEXPECTED;
}

HRESULT Category::Reserved(LONG) { return E_NOTIMPL; }

void Category::Notify(const CategoryChange& change) {
  // No caller thread starts on this change before it is queued completely.
  CallerThreadHolder& threads = CallerThreadHolder::Instance();
  // Pairs with WakeSinks at the end, which stands outside the try block so that the threads are
  // woken even when queuing failed halfway.
  threads.ResetAll();
  try {
    Ptr<NotificationBase> notification = MakeNotification(static_cast<ICategory*>(this), change);
    std::vector<GUID> path;
    FireUpward(change, notification, path);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("Category(%s): caught an unnamed exception while notifying clients.",
                  GuidToString(id_).c_str());
  }
  // A batch wakes the threads once, at its end.
  if (!curator_.InBatch()) curator_.WakeSinks();
}

// The path works as a stack of the categories between the changed one and this one. If D has the
// parents B and C, both under A, then A is told twice, by D-B-A and by D-C-A.
void Category::FireUpward(const CategoryChange& change, const Ptr<NotificationBase>& notification,
                          std::vector<GUID>& path) {
  size_t depth = path.size();
  try {
    for (Caller* point : {&treeEvents_, &objectEvents_, &curatorEvents_, &propEvents_})
      point->Fire(notification);
    curator_.Host().FireChange(id_, change);
    // Pushed before the climb, so a stored parent list that leads back here finds this id on the
    // path.
    path.push_back(id_);
    curator_.FireOnParents(Ids(Parents()), change, notification, path);
    path.pop_back();
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught notifying clients.");
  }
  // An exception can skip the pop above. Cutting back to the length at entry keeps a stale id from
  // blocking the caller's other parents.
  path.resize(depth);
}

}  // namespace curator
