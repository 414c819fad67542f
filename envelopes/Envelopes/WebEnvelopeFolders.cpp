// Where a web envelope's local folder is, and the two URLs viewers ask for.
#include <ctime>

#include "Common/COM/CoTaskString.h"
#include "Common/PathText.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "Common/files/DOSPathString.h"
#include "envelopes/Envelopes/ClippingFolders.h"
#include "envelopes/Envelopes/ClippingNames.h"
#include "envelopes/Envelopes/ResolveFileTarget.h"
#include "envelopes/Envelopes/RootConfinement.h"
#include "envelopes/Envelopes/RootLookup.h"
#include "envelopes/Envelopes/WebEnvelope.h"
#include "platform/base/files.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/NamingHandlers.h"

namespace {

std::string Joined(const std::string& folder, const std::string& name) {
  return DOSPathString(folder).Combined(name).Text();
}

}  // namespace

// Replaces an older form of the root URI in place and commits immediately, which takes any other
// pending change along. Everything that resolves the root passes through here, so even a lookup
// can write to the store.
void WebEnvelope::UpgradeRootLookupURI() {
  const std::optional<std::string> upgraded = RootLookup::Upgraded(rootLookupURI_);
  if (!upgraded) return;
  const std::string old = rootLookupURI_;
  rootLookupURI_ = *upgraded;
  dirty_ = true;
  CommitIfDirty();
  REPORT_WARNING("WebEnvelope::UpgradeRootLookupURI: changed \"%s\" to \"%s\".", old.c_str(),
                 rootLookupURI_.c_str());
}

std::string WebEnvelope::IndirectRelativeRoot() {
  UpgradeRootLookupURI();
  return RootLookup::Resolve(rootLookupURI_);
}

// Only a root that resolves to a file URL has a folder. A root on the web gives an empty result,
// which sends GetDirectory to the private folder, while IndexURI still combines the source with
// that root.
std::string WebEnvelope::RootFolder() {
  if (!hasRootLookupURI_) return {};
  const std::string root = IndirectRelativeRoot();
  if (PathText::SchemeOf(root) != "file") return {};
  std::string folder = PathText::FromUrl(root);
  if (!RootConfinement::IsPermittedRoot(folder)) {
    REPORT_FAILURE(
        "WebEnvelope: refused the root \"%s\" of \"%s\": it lies outside the clippings "
        "and installed documents folders.",
        folder.c_str(), rootLookupURI_.c_str());
    // Thrown rather than returned as empty, because GetDirectory would take an empty root for "no
    // root" and quietly use the private folder.
    throw RefusedRoot();
  }
  return folder;
}

// The name is derived from the object's ID, so it needs no stored folder name. Empty while no
// object is bound or the database path is unknown.
std::string WebEnvelope::PrivateFolder() {
  if (objectID_ == GUID_NULL) return {};
  const std::string database = GetPrimaryDBPath().text;
  if (database.empty()) return {};
  return Joined(database, "X" + objectID_.AsString());
}

// Each fallback is tried only when the one before left the base empty. A failure to read the
// object's name is reported and then counts as no name, so the time-based one follows.
std::string WebEnvelope::NewFolderBase() {
  std::string base = suggestedName_;
  if (base.empty()) {
    try {
      Face<IName> names;
      names.p = static_cast<IName*>(
          GetHandler(static_cast<IWebEnvelope*>(this), ArkID_Name, IID_OF(IName)));
      CoTaskString name;
      if (names.p && SUCCEEDED(names->ReadName(&name.taskMem))) {
        name.AdoptTaskMem();
        base = ClippingNames::ValidFolderName(name.text);
      }
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught reading a folder path.");
    }
  }
  if (base.empty())
    base =
        ClippingNames::ValidFolderName("Tamsel-" + PathText::FormatTime(std::time(nullptr), "%c"));
  // Applied whichever source the name came from, the page title included.
  return ClippingNames::FitFolderName(base);
}

