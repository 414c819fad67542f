/*
 * Installs the stock webs that a documents folder's props file lists. ReadStockMappings turns the
 * file into checked mappings, and for each one Install binds the document and stores a GUID in
 * PropID_StockWebEntry on an anchor object, which carries the mapping's stock id.
 * StockWebInstalled reads that property back, which is how a later run knows what to leave out.
 * Failures in one folder or mapping are reported, and the rest still go on.
 */
#include "admin/shared/StockWebInstall.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "Common/COM/guid.h"
#include "Common/PathText.h"
#include "Common/ReportMacros.h"
#include "Common/files/DatabaseContent.h"
#include "Common/files/DiskFile.h"
#include "Common/files/FileErrors.h"
#include "admin/shared/InstallRecord.h"
#include "admin/shared/PropsText.h"
#include "client/CuratorFace.h"
#include "client/PelItemFace.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/PropertySet.h"
#include "store/interfaces/TypedHandlers.h"

namespace {

// realpath resolves links and ".." and fails for a path that does not exist, which gives an empty
// string here.
std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool Check(HRESULT hr) {
  if (FAILED(hr)) REPORT_HRESULT(hr);
  return SUCCEEDED(hr);
}

}  // namespace

// Exceptions end here as reports, so one web that fails does not stop the caller's loop over the
// others.
void InstalledStockWeb::Install(const std::string& uri, const std::string& rootLookupUri) {
  try {
    CuratorFace server;
    FaceQI<ICategory> uris = server.GetCategoryIDed(guid(ArkID_URIs));
    PelItemFace anchor;
    if (uris.p) anchor = PelItemFace(guid(stockWebId), uris.p);
    if (anchor.IsEmpty()) {
      REPORT_FAILURE(
          "StockWeb::Install: couldn't find or create an object of ID %s (installing to \"%s\").",
          guid(stockWebId).AsString().c_str(), uri.c_str());
      return;
    }
    {
      FaceQI<IPropertySet> properties = anchor.GetPropertySet();
      FaceQI<IProperty> entry;
      if (properties.p) {
        const HRESULT hr = properties->OpenProperty(PropID_StockWebEntry, &entry.p);
        if (FAILED(hr)) entry.p = nullptr;
        if (FAILED(hr) && hr != STG_E_FILENOTFOUND) REPORT_HRESULT(hr);
      }
    }
    Bind(uri, uri, true, false);
    // Without an envelope there is nothing to synchronize, and the anchor's property is left as it
    // was.
    if (envelope.IsEmpty()) return;
    if (!rootLookupUri.empty()) SetRootLookupURI(rootLookupUri);
    SyncWithSource(false);
    // The web's item is committed before the anchor is changed. A stop between the two commits
    // then leaves a web no anchor names, which StockWebInstalled treats as not installed.
    if (!pelItem.IsEmpty()) Check(pelItem.p->Commit());
    FaceQI<IGuidHandler> guids;
    // The anchor is committed only when the property was written.
    if (anchor.AggregateHandler(guid(ArkID_Guid), -1, guids) &&
        Check(guids->GuidToProp(PropID_StockWebEntry, id)))
      Check(anchor->Commit());
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught installing the docEnvelope.");
  }
}

bool HasRelativeTo(std::string_view tag) { return HasAttribute(tag, "relative-to"); }

std::string RelativeTo(std::string_view tag) { return AttributeValue(tag, "relative-to"); }

// The first entry with a matching id wins. HasAttribute is tested as well because AttributeValue
// is empty for a missing attribute, so an entry without an id would otherwise match an empty one.
std::string FindDocsRoot(const XMLPropList& list, std::string_view id) {
  for (const XMLPropList::Entry* root : list.Entries("docs-root"))
    if (HasAttribute(root->Tag(), "id") && AttributeValue(root->Tag(), "id") == id)
      return root->Value();
  return {};
}

