/*
 * Reads and writes tamsel: URLs. ReadRequestKeys gathers what the page server needs from pairs
 * already parsed, while ArkIdOfTamselUrl starts from the whole URL and finds one category id. Both
 * go through FindQueryPair and ReadIdValue, so they agree on which id a query names.
 */
#include "pageserver/TamselUrl/TamselUrl.h"

#include "Common/PathText.h"
#include "client/StockIds.h"
#include "platform/base/unicode.h"

FacePtr<UrlArguments> ParseQuery(std::string_view url) { return ParseUrlArguments(url); }

const UrlArgument* FindQueryPair(UrlArguments& pairs, std::string_view name) {
  return pairs.Find(name);
}

TamselCommand ParseCommand(std::string_view text) {
  static constexpr const char* kCommands[] = {"details", "activate", "print", "email", "explore"};
  // The code is also the index into the table, so the order of the names must match TamselCommand:
  // "PRINT" matches index 2, kCommandPrint.
  for (int code = kCommandDetails; code < kCommandNone; ++code)
    if (EqualsNoCase(text, kCommands[code])) return static_cast<TamselCommand>(code);
  return kCommandNone;
}

GUID ReadIdValue(std::string_view value) {
  GUID id = GUID_NULL;
  return ParseGuid(value, id) ? id : GUID_NULL;
}

TamselRequestKeys ReadRequestKeys(UrlArguments& pairs) {
  TamselRequestKeys keys;
  if (const UrlArgument* id = FindQueryPair(pairs, kKeyId)) {
    // Set even when the value is no GUID, so that a bad id can be told from a missing one.
    keys.hasId = true;
    keys.id = ReadIdValue(id->value.text);
  }
  keys.xml = FindQueryPair(pairs, kKeyXml) != nullptr;
  keys.printer = FindQueryPair(pairs, kKeyPrinter) != nullptr;
  keys.diag = FindQueryPair(pairs, kKeyDiag) != nullptr;
  const UrlArgument* command = FindQueryPair(pairs, kKeyCommand);
  keys.command = ParseCommand(command ? std::string_view(command->value.text) : "");
  return keys;
}

std::string PageLinkUrl(const GUID& id) { return "tamsel:navigate?id=" + GuidToString(id); }

std::string PrinterVersionUrl(const GUID& id) { return PageLinkUrl(id) + "&printer=true"; }

std::string SearchResultUrl(const GUID& id) { return "tamsel:\\navigate?id=" + GuidToString(id); }

GUID ArkIdOfKeyword(std::string_view keyword) {
  if (EqualsNoCase(keyword, "mycategories") || EqualsNoCase(keyword, "root"))
    return ArkID_CategoryTree;
  if (EqualsNoCase(keyword, "myclips")) return ArkID_MyNewClips;
  return GUID_NULL;
}

bool ArkIdOfTamselUrl(std::string_view url, GUID* id) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || !EqualsNoCase(url.substr(0, colon), "tamsel"))
    return false;
  FacePtr<UrlArguments> pairs = ParseQuery(url);
  if (const UrlArgument* pair = FindQueryPair(*pairs, kKeyId)) {
    *id = ReadIdValue(pair->value.text);
    // An id pair settles the answer even when it does not parse: "tamsel:root?id=x" gives
    // GUID_NULL, not the category tree.
    return true;
  }
  GUID found = GUID_NULL;
  if (const UrlArgument* first = pairs->GetAt(0)) found = ArkIdOfKeyword(first->name.text);
  // Only the ends are trimmed, so "tamsel:MyCategories?x" leaves "MyCategories?x", which is no
  // keyword, and the result is GUID_NULL.
  if (found == GUID_NULL) found = ArkIdOfKeyword(PathText::CleanFileName(url.substr(colon + 1)));
  *id = found;
  return true;
}