std::string WebEnvelope::GetDirectory(bool create) {
  // Reset on each call, so callers must test it before the next lookup.
  rootRefused_ = false;
  try {
    const std::string root = RootFolder();
    if (root.empty()) {
      // Without create the path is returned even if nothing is there on disk; IndexURI therefore
      // checks IsDirectory itself.
      const std::string folder = PrivateFolder();
      if (create && !folder.empty() && !IsDirectory(folder))
        DOSPathString(folder).CreateDirectories();
      return folder;
    }
    if (folderName_.empty()) {
      if (!create) return {};
      // If claiming throws, folderName_ stays empty and the handlers below return an empty path,
      // so a later call can try again.
      folderName_ = ClippingFolders::ClaimFolder(root, NewFolderBase());
      const std::string claimed = Joined(root, folderName_);
      // The name is the envelope's from now on: stored with the next commit, and the folder
      // goes again when the envelope is dropped without storing it.
      dirty_ = true;
      removeWhenDropped_.push_back(claimed);
      return claimed;
    }
    const std::string folder = Joined(root, folderName_);
    // A stored name is used only as one plain entry of the root, and never through a link that
    // leads elsewhere.
    if (!ClippingNames::IsPlainName(folderName_) ||
        (ClippingFolders::EntryExists(folder) && !DOSPathString(folder).LiesWithin(root))) {
      REPORT_FAILURE("WebEnvelope::GetDirectory: refused the folder name \"%s\".",
                     folderName_.c_str());
      return {};
    }
    // A stored name whose folder has gone is made again under the same name. It is not listed for
    // removal, since the name is no unstored change of this call.
    if (create && !IsDirectory(folder)) DOSPathString(folder).CreateDirectories();
    return folder;
  } catch (const RefusedRoot&) {
    // Only this case sets the flag. A refused folder name or any other failure also ends in an
    // empty path, but with the flag off.
    rootRefused_ = true;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT(
        "An undescribed exception was caught looking up the directory for a WebEnvelope.");
  }
  return {};
}

// Prefers the local copy and falls back to the source address when the envelope is link-only, the
// folder is missing or empty, or no target is found in it.
std::string WebEnvelope::IndexURI() {
  if (!linkOnly_) {
    const std::string folder = GetDirectory(false);
    if (!folder.empty() && IsDirectory(folder) && !DOSPathString(folder).IsEmptyFolder()) {
      // Without a usable page file the folder itself is handed to ResolveFileTarget.
      std::string page = folder;
      if (!pageFile_.empty()) {
        if (ClippingNames::IsPlainName(pageFile_))
          page = Joined(folder, pageFile_);
        else
          REPORT_FAILURE("WebEnvelope::GetIndexURI: refused the page file \"%s\".",
                         pageFile_.c_str());
      }
      const std::string target = ResolveFileTarget(page);
      if (!target.empty()) return PathText::ToUrl(target);
    }
  }
  std::string source = sourceURL_;
  // Uses the resolved root directly instead of RootFolder, so a root on the web serves here too.
  if (hasRootLookupURI_) source = RootLookup::Combine(IndirectRelativeRoot(), source);
  // Only file addresses are resolved further; a web address is returned as it is.
  if (PathText::SchemeOf(source) == "file")
    source = PathText::ToUrl(ResolveFileTarget(PathText::FromUrl(source)));
  return source;
}

// For a local copy, asking for the base creates the folder if needed and may claim its name. An
// empty base stays empty instead of becoming "/".
std::string WebEnvelope::BaseURI() {
  if (linkOnly_) return PathText::ToUrl(sourceURL_);
  std::string base = PathText::ToUrl(GetDirectory(true));
  // A folder's URL ends with '/', or its own name would be taken for a file in its parent.
  if (!base.empty() && base.back() != '/') base += '/';
  return base;
}
