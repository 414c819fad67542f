// The web envelope's values in the properties of its object: loading, storing and the report of
// what changed.
#include "Common/COM/CoTaskString.h"
#include "Common/ReportMacros.h"
#include "client/PropEventCrier.h"
#include "envelopes/Envelopes/WebEnvelope.h"
#include "envelopes/Envelopes/WebProperties.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/NamingHandlers.h"
#include "store/interfaces/TypedHandlers.h"

namespace {

// A typed handler or a property that could not be had, or a value that could not be written;
// ends a load or store through its report.
struct PropertyFailure {};

// Reports the code before throwing: PropertyFailure carries no HRESULT, so a handler further up
// could no longer name it.
void Require(HRESULT hr) {
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    throw PropertyFailure();
  }
}

// A stored text; an absent property reads as the empty text.
template <class Read>
std::string ReadText(Read read) {
  CoTaskString text;
  const HRESULT hr = read(&text.taskMem);
  // Stands before Require, so that absence is told apart from a failed read: the first gives the
  // empty text, the second ends the load.
  if (hr == PEL_E_NOSUCHPROPERTY) return {};
  Require(hr);
  text.AdoptTaskMem();
  return text.text;
}

}  // namespace

// Throws instead of returning an empty Face, so callers use the handler without testing it.
template <class I>
Face<I> WebEnvelope::Handler(const GUID& typeCategory) {
  Face<I> handler;
  handler.p = static_cast<I*>(
      GetHandler(static_cast<IWebEnvelope*>(this), typeCategory, IID_OF(I),
                 "An undescribed exception was caught getting a WebEnvelope handler."));
  if (!handler.p) throw PropertyFailure();
  return handler;
}

// A failed open counts as absent, whatever its code; only a missing binding or property set
// throws. Load therefore reads a switch that cannot be opened as off.
bool WebEnvelope::HasProperty(const GUID& property) {
  IPropertySet* set = binding_ ? binding_->PropertySet() : nullptr;
  if (!set) throw PropertyFailure();
  Face<IProperty> opened;
  if (FAILED(set->OpenProperty(property, &opened.p))) {
    opened.p = nullptr;
    return false;
  }
  return opened.p != nullptr;
}

// The property's value is never written, only its existence. WriteProperties calls this for each
// switch at every store, so DeleteProperty is also asked to remove properties that may never have
// been there; a failure code from it ends the store.
void WebEnvelope::SetPresence(const GUID& property, bool present) {
  IPropertySet* set = binding_ ? binding_->PropertySet() : nullptr;
  if (!set) throw PropertyFailure();
  if (!present) {
    Require(set->DeleteProperty(property));
    return;
  }
  Face<IProperty> opened;
  const HRESULT hr = set->OpenOrCreateProp(property, &opened.p);
  // Cleared before Require can throw, so that unwinding does not find a pointer left by the failed
  // call.
  if (FAILED(hr)) opened.p = nullptr;
  Require(hr);
}

// Returns loaded_, which a failure leaves as it was; members read before the failure keep their
// new values. The catch turns every exception into a report, so callers only see the result.
bool WebEnvelope::Load() {
  if (!EnsureBinding()) return false;
  try {
    Face<IURIProperty> uris = Handler<IURIProperty>(ArkID_URIs);
    sourceURL_ = ReadText([&](char** out) { return uris->ReadURI(PropID_WebSource, out); });
    Face<IStringHandler> strings = Handler<IStringHandler>(ArkID_String);
    auto readString = [&](const GUID& property) {
      return ReadText([&](char** out) { return strings->StrFromProp(property, out); });
    };
    folderURL_ = readString(PropID_WebFolderUrl);
    pageFile_ = readString(PropID_WebPageFile);
    folderName_ = readString(PropID_WebFolderName);
    Face<INumericHandler> numbers = Handler<INumericHandler>(ArkID_NumericHandler);
    LONG stored = 0;
    // A time that cannot be read becomes 0 and does not end the load, unlike the texts above.
    if (FAILED(numbers->GetPropLong(PropID_WebTime, &stored))) stored = 0;
    // Read as unsigned: the stored 32 bits last until 2106.
    timeStamp_ = static_cast<int64_t>(static_cast<uint32_t>(stored));
    overwriteOnSync_ = HasProperty(PropID_WebOverwrite);
    linkOnly_ = HasProperty(PropID_WebLinkOnly) ? 1 : 0;
    reserved_ = HasProperty(PropID_WebReserved);
    callerFlag_ = HasProperty(PropID_WebCallerFlag) ? 1 : 0;
    sourcesDropped_ = HasProperty(PropID_WebSourcesDropped);
    deleteFolderWithObject_ = HasProperty(PropID_WebDeleteFolder);
    hasRootLookupURI_ = HasProperty(PropID_WebRootLookup);
    if (hasRootLookupURI_) {
      CoTaskString root;
      // A failed read here is reported without a throw, so the remaining steps of the load still
      // run.
      const HRESULT hr = uris->ReadURI(PropID_WebRootLookup, &root.taskMem);
      if (FAILED(hr)) {
        REPORT_HRESULT(hr);
      } else {
        root.AdoptTaskMem();
        rootLookupURI_ = root.text;
      }
    }
    // The members now match what is stored, so earlier change notes no longer apply. This and the
    // two flags come before IndexURI, because the store it may cause must start from a clean,
    // loaded state.
    ForgetUnstored();
    dirty_ = false;
    loaded_ = true;
    // May upgrade an old root lookup URI, which is stored at once.
    indexURICache_ = IndexURI();
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught attempting to load.");
  }
  return loaded_;
}

