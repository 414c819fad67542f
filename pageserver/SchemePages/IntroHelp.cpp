/*
 * Keeps the removed state of a category's help web as a name in a map, and carries out the URL
 * commands that change it. The functions that read or change the state first get the web's id
 * through WebIdOf and stop when it is GUID_NULL. RunIntroHelpCommand builds on the uninstall and
 * reinstall functions, which report exceptions and do not pass them on.
 */
#include "pageserver/SchemePages/IntroHelp.h"

#include <vector>

#include "Common/COM/CoTaskString.h"
#include "Common/ReportMacros.h"
#include "client/StringToGuidMapFace.h"
#include "pageserver/TamselUrl/TamselUrl.h"
#include "platform/base/unicode.h"
#include "store/interfaces/CoreKinds.h"

namespace {

constexpr char kRemovedMark[] = "false";

// The web's id, its entry loaded when none is yet.
GUID WebIdOf(StockDescriptionWeb& web) {
  if (web.webId == GUID_NULL) web.GetEntryID();
  return web.webId;
}

// Gives an empty string both when no envelope can be bound and when the call fails. The returned
// memory must be adopted before the text is read.
std::string RootLookupOf(StockDescriptionWeb& web) {
  if (!web.BindToEnvelope()) return {};
  CoTaskString uri;
  if (FAILED(web.envelope.p->GetRootLookupURI(&uri.taskMem))) return {};
  uri.AdoptTaskMem();
  return uri.text;
}

}  // namespace

void UninstallIntroHelp(StockDescriptionWeb& web) {
  try {
    const GUID id = WebIdOf(web);
    if (id == GUID_NULL) return;
    StringToGuidMapFace uris;
    if (!uris.Create(guid(ArkID_URIs))) return;
    HRESULT hr = uris.Map()->Map(kRemovedMark, id);
    if (FAILED(hr)) REPORT_HRESULT(hr);
  } catch (...) {
    REPORT_CAUGHT(
        "An undescribed exception was caught Uninstalling Stock Web (Quick Help for Category).");
  }
}

void ReinstallIntroHelp(StockDescriptionWeb& web) {
  try {
    const GUID id = WebIdOf(web);
    if (id == GUID_NULL) return;
    StringToGuidMapFace uris{guid(ArkID_URIs)};
    if (!uris.IsBound()) return;
    // The names are collected first and unmapped afterwards, so the map does not change while it
    // is being listed. Spellings such as "false" and "FALSE" are each unmapped exactly as stored.
    std::vector<std::string> marks;
    StringEnumFace names = uris.ListNames(id);
    for (std::string name; names.Next(name);)
      if (EqualsNoCase(name, kRemovedMark)) marks.push_back(name);
    for (const std::string& mark : marks) {
      HRESULT hr = uris.Map()->Unmap(mark.c_str(), id);
      // A failed removal is reported and the loop goes on with the remaining marks.
      if (FAILED(hr)) REPORT_HRESULT(hr);
    }
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught reinstalling a stock description web.");
  }
}

bool IsIntroHelpInstalled(StockDescriptionWeb& web) {
  const GUID id = WebIdOf(web);
  if (id == GUID_NULL) return false;
  StringToGuidMapFace uris{guid(ArkID_URIs)};
  const std::string name = uris.FirstName(id);
  // No name at all means nobody removed the web, so it counts as installed.
  return name.empty() || !EqualsNoCase(name, kRemovedMark);
}

void RunIntroHelpCommand(UrlArguments& pairs) {
  const UrlArgument* idPair = FindQueryPair(pairs, kKeyId);
  const GUID target = idPair ? ReadIdValue(idPair->value.text) : GUID_NULL;
  if (target == GUID_NULL) return;
  if (FindQueryPair(pairs, kKeyClearIntroHelp)) {
    StockDescriptionWeb web(target);
    UninstallIntroHelp(web);
  }
  const UrlArgument* change = FindQueryPair(pairs, kKeyChangeIntroHelp);
  if (!change) return;
  StockDescriptionWeb web(target);
  web.GetEntryID();
  const GUID newHelp = ReadIdValue(change->value.text);
  if (newHelp != GUID_NULL) {
    StockDescriptionWeb source(newHelp);
    source.GetEntryID();
    // Both values are read from the source before the target web is touched.
    const std::string sourceUrl = source.GetSourceUrl();
    const std::string rootLookup = RootLookupOf(source);
    // Unless both envelopes can be bound, the target keeps its source, root lookup and removal
    // mark; the commits below run either way.
    if (source.BindToEnvelope() && web.BindToEnvelope()) {
      web.envelope.p->SetSourceUrl(sourceUrl.c_str());
      web.Commit();
      web.SetRootLookupURI(rootLookup);
      ReinstallIntroHelp(web);
    }
    source.Commit();
  }
  web.Commit();
}
