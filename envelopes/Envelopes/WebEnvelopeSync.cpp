// The local folder on disk: synchronising it with a local source, moving it to a new root,
// removing it.
#include "Common/PathText.h"
#include "Common/ReportMacros.h"
#include "Common/files/DOSPathString.h"
#include "envelopes/Envelopes/ClippingFolders.h"
#include "envelopes/Envelopes/WebEnvelope.h"
#include "platform/base/files.h"

// S_FALSE means that a link-only envelope keeps no copy, and S_OK is also the answer when there is
// no source. Exceptions end here as E_INVALIDARG.
HRESULT WebEnvelope::SyncWithSource() {
  try {
    EnsureLoaded();
    if (linkOnly_) {
      // The folder goes at once when nothing is unstored, otherwise with the next successful
      // store.
      RemoveWhenStored(GetDirectory(false));
      return S_FALSE;
    }
    if (sourceURL_.empty()) return S_OK;
    const std::string scheme = PathText::SchemeOf(sourceURL_);
    if (scheme.empty() || scheme == "file") return SyncFromLocalFolder();
    // A web page's local copy is what its capture wrote: nothing is fetched here.
    const std::string folder = GetDirectory(true);
    if (folder.empty()) return E_FAIL;
    // The condition groups as (empty or overwrite) ? S_OK : PEL_E_NOTEMPTY; a filled folder is
    // accepted only with overwriteOnSync_.
    return DOSPathString(folder).IsEmptyFolder() || overwriteOnSync_ ? S_OK : PEL_E_NOTEMPTY;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught syncing with a WebEnvelope source.");
    return E_INVALIDARG;
  }
}

HRESULT WebEnvelope::SyncFromLocalFolder() {
  try {
    const std::string folder = GetDirectory(true);
    if (folder.empty() || !IsDirectory(folder)) return E_FAIL;
    if (!DOSPathString(folder).IsEmptyFolder() && !overwriteOnSync_) return PEL_E_NOTEMPTY;
    // A source without a scheme is already a path; one with the file scheme must first be turned
    // into one.
    const std::string source =
        PathText::SchemeOf(sourceURL_).empty() ? sourceURL_ : PathText::FromUrl(sourceURL_);
    if (source.empty() || !PathFileExists(source.c_str())) return STG_E_PATHNOTFOUND;
    // A source that is the copy, holds it or lies in it would copy into itself.
    if (DOSPathString(source).LiesWithin(folder) || DOSPathString(folder).LiesWithin(source)) {
      REPORT_FAILURE("WebEnvelope::SyncWithSource: refused to copy \"%s\" into \"%s\".",
                     source.c_str(), folder.c_str());
      return E_INVALIDARG;
    }
    try {
      ClippingFolders::ReplaceContents(folder, source);
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
      return E_FAIL;
    }
    // Reached only after a complete replacement, so a failed copy leaves the time unchanged.
    StampTime();
    return S_OK;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught syncing with a WebEnvelope folder.");
    return E_UNEXPECTED;
  }
}

// Copies and deletes nothing old: both folders exist until RunStoredRemovals removes the old one
// or DropUnstoredFolders the new one. The variable made names only a folder this call brought into
// being.
bool WebEnvelope::MoveLocalFolder(const std::string& oldFolder, const std::string& oldName) {
  std::string made;
  try {
    std::string folder;
    const std::string root = RootFolder();
    if (!root.empty()) {
      // The claimed name may differ from the one asked for, so the result is kept and used for the
      // path.
      folderName_ = ClippingFolders::ClaimFolder(root, oldName.empty() ? NewFolderBase() : oldName);
      folder = made = DOSPathString(root).Combined(folderName_).Text();
    } else {
      // Must be asked before GetDirectory(true); a folder that was there already must not be
      // deleted after a failed copy.
      const bool existed = IsDirectory(PrivateFolder());
      folder = GetDirectory(true);
      if (!existed) made = folder;
    }
    if (folder.empty()) return false;
    DOSPathString(oldFolder).CopyFolderTo(folder, true);
    // Noted only once the copy has succeeded, so the old folder is not given up for an incomplete
    // one.
    removeWhenStored_.push_back(oldFolder);
    if (!made.empty()) removeWhenDropped_.push_back(made);
    return true;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught moving a WebEnvelope folder.");
  }
  // The old folder stays the only copy.
  if (!made.empty()) RemoveLocalFolder(made);
  return false;
}

// Failures are reported and returned, not thrown, so a loop over several folders goes on. An empty
// path counts as removed.
bool WebEnvelope::RemoveLocalFolder(const std::string& folder) {
  if (folder.empty()) return true;
  try {
    DOSPathString(folder).RemoveTree();
    return true;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught destroying a WebEnvelope cache directory.");
  }
  return false;
}

void WebEnvelope::RemoveWhenStored(const std::string& folder) {
  if (folder.empty()) return;
  // While changes are unstored, the stored values may still refer to this folder, and dropping the
  // changes would need it.
  if (dirty_)
    removeWhenStored_.push_back(folder);
  else
    RemoveLocalFolder(folder);
}

void WebEnvelope::RunStoredRemovals() {
  std::vector<std::string> folders;
  // Emptied before any removal, so no folder is tried twice. The folders made for the change now
  // belong to the stored state and leave the other list.
  folders.swap(removeWhenStored_);
  removeWhenDropped_.clear();
  if (folders.empty()) return;
  // The folder in use now is never given up, whatever came between; a link-only envelope uses
  // none.
  const std::string current = linkOnly_ ? std::string() : GetDirectory(false);
  for (const std::string& folder : folders)
    if (folder != current) RemoveLocalFolder(folder);
}

// The counterpart of RunStoredRemovals: the new folders are deleted, and the old ones stay because
// the stored values still use them.
void WebEnvelope::DropUnstoredFolders() {
  std::vector<std::string> folders;
  folders.swap(removeWhenDropped_);
  removeWhenStored_.clear();
  for (const std::string& folder : folders) RemoveLocalFolder(folder);
}
