/*
 * Keeps a property set in a structured storage, with a stream for each property and a nested
 * storage, run by a child PropHandler, for each subset. SetStorage loads the two GUID lists, the
 * create, open and delete calls keep them current in memory, and SaveIndexes writes the changed
 * ones back. The lists are themselves streams opened through the same property methods, so loading
 * or saving them can alter the property list, and both paths correct for that. Elements stay in
 * the open lists after first use, because the storage lets each be opened only once.
 */
#include "store/AttributeHost/PropHandler.h"

#include <algorithm>

#include "Common/ReportMacros.h"
#include "store/AttributeHost/ElementNames.h"
#include "store/AttributeHost/IndexEnum.h"

namespace {

// Structured storage demands exclusive sharing for nested elements, so a second open of one
// already open would be denied.
constexpr DWORD kOpenMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

HRESULT SeekToStart(IStream* stream) {
  LARGE_INTEGER start{};
  return stream->Seek(start, STREAM_SEEK_SET, nullptr);
}

}  // namespace

// The order matters: the save needs the storage and the open subsets, and whatever was opened from
// the storage is let go before the storage itself.
PropHandler::~PropHandler() {
  openProperties_.clear();
  SaveIndexes();
  openSubsets_.clear();
  openProperties_.clear();  // the index streams the save opened
  storage_.Release();
}

void PropHandler::Reset() {
  openProperties_.clear();
  openSubsets_.clear();
  properties_.Reset();
  subsets_.Reset();
  objectId_ = GUID_NULL;
}

// Setting the storage already in use changes nothing and does not read the lists again. A null
// storage leaves the set empty and detached, and so does a storage whose lists cannot be read, but
// with the failure returned.
HRESULT PropHandler::SetStorage(IStorage* storage) {
  if (storage == storage_.p) return S_OK;
  Face<IStorage> previous(std::move(storage_));
  storage_ = storage;
  Reset();  // unsaved changes of the previous storage's lists are dropped
  // Held until here so that the streams and subsets opened from the old storage go before it does.
  previous.Release();
  if (!storage_.p) return S_OK;
  HRESULT hr = ReadIndexes();
  if (FAILED(hr)) {
    Reset();
    storage_.Release();
    return hr;
  }
  // Called for its side effect of caching the id; a storage without a class id is still accepted.
  GUID unused;
  GetID(&unused);
  return S_OK;
}

HRESULT PropHandler::ReadIndexes() {
  Face<IProperty> propertyIndex;
  Face<IProperty> subsetIndex;
  // An index stream that is absent is an empty list; one that is there but does not open is
  // damaged, like one that does not read.
  HRESULT hr = OpenProperty(PropID_PropertyIndex, &propertyIndex.p);
  if (hr == STG_E_FILENOTFOUND) hr = S_OK;
  if (SUCCEEDED(hr)) hr = OpenProperty(PropID_SubSetIndex, &subsetIndex.p);
  if (hr == STG_E_FILENOTFOUND) hr = S_OK;
  // OpenProperty has just entered the index streams in properties_ and raised its flag; both are
  // undone before the stored lists are loaded.
  properties_.Reset();
  subsets_.Reset();
  if (SUCCEEDED(hr) && propertyIndex.p) hr = properties_.Load(propertyIndex.p);
  if (SUCCEEDED(hr) && subsetIndex.p) hr = subsets_.Load(subsetIndex.p);
  return hr;
}

void PropHandler::SaveIndex(GuidIndex& index, const GUID& streamId) {
  // An empty list is stored as no stream at all, which ReadIndexes takes for an empty list.
  if (index.Empty()) {
    DeleteProperty(streamId);
    return;
  }
  Face<IProperty> stream;
  HRESULT hr = OpenOrCreateProp(streamId, &stream.p);
  if (!stream.p) {
    REPORT_HRESULT(hr);
    return;
  }
  // Taken after the open, which may have indexed the index stream itself.
  std::string bytes = index.Store();
  ULARGE_INTEGER empty{};
  // Cut to nothing first, so that no tail of a longer earlier list stays behind the new bytes.
  // SetSize does not move the position, hence the seek.
  hr = stream->SetSize(empty);
  if (SUCCEEDED(hr)) hr = SeekToStart(stream.p);
  ULONG written = 0;
  if (SUCCEEDED(hr)) hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  if (SUCCEEDED(hr) && written != bytes.size()) hr = STG_E_WRITEFAULT;
  if (FAILED(hr)) REPORT_HRESULT(hr);
}

