// The grammar of tamsel: URLs: "tamsel:", a middle part that the page server never reads
// ("//navigate", "navigate", "\navigate", "MyCategories"), and optionally "?" and a query of
// "&"-separated name[=value] pairs. The page server reads the query only; the browser's tree pane
// maps a URL back to a category (ArkIdOfTamselUrl). Nothing is percent-decoded: an id whose braces
// came encoded does not parse.
#pragma once

#include <string>
#include <string_view>

#include "client/UrlArguments.h"
#include "platform/base/guid.h"

// The codes of the "cmd" key.
enum TamselCommand : int {
  kCommandDetails = 0,
  kCommandActivate = 1,
  kCommandPrint = 2,
  kCommandEmail = 3,
  kCommandExplore = 4,
  kCommandNone = 5,  // any other text, or no "cmd" key
};

// Query keys.
inline constexpr char kKeyId[] = "id";
inline constexpr char kKeyCommand[] = "cmd";
inline constexpr char kKeyPrinter[] = "printer";
inline constexpr char kKeyXml[] = "xml";
inline constexpr char kKeyDiag[] = "diag";
inline constexpr char kKeyClearIntroHelp[] = "ClearIntroHelp";
inline constexpr char kKeyChangeIntroHelp[] = "ChangeIntroHelp";

// The pairs of the URL's query in their order (the client library's parse, ParseUrlArguments):
// names and values exactly as they stand; a pair without "=" has an empty value; an empty pair
// has an empty name. A URL without "?" gives no pairs.
FacePtr<UrlArguments> ParseQuery(std::string_view url);
// The first pair whose name equals `name` without regard to ASCII case; NULL when none.
const UrlArgument* FindQueryPair(UrlArguments& pairs, std::string_view name);
// The code of a "cmd" value, compared without regard to ASCII case.
TamselCommand ParseCommand(std::string_view text);
// The value as a braced GUID (hexadecimal digits of either case); GUID_NULL when it is not one.
GUID ReadIdValue(std::string_view value);

// What the page server reads of a request's query: the first pair of each key.
struct TamselRequestKeys {
  bool hasId = false;
  GUID id = GUID_NULL;  // GUID_NULL also when the "id" value does not parse
  bool xml = false;      // an "xml" pair, whatever its value
  bool printer = false;  // a "printer" pair, whatever its value ("false" too)
  bool diag = false;     // a "diag" pair, whatever its value
  TamselCommand command = kCommandNone;
};
TamselRequestKeys ReadRequestKeys(UrlArguments& pairs);

// The forms the writers use. The first is the client library's BuildNavigateUrl.
//   "tamsel:navigate?id={ID}"                 links of the page kit, the category file's launch
//   "tamsel:navigate?id={ID}&printer=true"    the printer version
//   "tamsel:MyCategories"                     the link "My Categories"
//   "tamsel:\navigate?id={ID}"                the search control's result links
std::string PageLinkUrl(const GUID& id);
std::string PrinterVersionUrl(const GUID& id);
inline constexpr char kMyCategoriesUrl[] = "tamsel:MyCategories";
std::string SearchResultUrl(const GUID& id);

// The keywords of the browser's reading, compared without regard to case: "mycategories" and
// "root" give "The Category tree", "myclips" gives "My New Clips". GUID_NULL for any other text.
GUID ArkIdOfKeyword(std::string_view keyword);
// The browser's reading of a URL shown in its view: false when the scheme is not "tamsel" (any
// case). Otherwise *id is the "id" value (GUID_NULL when it does not parse); without an "id" pair,
// the first pair's name read as a keyword; when that gives nothing, the text after the first ":"
// trimmed of "\/:" at its start and "\/:?#" at its end, read as a keyword ("tamsel:MyCategories",
// "tamsel://root/"). GUID_NULL when nothing names a category.
bool ArkIdOfTamselUrl(std::string_view url, GUID* id);