// The first failed write throws and skips the rest. Store then leaves dirty_ set, so the envelope
// still counts as unstored.
void WebEnvelope::WriteProperties() {
  Face<IURIProperty> uris = Handler<IURIProperty>(ArkID_URIs);
  // The handlers get the buffer of this copy, never that of the member.
  std::string text = sourceURL_;
  Require(uris->WriteURI(PropID_WebSource, text.data(), 1));
  Face<IStringHandler> strings = Handler<IStringHandler>(ArkID_String);
  text = folderURL_;
  Require(strings->StrToProp(PropID_WebFolderUrl, text.data()));
  text = pageFile_;
  Require(strings->StrToProp(PropID_WebPageFile, text.data()));
  // An empty name is stored as no property at all; ReadText gives the empty text for that on the
  // next load.
  if (!folderName_.empty()) {
    text = folderName_;
    Require(strings->StrToProp(PropID_WebFolderName, text.data()));
  } else {
    SetPresence(PropID_WebFolderName, false);
  }
  Face<INumericHandler> numbers = Handler<INumericHandler>(ArkID_NumericHandler);
  // Only the low 32 bits are kept: 3000000000 is stored as -1294967296, and the unsigned cast in
  // Load makes it 3000000000 again.
  Require(
      numbers->SetPropLong(PropID_WebTime, static_cast<LONG>(static_cast<uint32_t>(timeStamp_))));
  SetPresence(PropID_WebDeleteFolder, deleteFolderWithObject_);
  SetPresence(PropID_WebOverwrite, overwriteOnSync_);
  SetPresence(PropID_WebLinkOnly, linkOnly_ != 0);
  SetPresence(PropID_WebReserved, reserved_);
  SetPresence(PropID_WebCallerFlag, callerFlag_ != 0);
  SetPresence(PropID_WebSourcesDropped, sourcesDropped_);
  // Written after the source, so that an object with a root is indexed under its root.
  if (hasRootLookupURI_) {
    text = rootLookupURI_;
    Require(uris->WriteURI(PropID_WebRootLookup, text.data(), 1));
  } else {
    SetPresence(PropID_WebRootLookup, false);
  }
}

// Writes the properties first, then the maps, then reports the change and removes folders given
// up. The result is false only while dirty_ is still set.
bool WebEnvelope::Store() {
  if (!EnsureBinding()) return false;
  try {
    WriteProperties();
    // Starts as the old index: if IndexURI throws, both arguments of UpdateFilePaths are equal and
    // the path map stays untouched.
    std::string newIndex = indexURICache_;
    try {
      newIndex = IndexURI();
    } catch (...) {
      REPORT_FAILURE("Updating UNC->ObjectID mapping for web envelope");
    }
    // Must run before the cache is overwritten, since the cache holds the path under which the
    // object is mapped so far.
    maps_.UpdateFilePaths(objectID_, indexURICache_, newIndex);
    indexURICache_ = newIndex;
    if (folderChanged_) maps_.UpdateWrappedFolders(objectID_, previousFolderURL_, folderURL_);
    previousFolderURL_.clear();
    folderChanged_ = false;
    maps_.UpdateClippingTable(objectID_, linkOnly_ != 0);
    // An exception before this line makes the store fail; one thrown later is reported, but the
    // result stays true.
    dirty_ = false;
    loaded_ = true;
    ReportChange();
    // What the stored change gave up goes now.
    RunStoredRemovals();
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught storing properties.");
  }
  return !dirty_;
}

// The first change keeps its own property; any further one turns the note into PropID_ManyChanged,
// even if it names the same property again.
void WebEnvelope::NoteChange(const GUID& property) {
  pendingChange_ = pendingChange_ == GUID_NULL ? property : PropID_ManyChanged;
}

void WebEnvelope::ReportChange() {
  if (pendingChange_ == GUID_NULL) return;
  const GUID change = pendingChange_;
  // Cleared before the call, so that a change noted while listeners run is kept for the next
  // report.
  pendingChange_ = GUID_NULL;
  PropEventCrier().PropChanged(objectID_, change);
}

// Drops only the notes about changes; the changed values themselves are not put back.
void WebEnvelope::ForgetUnstored() {
  pendingChange_ = GUID_NULL;
  folderChanged_ = false;
  previousFolderURL_.clear();
}
