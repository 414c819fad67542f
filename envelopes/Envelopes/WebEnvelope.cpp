/*
 * Answers the interface calls on a web envelope: its addresses, root, switches, time stamp and
 * local folder. Apart from rebinding, reverting and reloading, the calls load the stored values
 * through EnsureLoaded before using them, so that a change is compared with what the object holds.
 * Setters mark the envelope with dirty_ and mostly leave the writing to a later commit, while
 * NoteChange records what to report then. Folders follow the same rhythm: those made for a change
 * that is never stored are removed by DropUnstoredFolders, which runs on revert, reload, rebinding
 * and destruction. Exceptions are mostly turned into result codes here, since callers come through
 * COM interfaces.
 */
#include "envelopes/Envelopes/WebEnvelope.h"

#include <ctime>

#include "Common/PathText.h"
#include "Common/ReportMacros.h"
#include "envelopes/Envelopes/ClippingFolders.h"
#include "envelopes/Envelopes/WebProperties.h"
#include "platform/base/taskmem.h"

namespace {

HRESULT CopyOut(const std::string& text, char** out) {
  *out = CoTaskStrDup(text.c_str());
  return S_OK;
}

// Only the low byte of a BOOL counts: 256 (0x100) is nonzero as a BOOL but gives 0 here.
unsigned char LowByte(BOOL value) { return static_cast<unsigned char>(value & 0xFF); }

// Whether two folder paths name one folder: by their canonical forms when both exist, else by
// their text.
bool SameFolder(const std::string& a, const std::string& b) {
  // An unknown folder equals nothing, not even another unknown one, so SetRootLookupURI does not
  // take two roots without a folder for the same place.
  if (a.empty() || b.empty()) return false;
  const std::string canonicalA = ClippingFolders::Canonical(a);
  const std::string canonicalB = ClippingFolders::Canonical(b);
  if (!canonicalA.empty() && !canonicalB.empty()) return canonicalA == canonicalB;
  return a == b;
}

}  // namespace

WebEnvelope::WebEnvelope(IUnknown* outer) : Aggregatable(outer) {}

WebEnvelope::~WebEnvelope() {
  // A destructor must not let an exception out, or the process is terminated.
  try {
    DropUnstoredFolders();
  } catch (...) {
  }
}