void PropHandler::SaveIndexes() {
  if (!storage_.p) return;
  // Subsets first: their storages lie inside this one.
  for (OpenSubset& subset : openSubsets_) subset.handler->SaveIndexes();
  if (properties_.Changed()) SaveIndex(properties_, PropID_PropertyIndex);
  if (subsets_.Changed()) {
    // Opening the subset index registers it as a property; the property index does not list it
    // for that, also when it is written again at a later save.
    const bool listed = properties_.Contains(PropID_SubSetIndex);
    // Example: a new set with property P and one subset stores P and PropID_PropertyIndex, which
    // lowers the flag. Creating the subset index then inserts PropID_SubSetIndex and raises it
    // again; removing the id and restoring the flag keeps the list equal to what was stored.
    const bool propertiesChanged = properties_.Changed();
    SaveIndex(subsets_, PropID_SubSetIndex);
    if (!listed) properties_.Remove(PropID_SubSetIndex);
    properties_.SetChanged(propertiesChanged);
  }
  // Runs even when neither list changed.
  HRESULT hr = storage_->Commit(STGC_DEFAULT);
  if (FAILED(hr)) REPORT_HRESULT(hr);
}

HRESULT PropHandler::WriteIndexes() {
  try {
    SaveIndexes();
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// The pointer is borrowed: the reference stays with openProperties_.
Property* PropHandler::FindOpenProperty(const GUID& id) const {
  for (const Face<Property>& open : openProperties_)
    if (open->Id() == id) return open.p;
  return nullptr;
}

// The list's own reference keeps the stream open after the caller releases the property. out may
// be null, as when CreateProperty is called without a place for the result.
void PropHandler::EnterOpenProperty(const GUID& id, IStream* stream, IProperty** out) {
  Face<Property> property(new Property(id, stream));
  openProperties_.push_back(property);
  if (out) {
    property->AddRef();
    *out = property.p;
  }
}

HRESULT PropHandler::EnterOpenSubset(const GUID& id, IStorage* subStorage, IPropertySet** out) {
  auto* child = new PropHandler(nullptr);
  IUnknown* unknown = child->NonDelegatingUnknown();
  // This reference keeps the child alive through SetStorage and QueryInterface; if either fails,
  // the Release below is the last one and destroys it.
  unknown->AddRef();
  HRESULT hr = child->SetStorage(subStorage);
  if (SUCCEEDED(hr))
    hr = unknown->QueryInterface(IID_OF(IPropertySet), reinterpret_cast<void**>(out));
  // The raw child pointer, through which SaveIndexes reaches the subset, is valid as long as the
  // interface stored beside it is held.
  if (SUCCEEDED(hr)) openSubsets_.push_back({id, Face<IPropertySet>(*out), child});
  unknown->Release();
  return hr;
}

// The id is the storage's class id, read once and cached. While it is GUID_NULL the next call asks
// the storage again, and the caller gets GUID_NULL with E_UNEXPECTED.
HRESULT PropHandler::GetID(GUID* objectID) {
  if (!objectID) return E_INVALIDARG;
  if (objectId_ == GUID_NULL && storage_.p) {
    STATSTG stat{};
    if (SUCCEEDED(storage_->Stat(&stat, STATFLAG_NONAME))) objectId_ = stat.clsid;
  }
  *objectID = objectId_;
  return objectId_ == GUID_NULL ? E_UNEXPECTED : S_OK;
}

HRESULT PropHandler::CreateProperty(GUID withId, IProperty** property) {
  if (property) *property = nullptr;
  if (!storage_.p) return E_FAIL;
  try {
    // STGM_CREATE would replace an existing stream, so a listed property is tried first. Only
    // STG_E_FILENOTFOUND, a list entry without its stream, lets the creation go on; any other
    // result counts as existing.
    if (properties_.Contains(withId)) {
      Face<IProperty> existing;
      HRESULT hr = OpenProperty(withId, &existing.p);
      if (hr != STG_E_FILENOTFOUND) return STG_E_FILEALREADYEXISTS;
    }
    Face<IStream> stream;
    HRESULT hr =
        storage_->CreateStream(ElementNameOf(withId).c_str(), kCreateMode, 0, 0, &stream.p);
    if (stream.p) {
      properties_.Insert(withId);
      EnterOpenProperty(withId, stream.p, property);
    }
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT PropHandler::OpenProperty(GUID withId, IProperty** property) {
  if (!property) return E_FAIL;
  *property = nullptr;
  try {
    if (Property* open = FindOpenProperty(withId)) {
      // An element is open once: later opens share its stream through a clone.
      IStream* m_iStream = open->Stream();
      REPORT_ASSERT(m_iStream);
      if (!m_iStream) return E_FAIL;
      Face<IStream> clone;
      HRESULT hr = m_iStream->Clone(&clone.p);
      if (FAILED(hr) || !clone.p) return FAILED(hr) ? hr : E_FAIL;
      // A clone starts at the position of its original, but has its own from then on. The new
      // Property belongs to the caller alone and is not entered in openProperties_.
      SeekToStart(clone.p);
      auto* shared = new Property(withId, clone.p);
      shared->AddRef();
      *property = shared;
      return S_OK;
    }
    if (!storage_.p) return E_FAIL;
    Face<IStream> stream;
    HRESULT hr =
        storage_->OpenStream(ElementNameOf(withId).c_str(), nullptr, kOpenMode, 0, &stream.p);
    if (stream.p) {
      EnterOpenProperty(withId, stream.p, property);
      // A stream found in the storage but absent from the list is listed by opening it; for a
      // listed one this changes nothing.
      properties_.Insert(withId);
    }
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT PropHandler::OpenOrCreateProp(GUID withId, IProperty** property) {
  HRESULT hr = OpenProperty(withId, property);
  // Only a missing stream is created; a damaged or denied one keeps its error and is not
  // overwritten.
  if (hr == STG_E_FILENOTFOUND) hr = CreateProperty(withId, property);
  return hr;
}

HRESULT PropHandler::DeleteProperty(GUID withId) {
  if (!storage_.p) return E_FAIL;
  try {
    HRESULT hr = storage_->DestroyElement(ElementNameOf(withId).c_str());
    // A missing stream counts as deleted, so a leftover list entry still goes, and SaveIndex can
    // drop an index that was never written. Other failures leave the list as it was.
    if (FAILED(hr) && hr != STG_E_FILENOTFOUND) return E_FAIL;
    properties_.Remove(withId);
    std::erase_if(openProperties_,
                  [&](const Face<Property>& open) { return open->Id() == withId; });
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT PropHandler::CreateSubSet(GUID withId, IPropertySet** propSet) {
  // Unlike CreateProperty, this trusts the list and does not probe the storage.
  if (subsets_.Contains(withId)) return STG_E_FILEALREADYEXISTS;
  if (!storage_.p || !propSet) return E_FAIL;
  *propSet = nullptr;
  try {
    Face<IStorage> subStorage;
    HRESULT hr =
        storage_->CreateStorage(ElementNameOf(withId).c_str(), kCreateMode, 0, 0, &subStorage.p);
    if (subStorage.p) {
      subsets_.Insert(withId);
      HRESULT bound = EnterOpenSubset(withId, subStorage.p, propSet);
      if (FAILED(bound)) return bound;
    }
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT PropHandler::OpenSubSet(GUID withId, IPropertySet** iPropSet) {
  // The list decides here: a nested storage that is not listed is not found, whereas OpenProperty
  // would look in the storage.
  if (!subsets_.Contains(withId)) return STG_E_FILENOTFOUND;
  if (!iPropSet) return E_FAIL;
  *iPropSet = nullptr;
  try {
    // An open subset is handed out as the same object, not a clone, so its lists exist in memory
    // once.
    for (OpenSubset& open : openSubsets_) {
      if (open.id == withId) {
        open.set->AddRef();
        *iPropSet = open.set.p;
        return S_OK;
      }
    }
    if (!storage_.p) return E_FAIL;
    Face<IStorage> subStorage;
    HRESULT hr = storage_->OpenStorage(ElementNameOf(withId).c_str(), nullptr, kOpenMode, nullptr,
                                       0, &subStorage.p);
    if (subStorage.p) {
      HRESULT bound = EnterOpenSubset(withId, subStorage.p, iPropSet);
      if (FAILED(bound)) return bound;
    }
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT PropHandler::AddFilter(GUID) { return E_NOTIMPL; }
HRESULT PropHandler::DelFilter(GUID) { return E_NOTIMPL; }
HRESULT PropHandler::ListFilters(IObjectEnum**) { return E_NOTIMPL; }

namespace {

HRESULT ListOf(const GuidIndex& index, IObjectEnum** iEnumer) {
  if (!iEnumer) return E_FAIL;
  *iEnumer = nullptr;
  try {
    IUnknown* enumerator = (new IndexEnum(index.Ids()))->NonDelegatingUnknown();
    // Held across QueryInterface, so that after the Release only the caller's reference remains,
    // or the enumerator is destroyed if the query failed.
    enumerator->AddRef();
    enumerator->QueryInterface(IID_OF(IObjectEnum), reinterpret_cast<void**>(iEnumer));
    enumerator->Release();
  } catch (...) {
  }
  // An exception or a failed query leaves the pointer null and gives E_FAIL; an empty list still
  // gives an enumerator.
  return *iEnumer ? S_OK : E_FAIL;
}

}  // namespace

// After a save the list can include PropID_PropertyIndex, since creating that stream indexes it
// like any property.
HRESULT PropHandler::ListProperties(IObjectEnum** iEnumer) { return ListOf(properties_, iEnumer); }

HRESULT PropHandler::ListSubSets(IObjectEnum** iEnumer) { return ListOf(subsets_, iEnumer); }
