// Installing the stock description webs: HTML documents that installed components ship in the
// documents folders of the install record. Each folder's StockWebProps.xml (root element
// "docs-properties") maps stock-web ids to documents:
//
//   <docs-root id="docs">file:///.../Documents/</docs-root>
//   <webbed-object><object-id>{GUID}</object-id>
//                  <web-uri relative-to="docs">intro/index.htm</web-uri></webbed-object>
//
// For each mapping a web object is made for the document (or found again by its path) and the
// anchor, the object with the stock-web id in the type category "URIs", is pointed at it through
// its GUID property PropID_StockWebEntry. A document must be a file inside the documents folder
// of its props file; any other web-uri is reported and passed over.
#pragma once

#include <string>
#include <string_view>

#include "admin/shared/XMLPropList.h"
#include "client/StockWeb.h"

inline constexpr char kStockWebPropsFile[] = "StockWebProps.xml";
inline constexpr char kDocsPropertiesRoot[] = "docs-properties";
inline constexpr GUID PropID_StockWebEntry = MakeGuid("{D84D4300-EC83-11D4-B3B2-0020781C2204}");

// A stock web: the face on the web object of a document, with the stock-web id of its anchor.
class InstalledStockWeb : public StockWeb {
 public:
  explicit InstalledStockWeb(const GUID& stockWebId) : stockWebId(stockWebId) {}

  // Makes or finds the anchor and the web object of `uri` (a link to the document, synchronised
  // and committed, with the root lookup URI when one is given) and points the anchor at it.
  // Failures are reported, never thrown.
  void Install(const std::string& uri, const std::string& rootLookupUri);

  GUID stockWebId;
};

// Whether a web-uri begin tag has the attribute "relative-to"; its value.
bool HasRelativeTo(std::string_view tag);
std::string RelativeTo(std::string_view tag);
// The content of the first "docs-root" entry whose "id" is exactly `id`; empty when none is.
std::string FindDocsRoot(const XMLPropList& list, std::string_view id);

// The path of the file a web-uri names (a path relative to the documents folder, an absolute
// path or a file: URL), made canonical; empty when it names no regular file inside the folder.
std::string ResolveStockDocument(const std::string& docsFolder, const std::string& uri);

// Whether the anchor of the stock-web id points at a web.
bool StockWebInstalled(const GUID& stockWebId);

// Installs every mapping of the folder's StockWebProps.xml, in file order (with `missingOnly`,
// those whose anchor points at no web yet). A folder without the file, a file that cannot be
// parsed or holds no mapping, and a mapping whose id is no GUID or whose document is refused are
// reported and passed over. Returns the number of mappings installed.
int InstallStockWebs(const std::string& docsFolder, bool missingOnly = false);

// The stock-web step of population, which the upgrade program runs too: with the server held,
// InstallStockWebs for every documents folder of the install record (its " docs" values, in
// order). False, with nothing installed, when the server cannot be had. Throws RegKeyError when
// the install record cannot be read.
bool InstallRecordedStockWebs();

// Whether the database in the folder lacks the object file of a stock web's anchor (an object of
// the stock-web id) that a documents folder of the install record maps: a database made before
// that stock web was installed. No server is asked; an anchor committed but still only in the
// store's journal counts as missing too. Throws RegKeyError when the install record cannot be
// read.
bool StockWebAnchorMissing(const std::string& databaseFolder);

// For a database made before some of the installed stock webs (a manual added by a later
// release): InstallStockWebs of the missing mappings only, for every documents folder of the
// install record. The number installed; -1 when the server cannot be had. Throws RegKeyError when
// the install record cannot be read.
int InstallMissingStockWebs();
