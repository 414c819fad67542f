/*
 * Tidies a string-to-GUID index in passes of the same shape: bind the index, read its entries into
 * a vector, change those that need it, then commit once. DropDeadEntries asks the store about each
 * object and removes the entries of missing ones; CollapseNames looks only at the number of names.
 * Reading first and changing afterwards means that no enumeration is open while the index is being
 * altered. Every result, including a failed commit, ends up in the IndexPass that is returned.
 */
#include "Tools/shared/IndexEntries.h"

#include "Common/COM/Face.h"
#include "Common/ReportMacros.h"
#include "Tools/shared/StoredObject.h"
#include "platform/base/taskmem.h"

namespace {

// A null enumerator gives an empty list, and any answer other than S_OK ends the reading with the
// names collected so far. A null string is kept as an empty name, so the number of names stays
// right for CollapseNames.
std::vector<std::string> NamesOf(IStringEnum* names) {
  std::vector<std::string> out;
  while (names && names->HasMore() == S_OK) {
    char* text = nullptr;
    if (names->GetNext(&text) != S_OK) break;
    out.push_back(text ? text : "");
    // The string was allocated for the caller; it is copied into the vector above and must be
    // freed here on each round.
    CoTaskMemFree(text);
  }
  return out;
}

}  // namespace

bool ReadIndexEntries(IStringToGuidMap* map, bool withNames, std::vector<IndexEntry>* entries) {
  Face<IObjectEntryEnum> all;
  if (!map || FAILED(map->EnumEntries(&all.p)) || !all.p) {
    all.p = nullptr;
    return false;
  }
  while (all->HasMore() == S_OK) {
    // Starts out empty so that a call that fills nothing in leaves a null names pointer and not a
    // stray one.
    ObjectEntry entry{GUID_NULL, nullptr};
    const HRESULT hr = all->GetNext(&entry);
    // S_FALSE is a success code, so the FAILED test below would not catch it and an empty entry
    // would be added.
    if (hr == S_FALSE) break;
    Face<IStringEnum> names;
    // The wrapper takes the enumerator over before the failure test, so that the early return
    // deals with it as the normal path does.
    names.p = entry.names;
    if (FAILED(hr)) return false;
    // DropDeadEntries passes false for withNames, since it needs only the ids, and so spares the
    // calls for each name.
    entries->push_back({entry.id, withNames ? NamesOf(names) : std::vector<std::string>{}});
  }
  return true;
}

HRESULT WriteOnlyName(IStringToGuidMap* map, const GUID& id, const std::string& name) {
  if (!map) return E_POINTER;
  return name.empty() ? map->UnmapAll(id) : map->SetOnlyName(id, name.c_str());
}

void CommitIndex(StringToGuidMapFace& face, IndexPass* pass) {
  // Refused changes do not count here: a pass in which every call failed has nothing to write.
  // When the commit itself fails the earlier counts stay, so 3 removals and a failed commit give
  // removed 3, failed 1 and Complete() false.
  if (pass->changed == 0 && pass->removed == 0) return;
  const HRESULT hr = face.Commit();
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    ++pass->failed;
  }
}

IndexPass DropDeadEntries(const GUID& index) {
  IndexPass pass;
  StringToGuidMapFace face(index);
  std::vector<IndexEntry> entries;
  // If the index cannot be had the vector stays empty, the loop does not run and the null map is
  // not touched. If the listing breaks off halfway, the entries already read are still handled,
  // with bound left false.
  pass.bound = ReadIndexEntries(face.Map(), false, &entries);
  pass.entries = static_cast<int>(entries.size());
  StoreProbe store;
  for (const IndexEntry& entry : entries) {
    switch (store.Check(entry.id)) {
      case Presence::kThere:
        break;
      case Presence::kGone:
        // Works by object id, so one call takes away all names of the missing object, however many
        // it had.
        if (SUCCEEDED(face.Map()->UnmapAll(entry.id)))
          ++pass.removed;
        else
          ++pass.failed;
        break;
      // No answer from the server is no proof that the object is gone, so the entry stays and a
      // later pass can decide.
      case Presence::kUnknown:
        ++pass.unchecked;
        break;
    }
  }
  CommitIndex(face, &pass);
  // One warning with the total, after the loop, so that a server that does not answer does not
  // give a message for each entry.
  if (pass.unchecked > 0)
    REPORT_WARNING("%d entries of the index %s were kept: their objects could not be checked.",
                   pass.unchecked, GuidToString(index).c_str());
  return pass;
}

IndexPass CollapseNames(const GUID& index) {
  IndexPass pass;
  StringToGuidMapFace face(index);
  std::vector<IndexEntry> entries;
  pass.bound = ReadIndexEntries(face.Map(), true, &entries);
  pass.entries = static_cast<int>(entries.size());
  for (const IndexEntry& entry : entries) {
    // Skips entries that need no change, and also makes sure that front() below is not called on
    // an empty list.
    if (entry.names.size() < 2) continue;
    // Names are listed newest first, so an entry with "new" and "old" keeps "new". Entries passed
    // over are not counted, and if no entry had two names the commit is skipped.
    if (SUCCEEDED(face.Map()->SetOnlyName(entry.id, entry.names.front().c_str())))
      ++pass.changed;
    else
      ++pass.failed;
  }
  CommitIndex(face, &pass);
  return pass;
}
