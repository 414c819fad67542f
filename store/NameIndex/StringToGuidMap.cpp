/*
 * Keeps a two-way index of names and GUIDs in memory and moves it as one image to and from a
 * property of the bound set. Mapping methods change the content and note that in changed_; listing
 * methods hand out enumerators over it. SetObject binds and loads, Commit and the destructor go
 * through Save, and Revert empties the content before it loads again. Save and Load share two
 * flags: changed_ tells whether there is anything to write, and loadFailed_ bars writing over an
 * image that could not be read.
 */
#include "store/NameIndex/StringToGuidMap.h"

#include <limits>

#include "Common/ReportMacros.h"
#include "store/NameIndex/EntryEnums.h"
#include "store/NameIndex/ImageBuffer.h"
#include "store/NameIndex/NameIdsEnum.h"
#include "store/NameIndex/NameListEnum.h"

namespace {

HRESULT SeekToStart(IStream* stream) {
  LARGE_INTEGER zero{};
  return stream->Seek(zero, STREAM_SEEK_SET, nullptr);
}

// Writes the image over the start of the property in one call.
HRESULT WriteImage(IStream* property, const std::vector<BYTE>& image) {
  if (image.size() > std::numeric_limits<ULONG>::max()) return STG_E_MEDIUMFULL;
  HRESULT hr = SeekToStart(property);
  if (FAILED(hr)) return hr;
  ULONG written = 0;
  hr = property->Write(image.data(), static_cast<ULONG>(image.size()), &written);
  if (FAILED(hr)) return hr;
  // A short write that reports success still counts as a failure, so Save leaves changed_ set.
  return written == image.size() ? S_OK : STG_E_WRITEFAULT;
}

// Reads the whole property (size bytes) into image.
HRESULT ReadImage(IStream* property, uint64_t size, std::vector<BYTE>& image) {
  // Read takes a 32-bit count, and WriteImage refuses such sizes too, so a larger property is
  // treated as damaged.
  if (size > std::numeric_limits<ULONG>::max()) return STG_E_DOCFILECORRUPT;
  HRESULT hr = SeekToStart(property);
  if (FAILED(hr)) return hr;
  image.resize(static_cast<size_t>(size));
  ULONG read = 0;
  hr = property->Read(image.data(), static_cast<ULONG>(size), &read);
  if (FAILED(hr)) return hr;
  return read == size ? S_OK : STG_E_READFAULT;
}

}  // namespace

StringToGuidMap::StringToGuidMap(IUnknown* outer) : Aggregatable(outer), objectId_(GUID_NULL) {
  CoCreateGuid(&objectId_);
}

// Nobody receives Save's answer here, and commitHolds_ is not consulted: an index destroyed while
// held still writes its changes.
StringToGuidMap::~StringToGuidMap() { Save(); }