std::string ResolveStockDocument(const std::string& docsFolder, const std::string& uri) {
  const std::string folder = Canonical(docsFolder);
  if (folder.empty() || uri.empty()) return {};
  std::string path = PathText::IsUrl(uri) ? PathText::FromUrl(uri) : uri;
  if (path.empty()) return {};
  // A relative path is taken from the documents folder, not from the process's current folder.
  if (path[0] != '/') path = folder + "/" + path;
  const std::string document = Canonical(path);
  struct stat st {};
  if (document.empty() || stat(document.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  // Both paths are canonical by now, so a link or ".." that leads out of the folder is refused.
  // The added slash matters: for the folder "/a/docs", the document "/a/docs2/x.htm" differs at
  // the eighth character.
  if (document.compare(0, folder.size() + 1, folder + "/") != 0) return {};
  return document;
}

bool StockWebInstalled(const GUID& stockWebId) {
  try {
    PelItemFace anchor{guid(stockWebId)};
    FaceQI<IGuidHandler> guids;
    GUID web = GUID_NULL;
    // An anchor alone is not enough: it must also hold a GUID other than GUID_NULL, so an install
    // that stopped before storing one counts as missing.
    return !anchor.IsEmpty() && anchor.AggregateHandler(guid(ArkID_Guid), -1, guids) &&
           SUCCEEDED(guids->GuidFromProp(PropID_StockWebEntry, &web)) && web != GUID_NULL;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught looking for a stock web.");
  }
  // A lookup that threw also ends here, so InstallStockWebs with missingOnly then installs the web
  // again.
  return false;
}

namespace {

// One mapping of a props file whose document is accepted.
struct StockMapping {
  GUID id;
  std::string document;
  std::string rootLookupUri;
};

// The mappings of the folder's StockWebProps.xml, in file order; what is refused is reported.
std::vector<StockMapping> ReadStockMappings(const std::string& docsFolder) {
  const std::string propsPath = docsFolder + "/" + kStockWebPropsFile;
  XMLPropList list(kDocsPropertiesRoot);
  try {
    DiskFile file(propsPath);
    list.Read(file);
  } catch (const ParseError&) {
    REPORT_FAILURE("SimpleStoreSteward::PopulateWithDlg: failed to parse the props file %s.",
                   propsPath.c_str());
    // An empty result lets the callers carry on with the next folder.
    return {};
  } catch (const FileError& e) {
    REPORT_FAILURE("SimpleStoreSteward::PopulateWithDlg: cannot read the props file %s (%s).",
                   propsPath.c_str(), e.Describe().c_str());
    return {};
  }
  if (!list.HasElements("webbed-object")) {
    REPORT_FAILURE(
        "SimpleStoreSteward::PopulateWithDlg: props file %s doesn't have any object mappings.",
        propsPath.c_str());
    return {};
  }
  std::vector<StockMapping> mappings;
  for (const XMLPropList::Entry* mapping : list.Entries("webbed-object")) {
    const std::string& raw = mapping->RawValue();
    // The element is cut out of the raw text first and decoded afterwards; decoding first could
    // turn an escaped "&lt;" into something that looks like a tag.
    const guid id(DecodeXmlText(ElementContent(raw, "object-id")));
    const std::string uri = DecodeXmlText(ElementContent(raw, "web-uri"));
    const std::string tag = ElementTag(raw, "web-uri");
    // Stays empty without a relative-to attribute or a matching docs-root; Install then sets no
    // root lookup URI.
    const std::string root = HasRelativeTo(tag) ? FindDocsRoot(list, RelativeTo(tag)) : "";
    const std::string document = ResolveStockDocument(docsFolder, uri);
    // Only this mapping is dropped; the others of the file are still read.
    if (id == GUID_NULL || document.empty()) {
      REPORT_FAILURE(
          "SimpleStoreSteward::PopulateWithDlg: the mapping of %s to \"%s\" in %s names no "
          "document of its folder; it is not installed.",
          id.AsString().c_str(), uri.c_str(), propsPath.c_str());
      continue;
    }
    // Keeps the resolved path, so Install binds to the file that was checked and not to the URI as
    // written.
    mappings.push_back({id, document, root});
  }
  return mappings;
}

}  // namespace

int InstallStockWebs(const std::string& docsFolder, bool missingOnly) {
  int installed = 0;
  for (const StockMapping& mapping : ReadStockMappings(docsFolder)) {
    if (missingOnly && StockWebInstalled(mapping.id)) continue;
    InstalledStockWeb(mapping.id).Install(mapping.document, mapping.rootLookupUri);
    // Counts the mappings handed to Install, which returns nothing about how it went.
    ++installed;
  }
  return installed;
}

// Looks for the anchors' object files on disk and does not ask the server. The first missing file
// settles it; with no mappings at all the answer is false.
bool StockWebAnchorMissing(const std::string& databaseFolder) {
  for (const std::string& folder : InstallRecordFolders(kDocsWord))
    for (const StockMapping& mapping : ReadStockMappings(folder)) {
      struct stat st {};
      if (stat(ObjectFilePath(databaseFolder, mapping.id).c_str(), &st) != 0) return true;
    }
  return false;
}

bool InstallRecordedStockWebs() {
  const std::vector<std::string> folders = InstallRecordFolders(kDocsWord);
  CuratorFace server;
  if (server.GetRootCategory().IsEmpty()) return false;
  for (const std::string& folder : folders) InstallStockWebs(folder);
  return true;
}

int InstallMissingStockWebs() {
  const std::vector<std::string> folders = InstallRecordFolders(kDocsWord);
  CuratorFace server;
  // -1 means the server gave no root category, as distinct from 0, when no web was missing.
  if (server.GetRootCategory().IsEmpty()) return -1;
  int installed = 0;
  for (const std::string& folder : folders) installed += InstallStockWebs(folder, true);
  return installed;
}
