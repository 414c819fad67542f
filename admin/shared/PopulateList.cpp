/*
 * Asks component libraries which phases they take part in and calls them once for each of those
 * phases. AddFile turns a library's mask into entries, Begin sorts them by phase, and ProcessEntry
 * makes the call and turns the answer into a normal return or an exception. Both exports are
 * reached through EntryPointCall, which holds the library only for that one call.
 */
#include "admin/shared/PopulateList.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Common/ErrorAndMessage.h"
#include "Common/ReportMacros.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/AdminStrings.h"
#include "platform/base/installed_components.h"
#include "platform/base/module.h"

namespace {

// The cast through DWORD keeps 32 bits before widening: -1 gives 0xffffffff even where unsigned
// long has 64 bits.
std::string Hex(LONG value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%08lx",
                static_cast<unsigned long>(static_cast<DWORD>(value)));
  return text;
}

// The library of one call: freed when the call is over, whichever way it ends.
class LoadedLibrary {
 public:
  explicit LoadedLibrary(const std::string& path) : module_(LoadInstalledLibrary(path)) {
    // Throwing here means the destructor does not run, so FreeLibrary is never given a null
    // handle.
    if (!module_) throw LibLoadError();
  }
  ~LoadedLibrary() { FreeLibrary(module_); }
  // A copy would free the same handle a second time.
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;
  HMODULE Handle() const { return module_; }

 private:
  HMODULE module_;
};

}  // namespace

LONG PopulateList::EntryPointCall(const std::string& path, const char* exportName) {
  LoadedLibrary library(path);
  auto entry = reinterpret_cast<LONG (*)()>(GetProcAddress(library.Handle(), exportName));
  if (!entry) throw LibEntryError();
  REPORT_LIFETIME_BEGIN("PopulateList::EntryPointCall: calling %s in %s...", exportName,
                        path.c_str());
  LONG result = 0;
  try {
    result = entry();
  } catch (const CException&) {
    // Passed on without a report here; the handler below reports only exceptions of other types,
    // which carry no description.
    throw;
  } catch (...) {
    REPORT_CAUGHT(
        "PopulateList::EntryPointCall: caught undescribed exception calling %s in DLL %s.",
        exportName, path.c_str());
    throw;
  }
  REPORT_LIFETIME_END("PopulateList::EntryPointCall: %s in %s returned 0x%08lx.", exportName,
                      path.c_str(), static_cast<unsigned long>(static_cast<DWORD>(result)));
  return result;
}

void PopulateList::AddPatterns() { AddFiles("*.so"); }

void PopulateList::AddFile(const std::string& path) {
  if (!IsInstalledComponent(path)) {
    REPORT_TRACE("PopulateList::AddFile: \"%s\" is no installed component; it is not loaded.",
                 path.c_str());
    return;
  }
  LONG mask = 1;
  try {
    mask = EntryPointCall(path, "PellinRegisterInfo");
  } catch (const LibEntryError&) {
    // Only the ignored bit is set, so a library without the export gets no entries and does not
    // trip the assertion on 0.
    mask = 1;
  } catch (const LibLoadError& e) {
    if (notice_)
      notice_(
          ErrorAndMessage::FormatString(kStrLibraryNotLoaded, path.c_str(), e.Describe().c_str()));
    throw;
  }
  const LONG phaseAtNext = mask;
  REPORT_ASSERT(phaseAtNext != 0);
  // A mask of 0x15 becomes 0x14 here, and the loop appends one entry for phase 0x4 and one for
  // 0x10.
  const DWORD phases = static_cast<DWORD>(mask) & ~1u;
  for (int bit = 1; bit < 32; ++bit) {
    const DWORD phase = 1u << bit;
    if (phases & phase) Append(Ptr<FileEntry>(new PopulateEntry(path, phase)));
  }
}

void PopulateList::ProcessEntry(FileEntry& entry) {
  auto& library = static_cast<PopulateEntry&>(entry);
  const LONG result = EntryPointCall(library.path, "PellinRegister");
  // Kept before either throw, so that EntryText can show the answer for an entry that stays in the
  // list.
  library.lastResult = result;
  if (result < 0) throw LibRegError(result);
  if (result > 0) throw TryAgainException();
}

void PopulateList::Begin() {
  std::vector<Ptr<FileEntry>> ordered;
  for (POSITION p = entries_.GetHeadPosition(); p;) ordered.push_back(entries_.GetNext(p));
  // The sort has to be stable: libraries of one phase are called in the order they were added.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    return static_cast<const PopulateEntry&>(*a).phase <
           static_cast<const PopulateEntry&>(*b).phase;
  });
  entries_.RemoveAll();
  for (const Ptr<FileEntry>& entry : ordered) entries_.AddTail(entry);
}

std::string PopulateList::EntryText(const FileEntry& entry) const {
  const auto& library = static_cast<const PopulateEntry&>(entry);
  // 0 stands both for an entry not yet called and for one that succeeded.
  if (library.lastResult == 0) return library.path;
  return library.path + " (returned " + Hex(library.lastResult) + ")";
}

std::string LibRegError::Describe() const {
  const std::string text = FileError::Describe();
  return text.empty() ? "PellinRegister returned " + Hex(static_cast<LONG>(Code())) : text;
}
