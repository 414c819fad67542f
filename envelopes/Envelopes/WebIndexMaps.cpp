/*
 * Applies one envelope's changes to the path, wrapped-folder and clipping maps, committing each
 * map within its own update. The path and clipping maps are attached on first use and stay bound
 * in their members for later calls. Failures and exceptions are reported and end here, so a caller
 * can run the updates one after another.
 */
#include "envelopes/Envelopes/WebIndexMaps.h"

#include "Common/PathText.h"
#include "Common/ReportMacros.h"
#include "client/StringEnumFace.h"
#include "store/interfaces/CoreKinds.h"

namespace {

constexpr char kClippingName[] = "isClipping";

// Reports without throwing, so Commit is still called after a failed change.
void Check(HRESULT hr) {
  if (FAILED(hr)) REPORT_HRESULT(hr);
}

// The key of an index file in the path index: its path in the form that index keeps.
std::string PathKey(const std::string& url) {
  const std::string path = PathText::FromUrl(url);
  // An empty path stays empty, which UpdateFilePaths takes as having nothing to map.
  return path.empty() ? path : PathText::UniversalPath(path);
}

}  // namespace

void WebIndexMaps::UpdateFilePaths(const GUID& id, const std::string& oldIndex,
                                   const std::string& newIndex) {
  if (oldIndex == newIndex) return;
  try {
    if (!filePaths_.IsBound()) filePaths_.Attach(guid(ArkID_UNCToObjMap));
    if (!filePaths_.IsBound()) return;
    const std::string oldKey = PathKey(oldIndex);
    const std::string newKey = PathKey(newIndex);
    IStringToGuidMap* map = filePaths_.Map();
    // Rename also serves an object that had no path before, with an empty old key; without a new
    // path the old entry is removed.
    if (!newKey.empty())
      Check(map->Rename(oldKey.c_str(), newKey.c_str(), id));
    else
      Check(map->Unmap(oldKey.c_str(), id));
    Check(filePaths_.Commit());
  } catch (...) {
    REPORT_FAILURE("Updating UNC->ObjectID mapping for web envelope");
  }
}

void WebIndexMaps::UpdateWrappedFolders(const GUID& id, const std::string& previous,
                                        const std::string& current) {
  try {
    if (SUCCEEDED(wrapped_.Update(previous, current, id))) Check(wrapped_.Commit());
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught updating the wrapped folders.");
  }
}

void WebIndexMaps::UpdateClippingTable(const GUID& id, bool linkOnly) {
  try {
    if (!clippings_.IsBound()) clippings_.Attach(guid(ArkID_ClippingTable));
    if (!clippings_.IsBound()) return;
    IStringToGuidMap* map = clippings_.Map();
    if (linkOnly) {
      Check(map->Unmap(kClippingName, id));
    } else {
      std::string listed;
      // A name already listed for this object means it is mapped, so repeated stores do not map it
      // again.
      if (!clippings_.ListNames(id).Next(listed)) Check(map->Map(kClippingName, id));
    }
    Check(clippings_.Commit());
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT(
        "An undescribed exception was caught updating WebClipping table for envelope: %s.",
        guid(id).AsString().c_str());
  }
}
