// StockWeb: the face on a stored object that wraps a web page, or a folder of web files, through
// the web envelope. Objects are found by folder or URL through the index of wrapped webs
// (MappedWebs) and made in the stock category "Web Envelope". The envelope's first flag is
// "link only" (no local copy), its second "overwrite on synchronisation".
#pragma once

#include <string>
#include <string_view>

#include "Common/COM/FacePtr.h"
#include "client/HtmlClipText.h"
#include "client/MappedWebs.h"
#include "client/ObjectFace.h"
#include "envelopes/interfaces/Envelopes.h"

class StockWeb : public ObjectFace {
 public:
  // The object with that id (GUID_NULL: none); nothing is opened.
  explicit StockWeb(const GUID& id = GUID_NULL) : ObjectFace(id) {}
  // Binds to the object the index lists for the text, if any; makes nothing.
  explicit StockWeb(std::string_view text);

  // Binds to the object of the folder or URL; with create makes a new one for it when there is
  // none. Whether the envelope is bound.
  bool BindToSource(std::string_view text, bool create);
  // Opens the object and takes its web envelope when none is held; whether one is held.
  bool BindToEnvelope();
  // Close, then a new object in "Web Envelope" whose envelope gets the text as folder and source;
  // whether the envelope is bound.
  bool CreateForSource(std::string_view text);
  // Whether the envelope's folder is the text's (true also when the envelope cannot tell).
  bool HasSource(std::string_view text);
  // Binds to the folder's object (made when needed), then sets folder, source and both flags.
  void Bind(std::string_view text, std::string_view url, bool firstFlag, bool secondFlag);

  // The envelope's operations; without an envelope the strings are empty and the time is 0.
  void SetRootLookupURI(std::string_view uri);
  std::string GetIndexURI();
  std::string GetSourceUrl();
  LONG GetTime();
  // The envelope's SyncWithSource. With overwrite, the second flag is set for the synchronisation
  // when it is not, and cleared again after it.
  void SyncWithSource(bool overwrite = false);
  // For a link-only web: its root lookup cleared, its folder set to its index URI, overwrite set,
  // synchronised and committed. Whether it is link-only afterwards; false without an envelope.
  bool Revert();
  // Stores the clip as the web's page "index.htm": a new captured web when the face has no
  // envelope, else the bound web becomes a captured page (not link-only, no overwrite) whose
  // source is the clip's source URL, unless that is the web's own index page. A clip whose source
  // URL is a page of the web's own local copy (an edit of the page shown from it) is stored back
  // in that page's place with the copy's files, and the web stays as it is (IWebPageStore). The
  // object is committed. Whether the page was written. Nothing throws.
  bool CapturePage(const HtmlClipboardText& record);
  bool CapturePage(std::string_view html, std::string_view description, std::string_view url);
  // Opens the web's index page in the user's browser; shows a message box when there is no web
  // or the browser cannot be started (StockWebLaunch.cpp).
  void LaunchInBrowser();

  void Close() override;

  Interface<IWebEnvelope> envelope;
  MappedWebs webs;

 private:
  // The clip stored back as an edited page of the web's local copy (IWebPageStore); S_FALSE when
  // its source URL is no such page.
  HRESULT StoreEditedPage(const HtmlClipboardText& record);
};

// The face of the web of a folder and a source: the object the index lists for the source, or
// (for a source that is not empty) a new one bound to the folder and source, flags set (1: set),
// synchronised and committed. Two processes that ask for the same source at once get the same
// object. The second form uses one text for both.
FacePtr<StockWeb> MakeStockWeb(std::string_view folderText, std::string_view sourceText,
                               int firstFlag, int secondFlag);
FacePtr<StockWeb> MakeStockWeb(std::string_view text, int firstFlag, int secondFlag);
// MakeStockWeb for a caller that holds the find-or-create lock ("objects") already, as the server
// does while it makes a client's batch (client/ObjectMaking.h).
FacePtr<StockWeb> FindOrMakeStockWeb(std::string_view folderText, std::string_view sourceText,
                                     int firstFlag, int secondFlag);