HRESULT WebEnvelope::SetFolderPath(const char* path) {
  // Null means "no change" and succeeds; the source and root setters treat it the same way.
  if (!path) return S_OK;
  try {
    EnsureLoaded();
    const std::string url = PathText::ToUrl(path);
    // Both sides are in URL form. With A stored, setting B and then C notes A on the first call;
    // the second finds folderChanged_ set and keeps A as the previous value.
    if (url != folderURL_) {
      // The index still holds the value last stored, whatever came between.
      if (!folderChanged_) previousFolderURL_ = folderURL_;
      folderChanged_ = true;
      folderURL_ = url;
      dirty_ = true;
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT WebEnvelope::GetFolderPath(char** out) {
  if (!out) return E_INVALIDARG;
  try {
    EnsureLoaded();
    return CopyOut(folderURL_, out);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT WebEnvelope::IsFolderPath(const char* path) {
  if (!path) return E_INVALIDARG;
  try {
    EnsureLoaded();
    // The path goes through the same conversion as in SetFolderPath, so a plain path can match the
    // URL held.
    return PathText::ToUrl(path) == folderURL_ ? S_OK : S_FALSE;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT WebEnvelope::SetSourceUrl(const char* url) {
  if (!url) return S_OK;
  try {
    EnsureLoaded();
    const std::string value = PathText::ToUrl(url);
    if (value != sourceURL_) {
      sourceURL_ = value;
      dirty_ = true;
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT WebEnvelope::GetSourceUrl(char** out) {
  if (!out) return E_INVALIDARG;
  try {
    EnsureLoaded();
    return CopyOut(sourceURL_, out);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT WebEnvelope::SetRootLookupURI(const char* uri) {
  if (!uri) return S_OK;
  try {
    EnsureLoaded();
    if (uri == rootLookupURI_) return S_OK;
    // The root's folder, without a report when it cannot be had (the move is then not needed).
    auto rootFolder = [this] {
      try {
        return RootFolder();
      } catch (const RefusedRoot&) {
        throw;
      } catch (...) {
        return std::string();
      }
    };
    const bool hadRoot = hasRootLookupURI_;
    // The old folder is looked up while the old root is still in place, because GetDirectory works
    // from the current fields. Without a root it stays empty, so the contents of a private folder
    // are not moved.
    const std::string oldFolder = hadRoot ? GetDirectory(false) : std::string();
    std::string oldRoot;
    try {
      oldRoot = hadRoot ? rootFolder() : std::string();
    } catch (const RefusedRoot&) {
    }
    // Saved only after the lookups above, which may themselves have replaced the root URI by its
    // upgraded form; a restore then brings back the upgraded one.
    const std::string oldURI = rootLookupURI_;
    const std::string oldName = folderName_;
    const bool wasDirty = dirty_;
    // Puts back the dirty mark along with the values, so that a refused root or a failed move does
    // not count as a change of its own.
    auto restore = [&] {
      rootLookupURI_ = oldURI;
      hasRootLookupURI_ = hadRoot;
      folderName_ = oldName;
      dirty_ = wasDirty;
    };

    rootLookupURI_ = uri;
    hasRootLookupURI_ = true;
    dirty_ = true;
    std::string newRoot;
    try {
      newRoot = rootFolder();
    } catch (const RefusedRoot&) {
      restore();
      return E_ACCESSDENIED;
    }
    // The same folder under another name of its root: nothing moves.
    if (SameFolder(newRoot, oldRoot)) return S_OK;
    // A folder name belongs to its root: under the new one a name is claimed anew.
    folderName_.clear();
    // With no old folder on disk there is nothing to copy, and the cleared name is simply claimed
    // anew by the next GetDirectory(true). The old name is passed on because folderName_ is empty
    // by now.
    if (!oldFolder.empty() && ClippingFolders::EntryExists(oldFolder) &&
        !MoveLocalFolder(oldFolder, oldName)) {
      restore();
      return E_FAIL;
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// The folder name is left alone. Without a root, GetDirectory ignores it and answers with the
// private folder.
HRESULT WebEnvelope::ClearRootLookupURI() {
  try {
    EnsureLoaded();
    if (!rootLookupURI_.empty() || hasRootLookupURI_) {
      rootLookupURI_.clear();
      hasRootLookupURI_ = false;
      dirty_ = true;
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT WebEnvelope::GetRootLookupURI(char** out) {
  if (!out) return E_INVALIDARG;
  try {
    EnsureLoaded();
    // May change the URI and commit, so this getter can write to the store.
    UpgradeRootLookupURI();
    return CopyOut(rootLookupURI_, out);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT WebEnvelope::GetLocalFolder(char** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    EnsureLoaded();
    // Asking for the folder makes it, and may claim a new name that still has to be committed.
    const std::string folder = GetDirectory(true);
    // GetDirectory returns an empty path for a refused root as for other failures; only this flag
    // tells them apart, and it holds for the last call alone.
    if (rootRefused_) return E_ACCESSDENIED;
    return CopyOut(folder, out);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT WebEnvelope::GetIndexURI(char** out) {
  if (!out) return E_INVALIDARG;
  try {
    EnsureLoaded();
    return CopyOut(IndexURI(), out);
  } catch (const CException&) {
    return E_UNEXPECTED;
  } catch (...) {
    return E_INVALIDARG;
  }
}

HRESULT WebEnvelope::GetBaseURI(char** out) {
  if (!out) return E_INVALIDARG;
  try {
    EnsureLoaded();
    return CopyOut(BaseURI(), out);
  } catch (...) {
    return E_INVALIDARG;
  }
}

// Shared by the switches held as raw bytes. `held` points at a member of this envelope, so loading
// has to come before the comparison.
HRESULT WebEnvelope::SetSwitchByte(unsigned char* held, BOOL value, const GUID& property) {
  try {
    EnsureLoaded();
    // The byte as given counts: 2 on a switch that holds 1 is a change.
    if (LowByte(value) != *held) {
      NoteChange(property);
      *held = LowByte(value);
      dirty_ = true;
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT WebEnvelope::SetCallerFlag(BOOL value) {
  return SetSwitchByte(&callerFlag_, value, PropID_WebCallerFlag);
}

HRESULT WebEnvelope::SetLinkOnly(BOOL value) {
  return SetSwitchByte(&linkOnly_, value, PropID_WebLinkOnly);
}

// On only when the low byte is exactly 1: both 2 and -1 (low byte 0xFF) turn it off, unlike the
// byte switches, where any nonzero byte is on.
HRESULT WebEnvelope::SetOverwriteOnSync(BOOL value) {
  try {
    EnsureLoaded();
    const bool overwrite = LowByte(value) == 1;
    if (overwrite != overwriteOnSync_) {
      NoteChange(PropID_WebOverwrite);
      overwriteOnSync_ = overwrite;
      dirty_ = true;
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT WebEnvelope::IsLinkOnly() {
  try {
    EnsureLoaded();
    return linkOnly_ ? S_OK : S_FALSE;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT WebEnvelope::IsOverwriteOnSync() {
  try {
    EnsureLoaded();
    return overwriteOnSync_ ? S_OK : S_FALSE;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// Leaves the stamp to be stored by a later commit. WritePage calls this once the page file has
// been written.
HRESULT WebEnvelope::StampTime() {
  EnsureLoaded();
  timeStamp_ = static_cast<int64_t>(std::time(nullptr));
  dirty_ = true;
  return S_OK;
}

HRESULT WebEnvelope::GetTime(LONG* out) {
  if (!out) return E_INVALIDARG;
  try {
    EnsureLoaded();
    *out = static_cast<LONG>(static_cast<uint32_t>(timeStamp_));
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT WebEnvelope::SetObject(IPropertySet* props, GUID objectID) {
  // Compared before the rebinding. Binding the same object again keeps the lists of unstored
  // folders.
  const bool another = objectID != objectID_;
  const HRESULT hr = SetObjectResult(props, objectID);
  // What the old object's change made, when that change could not be stored.
  if (another) {
    try {
      DropUnstoredFolders();
    } catch (...) {
    }
  }
  return hr;
}

// Trouble with removing folders does not keep the values from being reverted.
HRESULT WebEnvelope::Revert() {
  try {
    DropUnstoredFolders();
  } catch (...) {
  }
  return RevertResult();
}

// Any property of the bound object counts, whichever it is. Changes not yet stored are lost in the
// process, together with the folders made for them.
HRESULT WebEnvelope::OnPropChange(GUID objectID, GUID) {
  try {
    if (objectID == objectID_) {
      Revert();
      EnsureLoaded();
    }
  } catch (...) {
  }
  return S_OK;
}

HRESULT WebEnvelope::DropLocalCopy() {
  try {
    EnsureLoaded();
    // Must come before the root is cleared: afterwards GetDirectory would name the private folder
    // instead of the one to give up.
    const std::string folder = GetDirectory(false);
    if (rootRefused_) return E_ACCESSDENIED;
    SetLinkOnly(TRUE);
    ClearRootLookupURI();
    // If the envelope was already link-only with byte 1, had no root and held no other change,
    // nothing is unstored and the folder goes now; otherwise it waits for the commit.
    RemoveWhenStored(folder);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught dropping a WebEnvelope's local copy.");
  }
  return S_OK;
}

// Does nothing unless SetDeleteWithObject turned the switch on. The removal is immediate and does
// not wait for a commit.
HRESULT WebEnvelope::DiscardFolder() {
  try {
    EnsureLoaded();
    if (!deleteFolderWithObject_) return S_OK;
    const std::string folder = GetDirectory(false);
    if (rootRefused_) return E_ACCESSDENIED;
    RemoveLocalFolder(folder);
  } catch (...) {
  }
  return S_OK;
}

HRESULT WebEnvelope::Reload() {
  try {
    // The folders go first, while the lists still belong to the values that Load is about to
    // replace.
    DropUnstoredFolders();
    Load();
  } catch (...) {
  }
  return S_OK;
}

// Unlike the other switches this one is committed at once, even when the value is the same as
// before. Any nonzero low byte turns it on, and a failure is not passed to the caller.
HRESULT WebEnvelope::SetDeleteWithObject(BOOL value) {
  try {
    EnsureLoaded();
    deleteFolderWithObject_ = LowByte(value) != 0;
    NoteChange(PropID_WebDeleteFolder);
    dirty_ = true;
    CommitIfDirty();
  } catch (...) {
  }
  return S_OK;
}