HRESULT StringToGuidMap::Map(LPCSTR name, GUID id) {
  try {
    content_.Map(StringKey::FromText(name), id);
    changed_ = true;
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT StringToGuidMap::Rename(LPCSTR oldName, LPCSTR newName, GUID id) {
  // Unmap answers S_OK also for a pair that was not mapped; the new name is then simply added.
  if (Unmap(oldName, id) != S_OK) return E_FAIL;
  return Map(newName, id) == S_OK ? S_OK : E_FAIL;
}

HRESULT StringToGuidMap::Unmap(LPCSTR name, GUID id) {
  try {
    if (content_.Unmap(StringKey::FromText(name), id)) changed_ = true;
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT StringToGuidMap::UnmapAll(GUID id) {
  try {
    // The record is held, so that it outlives its removal from the tree.
    FacePtr<ObjectRecord> record(content_.FindObject(id));
    while (record && !record->IsEmpty()) {
      const size_t length = record->Names().size();
      // A copy, because Unmap alters the list that front() refers into.
      const std::string head = record->Names().front();
      HRESULT hr = Unmap(head.c_str(), id);
      if (FAILED(hr)) return hr;
      // Unmap's S_OK does not tell whether anything went, so the list's length is the sign of
      // progress; without this check the loop might not end.
      if (record->Names().size() == length) break;  // nothing could be removed
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT StringToGuidMap::SetOnlyName(GUID id, LPCSTR name) {
  UnmapAll(id);
  return Map(name, id);
}

HRESULT StringToGuidMap::ListIDs(LPCSTR name, IObjectEnum** ids) {
  if (!ids) return E_INVALIDARG;
  *ids = nullptr;
  try {
    NameRecord* record = content_.FindName(StringKey::FromText(name));
    // An unknown name and a record left without IDs get the same answer, with *ids already NULL.
    if (!record || record->IsEmpty()) return E_INVALIDARG;
    *ids = NewEnumerator<NameIdsEnum>(FacePtr<NameRecord>(record));
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT StringToGuidMap::ListNames(GUID id, IStringEnum** names) {
  if (!names) return E_INVALIDARG;
  *names = nullptr;
  try {
    ObjectRecord* record = content_.FindObject(id);
    if (!record || record->IsEmpty()) return E_INVALIDARG;
    *names = NewEnumerator<NameListEnum>(record->Names());
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT StringToGuidMap::EnumNames(INameEntryEnum** entries) {
  if (!entries) return E_INVALIDARG;
  *entries = nullptr;
  try {
    *entries = NewEnumerator<NameEntryEnum>(content_.AllNames());
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT StringToGuidMap::EnumEntries(IObjectEntryEnum** entries) {
  if (!entries) return E_INVALIDARG;
  *entries = nullptr;
  try {
    *entries = NewEnumerator<ObjectEntryEnum>(content_.AllObjects());
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// Binding does not save to the former set first. If the new property is absent or empty, content
// and changed_ stay as they are, and the next save writes them to the new set.
HRESULT StringToGuidMap::SetObject(IPropertySet* iPropSet, GUID objectID) {
  try {
    propertySet_ = iPropSet;
    objectId_ = objectID;
  } catch (...) {
    return E_UNEXPECTED;
  }
  return Load();
}

HRESULT StringToGuidMap::Commit() {
  if (commitHolds_ > 0) return S_OK;
  Save();
  // The flag decides, not Save's status: a changed but unbound index gets PEL_E_NOTBOUND from Save
  // and answers E_FAIL here.
  return changed_ ? E_FAIL : S_OK;
}

// Holds nest: after two calls, one ReleaseCommits leaves the count at 1 and Commit still writes
// nothing.
HRESULT StringToGuidMap::HoldCommits() {
  ++commitHolds_;
  return S_OK;
}

HRESULT StringToGuidMap::ReleaseCommits() {
  if (commitHolds_ <= 0) return E_UNEXPECTED;
  --commitHolds_;
  return S_OK;
}

HRESULT StringToGuidMap::Revert() {
  content_.Clear();
  // Cleared before loading, because Load leaves the flag alone when the property is absent or
  // empty; the emptied content would otherwise count as unsaved.
  changed_ = false;
  return Load();
}

HRESULT StringToGuidMap::Save() {
  if (!changed_) return S_OK;
  if (propertySet_.IsEmpty()) return PEL_E_NOTBOUND;
  if (loadFailed_) {
    REPORT_FAILURE(
        "StringToGuidMap::Save: the stored index of %s could not be read; it is not written "
        "over.",
        GuidToString(objectId_).c_str());
    return E_FAIL;
  }
  try {
    Face<IProperty> property;
    HRESULT hr = propertySet_->OpenOrCreateProp(objectId_, &property.p);
    if (SUCCEEDED(hr) && property.IsEmpty()) hr = E_FAIL;
    ImageBuffer image;
    // The image is completed in memory before WriteImage touches the property, so a failure here
    // leaves the stored bytes as they were.
    if (SUCCEEDED(hr)) hr = content_.Write(&image);
    if (SUCCEEDED(hr)) hr = WriteImage(property, image.Bytes());
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      return hr;
    }
    changed_ = false;
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT StringToGuidMap::Load() {
  // Each load judges the property anew, so binding to another object lifts the bar on saving.
  loadFailed_ = false;
  if (propertySet_.IsEmpty()) return S_OK;
  HRESULT hr = S_OK;
  try {
    Face<IProperty> property;
    hr = propertySet_->OpenProperty(objectId_, &property.p);
    if (hr == STG_E_FILENOTFOUND) return S_OK;
    if (SUCCEEDED(hr) && property.IsEmpty()) hr = E_FAIL;
    STATSTG stat{};
    if (SUCCEEDED(hr)) hr = property->Stat(&stat, STATFLAG_NONAME);
    if (SUCCEEDED(hr) && stat.cbSize.QuadPart == 0) return S_OK;  // nothing was ever stored
    std::vector<BYTE> bytes;
    if (SUCCEEDED(hr)) hr = ReadImage(property, stat.cbSize.QuadPart, bytes);
    if (SUCCEEDED(hr)) {
      ImageBuffer image(std::move(bytes));
      hr = content_.Read(&image);
    }
  } catch (...) {
    hr = E_UNEXPECTED;
  }
  if (FAILED(hr)) {
    loadFailed_ = true;
    REPORT_FAILURE(
        "StringToGuidMap::Load: the stored index of %s cannot be read (0x%08lx); it is kept as "
        "it is.",
        GuidToString(objectId_).c_str(), static_cast<unsigned long>(static_cast<DWORD>(hr)));
    return hr;
  }
  changed_ = false;
  return S_OK;
}
